/*
 * Looks an action list up with one layer and sprite and runs it with another pair; true means a
 * list was found and handed to Execute.
 */
#include "core/Utilities.h"

#include "script/ActionList.h"
#include "script/TargetActionList.h"

namespace quorl
{

bool Utilities::RunActionList(TargetActionList const& target, Layer* layer, Sprite* sprite,
                              Layer* runLayer, Sprite* runSprite)
{
    if (target.IsEmpty())
        return false;
    SharedPtr<ActionList> const list = target.GetTarget(layer, sprite, nullptr);
    if (!list)
        return false;
    ActionList::Execute(list, runLayer, runSprite);
    return true;
}

} // namespace quorl
