#include "core/EventQueue.h"

#include <algorithm>

namespace quorl
{

namespace
{

std::size_t RoundUp(std::size_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

} // namespace

EventQueue::EventQueue()
    : m_filling(&m_calls[0]), m_halfStart{m_area, m_area + kHalfSize}, m_bump(m_area)
{
}

EventQueue* EventQueue::GetInstance()
{
    static EventQueue queue;
    return &queue;
}

void* EventQueue::Reserve(std::size_t size, std::size_t alignment)
{
    // Offsets from the half's start, which is aligned for any fundamental type; Event::Queue
    // asks no stricter alignment.
    std::size_t const step = std::max<std::size_t>(4, alignment);
    unsigned char* const start = m_halfStart[m_half];
    std::size_t const place = RoundUp(std::size_t(m_bump - start), step);
    std::size_t const end = place + RoundUp(size, step);
    if (end <= kHalfSize)
    {
        m_bump = start + end;
        return start + place;
    }
    m_overflow[m_half].emplace_back(new unsigned char[size]);
    return m_overflow[m_half].back().get();
}

void EventQueue::Push(boost::function<void()> const& call)
{
    m_filling->push_back(call);
}

void EventQueue::RunEvents()
{
    if (m_filling->empty())
        return;
    int const runHalf = m_half;
    Calls& run = *m_filling;
    m_half = 1 - m_half;
    m_filling = &m_calls[m_half];
    m_bump = m_halfStart[m_half];
    // Nothing is appended to the vector being run (new records go to the other half), but
    // its end is read again before each call all the same.
    for (std::size_t i = 0; i < run.size(); ++i)
        run[i]();
    run.clear();
    // Every record of that half has been destroyed by its own dispatch.
    m_overflow[runHalf].clear();
}

} // namespace quorl
