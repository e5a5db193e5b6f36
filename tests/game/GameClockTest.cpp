#include "game/GameClock.h"

#include "core/Clock.h"
#include "core/Quorl.h"

#include <gtest/gtest.h>

using quorl::Clock;
using quorl::GameClock;
using quorl::Quorl;

class GameClockTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Clock::Shutdown();
        Quorl::s_systemTime = 0;
    }
};

TEST_F(GameClockTest, StopsExactlyAtItsLimit)
{
    Quorl::s_systemTime = 1000;
    GameClock g;
    EXPECT_EQ(0u, g.GetTime()); // not started
    g.SetTotalTime(60000, 30000, nullptr, true);
    for (unsigned t : {1000u, 31000u, 60999u, 61000u, 61017u, 200000u})
    {
        Quorl::s_systemTime = t;
        g.Tick();
        unsigned const expected = t - 1000 < 60000 ? t - 1000 : 60000;
        EXPECT_EQ(expected, g.GetTime()) << "at " << t;
    }
}

TEST_F(GameClockTest, StopResetAndPausedClock)
{
    Quorl::s_systemTime = 10;
    GameClock g;
    g.SetTotalTime(5000, 0, nullptr, true);
    Quorl::s_systemTime = 1010;
    g.Stop();
    Quorl::s_systemTime = 3010;
    g.Tick();
    EXPECT_EQ(1000u, g.GetTime()); // frozen
    g.Reset();
    EXPECT_EQ(0u, g.GetTime());
    EXPECT_EQ(5000u, g.GetTotalTime()); // the limit stays for the next start

    // Pausing the clock it reads holds the elapsed time.
    g.SetTotalTime(0, 0, nullptr, true);
    Clock::Get("")->Pause();
    Quorl::s_systemTime = 9010;
    EXPECT_EQ(0u, g.GetTime());
    Clock::Get("")->Resume(true);
    Quorl::s_systemTime = 9510;
    g.Tick();
    EXPECT_EQ(500u, g.GetTime()); // no limit: never stops by itself
}

TEST_F(GameClockTest, StartAndStopAtClockTimeZeroCount)
{
    // The clock reads 0 before the first tick has set the system time.
    GameClock g;
    g.SetTotalTime(90000, 30000, nullptr, true);
    Quorl::s_systemTime = 250;
    EXPECT_EQ(250u, g.GetTime()) << "a start at clock time 0 runs";

    g.SetTotalTime(0, 0, nullptr, true);
    Quorl::s_systemTime = 0;
    g.SetTotalTime(0, 0, nullptr, true);
    g.Stop();
    Quorl::s_systemTime = 4000;
    g.Tick();
    EXPECT_EQ(0u, g.GetTime()) << "a stop at clock time 0 freezes";
    g.Stop();
    EXPECT_EQ(0u, g.GetTime()) << "a second stop changes nothing";
}

TEST_F(GameClockTest, NeverReadsAboveTheLimitBetweenTicks)
{
    Quorl::s_systemTime = 1000;
    GameClock g;
    g.SetTotalTime(60000, 0, nullptr, true);
    Quorl::s_systemTime = 60000;
    g.Tick();
    // A screen loaded at once moves the system time on inside the tick, after the clock's.
    Quorl::s_systemTime = 75000;
    EXPECT_EQ(60000u, g.GetTime());
    g.Tick();
    Quorl::s_systemTime = 90000;
    EXPECT_EQ(60000u, g.GetTime());
}
