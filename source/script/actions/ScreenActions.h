// The actions that change screens:
//   play_screen_sequence  plays a sequence of the game data: its first screen that loads
//                         replaces the stack at once, inside the action;
//   set_screen            queues the replacement of the stack by the named screen;
//   set_next_screen       queues the next step of the current screen sequence;
//   add_screen            pushes the named screen on top and loads it at once (no layer
//                         transition).
// Names are resolved at every visit against the run's layer and sprite; a missing attribute
// reads as the empty name, which loads nothing. Every action goes on at once and keeps no
// run state. A change at once ends every suspended run; the running list goes on detached
// from a layer that the change deleted. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/actions/ActionDefinition.h"

namespace quorl::actions
{

class PlayScreenSequence : public Action
{
public:
    QUORL_ACTION_STATICS(PlayScreenSequence);

    // `name` (sequence name with tokens, required).
    explicit PlayScreenSequence(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_name;
};

class SetScreen : public Action
{
public:
    QUORL_ACTION_STATICS(SetScreen);

    // `screen` (screen name with tokens, required).
    explicit SetScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_screen;
};

class SetNextScreen : public Action
{
public:
    QUORL_ACTION_STATICS(SetNextScreen);

    explicit SetNextScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class AddScreen : public Action
{
public:
    QUORL_ACTION_STATICS(AddScreen);

    // `screen` (screen name with tokens, required).
    explicit AddScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_screen;
};

} // namespace quorl::actions
