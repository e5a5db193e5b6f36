/*
 * Turns script elements into screen changes by two routes. Starting a sequence and adding a screen
 * call the game directly, so the stack may already differ when Execute returns; the other two only
 * queue event records and leave the stack alone during the action. Names are resolved before
 * either route is taken, while the acting layer and sprite can still be read.
 */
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

QUORL_ACTION_DEFINITION(PlayScreenSequence, "play_screen_sequence")

PlayScreenSequence::PlayScreenSequence(XmlNode const* node) : m_name(AttributeText(node, "name")) {}

int PlayScreenSequence::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The call can delete the acting layer, so neither layer nor sprite may be used after it. The
    // game data must already exist, as the instance is not tested.
    GameData::GetInstance()->PlayScreenSequence(ResolvedName(m_name, layer, sprite));
    return kNext;
}

void PlayScreenSequence::Terminate(Layer*, Sprite*, void**) {}

// --- set_screen ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetScreen, "set_screen")

SetScreen::SetScreen(XmlNode const* node) : m_screen(AttributeText(node, "screen")) {}

int SetScreen::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The record carries the resolved name, so its tokens have the values of this visit and not
    // those of the later dispatch.
    Event<EventSetScreenArgListType, SafeDispatcher>::Queue(
        EventSetScreenArgListType(ResolvedName(m_screen, layer, sprite)));
    return kNext;
}

void SetScreen::Terminate(Layer*, Sprite*, void**) {}

// --- set_next_screen ----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetNextScreen, "set_next_screen")

SetNextScreen::SetNextScreen(XmlNode const*) {}

int SetNextScreen::Execute(Layer*, Sprite*, void**)
{
    // The record is given no screen name; which screen comes next is left to the receiver of the
    // event.
    Event<EventSetNextScreenArgListType, Dispatcher>::Queue(EventSetNextScreenArgListType());
    return kNext;
}

void SetNextScreen::Terminate(Layer*, Sprite*, void**) {}

// --- add_screen ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(AddScreen, "add_screen")

AddScreen::AddScreen(XmlNode const* node) : m_screen(AttributeText(node, "screen")) {}

int AddScreen::Execute(Layer* layer, Sprite* sprite, void**)
{
    Screen::AddScreen(ResolvedName(m_screen, layer, sprite));
    return kNext;
}

void AddScreen::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
