// The colours of the demo's art as the tests read them back: a colour as the art program
// paints it, the mix its gradients make, and the tolerance of its compressed textures.
#pragma once

#include "sdl/RenderTestSupport.h"

namespace quorl::test
{

// 0xRRGGBB of the art program's 0xAARRGGBB.
inline Rgb Colour(unsigned rgb)
{
    return Rgb{int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
}

// The straight mix of two colours, as the art program's gradients make them.
inline Rgb Mix(unsigned from, unsigned to, float t)
{
    Rgb const a = Colour(from);
    Rgb const b = Colour(to);
    auto mix = [t](int x, int y) { return int(float(x) + (float(y) - float(x)) * t + 0.5f); };
    return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Compressed textures keep colours to about 5 and 6 bits per channel.
constexpr int kTolerance = 10;

} // namespace quorl::test
