// The actions on the active profile's hint counter and the lists that show it:
//   add_hint                 a conditional: true when Hints::AddHint(`update_display`, default
//                            true) added a hint (false at the maximum or without profiles);
//   set_hints                Hints::SetHints(`number`, `max`, `update_display`);
//   set_update_hint_actions  stores the list named by `action_list` (resolved at the visit
//                            against its layer and sprite, plain names not looked up
//                            globally) under the count `number`; an empty or unresolved
//                            name stores an empty list, which removes the count's list;
//   update_hint_display      Hints::UpdateDisplay.
//   hint_item                uses a hint on a clickable item of the active hidden-object
//                            list: with no hint the `no_hint_action_list` runs; with every
//                            item found (or no active list) the `all_found_action_list`;
//                            else the topmost visible stack layer holding list items decides:
//                            none clickable there (or no such layer) runs the
//                            `no_item_action_list`; otherwise the hint is used
//                            (`update_display`, default true), the default generator picks one
//                            of them and the `hint_action_list` runs on that item's layer and
//                            sprite. Every list name is resolved against the visit's layer and
//                            sprite (plain names not looked up globally); each list is an
//                            independent run. When the hint count's display list destroys the
//                            chosen layer, nothing more runs; a visit layer or sprite it
//                            destroys is left out of the name's resolution.
// The display lists these reach may run at once, inside the action. None keeps run state.
// Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetActionList.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class AddHint : public Conditional
{
public:
    QUORL_ACTION_STATICS(AddHint);

    explicit AddHint(XmlNode const* node);
    // A visit whose layer or sprite dies during the evaluation runs its branch without it.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    bool m_updateDisplay = true;
};

class SetHints : public Action
{
public:
    QUORL_ACTION_STATICS(SetHints);

    explicit SetHints(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_number = 0;
    unsigned m_max = 0;
    bool m_updateDisplay = true;
};

class SetUpdateHintActions : public Action
{
public:
    QUORL_ACTION_STATICS(SetUpdateHintActions);

    explicit SetUpdateHintActions(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
    unsigned m_number = 0;
};

class HintItem : public Action
{
public:
    QUORL_ACTION_STATICS(HintItem);

    explicit HintItem(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_hintList;
    TargetActionList m_noHintList;
    TargetActionList m_noItemList;
    TargetActionList m_allFoundList;
    bool m_updateDisplay = true;
};

class UpdateHintDisplay : public Action
{
public:
    QUORL_ACTION_STATICS(UpdateHintDisplay);

    explicit UpdateHintDisplay(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

} // namespace quorl::actions
