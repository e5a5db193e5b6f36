// Float-to-int truncation that cannot overflow: values from data or from accumulated
// transforms may lie outside the int range, where a plain conversion is undefined.
#pragma once

#include <climits>

namespace quorl
{

// Truncates toward zero, saturating at the int range; NaN gives 0.
inline int TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v <= double(INT_MIN))
        return INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return int(v);
}

} // namespace quorl
