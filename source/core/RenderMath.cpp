/*
 * Turns layer sizes, rectangles and sprite data into projection bounds, matrices, tints and blend
 * states, returned by value with no shared state. Spans and centres take inclusive edges, widened
 * to 64 bits first, and feed the matrix builders through Columns. LayerProjection instead treats
 * right and bottom as exclusive.
 */
#include "core/RenderMath.h"

#include <cstdint>

namespace quorl::render
{

namespace
{

// right − left + 1 of an inclusive span, without int overflow for edges from data.
float Span(int low, int high)
{
    return float(std::int64_t(high) - low + 1);
}

// The centre of an inclusive span halved in integers (truncating toward zero), + 0.5.
float Centre(int low, int high)
{
    return float((std::int64_t(low) + high) / 2) + 0.5f;
}

Matrix4 Columns(float a0, float a1, float b0, float b1, float tx, float ty)
{
    // Columns (a0, a1, 0, 0), (b0, b1, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1).
    return Matrix4{
        {a0, a1, 0.0f, 0.0f, b0, b1, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, tx, ty, 0.0f, 1.0f}};
}

} // namespace

Ortho LayerProjection(unsigned w, unsigned h, QuorlRect<unsigned> const& b)
{
    Ortho o;
    // Reversed bounds must be caught here, since the unsigned subtractions below would wrap.
    if (w == 0 || h == 0 || b.right <= b.left || b.bottom <= b.top)
        return o;
    unsigned const dw = b.right - b.left;
    unsigned const dh = b.bottom - b.top;
    // Width 800 over pixels 100 to 500 gives sx 2, left −200 and right 1000, spanning 600 pixels,
    // so both bars must be equally wide.
    float const sx = float(w) / float(dw);
    float const sy = float(h) / float(dh);
    float const bx = float(b.left);
    float const by = float(b.top);
    o.valid = true;
    o.left = -sx * bx;
    o.right = (float(dw) + bx) * sx;
    o.bottom = sy * (float(dh) + by);
    o.top = -sy * by;
    return o;
}

Matrix4 RectMatrix(QuorlRect<int> const& r)
{
    return Columns(Span(r.left, r.right), 0.0f, 0.0f, Span(r.top, r.bottom),
                   Centre(r.left, r.right), Centre(r.top, r.bottom));
}

Matrix4 TextureMatrix(QuorlRect<int> const& s, float sx, float sy)
{
    float const w = Span(s.left, s.right);
    float const h = Span(s.top, s.bottom);
    // Texels 16 to 31 with sx 1/64 scale by 0.25 and start at 0.25, ending at 0.5.
    return Columns(sx * w, 0.0f, 0.0f, sy * h, float(s.left) * sx, float(s.top) * sy);
}

Matrix4 SpriteMatrix(SpriteDrawData const& d)
{
    float const w = Span(d.sourceRect.left, d.sourceRect.right);
    float const h = Span(d.sourceRect.top, d.sourceRect.bottom);
    float const a = d.stretch;
    float const s = d.sine;
    float const c = d.cosine;
    // Stretch affects the width axis alone; sine 1 and cosine 0 turn that axis down the screen.
    return Columns(c * w * a, s * w * a, -s * h, c * h, d.position.x + 0.5f, d.position.y + 0.5f);
}

unsigned ModulateColor(unsigned argb, unsigned modifier)
{
    unsigned result = 0;
    for (unsigned shift = 0; shift < 32; shift += 8)
    {
        unsigned const c = (argb >> shift) & 0xFFu;
        unsigned const m = (modifier >> shift) & 0xFFu;
        // The largest product, 65025, shifts to 254, so no channel spills into the next.
        result |= ((c * m) >> 8) << shift;
    }
    return result;
}

ModeState RenderModeState(int mode)
{
    switch (mode)
    {
    case SpriteDrawData::kNormal:
    case SpriteDrawData::kTempRegion:
        return ModeState{true, true, Blend::Alpha};
    case SpriteDrawData::kAdditive:
        return ModeState{true, true, Blend::Additive};
    case SpriteDrawData::kNoBlend:
        return ModeState{true, true, Blend::Off};
    case SpriteDrawData::kUntextured:
        return ModeState{true, false, Blend::Alpha};
    default:
        // An unlisted mode keeps the defaults, with changes false.
        return ModeState{};
    }
}

} // namespace quorl::render
