// The click-and-hold recogniser: "click" (a release without movement or hold; multi-click,
// so recognitions of several presses add up), "hold" (the pointer kept within the tolerance
// box for 12 frames while the button is down; withdrawn when it then leaves the box) and
// "any" (every release). One instance, made by CreateClickHold at start-up registration.
#pragma once

#include "core/QuorlPoint.h"
#include "scene/Gesture.h"

namespace quorl::gestures
{

class ClickHold : public Gesture
{
public:
    static constexpr int kHoldFrameThreshold = 12; // frames
    static constexpr int kMoveLimit = 2;           // display units either way, inclusive

    // Registers "any", "click" and "hold", in this order.
    ClickHold();
    ~ClickHold() override;

    void StartGesture(QuorlPoint<int> const& point) override;
    // Outside the box: moved, a recognised hold withdrawn (the box then moves to the
    // point), and the frame count starts again.
    void UpdateGesture(QuorlPoint<int> const& point) override;
    void EndGesture(QuorlPoint<int> const& point) override;
    void Tick() override;

private:
    unsigned m_anyCode;
    unsigned m_clickCode;
    unsigned m_holdCode;
    QuorlPoint<int> m_anchor;
    bool m_moved = false;
    bool m_held = false;
    unsigned m_ticks = 0;
};

// The single instance, built (and registered) on the first call.
ClickHold* CreateClickHold();

} // namespace quorl::gestures
