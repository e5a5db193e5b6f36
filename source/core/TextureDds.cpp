/*
 * Validates a DDS header in stages and stops at the first failure: length and magic, flags,
 * dimensions, pixel format, then the amount of image data. ParseDdsHeader drives this and fills
 * `info` as it goes. SelectFormat classifies the pixel format fields, and the matching row of
 * kFormats supplies the block size and GL format for the final step.
 */
#include "core/TextureDds.h"

#include <cstdint>
#include <cstring>

namespace quorl
{

namespace
{

constexpr std::uint32_t kFlagCaps = 0x1;
constexpr std::uint32_t kFlagPixelFormat = 0x1000;
constexpr std::uint32_t kFlagMipmapCount = 0x20000;

constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfFourCC = 0x4;
constexpr std::uint32_t kPfPaletteIndexed8 = 0x20;
constexpr std::uint32_t kPfRgb = 0x40;

// One row of the format table: the compressed rows carry their block size and GL format.
struct FormatRow
{
    DdsFormat format;
    bool compressed;
    unsigned bytesPerBlock; // 4 × 4 blocks
    unsigned glInternalFormat;
};

constexpr FormatRow kFormats[] = {
    {DdsFormat::Dxt1, true, 8, 0x83F1},    {DdsFormat::Dxt3, true, 16, 0x83F2},
    {DdsFormat::Dxt5, true, 16, 0x83F3},   {DdsFormat::Bgra8, false, 0, 0x8058},
    {DdsFormat::Bgr5A1, false, 0, 0x8057}, {DdsFormat::Bgr565, false, 0, 0x8050},
    {DdsFormat::Index8, false, 0, 0x8051},
};

// Built byte by byte, so neither alignment nor host byte order matters. The casts come before the
// shifts because a promoted int could overflow at `<< 24`.
std::uint32_t U32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

bool IsPowerOfTwo(std::uint32_t v)
{
    // v & (v - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64. Zero would pass
    // that test, hence the separate check.
    return v != 0 && (v & (v - 1)) == 0;
}

// Reads up to byte 107, so the caller must have checked the header length first. Offsets count
// from the start of the file, magic included.
DdsFormat SelectFormat(unsigned char const* b)
{
    std::uint32_t const flags = U32(b + 80);
    if (flags & kPfFourCC)
    {
        if (std::memcmp(b + 84, "DXT1", 4) == 0)
            return DdsFormat::Dxt1;
        if (std::memcmp(b + 84, "DXT3", 4) == 0)
            return DdsFormat::Dxt3;
        if (std::memcmp(b + 84, "DXT5", 4) == 0)
            return DdsFormat::Dxt5;
    }
    // An unlisted four-character code also gets here, and ends as Unknown unless the flags and
    // fields below match a row of their own.
    std::uint32_t const bits = U32(b + 88);
    std::uint32_t const r = U32(b + 92);
    std::uint32_t const g = U32(b + 96);
    std::uint32_t const bl = U32(b + 100);
    std::uint32_t const a = U32(b + 104);
    bool const rgb = (flags & kPfRgb) != 0;
    bool const alpha = (flags & kPfAlphaPixels) != 0;
    if (rgb && alpha && bits == 32 && r == 0x00FF0000 && g == 0x0000FF00 && bl == 0x000000FF &&
        a == 0xFF000000)
        return DdsFormat::Bgra8;
    if (rgb && alpha && bits == 16 && r == 0x7C00 && g == 0x03E0 && bl == 0x001F && a == 0x8000)
        return DdsFormat::Bgr5A1;
    if (rgb && !alpha && bits == 16 && r == 0xF800 && g == 0x07E0 && bl == 0x001F)
        return DdsFormat::Bgr565;
    if ((flags & kPfPaletteIndexed8) && bits == 8)
        return DdsFormat::Index8;
    return DdsFormat::Unknown;
}

} // namespace

DdsResult ParseDdsHeader(unsigned char const* b, std::size_t size, unsigned maxSize, DdsInfo& info)
{
    info = DdsInfo();
    if (!b || size < kDdsHeaderSize)
        return DdsResult::BadHeader;
    if (std::memcmp(b, "DDS ", 4) != 0 || U32(b + 4) != 124)
        return DdsResult::BadHeader;
    std::uint32_t const flags = U32(b + 8);
    if ((flags & kFlagCaps) == 0 || (flags & kFlagPixelFormat) == 0)
        return DdsResult::BadHeader;
    // The level count is looked at only when its flag is set; a flagged count of 0 is refused like
    // one of 2.
    if ((flags & kFlagMipmapCount) && U32(b + 28) != 1)
        return DdsResult::BadHeader;

    std::uint32_t const height = U32(b + 12);
    std::uint32_t const width = U32(b + 16);
    info.width = width;
    info.height = height;
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > maxSize || height > maxSize)
        return DdsResult::BadSize;

    info.format = SelectFormat(b);
    if (info.format == DdsFormat::Unknown)
        return DdsResult::UnknownFormat;
    // Each format except Unknown has a row in kFormats, so the search cannot leave `row` null. A
    // new DdsFormat value returned by SelectFormat needs a row too.
    FormatRow const* row = nullptr;
    for (FormatRow const& r : kFormats)
        if (r.format == info.format)
            row = &r;
    if (!row->compressed)
        return DdsResult::Unsupported;

    // Partial blocks round up: a 2 × 2 DXT1 image still takes one block of 8 bytes, and 256 × 128
    // in DXT5 takes 64 × 32 × 16 = 32768. The 64-bit type keeps large dimensions from wrapping the
    // product before it is compared.
    std::uint64_t const blocks = std::uint64_t((width + 3) / 4) * ((height + 3) / 4);
    std::uint64_t const level0 = blocks * row->bytesPerBlock;
    // The subtraction cannot wrap, since sizes below kDdsHeaderSize were refused above. Extra
    // bytes after level 0 are accepted.
    if (level0 > size - kDdsHeaderSize)
        return DdsResult::ShortData;
    info.glInternalFormat = row->glInternalFormat;
    info.level0Size = unsigned(level0);
    return DdsResult::Ok;
}

} // namespace quorl
