#include "sdl/FramePacer.h"

#include <gtest/gtest.h>

using quorl::FramePacer;

namespace
{
double s_now = 0.0;
double Now()
{
    return s_now;
}
} // namespace

TEST(FramePacer, OneFramePerIntervalAndNoBurstAfterAStall)
{
    s_now = 10.0;
    FramePacer pacer(&Now);
    EXPECT_FALSE(pacer.Due());
    EXPECT_NEAR(FramePacer::kInterval, pacer.TimeUntilDue(), 1e-12);
    s_now += FramePacer::kInterval;
    EXPECT_TRUE(pacer.Due());
    EXPECT_FALSE(pacer.Due()); // one per firing

    // A 100 ms stall gives one frame, then the cadence resumes from now.
    s_now += 0.100;
    EXPECT_TRUE(pacer.Due());
    EXPECT_FALSE(pacer.Due());
    s_now += FramePacer::kInterval * 0.5;
    EXPECT_FALSE(pacer.Due());
    s_now += FramePacer::kInterval * 0.5;
    EXPECT_TRUE(pacer.Due());
}

TEST(FramePacer, SixtyHertzOnAverageWhenPolledFast)
{
    s_now = 0.0;
    FramePacer pacer(&Now);
    int frames = 0;
    // Poll every 0.7 ms, as a loop would with a display refresh faster than 60 Hz.
    for (int i = 0; i < 100000; ++i)
    {
        s_now += 0.0007;
        if (pacer.Due())
            ++frames;
    }
    double const rate = frames / s_now;
    EXPECT_NEAR(60.0, rate, 0.1);
}
