// The game clock: elapsed milliseconds of the current level on a Clock, with the level's
// time limit and fast time; it stops by itself exactly at the limit. One instance, made by
// Quorl::Init and ticked by Quorl::Tick. Started and stopped are flags of their own, so a
// start or a stop at clock time 0 counts; the elapsed time never reads above a non-zero
// limit, also between a mid-tick update of the system time and the next Tick.
#pragma once

namespace quorl
{

class Clock;

class GameClock
{
public:
    // Reads the default clock; all times 0 (no limit, not started).
    GameClock();

    // clock null means the default clock. Start and stop times are cleared; with start set,
    // the start time becomes the clock's current time.
    void SetTotalTime(unsigned total, unsigned fastTime, Clock* clock, bool start);
    // Keeps the limits and the clock; no longer started, reads 0.
    void Reset();
    // Freezes the elapsed time (nothing when already stopped).
    void Stop();
    // Elapsed ms: 0 when not started, frozen when stopped, at most the limit when there is one.
    unsigned GetTime() const;
    // Stops exactly at the limit once it is reached.
    void Tick();

    unsigned GetTotalTime() const { return m_totalTime; }
    unsigned GetFastTime() const { return m_fastTime; }

private:
    Clock* m_clock;
    unsigned m_totalTime = 0;
    unsigned m_fastTime = 0;
    unsigned m_startTime = 0;
    unsigned m_stopTime = 0;
    bool m_started = false;
    bool m_stopped = false;
};

} // namespace quorl
