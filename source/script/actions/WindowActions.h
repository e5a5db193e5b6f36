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
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class ExitGame : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeExitGame(XmlNode const* node);

    explicit ExitGame(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetFullScreen : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetFullScreen(XmlNode const* node);

    explicit SetFullScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetWindowed : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetWindowed(XmlNode const* node);

    explicit SetWindowed(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetWindowSize : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetWindowSize(XmlNode const* node);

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
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeIfFullScreen(XmlNode const* node);

    explicit IfFullScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class IfWindowSize : public Conditional
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeIfWindowSize(XmlNode const* node);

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
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetEnterActions(XmlNode const* node);
    explicit SetEnterActions(XmlNode const* node);
};

class SetEscapeActions : public SetKeyActions
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetEscapeActions(XmlNode const* node);
    explicit SetEscapeActions(XmlNode const* node);
};

class SetExitRequestActions : public SetKeyActions
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetExitRequestActions(XmlNode const* node);
    explicit SetExitRequestActions(XmlNode const* node);
};

class SetMissedKeyActions : public SetKeyActions
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetMissedKeyActions(XmlNode const* node);
    explicit SetMissedKeyActions(XmlNode const* node);
};

class SetKeyboardFocus : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetKeyboardFocus(XmlNode const* node);

    // `sprite` (sprite name, empty: no sprite).
    explicit SetKeyboardFocus(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
};

} // namespace quorl::actions
