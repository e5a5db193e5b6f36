// The order of the steps of one tick, observed from inside the steps.
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "game/GameClock.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "support/FakeTime.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;

namespace
{

std::vector<std::string> s_log;

std::string Snapshot(char const* step)
{
    return std::string(step) + " frame " + std::to_string(Quorl::s_frameCount) + " time " +
           std::to_string(Quorl::s_systemTime) + " clock " +
           std::to_string(Quorl::s_gameClock->GetTime());
}

class RecordingLayer : public Layer
{
public:
    using Layer::Layer;
    void HandleTick() override
    {
        s_log.push_back(Snapshot("layer"));
        Layer::HandleTick();
    }
};

using PageEvent = Event<EventInventoryPageArgListType, Dispatcher>;

} // namespace

TEST(QuorlOrder, TickRunsClockThenQueuedEventsThenLayers)
{
    test::FakeTime time;
    test::TempFolders folders;
    RegisterAll();
    Quorl::Init();
    Layer::AddLayer(new RecordingLayer("recording"));
    unsigned const listener = PageEvent::AddListener(
        [](EventInventoryPageArgListType const&) { s_log.push_back(Snapshot("event")); });

    time.Set(1000);
    Quorl::Tick(); // first frame: system time 1
    Quorl::s_gameClock->SetTotalTime(100, 0, nullptr, true);
    EventInventoryPageArgListType page;
    PageEvent::Queue(page);
    EXPECT_EQ(1u, s_log.size()); // queued, not run yet

    time.Set(1500);
    Quorl::Tick();
    // The frame count, the system time and the game clock (stopped at its 100 ms limit) are
    // all up to date when the queued event runs, and the event runs before the layers tick.
    std::vector<std::string> const expected = {
        "layer frame 1 time 1 clock 0",
        "event frame 2 time 500 clock 100",
        "layer frame 2 time 500 clock 100",
    };
    EXPECT_EQ(expected, s_log);

    PageEvent::RemoveListener(listener);
    Quorl::Shutdown();
}
