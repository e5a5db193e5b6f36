// The actions that talk to the gesture engine (scene/Gesture.h) and to sprites' action sets:
//   activate_listener         arms the first entry of that name of a sprite's action set as
//                             a gesture listener, whatever the cursor mode and its gestures;
//   apply_gesture             runs a sprite's action set as if the gesture had been
//                             recognised, without the recognisers, listeners or counters;
//   set_missed_click_actions  stores the list run on every (key 0) or the N-th consecutive
//                             missed click;
//   set_missed_click_count    sets the count of consecutive missed clicks.
// Names are resolved at every visit; a sprite is resolved with the layer it was found in,
// and one that does not resolve does nothing. All four act at once, give 0 and keep no run
// state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetActionList.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

namespace quorl::actions
{

class ActivateGestureListener : public Action
{
public:
    QUORL_ACTION_STATICS(ActivateGestureListener);

    // `sprite` (empty: the acting sprite), `name` (entry name, required).
    explicit ActivateGestureListener(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
    ActionVarName m_name;
};

class ApplyGesture : public Action
{
public:
    QUORL_ACTION_STATICS(ApplyGesture);

    // `sprite` (empty: the acting sprite); `gesture` (one gesture name, required, taken as
    // its code now: 0, which no entry holds, for an unregistered name); `cursor_mode` (text
    // with tokens; empty: the cursor's permanent mode); `count` (unsigned, 1); `duration`
    // (seconds, 0).
    explicit ApplyGesture(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
    unsigned m_gesture = 0;
    ActionVarName m_cursorMode;
    unsigned m_count = 1;
    unsigned m_duration = 0; // ms
};

class SetMissedClickActions : public Action
{
public:
    QUORL_ACTION_STATICS(SetMissedClickActions);

    // `action_list` (list name without the global search; empty: no list), `count`
    // (unsigned, 0: every missed click).
    explicit SetMissedClickActions(XmlNode const* node);
    // Stores the resolved list under the count; an empty name, or one that does not
    // resolve, stores an empty list, so that key runs nothing from then on.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
    unsigned m_count = 0;
};

class SetMissedClickCount : public Action
{
public:
    QUORL_ACTION_STATICS(SetMissedClickCount);

    // `count` (unsigned, 0): the next missed click runs key 0 and key count + 1.
    explicit SetMissedClickCount(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_count = 0;
};

} // namespace quorl::actions
