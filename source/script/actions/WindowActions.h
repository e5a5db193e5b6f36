// The actions on the window, the keys and the end of the game (the core class's statics and
// its platform half, sdl/QuorlView.cpp):
//   exit_game                 queues the exit event: the view exits in the next tick's
//                             event step;
//   set_fullscreen            full screen at once (nothing when already);
//   set_windowed              back to the window at once (nothing when already);
//   set_window_size           queues the windowed size for the next tick;
//   if_fullscreen             branches on full screen;
//   if_window_size            branches on the stored windowed size (exact, also full screen);
//   set_enter_actions, set_escape_actions, set_exit_request_actions,
//   set_missed_key_actions    store the list run on enter, on escape, on a request to close,
//                             and on any other key while no sprite has the keyboard focus;
//   set_keyboard_focus        `sprite` (any type): the sprite that gets the typed characters;
//                             an empty text, or a name that does not resolve, clears the focus.
// The list setters hold the resolved list itself (a plain name is never global, a leading
// colon is); empty text, or a name that does not resolve, stores an empty pointer. None of
// these keeps run state; every one gives 0 except the branches. Main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "script/Action.h"
#include "script/TargetActionList.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class ExitGame : public Action
{
public:
    QUORL_ACTION_STATICS(ExitGame);

    explicit ExitGame(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetFullScreen : public Action
{
public:
    QUORL_ACTION_STATICS(SetFullScreen);

    explicit SetFullScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetWindowed : public Action
{
public:
    QUORL_ACTION_STATICS(SetWindowed);

    explicit SetWindowed(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetWindowSize : public Action
{
public:
    QUORL_ACTION_STATICS(SetWindowSize);

    // `width`, `height` (pixels, 0).
    explicit SetWindowSize(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_width = 0;
    unsigned m_height = 0;
};

class IfFullScreen : public Conditional
{
public:
    QUORL_ACTION_STATICS(IfFullScreen);

    explicit IfFullScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class IfWindowSize : public Conditional
{
public:
    QUORL_ACTION_STATICS(IfWindowSize);

    // `width`, `height` (pixels, 0), and the branches.
    explicit IfWindowSize(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_width = 0;
    unsigned m_height = 0;
};

// The shared body of the four list setters: `action_list` resolved into the static.
class SetKeyActions : public Action
{
public:
    SetKeyActions(XmlNode const* node, SharedPtr<ActionList>& target);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
    SharedPtr<ActionList>& m_target;
};

class SetEnterActions : public SetKeyActions
{
public:
    QUORL_ACTION_STATICS(SetEnterActions);
    explicit SetEnterActions(XmlNode const* node);
};

class SetEscapeActions : public SetKeyActions
{
public:
    QUORL_ACTION_STATICS(SetEscapeActions);
    explicit SetEscapeActions(XmlNode const* node);
};

class SetExitRequestActions : public SetKeyActions
{
public:
    QUORL_ACTION_STATICS(SetExitRequestActions);
    explicit SetExitRequestActions(XmlNode const* node);
};

class SetMissedKeyActions : public SetKeyActions
{
public:
    QUORL_ACTION_STATICS(SetMissedKeyActions);
    explicit SetMissedKeyActions(XmlNode const* node);
};

class SetKeyboardFocus : public Action
{
public:
    QUORL_ACTION_STATICS(SetKeyboardFocus);

    // `sprite` (sprite name, empty: no sprite).
    explicit SetKeyboardFocus(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
};

} // namespace quorl::actions
