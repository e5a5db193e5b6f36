// Small numeric helpers of the scene graph: float-to-int truncation that cannot overflow,
// and the span of an inclusive texel range read from data.
#pragma once

#include "core/Truncate.h"

#include <cstdint>

namespace quorl
{

// right − left of an inclusive source rect whose edges were read as unsigned: taken as the
// signed values they stand for, and 0 when the rect is inverted. An absent right or bottom
// edge is stored as 4294967295 (−1), so such a rect spans nothing.
inline std::int64_t SourceSpan(unsigned left, unsigned right)
{
    std::int64_t const span = std::int64_t(std::int32_t(right)) - std::int64_t(std::int32_t(left));
    return span < 0 ? 0 : span;
}

} // namespace quorl
