// The core class's sequencing: start-up, the tick, the frame's drawing order, the mouse and
// key entry points, the exit request, the layer-transition handler and the shutdown. These
// members of Quorl call into every subsystem, so they live here, above them; core/Quorl.cpp
// keeps the process-wide state and the small helpers everything reads.
#include "core/Quorl.h"

#include "core/Audio.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/EventRecords.h"
#include "core/Font.h"
#include "core/StringTable.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "game/GameData.h"
#include "game/InventoryDisplay.h"
#include "game/Profile.h"
#include "scene/Cursor.h"
#include "scene/Gesture.h"
#include "scene/Layer.h"
#include "scene/ParticleSys.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"

namespace quorl
{

SharedPtr<ActionList> Quorl::s_enterActions;
SharedPtr<ActionList> Quorl::s_escapeActions;
SharedPtr<ActionList> Quorl::s_missedKeyActions;
SharedPtr<ActionList> Quorl::s_exitRequestActions;

namespace
{

// Runs a global list on a strong copy, with no layer and no sprite: a list that replaces its
// own field stays alive until it returns or suspends.
void RunGlobalList(SharedPtr<ActionList> const& field)
{
    if (!field)
        return;
    SharedPtr<ActionList> const copy = field.StrongCopy();
    ActionList::Execute(copy, nullptr, nullptr);
}

// A drawing-area point relative to the display area's top-left corner, saturated at the int
// range.
QuorlPoint<int> ToDisplayPoint(QuorlPoint<int> const& point)
{
    return QuorlPoint<int>(TruncateToInt(double(point.x) - double(Quorl::s_displayBounds.left)),
                           TruncateToInt(double(point.y) - double(Quorl::s_displayBounds.top)));
}

} // namespace

void Quorl::Init()
{
    ResetTextureRegions();
    Font::Init();
    Audio::Init();
    StringTable::GetInstance()->LoadLanguage(GetLanguageCode()[0], GetLanguageCode()[1]);
    Profile::Init();
    s_gameClock = new GameClock();
    // Read on its first use, which may have been earlier (a colour name of the configuration).
    GameData::GetInstance()->RunStartActions();
}

void Quorl::Tick()
{
    if (!s_gameClock)
        return;
    ++s_frameCount;
    UpdateSystemTime();
    s_gameClock->Tick();
    EventQueue::GetInstance()->RunEvents();
    Audio::Tick();
    Gesture::OnTick();
    Layer::Tick();
    Cursor::GetInstance()->Tick();
    ActionList::Continue();
}

void Quorl::Render()
{
    Layer::DrawAll();
    Bars const bars = ComputeBars(s_displayBounds);
    if (bars.count)
    {
        SetLayerSize(bars.layerWidth, bars.layerHeight);
        for (int i = 0; i < bars.count; ++i)
            DrawRect(bars.rects[i], 0xFF000000u);
    }
    Cursor::GetInstance()->Draw();
    if (!s_hasFocus && (s_lostFocusColor >> 24) != 0)
    {
        QuorlRect<unsigned> const& b = s_displayBounds;
        SetLayerSize(b.right - b.left, b.bottom - b.top);
        DrawRect(QuorlRect<int>(-10, int(b.right) + 10, -10, int(b.bottom) + 10), s_lostFocusColor);
    }
}

void Quorl::MouseMove(QuorlPoint<int> const& point)
{
    s_mouseDisplayPoint = ToDisplayPoint(point);
    Layer::MouseMove(s_mouseDisplayPoint);
    Gesture::OnMouseMove(s_mouseDisplayPoint);
    Cursor::GetInstance()->SetPosition(s_mouseDisplayPoint);
    s_mouseOverWindow = true;
}

void Quorl::MouseDown(QuorlPoint<int> const& point, MouseButton button)
{
    s_mouseDisplayPoint = ToDisplayPoint(point);
    Gesture::OnMouseDown(s_mouseDisplayPoint);
    Layer::MouseDown(s_mouseDisplayPoint, button);
}

void Quorl::MouseUp(QuorlPoint<int> const& point, MouseButton button)
{
    s_mouseDisplayPoint = ToDisplayPoint(point);
    Layer::MouseUp(s_mouseDisplayPoint, button);
    Gesture::OnMouseUp(s_mouseDisplayPoint);
}

void Quorl::MouseOut()
{
    Cursor::GetInstance()->Hide();
    s_mouseOverWindow = false;
}

void Quorl::PressEnter()
{
    RunGlobalList(s_enterActions);
}

void Quorl::PressEscape()
{
    RunGlobalList(s_escapeActions);
}

void Quorl::PressKey(wchar_t ch)
{
    if (s_keyboardFocus)
        s_keyboardFocus->PressKey(ch);
    else
        RunGlobalList(s_missedKeyActions);
}

void Quorl::SetKeyboardFocus(Sprite* sprite)
{
    if (sprite == s_keyboardFocus)
        return;
    if (Sprite* const old = s_keyboardFocus)
        old->ClearKeyboardFocus();
    s_keyboardFocus = sprite;
    if (sprite)
        sprite->SetKeyboardFocus();
}

void Quorl::ExitRequest()
{
    if (s_exitRequestActions)
        RunGlobalList(s_exitRequestActions);
    else
        Event<EventExitArgListType, Dispatcher>::Dispatch(EventExitArgListType());
}

void Quorl::OnStaticEvent(EventLayerTransitionArgListType const&)
{
    s_keyboardFocus = nullptr;
    s_missedKeyActions.Reset();
    s_enterActions.Reset();
    s_escapeActions.Reset();
    s_exitRequestActions.Reset();
}

void Quorl::PreShutdown()
{
    Profile::Save();
    Config::Save();
}

void Quorl::Shutdown()
{
    Gesture::ClearAllListeners();
    ActionList::TerminateAll();
    Cursor::Shutdown();
    Layer::Shutdown();
    InventoryDisplay::Shutdown();
    ParticleSys::Shutdown();
    GameData::Shutdown();
    Profile::Shutdown();
    StringTable::Shutdown();
    Audio::Shutdown();
    Font::Shutdown();
    delete s_gameClock;
    s_gameClock = nullptr;
    Clock::Shutdown();
    XmlNode::Shutdown();
}

} // namespace quorl
