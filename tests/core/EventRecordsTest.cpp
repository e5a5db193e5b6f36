// The records' delivery rules and what the core class raises and listens to.
#include "core/EventRecords.h"
#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/Quorl.h"
#include "game/GameClock.h"
#include "game/Registration.h"
#include "support/FakeTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

using namespace quorl;

// Whether E::Queue can be called with E's record.
template <typename E, typename = void> struct CanQueue : std::false_type
{
};
template <typename E>
struct CanQueue<E, std::void_t<decltype(E::Queue(std::declval<typename E::Args const&>()))>>
    : std::true_type
{
};

// The two records that point into their raiser's frame are dispatched at once only.
static_assert(!CanQueue<Event<EventQueueInventoryActionListArgListType, SafeDispatcher>>::value);
static_assert(!CanQueue<Event<EventFoundAllInViewArgListType, Dispatcher>>::value);
static_assert(CanQueue<Event<EventExitArgListType, Dispatcher>>::value);
static_assert(CanQueue<Event<EventSetTopmostScreenArgListType, SafeDispatcher>>::value);
static_assert(CanQueue<Event<EventSelectLevelArgListType, SafeDispatcher>>::value);

TEST(EventRecords, AppFocusIsDispatchedAfterTheFlagIsStored)
{
    std::vector<std::pair<bool, bool>> seen; // (record, stored flag)
    Event<EventAppFocusArgListType, SafeDispatcher>::AddListener(
        [&](EventAppFocusArgListType const& e)
        { seen.emplace_back(e.hasFocus, Quorl::s_hasFocus); });
    Quorl::SetHasFocus(true);
    Quorl::SetHasFocus(false);
    EXPECT_EQ((std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}), seen);
}

TEST(EventRecords, DisplaySizeIsDispatchedAfterTheBoundsAreStored)
{
    std::vector<QuorlRect<unsigned>> seen;
    Event<EventUpdateDisplaySizeArgListType, Dispatcher>::AddListener(
        [&](EventUpdateDisplaySizeArgListType const&) { seen.push_back(Quorl::s_displayBounds); });
    Quorl::s_aspectWidth = 16.0f;
    Quorl::s_aspectHeight = 10.0f;
    Quorl::UpdateWindowSize(); // without a window the drawing area reads 800 × 600
    Quorl::s_aspectWidth = 4.0f;
    Quorl::s_aspectHeight = 3.0f;
    Quorl::UpdateWindowSize();
    EXPECT_EQ((std::vector<QuorlRect<unsigned>>{{0, 800, 50, 550}, {0, 800, 0, 600}}), seen);
}

TEST(EventRecords, LayerTransitionDropsTheKeyboardFocusSilently)
{
    RegisterAll();
    // Never dereferenced: the focus is dropped without calling the sprite.
    Sprite* const focus = reinterpret_cast<Sprite*>(std::uintptr_t(0x1000));
    Quorl::s_keyboardFocus = focus;
    Event<EventLayerTransitionArgListType, SafeDispatcher>::Dispatch(
        EventLayerTransitionArgListType());
    EXPECT_EQ(nullptr, Quorl::s_keyboardFocus);
}

TEST(EventRecords, QueuedEventsRunInTheNextTickAfterTheGameClockStep)
{
    using RemoveTop = Event<EventRemoveTopLayerArgListType, SafeDispatcher>;
    test::FakeTime time;
    Quorl::Init();
    Quorl::Tick();
    std::vector<std::pair<unsigned, unsigned>> seen; // (frame, game time)
    RemoveTop::AddListener(
        [&](EventRemoveTopLayerArgListType const&)
        { seen.emplace_back(Quorl::s_frameCount, Quorl::s_gameClock->GetTime()); });
    // A 100 ms limit, 250 ms late: only the clock's own step stops it at exactly 100.
    Quorl::s_gameClock->SetTotalTime(100, 0, nullptr, true);
    time.Advance(250);
    RemoveTop::Queue(EventRemoveTopLayerArgListType());
    EXPECT_TRUE(seen.empty());
    Quorl::Tick();
    EXPECT_EQ((std::vector<std::pair<unsigned, unsigned>>{{2, 100}}), seen);
    Quorl::Shutdown();

    // Without a game clock the tick does nothing, and queued events wait.
    RemoveTop::Queue(EventRemoveTopLayerArgListType());
    Quorl::Tick();
    EXPECT_EQ(1u, seen.size());
    Quorl::Init();
    Quorl::Tick();
    EXPECT_EQ(2u, seen.size());
    Quorl::Shutdown();
}

} // namespace
