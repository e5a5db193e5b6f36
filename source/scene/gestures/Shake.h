// The shake recognisers: gestures::SideSide ("sideside", a horizontal shake) and
// gestures::UpDown ("updown", a vertical one), two instances of one algorithm with the axes
// exchanged. Each move event grows a box to the pointer and then shrinks it by 5 %, so the
// box shows where the pointer went recently; while the box is long enough along the axis
// (more than 30 units) and thin enough across it (less than 20), every crossing of its
// centre line away from the side where tracking began recognises the gesture once. One
// instance each, made by the creators at start-up registration.
#pragma once

#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "scene/Gesture.h"

namespace quorl::gestures
{

class Shake : public Gesture
{
public:
    ~Shake() override;

    void StartGesture(QuorlPoint<int> const& point) override;
    void UpdateGesture(QuorlPoint<int> const& point) override;
    void EndGesture(QuorlPoint<int> const& point) override;
    void Tick() override;

protected:
    // Registers the name (not multi-click). Extents in display units, both exclusive.
    Shake(char const* name, bool horizontal, int moveMinimum, int crossLimit);

private:
    unsigned m_code;
    bool m_horizontal;
    int m_moveMinimum; // the box's extent along the axis must exceed this
    int m_crossLimit;  // and its extent across must stay below this
    QuorlRect<int> m_box;
    bool m_tracking = false;
    bool m_side = false;      // the pointer was on the low side at the last update
    bool m_startSide = false; // it was on the high side (or the line) when tracking began
};

class SideSide : public Shake
{
public:
    static constexpr int s_horzMoveMinimum = 30;
    static constexpr int s_vertMoveLimit = 20;
    SideSide();
};

class UpDown : public Shake
{
public:
    static constexpr int s_vertMoveMinimum = 30;
    static constexpr int s_horzMoveLimit = 20;
    UpDown();
};

// The single instances, built (and registered) on the first call.
SideSide* CreateSideSide();
UpDown* CreateUpDown();

} // namespace quorl::gestures
