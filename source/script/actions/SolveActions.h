// The solve-state and game-clock actions:
//   check_solve_state       `screen` not written: Layer::CheckAllSolveStates (hooks, every
//                           stack layer's check, the displays, the global solve actions once);
//                           written: only that layer's CheckSolveState (nothing when it does
//                           not resolve);
//   hook_check_solve_state  the list named by `action_list` (global lookup of plain names
//                           allowed, resolved at every visit) becomes the solve-check list of
//                           the layer `screen` names, or the global hook when `screen` is not
//                           written; an empty or unresolved name clears the hook;
//   set_solve_actions       the list named by `action_list` (no global lookup) becomes the
//                           global solve actions; an empty or unresolved name clears them;
//   set_solve_display       the flipbook named by `flipbook` (none when not written or not
//                           resolved to a flipbook) becomes the solve display of the layer
//                           `layer` names, or the global one when `layer` is not written;
//   reset_game_clock,       GameClock::Reset and GameClock::Stop of the game clock; nothing
//   stop_game_clock         while there is none.
// Whether `screen`, `layer` and `flipbook` are given is decided by their written text, not
// by resolving it (an empty name would stand for the current layer or the acting sprite).
// None keeps run state; all give next. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetActionList.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

namespace quorl::actions
{

class CheckSolveState : public Action
{
public:
    QUORL_ACTION_STATICS(CheckSolveState);

    explicit CheckSolveState(XmlNode const* node);
    ~CheckSolveState() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    bool m_layerGiven = false;
};

class HookCheckSolveState : public Action
{
public:
    QUORL_ACTION_STATICS(HookCheckSolveState);

    explicit HookCheckSolveState(XmlNode const* node);
    ~HookCheckSolveState() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    TargetActionList m_list;
    bool m_layerGiven = false;
};

class ResetGameClock : public Action
{
public:
    QUORL_ACTION_STATICS(ResetGameClock);

    ~ResetGameClock() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetSolveActions : public Action
{
public:
    QUORL_ACTION_STATICS(SetSolveActions);

    explicit SetSolveActions(XmlNode const* node);
    ~SetSolveActions() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
};

class SetSolveDisplay : public Action
{
public:
    QUORL_ACTION_STATICS(SetSolveDisplay);

    explicit SetSolveDisplay(XmlNode const* node);
    ~SetSolveDisplay() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    TargetSprite m_flipbook;
    bool m_layerGiven = false;
    bool m_flipbookGiven = false;
};

class StopGameClock : public Action
{
public:
    QUORL_ACTION_STATICS(StopGameClock);

    ~StopGameClock() override;
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

} // namespace quorl::actions
