// Click-mask bit arithmetic, free of sprites and textures: copying texture-mask bits into a
// sprite mask, the smooth and grow filters, and the glow's alpha map grown from mask bits.
//
// Every mask is one bit per pixel, row-major, bit i = x + y × row length in byte i / 8 at bit
// i % 8 (least significant first). A texture mask's row length is the texture's width; a
// sprite mask's is its bounds' width. Every read and write checks the data's length: bits
// beyond it read as clear and are never written, so a short or empty mask is safe anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorl::masks
{

using Mask = std::vector<unsigned char>;

// Sprite masks larger than this many pixels are not allocated (they stay empty).
constexpr std::int64_t kMaxMaskPixels = std::int64_t(16384) * 16384;
// Glow maps wider or taller than this are not built (the glow is not drawn).
constexpr unsigned kMaxGlowSize = 512;

// A read-only view of a texture's click mask.
struct TextureBits
{
    unsigned char const* data = nullptr;
    std::size_t size = 0; // bytes
    unsigned width = 0;   // the texture's width: the row length of the bit index

    // Bit `index`; clear beyond the data (and for a negative index).
    bool Test(std::int64_t index) const;
};

// Bytes of a w × h mask: (w × h + 7) / 8, or 0 when w or h is not positive or the mask would
// exceed kMaxMaskPixels.
std::size_t ByteCount(std::int64_t w, std::int64_t h);

bool TestBit(Mask const& mask, std::int64_t index);
void SetBit(Mask& mask, std::int64_t index);

// ORs `columns` × `rows` texture bits into the w × h mask: texture bit
// (srcLeft + i) + (srcTop + j) × texture width goes to mask pixel (x0 + i, y0 + j). The source
// index is linear, so a column past the texture's right edge reads the next texture row;
// destination pixels outside the mask (column or row) are skipped. Nothing for a count of 0
// or less.
void OrBits(Mask& mask, std::int64_t w, std::int64_t h, TextureBits const& src,
            std::int64_t srcLeft, std::int64_t srcTop, std::int64_t columns, std::int64_t rows,
            std::int64_t x0, std::int64_t y0);

// Fills every clear run of 1 to 19 bits that lies between two set bits, first along each
// row, then along each column of the result. Runs at an edge, and longer runs, stay clear.
void Smooth(Mask& mask, std::int64_t w, std::int64_t h);

// One grow step: every clear bit with a set direct neighbour (left, right, above, below,
// inside the mask) becomes set, all neighbours read from the state before the step.
void Expand(Mask& mask, std::int64_t w, std::int64_t h);

// The grow filter: five grow steps.
void Grow(Mask& mask, std::int64_t w, std::int64_t h);

// The glow's alpha map for an image whose inclusive source rect starts at texel (left, top)
// and spans spanX = right − left and spanY = bottom − top (negative spans count as 0):
// a map of W = spanX + 10 by H = spanY + 10 bytes, row-major. Pixels (x, y) with 4 < x,
// x + 5 < W, 4 < y, y + 5 < H whose texture bit (x − 5 + left, y − 5 + top) is set are seeded
// with 255; then rings of 200, 150, 100 and 50 grow around them, one pass each. Without
// `solid` the seeds are cleared again, leaving only the rings. Returns false (map emptied,
// W and H still set) when W or H exceeds 512.
bool BuildGlowMap(TextureBits const& src, std::int64_t left, std::int64_t top, std::int64_t spanX,
                  std::int64_t spanY, bool solid, std::vector<unsigned char>& map, unsigned& W,
                  unsigned& H);

} // namespace quorl::masks
