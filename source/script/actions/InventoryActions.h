// The inventory actions, over the active profile's inventory (game/profileSections/Inventory.h)
// and the screens' inventory displays (game/InventoryDisplay.h):
//   add_inventory_item       one more of `item` (a new entry at the end when not held);
//   remove_inventory_item    one fewer of `item`, the entry going at 0;
//   replace_inventory_item   the entry of `current` becomes `new` in place, holding 1;
//   if_has_inventory_item    a conditional: at least one of `item` is held;
//   next_inventory_page, previous_inventory_page
//                            queue the page event, forward or back: every display turns one
//                            page per queued event at the next tick;
//   queue_inventory_action_list
//                            a conditional: `action_list` (plain names not looked up
//                            globally) runs on every displayed item of `inventory_group` (of
//                            any group when empty), as independent runs; true when at least
//                            one item was given it.
// Item and group names are resolved at every visit against the visit's layer and acting
// sprite. An item name that resolves to the empty text changes nothing (and tests false);
// without an active profile the changes do nothing and the tests are false. No action keeps
// run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetActionList.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class AddInventoryItem : public Action
{
public:
    QUORL_ACTION_STATICS(AddInventoryItem);

    explicit AddInventoryItem(XmlNode const* node);
    ~AddInventoryItem() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_item;
};

class RemoveInventoryItem : public Action
{
public:
    QUORL_ACTION_STATICS(RemoveInventoryItem);

    explicit RemoveInventoryItem(XmlNode const* node);
    ~RemoveInventoryItem() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_item;
};

class ReplaceInventoryItem : public Action
{
public:
    QUORL_ACTION_STATICS(ReplaceInventoryItem);

    explicit ReplaceInventoryItem(XmlNode const* node);
    ~ReplaceInventoryItem() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_current;
    ActionVarName m_new;
};

class IfHasInventoryItem : public Conditional
{
public:
    QUORL_ACTION_STATICS(IfHasInventoryItem);

    explicit IfHasInventoryItem(XmlNode const* node);
    ~IfHasInventoryItem() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_item;
};

class NextInventoryPage : public Action
{
public:
    QUORL_ACTION_STATICS(NextInventoryPage);

    NextInventoryPage() = default;
    ~NextInventoryPage() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class PreviousInventoryPage : public Action
{
public:
    QUORL_ACTION_STATICS(PreviousInventoryPage);

    PreviousInventoryPage() = default;
    ~PreviousInventoryPage() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class QueueInventoryActionList : public Conditional
{
public:
    QUORL_ACTION_STATICS(QueueInventoryActionList);

    explicit QueueInventoryActionList(XmlNode const* node);
    ~QueueInventoryActionList() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
    ActionVarName m_group;
};

} // namespace quorl::actions
