/*
 * Tells clicks from holds by combining pointer movement with a count of frames. UpdateGesture and
 * Tick share that count: leaving the box clears it, and each tick raises it. StartGesture must
 * reset the state before each press.
 */
#include "scene/gestures/ClickHold.h"

namespace quorl::gestures
{

ClickHold::ClickHold()
    : m_anyCode(RegisterGestureType("any", false)), m_clickCode(RegisterGestureType("click", true)),
      m_holdCode(RegisterGestureType("hold", false)), m_anchor(0, 0)
{
}

ClickHold::~ClickHold() = default;

void ClickHold::StartGesture(QuorlPoint<int> const& point)
{
    m_moved = false;
    m_held = false;
    m_anchor = point;
    m_ticks = 0;
}

void ClickHold::UpdateGesture(QuorlPoint<int> const& point)
{
    // Widened so that the difference of two distant points cannot overflow. With the anchor at
    // 100, 98 to 102 is still inside.
    long long const dx = (long long)point.x - m_anchor.x;
    long long const dy = (long long)point.y - m_anchor.y;
    if (dx >= -kMoveLimit && dx <= kMoveLimit && dy >= -kMoveLimit && dy <= kMoveLimit)
        return;
    m_moved = true;
    if (m_ticks >= unsigned(kHoldFrameThreshold))
    {
        UnrecognizeGesture(m_holdCode, 1);
        m_anchor = point;
    }
    m_ticks = 0;
}

void ClickHold::EndGesture(QuorlPoint<int> const& point)
{
    // The release point counts as movement too, so a jump on release prevents a click.
    UpdateGesture(point);
    if (!m_moved && !m_held)
        RecognizeGesture(m_clickCode, 1);
    RecognizeGesture(m_anyCode, 1);
}

void ClickHold::Tick()
{
    // Equality makes a hold count once, on the 12th tick, while the count runs on. UpdateGesture
    // therefore tests for 12 or more.
    if (++m_ticks == unsigned(kHoldFrameThreshold))
    {
        RecognizeGesture(m_holdCode, 1);
        m_held = true;
    }
}

ClickHold* CreateClickHold()
{
    static ClickHold s_instance;
    return &s_instance;
}

} // namespace quorl::gestures
