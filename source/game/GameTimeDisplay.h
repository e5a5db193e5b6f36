// The game-time display of a screen's `game_time_display` element: the game clock's elapsed
// time as minutes and two-digit seconds in a string sprite (`digital`; its key text shows
// between them), as the angle of a dial hand (`analog`, a whole turn for the whole limit)
// and as a mark turned to the fast time (`fast_time`); and two lists, each run at most once,
// when the fast time and when the limit is reached.
//
// Self-owned: made by the screen's reader, deleted when the destroying-layer event names its
// screen. One attached record (type s_attachType, name "game_time_display") hangs on each
// sprite that resolved, once per role; its callbacks do the work. The record lives on the
// heap apart from the display, with a count of the sprites holding it, because a host
// walking its records may owe it a destroy callback after the display is gone; the record's
// user data is that shared part. Without a game clock the time reads 0 and no list runs.
// Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/SharedPtr.h"

namespace quorl
{

class ActionList;
class AttachedObject;
class Layer;
class Sprite;
class XmlNode;

namespace sprites
{
class String;
}

class GameTimeDisplay
{
public:
    // The type number the start-up registration hands over (the third attach type).
    static unsigned s_attachType;

    // Resolves the five attributes once against the layer with no sprite (names that do not
    // resolve leave their parts empty; `digital` takes string sprites only), attaches the
    // record to every sprite found and listens for the layer's destruction.
    GameTimeDisplay(Layer* layer, XmlNode const* element);
    // Detaches the record from every sprite still held and stops listening.
    ~GameTimeDisplay();
    GameTimeDisplay(GameTimeDisplay const&) = delete;
    GameTimeDisplay& operator=(GameTimeDisplay const&) = delete;

    // The record's callbacks; they do nothing once the display is gone.
    static void OnTick(Sprite* host, AttachedObject const* record);
    static void OnPreDraw(Sprite* host, AttachedObject const* record);
    static void OnDestroy(Sprite* host, AttachedObject const* record);
    // Deletes the display when the event names its layer.
    void OnEvent(EventDestroyingLayerArgListType const& e);

    // The digital parts of t ms: whole minutes, and the seconds left as two digits.
    static void FormatTime(unsigned t, std::wstring& minutes, std::wstring& seconds);
    // The hand's angle in radians for t ms of a limit (0 without one).
    static float HandAngle(unsigned t, unsigned limit);
    // The mark's angle for a fast time of a limit (0 unless both are set).
    static float MarkAngle(unsigned fast, unsigned limit);

    sprites::String* GetDigital() const { return m_digital; }
    Sprite* GetAnalog() const { return m_analog; }
    Sprite* GetFastTime() const { return m_fastTime; }

private:
    struct Shared;

    void Tick(Shared* shared);
    void PreDraw(Sprite* host);
    void Forget(Sprite* host);
    static void Release(Shared* shared);

    Layer* m_layer;
    sprites::String* m_digital = nullptr;
    Sprite* m_analog = nullptr;
    Sprite* m_fastTime = nullptr;
    SharedPtr<ActionList> m_timeExpiredActions;
    SharedPtr<ActionList> m_fastTimeExpiredActions;
    Shared* m_shared;
    EventListener<GameTimeDisplay, Event<EventDestroyingLayerArgListType, SafeDispatcher>>
        m_destroyListener;
};

} // namespace quorl
