#include "scene/gestures/Shake.h"

namespace quorl::gestures
{

Shake::Shake(char const* name, bool horizontal, int moveMinimum, int crossLimit)
    : m_code(RegisterGestureType(name, false)), m_horizontal(horizontal),
      m_moveMinimum(moveMinimum), m_crossLimit(crossLimit)
{
}

Shake::~Shake() = default;

void Shake::StartGesture(QuorlPoint<int> const& point)
{
    m_box = QuorlRect<int>(point.x, point.x, point.y, point.y);
    m_tracking = false;
}

void Shake::UpdateGesture(QuorlPoint<int> const& point)
{
    if (point.x < m_box.left)
        m_box.left = point.x;
    else if (point.x > m_box.right)
        m_box.right = point.x;
    if (point.y < m_box.top)
        m_box.top = point.y;
    else if (point.y > m_box.bottom)
        m_box.bottom = point.y;
    m_box.Scale(0.95f);

    // Along the shake's axis and across it; differences as unsigned, as the box may span
    // more than the int range.
    int const low = m_horizontal ? m_box.left : m_box.top;
    int const high = m_horizontal ? m_box.right : m_box.bottom;
    int const crossLow = m_horizontal ? m_box.top : m_box.left;
    int const crossHigh = m_horizontal ? m_box.bottom : m_box.right;
    int const coordinate = m_horizontal ? point.x : point.y;
    int const centre = int(((long long)low + high) / 2);
    if (unsigned(high) - unsigned(low) <= unsigned(m_moveMinimum) ||
        unsigned(crossHigh) - unsigned(crossLow) >= unsigned(m_crossLimit))
    {
        m_tracking = false;
        return;
    }
    bool const side = coordinate < centre;
    if (!m_tracking)
    {
        m_tracking = true;
        m_side = side;
        m_startSide = !side;
        return;
    }
    if (side == m_side)
        return;
    m_side = side;
    // On the side opposite to the start (started high and now low, or the reverse):
    // crossing back recognises nothing, so each there-and-back counts once.
    if (m_side == m_startSide)
        RecognizeGesture(m_code, 1);
}

void Shake::EndGesture(QuorlPoint<int> const& point)
{
    UpdateGesture(point);
}

void Shake::Tick() {}

SideSide::SideSide() : Shake("sideside", true, s_horzMoveMinimum, s_vertMoveLimit) {}

UpDown::UpDown() : Shake("updown", false, s_vertMoveMinimum, s_horzMoveLimit) {}

SideSide* CreateSideSide()
{
    static SideSide s_instance;
    return &s_instance;
}

UpDown* CreateUpDown()
{
    static UpDown s_instance;
    return &s_instance;
}

} // namespace quorl::gestures
