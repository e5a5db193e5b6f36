// The hidden-object actions on the active item-list section:
//   find_item             `item` (sprite name, empty: the acting sprite) is found
//                         (ItemList::Find); nothing when it does not resolve;
//   if_found_item         branches on ItemList::FoundItem of `sprite` (empty: the acting
//                         sprite); an unresolved sprite runs no branch;
//   if_found_all_in_view  asks every item-list display at once whether something is left in
//                         view (the answer starts true) and branches on the answer.
// The section is asked for at every visit (none: nothing found). None keeps run state; all
// give next. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class FindItem : public Action
{
public:
    QUORL_ACTION_STATICS(FindItem);

    explicit FindItem(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_item;
};

class IfFoundItem : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfFoundItem);

    explicit IfFoundItem(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    TargetSprite m_sprite;
};

class IfFoundAllInView : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfFoundAllInView);

    explicit IfFoundAllInView(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;
};

} // namespace quorl::actions
