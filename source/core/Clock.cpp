/*
 * Reports the system time less the time each named clock has spent paused, so a reading freezes at
 * the outermost pause and runs on from there after the last resume.
 */
#include "core/Clock.h"

#include "core/PointerContainers.h"
#include "core/Quorl.h"

namespace quorl
{

std::map<std::string, Clock*> Clock::s_clocks;

Clock* Clock::Get(std::string const& name)
{
    Clock*& slot = s_clocks[name];
    if (!slot)
        slot = new Clock();
    return slot;
}

void Clock::Shutdown()
{
    EmptyPointerMap(s_clocks);
}

unsigned Clock::GetTime() const
{
    unsigned const now = m_pauseCount ? m_pauseStart : Quorl::s_systemTime;
    return now - m_pausedTotal;
}

void Clock::Pause()
{
    if (m_pauseCount == 0)
        m_pauseStart = Quorl::s_systemTime;
    ++m_pauseCount;
}

void Clock::Resume(bool all)
{
    if (m_pauseCount == 0)
        return;
    m_pauseCount = all ? 0 : m_pauseCount - 1;
    if (m_pauseCount == 0)
    {
        // Paused at 1000 and resumed at 1500, the total grows by 500 and the clock continues from
        // 1000.
        m_pausedTotal += Quorl::s_systemTime - m_pauseStart;
        m_pauseStart = 0;
    }
}

} // namespace quorl
