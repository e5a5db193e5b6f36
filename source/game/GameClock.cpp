/*
 * Measures level time as the difference between two readings of a Clock. SetTotalTime stores the
 * limits and the start, GetTime computes the rest on demand, and Stop or Tick freezes it.
 */
#include "game/GameClock.h"

#include "core/Clock.h"

namespace quorl
{

GameClock::GameClock() : m_clock(Clock::Get(std::string())) {}

void GameClock::SetTotalTime(unsigned total, unsigned fastTime, Clock* clock, bool start)
{
    m_clock = clock ? clock : Clock::Get(std::string());
    m_totalTime = total;
    m_fastTime = fastTime;
    m_startTime = 0;
    m_stopTime = 0;
    m_started = start;
    m_stopped = false;
    if (start)
        m_startTime = m_clock->GetTime();
}

void GameClock::Reset()
{
    SetTotalTime(m_totalTime, m_fastTime, m_clock, false);
}

void GameClock::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopTime = m_clock->GetTime();
}

unsigned GameClock::GetTime() const
{
    if (!m_started)
        return 0;
    unsigned const elapsed = (m_stopped ? m_stopTime : m_clock->GetTime()) - m_startTime;
    return m_totalTime != 0 && elapsed > m_totalTime ? m_totalTime : elapsed;
}

void GameClock::Tick()
{
    if (m_totalTime != 0 && GetTime() >= m_totalTime)
    {
        m_stopped = true;
        // Computed, not read from the clock, so a late tick adds nothing: start 1000, limit 5000,
        // tick at 6016 stores 6000 and reads 5000.
        m_stopTime = m_startTime + m_totalTime;
    }
}

} // namespace quorl
