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

char const* const ExitGame::s_qrlToken = "exit_game";
unsigned ExitGame::s_classID = 0;

Action* ExitGame::MakeExitGame(XmlNode const* node)
{
    return new ExitGame(node);
}

ExitGame::ExitGame(XmlNode const*) {}

int ExitGame::Execute(Layer*, Sprite*, void**)
{
    Event<EventExitArgListType, Dispatcher>::Queue(EventExitArgListType());
    return kNext;
}

void ExitGame::Terminate(Layer*, Sprite*, void**) {}

// --- set_fullscreen, set_windowed, set_window_size ------------------------------------------

char const* const SetFullScreen::s_qrlToken = "set_fullscreen";
unsigned SetFullScreen::s_classID = 0;

Action* SetFullScreen::MakeSetFullScreen(XmlNode const* node)
{
    return new SetFullScreen(node);
}

SetFullScreen::SetFullScreen(XmlNode const*) {}

int SetFullScreen::Execute(Layer*, Sprite*, void**)
{
    Quorl::SetFullScreen(true);
    return kNext;
}

void SetFullScreen::Terminate(Layer*, Sprite*, void**) {}

char const* const SetWindowed::s_qrlToken = "set_windowed";
unsigned SetWindowed::s_classID = 0;

Action* SetWindowed::MakeSetWindowed(XmlNode const* node)
{
    return new SetWindowed(node);
}

SetWindowed::SetWindowed(XmlNode const*) {}

int SetWindowed::Execute(Layer*, Sprite*, void**)
{
    Quorl::SetFullScreen(false);
    return kNext;
}

void SetWindowed::Terminate(Layer*, Sprite*, void**) {}

char const* const SetWindowSize::s_qrlToken = "set_window_size";
unsigned SetWindowSize::s_classID = 0;

Action* SetWindowSize::MakeSetWindowSize(XmlNode const* node)
{
    return new SetWindowSize(node);
}

SetWindowSize::SetWindowSize(XmlNode const* node)
{
    node->GetAttribute("width", m_width, 0u);
    node->GetAttribute("height", m_height, 0u);
}

int SetWindowSize::Execute(Layer*, Sprite*, void**)
{
    EventSetWindowedSizeArgListType size;
    size.width = m_width;
    size.height = m_height;
    Event<EventSetWindowedSizeArgListType, Dispatcher>::Queue(size);
    return kNext;
}

void SetWindowSize::Terminate(Layer*, Sprite*, void**) {}

// --- if_fullscreen, if_window_size ----------------------------------------------------------

char const* const IfFullScreen::s_qrlToken = "if_fullscreen";
unsigned IfFullScreen::s_classID = 0;

Action* IfFullScreen::MakeIfFullScreen(XmlNode const* node)
{
    return new IfFullScreen(node);
}

IfFullScreen::IfFullScreen(XmlNode const* node) : Conditional(node) {}

int IfFullScreen::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (*data)
        return ActionList::ContinueRecursion(data);
    return RecurseCondition(Quorl::GetFullScreen(), layer, sprite, data);
}

void IfFullScreen::Terminate(Layer*, Sprite*, void**) {}

char const* const IfWindowSize::s_qrlToken = "if_window_size";
unsigned IfWindowSize::s_classID = 0;

Action* IfWindowSize::MakeIfWindowSize(XmlNode const* node)
{
    return new IfWindowSize(node);
}

IfWindowSize::IfWindowSize(XmlNode const* node) : Conditional(node)
{
    node->GetAttribute("width", m_width, 0u);
    node->GetAttribute("height", m_height, 0u);
}

int IfWindowSize::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (*data)
        return ActionList::ContinueRecursion(data);
    unsigned width = 0;
    unsigned height = 0;
    Quorl::GetWindowedSize(width, height);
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
    SharedPtr<ActionList> list;
    if (!m_list.IsEmpty())
        list = m_list.GetTarget(layer, sprite, nullptr);
    m_target = list;
    return kNext;
}

void SetKeyActions::Terminate(Layer*, Sprite*, void**) {}

char const* const SetEnterActions::s_qrlToken = "set_enter_actions";
unsigned SetEnterActions::s_classID = 0;

Action* SetEnterActions::MakeSetEnterActions(XmlNode const* node)
{
    return new SetEnterActions(node);
}

SetEnterActions::SetEnterActions(XmlNode const* node) : SetKeyActions(node, Quorl::s_enterActions)
{
}

char const* const SetEscapeActions::s_qrlToken = "set_escape_actions";
unsigned SetEscapeActions::s_classID = 0;

Action* SetEscapeActions::MakeSetEscapeActions(XmlNode const* node)
{
    return new SetEscapeActions(node);
}

SetEscapeActions::SetEscapeActions(XmlNode const* node)
    : SetKeyActions(node, Quorl::s_escapeActions)
{
}

char const* const SetExitRequestActions::s_qrlToken = "set_exit_request_actions";
unsigned SetExitRequestActions::s_classID = 0;

Action* SetExitRequestActions::MakeSetExitRequestActions(XmlNode const* node)
{
    return new SetExitRequestActions(node);
}

SetExitRequestActions::SetExitRequestActions(XmlNode const* node)
    : SetKeyActions(node, Quorl::s_exitRequestActions)
{
}

char const* const SetMissedKeyActions::s_qrlToken = "set_missed_key_actions";
unsigned SetMissedKeyActions::s_classID = 0;

Action* SetMissedKeyActions::MakeSetMissedKeyActions(XmlNode const* node)
{
    return new SetMissedKeyActions(node);
}

SetMissedKeyActions::SetMissedKeyActions(XmlNode const* node)
    : SetKeyActions(node, Quorl::s_missedKeyActions)
{
}

// --- set_keyboard_focus -------------------------------------------------------------------

char const* const SetKeyboardFocus::s_qrlToken = "set_keyboard_focus";
unsigned SetKeyboardFocus::s_classID = 0;

Action* SetKeyboardFocus::MakeSetKeyboardFocus(XmlNode const* node)
{
    return new SetKeyboardFocus(node);
}

SetKeyboardFocus::SetKeyboardFocus(XmlNode const* node) : m_sprite(AttributeText(node, "sprite")) {}

int SetKeyboardFocus::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Unlike most sprite attributes, the empty text is no sprite rather than the acting one.
    Sprite* const target =
        m_sprite.IsEmpty() ? nullptr : m_sprite.GetTarget(layer, sprite, nullptr);
    Quorl::SetKeyboardFocus(target);
    return kNext;
}

void SetKeyboardFocus::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
