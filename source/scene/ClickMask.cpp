/*
 * Treats click masks as packed bit arrays addressed by a linear pixel index, and derives filled,
 * thickened and glowing shapes from them. Reads and writes of mask bits go through bounds-checked
 * helpers, so the filters can work on coordinates without guarding the storage themselves. Texture
 * bits are first ORed into a sprite mask, which the smoothing and growing filters then change in
 * place. The glow map takes a separate path: it reads texture bits directly and holds one alpha
 * byte per pixel. No state is kept between calls.
 */
#include "scene/ClickMask.h"

#include <algorithm>

namespace quorl::masks
{

namespace
{

// The values must fall strictly, because each glow pass spreads only from pixels brighter than its
// own value.
constexpr unsigned char kGlowAlphaValues[] = {255, 200, 150, 100, 50};

// Smooths one line of `count` bits whose bit k is at index first + k × step.
void SmoothLine(Mask& mask, std::int64_t first, std::int64_t step, std::int64_t count)
{
    std::int64_t runStart = -1; // the position just after the last set bit; -1: none yet
    for (std::int64_t k = 0; k < count; ++k)
    {
        if (!TestBit(mask, first + k * step))
            continue;
        if (runStart >= 0)
        {
            // With bits 3 and 7 set, runStart is 4 when k reaches 7, so the run is 3 and bits 4 to
            // 6 are filled. Adjacent set bits give a run of 0.
            std::int64_t const run = k - runStart;
            if (run >= 1 && run <= 19)
                for (std::int64_t r = runStart; r < k; ++r)
                    SetBit(mask, first + r * step);
        }
        runStart = k + 1;
    }
}

} // namespace

bool TextureBits::Test(std::int64_t index) const
{
    if (!data || index < 0 || std::uint64_t(index) / 8 >= size)
        return false;
    return (data[index / 8] >> (index % 8)) & 1;
}

std::size_t ByteCount(std::int64_t w, std::int64_t h)
{
    // Dividing the limit by w keeps w * h from being computed before it is known to fit.
    if (w <= 0 || h <= 0 || w > kMaxMaskPixels || h > kMaxMaskPixels / w)
        return 0;
    return std::size_t((w * h + 7) / 8);
}

bool TestBit(Mask const& mask, std::int64_t index)
{
    if (index < 0 || std::uint64_t(index) / 8 >= mask.size())
        return false;
    return (mask[std::size_t(index / 8)] >> (index % 8)) & 1;
}

void SetBit(Mask& mask, std::int64_t index)
{
    if (index < 0 || std::uint64_t(index) / 8 >= mask.size())
        return;
    mask[std::size_t(index / 8)] |= static_cast<unsigned char>(1u << (index % 8));
}

void OrBits(Mask& mask, std::int64_t w, std::int64_t h, TextureBits const& src,
            std::int64_t srcLeft, std::int64_t srcTop, std::int64_t columns, std::int64_t rows,
            std::int64_t x0, std::int64_t y0)
{
    if (mask.empty() || columns <= 0 || rows <= 0 || x0 < 0 || y0 < 0 || x0 >= w || y0 >= h)
        return;
    // Destination pixels past the mask's right or bottom edge are skipped, so the loops stop
    // there: a source rect far larger than the sprite costs no more than the sprite.
    std::int64_t const cols = std::min(columns, w - x0);
    std::int64_t const rws = std::min(rows, h - y0);
    std::int64_t const texWidth = src.width;
    for (std::int64_t j = 0; j < rws; ++j)
    {
        std::int64_t const srcRow = (srcTop + j) * texWidth;
        std::int64_t const dstRow = (y0 + j) * w;
        for (std::int64_t i = 0; i < cols; ++i)
            if (src.Test(srcLeft + i + srcRow))
                SetBit(mask, x0 + i + dstRow);
    }
}

void Smooth(Mask& mask, std::int64_t w, std::int64_t h)
{
    if (ByteCount(w, h) == 0 || mask.size() < ByteCount(w, h))
        return;
    for (std::int64_t y = 0; y < h; ++y)
        SmoothLine(mask, y * w, 1, w);
    // Columns must come second: they also bridge gaps between bits that the row pass has just
    // filled.
    for (std::int64_t x = 0; x < w; ++x)
        SmoothLine(mask, x, w, h);
}

void Expand(Mask& mask, std::int64_t w, std::int64_t h)
{
    if (ByteCount(w, h) == 0 || mask.size() < ByteCount(w, h))
        return;
    // Without this snapshot a bit set in this step would set its right neighbour in turn, flooding
    // the rest of the row.
    Mask const before = mask;
    for (std::int64_t y = 0; y < h; ++y)
    {
        for (std::int64_t x = 0; x < w; ++x)
        {
            std::int64_t const i = x + y * w;
            if (TestBit(before, i))
                continue;
            // The x tests stop wrapping: at x = 0, index i - 1 is the last pixel of the row above.
            if ((x > 0 && TestBit(before, i - 1)) || (x + 1 < w && TestBit(before, i + 1)) ||
                (y > 0 && TestBit(before, i - w)) || (y + 1 < h && TestBit(before, i + w)))
                SetBit(mask, i);
        }
    }
}

void Grow(Mask& mask, std::int64_t w, std::int64_t h)
{
    // A lone bit becomes a diamond reaching 5 pixels along each axis, 61 pixels in all when no
    // edge cuts it.
    for (int step = 0; step < 5; ++step)
        Expand(mask, w, h);
}

bool BuildGlowMap(TextureBits const& src, std::int64_t left, std::int64_t top, std::int64_t spanX,
                  std::int64_t spanY, bool solid, std::vector<unsigned char>& map, unsigned& W,
                  unsigned& H)
{
    map.clear();
    // The extra 10 is a 5-pixel border on each side; the four rings fill at most 4 of it, so the
    // outermost pixels stay 0.
    std::int64_t const mw = std::max<std::int64_t>(spanX, 0) + 10;
    std::int64_t const mh = std::max<std::int64_t>(spanY, 0) + 10;
    W = unsigned(std::min<std::int64_t>(mw, 0xFFFFFFFF));
    H = unsigned(std::min<std::int64_t>(mh, 0xFFFFFFFF));
    if (mw > kMaxGlowSize || mh > kMaxGlowSize)
        return false;

    int const w = int(mw);
    int const h = int(mh);
    map.assign(std::size_t(w) * std::size_t(h), 0);
    std::int64_t const texWidth = src.width;
    for (int y = 5; y + 5 < h; ++y)
        for (int x = 5; x + 5 < w; ++x)
            if (src.Test((x - 5 + left) + (y - 5 + top) * texWidth))
                map[std::size_t(x + y * w)] = 255;

    // The first pass changes nothing, as no byte exceeds 255. Working in place is sound because a
    // pixel just set to v is not greater than v, so each later pass adds one ring.
    for (unsigned char v : kGlowAlphaValues)
    {
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                unsigned char& p = map[std::size_t(x + y * w)];
                if (p != 0)
                    continue;
                // A missing neighbour at the edge reads as the pixel itself, which is 0.
                unsigned char const l = x > 0 ? map[std::size_t(x - 1 + y * w)] : 0;
                unsigned char const r = x + 1 < w ? map[std::size_t(x + 1 + y * w)] : 0;
                unsigned char const a = y > 0 ? map[std::size_t(x + (y - 1) * w)] : 0;
                unsigned char const b = y + 1 < h ? map[std::size_t(x + (y + 1) * w)] : 0;
                if (l > v || r > v || a > v || b > v)
                    p = v;
            }
        }
    }

    // Seeds can be cleared only after the rings have grown from them; 255 identifies them, since
    // rings are at most 200.
    if (!solid)
        for (unsigned char& p : map)
            if (p == 255)
                p = 0;
    return true;
}

} // namespace quorl::masks
