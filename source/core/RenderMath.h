// The renderer's arithmetic, free of GL: the layer projection onto the letterboxed display
// area, the model-view matrices of rectangles and sprites, the texture matrix, colour
// modulation and the GL state of each render mode. Units: layer units, texels, pixels of
// the drawing area (origin top left). Matrices are column-major, as glLoadMatrixf takes them.
#pragma once

#include "core/QuorlRect.h"
#include "core/SpriteDrawData.h"

namespace quorl::render
{

struct Matrix4
{
    float m[16]; // column-major: m[column * 4 + row]
};

// glOrtho's parameters. `valid` is false when the layer or the display area has a zero width
// or height: no projection can map it, and nothing is drawn until the next valid one.
struct Ortho
{
    bool valid = false;
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double zNear = 0.0;
    double zFar = 10.0;
};

// Maps layer (0, 0) to the display area's top-left corner and layer (w, h) to its
// bottom-right corner while the viewport covers the whole drawing area (bars included).
Ortho LayerProjection(unsigned w, unsigned h, QuorlRect<unsigned> const& displayBounds);

// The unit quad scaled to the inclusive rectangle r, its centre halved in integers.
Matrix4 RectMatrix(QuorlRect<int> const& r);

// Texture coordinates 0…1 over texels left…right + 1 and top…bottom + 1 of `source`, with
// (sx, sy) the size of one texel in texture coordinates.
Matrix4 TextureMatrix(QuorlRect<int> const& source, float sx, float sy);

// The unit quad sized to d's source rectangle, stretched, rotated and scaled by d's sine
// and cosine terms and centred on d's position + 0.5.
Matrix4 SpriteMatrix(SpriteDrawData const& d);

// Each of the four 8-bit channels: (colour × modifier) >> 8, so 255 × 255 gives 254.
unsigned ModulateColor(unsigned argb, unsigned modifier);

// The GL state a render mode sets.
enum class Blend
{
    Off,
    Alpha,    // (source alpha, one minus source alpha)
    Additive, // (source alpha, one)
};
struct ModeState
{
    bool changes = false; // false: the mode sets no state at all
    bool texturing = false;
    Blend blend = Blend::Off;
};
ModeState RenderModeState(int mode);

} // namespace quorl::render
