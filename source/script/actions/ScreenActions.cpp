#include "script/actions/ScreenActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/XmlNode.h"
#include "game/GameData.h"
#include "game/Screen.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

// --- play_screen_sequence -----------------------------------------------------------------

char const* const PlayScreenSequence::s_qrlToken = "play_screen_sequence";
unsigned PlayScreenSequence::s_classID = 0;

Action* PlayScreenSequence::MakePlayScreenSequence(XmlNode const* node)
{
    return new PlayScreenSequence(node);
}

PlayScreenSequence::PlayScreenSequence(XmlNode const* node) : m_name(AttributeText(node, "name")) {}

int PlayScreenSequence::Execute(Layer* layer, Sprite* sprite, void**)
{
    GameData::GetInstance()->PlayScreenSequence(ResolvedName(m_name, layer, sprite));
    return kNext;
}

void PlayScreenSequence::Terminate(Layer*, Sprite*, void**) {}

// --- set_screen ---------------------------------------------------------------------------

char const* const SetScreen::s_qrlToken = "set_screen";
unsigned SetScreen::s_classID = 0;

Action* SetScreen::MakeSetScreen(XmlNode const* node)
{
    return new SetScreen(node);
}

SetScreen::SetScreen(XmlNode const* node) : m_screen(AttributeText(node, "screen")) {}

int SetScreen::Execute(Layer* layer, Sprite* sprite, void**)
{
    Event<EventSetScreenArgListType, SafeDispatcher>::Queue(
        EventSetScreenArgListType(ResolvedName(m_screen, layer, sprite)));
    return kNext;
}

void SetScreen::Terminate(Layer*, Sprite*, void**) {}

// --- set_next_screen ----------------------------------------------------------------------

char const* const SetNextScreen::s_qrlToken = "set_next_screen";
unsigned SetNextScreen::s_classID = 0;

Action* SetNextScreen::MakeSetNextScreen(XmlNode const* node)
{
    return new SetNextScreen(node);
}

SetNextScreen::SetNextScreen(XmlNode const*) {}

int SetNextScreen::Execute(Layer*, Sprite*, void**)
{
    Event<EventSetNextScreenArgListType, Dispatcher>::Queue(EventSetNextScreenArgListType());
    return kNext;
}

void SetNextScreen::Terminate(Layer*, Sprite*, void**) {}

// --- add_screen ---------------------------------------------------------------------------

char const* const AddScreen::s_qrlToken = "add_screen";
unsigned AddScreen::s_classID = 0;

Action* AddScreen::MakeAddScreen(XmlNode const* node)
{
    return new AddScreen(node);
}

AddScreen::AddScreen(XmlNode const* node) : m_screen(AttributeText(node, "screen")) {}

int AddScreen::Execute(Layer* layer, Sprite* sprite, void**)
{
    Screen::AddScreen(ResolvedName(m_screen, layer, sprite));
    return kNext;
}

void AddScreen::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
