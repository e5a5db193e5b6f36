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

// The lane's own background, as the art paints it: a sky over rows 0 … 479 and the ground
// below.
constexpr unsigned kSkyTop = 0x0A1230;
constexpr unsigned kSkyBottom = 0x24345E;
constexpr unsigned kGroundTop = 0x3A3326;
constexpr unsigned kGroundBottom = 0x1E1A14;

inline Rgb LaneSky(int y)
{
    return Mix(kSkyTop, kSkyBottom, float(y) / 479.0f);
}

inline Rgb LaneGround(int y)
{
    return Mix(kGroundTop, kGroundBottom, float(y - 480) / 119.0f);
}

// The four state colours of every button the art draws: up, over, down and disabled.
constexpr unsigned kUp = 0x3A6EA5;
constexpr unsigned kOver = 0x5A9AD8;
constexpr unsigned kDown = 0x1E3A5C;
constexpr unsigned kDisabled = 0x707070;

// Compressed textures keep colours to about 5 and 6 bits per channel.
constexpr int kTolerance = 10;

} // namespace quorl::test
