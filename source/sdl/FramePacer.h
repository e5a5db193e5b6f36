// Frame pacing: exactly one tick and one draw per 1/60 s. Missed frames are skipped, never
// run in a burst, and the rate stays at 60 Hz even where buffer swaps run faster. Times are
// seconds on a monotonic clock; the clock is injectable for tests.
#pragma once

namespace quorl
{

class FramePacer
{
public:
    using Clock = double (*)();

    // The frame interval: the single-precision 1/60 widened to double.
    static constexpr double kInterval = double(0.016666668f);

    // clock null: the steady clock.
    explicit FramePacer(Clock clock = nullptr);

    // Seconds until the next frame is due (0 when it is due now).
    double TimeUntilDue() const;
    // True when a frame is due now; the deadline then moves one interval on, or to one
    // interval after now when the loop fell behind.
    bool Due();

    double Now() const { return m_clock(); }

private:
    Clock m_clock;
    double m_next;
};

} // namespace quorl
