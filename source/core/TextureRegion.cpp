/*
 * Packs images into the temporary texture on horizontal shelves and writes their alpha.
 * GetTextureRegion keeps a region whose handle is still valid; otherwise it takes the next slot of
 * a ring, places the image beside the last one or on a new shelf, and invalidates the regions it
 * covers. The slots, the ring position and the current shelf are shared state, reset together by
 * ResetTextureRegions. WriteAlpha works on the image rectangle and padded rectangle that such a
 * placement yields.
 */
#include "core/TextureRegion.h"

#include "core/Quorl.h"
#include "core/SpriteDrawData.h"

#include <algorithm>
#include <cstring>

namespace quorl
{

Quorl::RegionData Quorl::s_regions[Quorl::kRegionCount];
unsigned Quorl::s_nextRegion = 0;
QuorlRect<unsigned short> Quorl::s_regionRow;

namespace
{

// Edges are inclusive, so rectangles ending and starting at 10 overlap, while 10 and 11 only
// adjoin.
bool Overlaps(QuorlRect<unsigned short> const& a, QuorlRect<unsigned short> const& b)
{
    return a.right >= b.left && a.left <= b.right && a.bottom >= b.top && a.top <= b.bottom;
}

void PointAt(SpriteDrawData& d, QuorlRect<unsigned short> const& r)
{
    d.sourceRect = QuorlRect<int>(r.left, r.right, r.top, r.bottom);
    d.renderMode = SpriteDrawData::kTempRegion;
}

} // namespace

void Quorl::ResetTextureRegions()
{
    for (RegionData& r : s_regions)
        r = RegionData();
    s_nextRegion = 0;
    s_regionRow = QuorlRect<unsigned short>();
}

bool Quorl::IsTempTextureRegionValid(unsigned handle, SpriteDrawData& d)
{
    unsigned const index = handle & 0xFFFFu;
    // A handle is generation × 65536 + slot: 0x00030005 means slot 5 at generation 3. Issued
    // generations are odd, so the upper half is never 0 and small values, including the failure
    // result 0, are rejected at once.
    if (handle <= 0xFFFFu || index >= kRegionCount || (handle >> 16) != s_regions[index].generation)
        return false;
    PointAt(d, s_regions[index].rect);
    return true;
}

unsigned Quorl::GetTextureRegion(unsigned handle, SpriteDrawData& d, unsigned width,
                                 unsigned height, QuorlRect<unsigned short>& padded)
{
    using regions::kMaxImageSize;
    // On this path `padded` is not written, so callers must check for 0 before using it.
    if (width == 0 || height == 0 || width > kMaxImageSize || height > kMaxImageSize)
    {
        d.texture.Reset();
        d.renderMode = SpriteDrawData::kNormal;
        return 0;
    }
    // The size is not compared: a live region keeps its rectangle even if the image now differs,
    // and WriteAlpha crops or zero-fills to fit.
    if (IsTempTextureRegionValid(handle, d))
    {
        padded = s_regions[handle & 0xFFFFu].padded;
        return handle;
    }

    unsigned const i = s_nextRegion;
    s_nextRegion = i + 1 < kRegionCount ? i + 1 : 0;
    RegionData& entry = s_regions[i];
    // Moves to the next odd value, so handles to the slot's former region stop matching: live 3
    // becomes 5, and invalidated 2 also becomes 5.
    entry.generation = static_cast<unsigned short>((entry.generation | 1u) + 2u);

    // A new shelf when the image fits neither beside the last one nor below the shelf top;
    // back to the top left when it does not fit below the shelf either.
    QuorlRect<unsigned short>& row = s_regionRow;
    if (row.right + width > kMaxImageSize || row.top + height > kMaxImageSize)
    {
        row.right = 0;
        row.top = static_cast<unsigned short>(row.bottom + 1);
        if (row.top + height > kMaxImageSize)
        {
            // Starting over at the top lands on older regions; the loop over the slots below
            // invalidates those it touches.
            row.top = 0;
            row.bottom = 0;
        }
    }

    // One free texel to the previous image and to the previous shelf.
    unsigned const left = row.right == 0 ? 0u : row.right + 1u;
    unsigned const top = row.top == 0 ? 0u : row.top + 1u;
    QuorlRect<unsigned short> const rect(
        static_cast<unsigned short>(left), static_cast<unsigned short>(left + width - 1),
        static_cast<unsigned short>(top), static_cast<unsigned short>(top + height - 1));
    QuorlRect<unsigned short> const pad(
        static_cast<unsigned short>(rect.left == 0 ? 0 : rect.left - 1),
        static_cast<unsigned short>(rect.right >= kMaxImageSize ? rect.right : rect.right + 1),
        static_cast<unsigned short>(rect.top == 0 ? 0 : rect.top - 1),
        static_cast<unsigned short>(rect.bottom >= kMaxImageSize ? rect.bottom : rect.bottom + 1));

    // The shelf's right and bottom lie one past the padding. A 100 × 20 image at the top left has
    // padding up to x = 100, so right becomes 101; the next image starts at 102 with its padding
    // at 101, and the two padded areas do not overlap.
    unsigned short const e = static_cast<unsigned short>(pad.right + 1);
    unsigned short const f = static_cast<unsigned short>(pad.bottom + 1);
    if (row.left > e)
        row.left = e;
    else
        row.right = std::max(row.right, e);
    if (row.top > f)
        row.top = f;
    else
        row.bottom = std::max(row.bottom, f);

    // Clearing the low bit marks a region dead and breaks its handle, as 7 becomes 6. Padded areas
    // are compared because WriteAlpha clears the padding as well, which would erase a neighbour's
    // texels.
    for (unsigned j = 0; j < kRegionCount; ++j)
    {
        RegionData& other = s_regions[j];
        if (j != i && (other.generation & 1u) && Overlaps(pad, other.padded))
            other.generation = static_cast<unsigned short>(other.generation & ~1u);
    }

    entry.rect = rect;
    entry.padded = pad;
    PointAt(d, rect);
    padded = pad;
    // Widened to unsigned first, as generations from 32768 up would overflow an int when
    // multiplied.
    return unsigned(entry.generation) * 65536u + i;
}

namespace regions
{

void WriteAlpha(unsigned char* pixels, QuorlRect<unsigned short> const& rect,
                QuorlRect<unsigned short> const& padded, unsigned char const* alpha, unsigned width,
                unsigned height)
{
    auto texel = [pixels](unsigned x, unsigned y) { return pixels + (y * kTextureSize + x) * 4; };
    auto clearRow = [&](unsigned y)
    { std::memset(texel(padded.left, y), 0, (padded.right - padded.left + 1u) * 4u); };
    auto clearColumn = [&](unsigned x)
    {
        for (unsigned y = padded.top; y <= padded.bottom; ++y)
            std::memset(texel(x, y), 0, 4);
    };
    // At the texture's border the padding coincides with the image edge, so that side has no ring
    // to clear.
    if (padded.top != rect.top)
        clearRow(padded.top);
    if (padded.bottom != rect.bottom)
        clearRow(padded.bottom);
    if (padded.left != rect.left)
        clearColumn(padded.left);
    if (padded.right != rect.right)
        clearColumn(padded.right);

    for (unsigned y = rect.top; y <= rect.bottom; ++y)
    {
        unsigned const row = y - rect.top;
        unsigned char* p = texel(rect.left, y);
        for (unsigned x = rect.left; x <= rect.right; ++x, p += 4)
        {
            unsigned const column = x - rect.left;
            p[0] = p[1] = p[2] = 255;
            // Source rows are `width` bytes apart, whatever the rectangle's width. The bounds test
            // comes before the read, so `alpha` is not indexed outside the image.
            p[3] = row < height && column < width ? alpha[row * width + column] : 0;
        }
    }
}

} // namespace regions

} // namespace quorl
