/*
 * Checks the pausable clocks and the random number generator against figures worked out by hand.
 * The clock tests set Quorl::s_systemTime themselves instead of waiting, so a reading follows from
 * the steps taken. The generator tests run without the fixture and build generators from a seed.
 */
#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/RandNum.h"

#include <gtest/gtest.h>

using quorl::Clock;
using quorl::Quorl;
using quorl::RandNum;

class ClockTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Clocks and the system time are static and could otherwise carry over into the next test.
        Clock::Shutdown();
        Quorl::s_systemTime = 0;
    }
};

TEST_F(ClockTest, NestedPausesHoldTheTime)
{
    Clock* c = Clock::Get("nested");
    EXPECT_EQ(c, Clock::Get("nested"));
    EXPECT_NE(c, Clock::Get(""));
    struct Step
    {
        unsigned systemTime;
        char op; // 'p' pause, 'r' resume one, '-' none
        unsigned expected;
    };
    Step const steps[] = {
        {500, '-', 500},  {1000, 'p', 1000}, {1200, '-', 1000}, {1500, 'p', 1000},
        {2000, 'r', 1000}, {2300, '-', 1000}, {2600, 'r', 1000}, {2600, '-', 1000},
        {3000, '-', 1400}, // lags the system time by the 1600 ms paused
    };
    for (Step const& s : steps)
    {
        // The time must move before the operation: the pause at 1000 has to hold 1000, not the 500
        // of the step before.
        Quorl::s_systemTime = s.systemTime;
        if (s.op == 'p')
            c->Pause();
        else if (s.op == 'r')
            c->Resume(false);
        EXPECT_EQ(s.expected, c->GetTime()) << "at " << s.systemTime;
    }
}

TEST_F(ClockTest, ResumeAllAndResumeWhileRunning)
{
    Clock* c = Clock::Get("");
    Quorl::s_systemTime = 100;
    c->Resume(false); // running: nothing
    c->Resume(true);
    EXPECT_EQ(100u, c->GetTime());
    c->Pause();
    c->Pause();
    c->Pause();
    Quorl::s_systemTime = 400;
    // True ends all three pauses at once, and the 300 ms since the first are left out of the
    // clock.
    c->Resume(true);
    EXPECT_FALSE(c->IsPaused());
    EXPECT_EQ(100u, c->GetTime());
}

TEST(RandNum, SequenceFromSeedOneReducesTo32BitsFirst)
{
    RandNum r(1);
    EXPECT_EQ(16807u, r.Next());
    EXPECT_EQ(282475249u, r.Next());
    // 282475249 * 16807 is 4747561509943, whose low 32 bits are 1622647863; that is already below
    // 2147483647, so the reduction leaves it as it is.
    EXPECT_EQ(1622647863u, r.Next()); // not 1622650073: the product is taken to 32 bits
    RandNum idx(1);
    EXPECT_EQ(16807u % 10, idx.NextIndex(10));
    RandNum frac(1);
    EXPECT_FLOAT_EQ(16807.0f / 2147483648.0f, frac.NextFraction());
}

TEST(RandNum, ZeroStateStaysZeroAndZeroSeedIsReplaced)
{
    RandNum r(5);
    r.SetState(0);
    EXPECT_EQ(0u, r.Next());
    EXPECT_EQ(0u, r.NextIndex(7));
    EXPECT_EQ(0.0f, r.NextFraction());
    RandNum timed(0);
    EXPECT_NE(0u, timed.GetSeed());
    EXPECT_EQ(timed.GetSeed(), timed.GetState());
    EXPECT_EQ(RandNum::GetDefault(), RandNum::GetDefault());
}
