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

namespace quorl::actions
{

class PlayScreenSequence : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakePlayScreenSequence(XmlNode const* node);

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
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetScreen(XmlNode const* node);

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
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetNextScreen(XmlNode const* node);

    explicit SetNextScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class AddScreen : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeAddScreen(XmlNode const* node);

    // `screen` (screen name with tokens, required).
    explicit AddScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_screen;
};

} // namespace quorl::actions
