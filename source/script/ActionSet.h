// A sprite's gesture table: which action list runs for which cursor mode and gesture. Layers
// and sprites hold action sets through SharedPtr; their execution and activation join this
// class with the action-set engine.
#pragma once

namespace quorl
{

class ActionSet
{
public:
    ActionSet() = default;
    ActionSet(ActionSet const&) = delete;
    ActionSet& operator=(ActionSet const&) = delete;
};

} // namespace quorl
