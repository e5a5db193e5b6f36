// The temporary texture's pixels as the region cache writes them, free of GL. The texture
// is 1024 × 1024 RGBA bytes, row after row; regions are packed by Quorl::GetTextureRegion.
#pragma once

#include "core/QuorlRect.h"

namespace quorl::regions
{

constexpr unsigned kTextureSize = 1024;
constexpr unsigned kMaxImageSize = 1023; // the largest width or height a region can take

// Clears the padding ring of `padded` around `rect` to transparent black, then writes each
// texel of `rect` as (255, 255, 255, alpha) from the width × height image whose rows are
// `width` bytes apart. Texels of the rect beyond the image (a region kept from a larger
// image) get alpha 0. Both rectangles are inclusive and inside the texture.
void WriteAlpha(unsigned char* pixels, QuorlRect<unsigned short> const& rect,
                QuorlRect<unsigned short> const& padded, unsigned char const* alpha, unsigned width,
                unsigned height);

} // namespace quorl::regions
