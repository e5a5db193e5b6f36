/*
 * Paces a frame loop by a moving deadline: callers sleep for TimeUntilDue, then ask Due, which
 * consumes the deadline.
 */
#include "sdl/FramePacer.h"

#include <chrono>

namespace quorl
{

namespace
{

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

FramePacer::FramePacer(Clock clock) : m_clock(clock ? clock : &SteadySeconds)
{
    m_next = m_clock() + kInterval;
}

double FramePacer::TimeUntilDue() const
{
    double const left = m_next - m_clock();
    return left > 0.0 ? left : 0.0;
}

bool FramePacer::Due()
{
    double const now = m_clock();
    if (now < m_next)
        return false;
    m_next += kInterval;
    // If 1.0 was due and now is 1.05, 1.0167 has passed too, so the deadline becomes 1.0667.
    if (now >= m_next)
        m_next = now + kInterval;
    return true;
}

} // namespace quorl
