// A settable monotonic clock for the core class's time seam.
#pragma once

#include "core/Quorl.h"

namespace quorl::test
{

class FakeTime
{
public:
    FakeTime()
    {
        s_now = 0.0;
        Quorl::SetTimeSource(&Now);
        Quorl::ResetTime();
    }
    ~FakeTime()
    {
        Quorl::SetTimeSource(nullptr);
        Quorl::ResetTime();
    }
    void Set(double ms) { s_now = ms; }
    void Advance(double ms) { s_now += ms; }

private:
    static double Now() { return s_now; }
    static inline double s_now = 0.0;
};

} // namespace quorl::test
