// A named, shared script of actions. Layers, sprites and the core class hold action lists
// through SharedPtr; running them (labels, waiting, forking, continuation each tick) joins
// this class with the action-list engine.
#pragma once

namespace quorl
{

class ActionList
{
public:
    ActionList() = default;
    ActionList(ActionList const&) = delete;
    ActionList& operator=(ActionList const&) = delete;
};

} // namespace quorl
