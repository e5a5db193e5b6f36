/*
 * Connects script actions to the window, the keyboard focus and the key lists, state that lives in
 * Quorl's statics rather than in the actions. Exit and window size go out as queued events, while
 * full screen, focus and the lists are set within Execute. The two conditionals start a branch
 * through RecurseCondition and carry it on through ContinueRecursion, with `data` holding the
 * progress between calls. The four list setters share one body and differ only in the static they
 * are bound to.
 */
#include "script/actions/WindowActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

namespace quorl::actions
{

// --- exit_game ------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(ExitGame, "exit_game")

ExitGame::ExitGame(XmlNode const*) {}

int ExitGame::Execute(Layer*, Sprite*, void**)
{
    // Queuing lets this call return normally, so the current list is not cut off in the middle of
    // an action.
    Event<EventExitArgListType, Dispatcher>::Queue(EventExitArgListType());
    return kNext;
}

void ExitGame::Terminate(Layer*, Sprite*, void**) {}

// --- set_fullscreen, set_windowed, set_window_size ------------------------------------------

QUORL_ACTION_DEFINITION(SetFullScreen, "set_fullscreen")

SetFullScreen::SetFullScreen(XmlNode const*) {}

int SetFullScreen::Execute(Layer*, Sprite*, void**)
{
    Quorl::SetFullScreen(true);
    return kNext;
}

void SetFullScreen::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetWindowed, "set_windowed")

SetWindowed::SetWindowed(XmlNode const*) {}

int SetWindowed::Execute(Layer*, Sprite*, void**)
{
    Quorl::SetFullScreen(false);
    return kNext;
}

void SetWindowed::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetWindowSize, "set_window_size")

SetWindowSize::SetWindowSize(XmlNode const* node)
{
    node->GetAttribute("width", m_width, 0u);
    node->GetAttribute("height", m_height, 0u);
}

int SetWindowSize::Execute(Layer*, Sprite*, void**)
{
    // The event carries its own copy of the numbers, so it does not depend on this action once
    // queued.
    EventSetWindowedSizeArgListType size;
    size.width = m_width;
    size.height = m_height;
    Event<EventSetWindowedSizeArgListType, Dispatcher>::Queue(size);
    return kNext;
}

void SetWindowSize::Terminate(Layer*, Sprite*, void**) {}

// --- if_fullscreen, if_window_size ----------------------------------------------------------

QUORL_ACTION_DEFINITION(IfFullScreen, "if_fullscreen")

IfFullScreen::IfFullScreen(XmlNode const* node) : Conditional(node) {}

int IfFullScreen::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A set `*data` means a branch is already under way. It is continued without testing again, so
    // a switch of the screen mode in the middle of a branch does not change which branch runs.
    if (*data)
        return ActionList::ContinueRecursion(data);
    return RecurseCondition(Quorl::GetFullScreen(), layer, sprite, data);
}

void IfFullScreen::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(IfWindowSize, "if_window_size")

IfWindowSize::IfWindowSize(XmlNode const* node) : Conditional(node)
{
    node->GetAttribute("width", m_width, 0u);
    node->GetAttribute("height", m_height, 0u);
}

int IfWindowSize::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // As in if_fullscreen, the size is compared only when no branch is under way; a resize made by
    // the branch itself does not disturb it.
    if (*data)
        return ActionList::ContinueRecursion(data);
    unsigned width = 0;
    unsigned height = 0;
    Quorl::GetWindowedSize(width, height);
    // Both numbers must match: 800 × 600 against a stored 800 × 601 is false. An absent attribute
    // is compared as 0, not ignored.
    return RecurseCondition(width == m_width && height == m_height, layer, sprite, data);
}

void IfWindowSize::Terminate(Layer*, Sprite*, void**) {}

// --- The key and exit-request lists ---------------------------------------------------------

SetKeyActions::SetKeyActions(XmlNode const* node, SharedPtr<ActionList>& target)
    : m_list(AttributeText(node, "action_list"), false), m_target(target)
{
}

int SetKeyActions::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Starts as a null pointer, which is what an empty name stores.
    SharedPtr<ActionList> list;
    if (!m_list.IsEmpty())
        list = m_list.GetTarget(layer, sprite, nullptr);
    // Assigned whether or not a list was found, so running the action with an empty name is the
    // way to remove a list stored earlier. The shared pointer keeps the new list alive for as long
    // as the static holds it. `m_target` is a reference, so what it is bound to must outlive this
    // action; the subclasses below bind statics of Quorl.
    m_target = list;
    return kNext;
}

void SetKeyActions::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetEnterActions, "set_enter_actions")

SetEnterActions::SetEnterActions(XmlNode const* node) : SetKeyActions(node, Quorl::s_enterActions)
{
}

QUORL_ACTION_DEFINITION(SetEscapeActions, "set_escape_actions")

SetEscapeActions::SetEscapeActions(XmlNode const* node)
    : SetKeyActions(node, Quorl::s_escapeActions)
{
}

QUORL_ACTION_DEFINITION(SetExitRequestActions, "set_exit_request_actions")

SetExitRequestActions::SetExitRequestActions(XmlNode const* node)
    : SetKeyActions(node, Quorl::s_exitRequestActions)
{
}

QUORL_ACTION_DEFINITION(SetMissedKeyActions, "set_missed_key_actions")

SetMissedKeyActions::SetMissedKeyActions(XmlNode const* node)
    : SetKeyActions(node, Quorl::s_missedKeyActions)
{
}

// --- set_keyboard_focus -------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetKeyboardFocus, "set_keyboard_focus")

SetKeyboardFocus::SetKeyboardFocus(XmlNode const* node) : m_sprite(AttributeText(node, "sprite")) {}

int SetKeyboardFocus::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Unlike most sprite attributes, the empty text is no sprite rather than the acting one.
    Sprite* const target =
        m_sprite.IsEmpty() ? nullptr : m_sprite.GetTarget(layer, sprite, nullptr);
    // Called with null as well, so a name that finds no sprite takes the focus from the sprite
    // that had it instead of leaving it there.
    Quorl::SetKeyboardFocus(target);
    return kNext;
}

void SetKeyboardFocus::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
