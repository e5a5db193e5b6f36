/*
 * Builds DDS files and click masks in memory, byte by byte. A texture starts as a colour per 4 × 4
 * block, which SolidBlock encodes; BlockTexture joins the blocks row by row and DdsFile puts the
 * header in front. The header fields are written as given, without checks against the data, so a
 * test can also build a header that does not match.
 */
#include "support/DdsFiles.h"

namespace quorl::test
{

namespace
{

// Low byte first, whatever the host's byte order: 0x1000 becomes 00 10 00 00. The string must
// already reach offset + 4.
void PutU32(std::string& out, std::size_t offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = char((v >> (8 * i)) & 0xFF);
}

std::uint16_t Rgb565(unsigned argb)
{
    unsigned const r = (argb >> 16) & 0xFF;
    unsigned const g = (argb >> 8) & 0xFF;
    unsigned const b = argb & 0xFF;
    // Keeps the top 5, 6 and 5 bits: 0xFFFF0000 gives 31 << 11, that is 0xF800.
    return std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Colour block: colour 0 = the colour, colour 1 = black, every index 0.
std::string ColourBlock(unsigned argb)
{
    std::uint16_t const c = Rgb565(argb);
    return std::string{char(c & 0xFF), char(c >> 8), 0, 0, 0, 0, 0, 0};
}

} // namespace

DdsHeader CompressedHeader(DdsFormat format, unsigned width, unsigned height)
{
    DdsHeader h;
    h.width = width;
    h.height = height;
    h.fourCC = format == DdsFormat::Dxt5 ? "DXT5" : format == DdsFormat::Dxt3 ? "DXT3" : "DXT1";
    return h;
}

std::string DdsFile(DdsHeader const& h, std::string const& data)
{
    std::string out(kDdsHeaderSize, '\0');
    out.replace(0, 4, h.magic.substr(0, 4));
    PutU32(out, 4, h.headerSize);
    PutU32(out, 8, h.flags);
    PutU32(out, 12, h.height);
    PutU32(out, 16, h.width);
    PutU32(out, 28, h.mipCount);
    PutU32(out, 76, 32);
    PutU32(out, 80, h.pfFlags);
    // The padding makes a short or empty code exactly four bytes; a shorter replacement would
    // shrink the header and shift the fields after it.
    out.replace(84, 4, (h.fourCC + std::string(4, '\0')).substr(0, 4));
    PutU32(out, 88, h.bitCount);
    for (int i = 0; i < 4; ++i)
        PutU32(out, 92 + 4 * i, h.masks[i]);
    PutU32(out, 108, 0x1000); // caps: texture
    return out + data;
}

std::size_t Level0Size(DdsFormat format, unsigned width, unsigned height)
{
    // Partial blocks count as whole ones: 6 × 5 gives 2 × 2 blocks, so 32 bytes for DXT1 and 64
    // otherwise.
    std::size_t const blocks = std::size_t((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (format == DdsFormat::Dxt1 ? 8 : 16);
}

std::string SolidBlock(DdsFormat format, unsigned argb)
{
    unsigned const alpha = argb >> 24;
    switch (format)
    {
    case DdsFormat::Dxt3:
    {
        // Two pixels share a byte, so the 4-bit alpha is doubled: 0x80 gives 8 × 0x11 = 0x88.
        char const nibbles = char((alpha >> 4) * 0x11);
        return std::string(8, nibbles) + ColourBlock(argb);
    }
    case DdsFormat::Dxt5:
        // Both end points the alpha, every 3-bit index 0.
        return std::string{char(alpha), char(alpha), 0, 0, 0, 0, 0, 0} + ColourBlock(argb);
    default:
        return ColourBlock(argb);
    }
}

std::string BlockTexture(DdsFormat format, unsigned width, unsigned height,
                         std::function<unsigned(unsigned, unsigned)> const& colorOfBlock)
{
    std::string data;
    for (unsigned by = 0; by < (height + 3) / 4; ++by)
        for (unsigned bx = 0; bx < (width + 3) / 4; ++bx)
            data += SolidBlock(format, colorOfBlock(bx, by));
    return DdsFile(CompressedHeader(format, width, height), data);
}

std::string SolidTexture(DdsFormat format, unsigned width, unsigned height, unsigned argb)
{
    return BlockTexture(format, width, height, [argb](unsigned, unsigned) { return argb; });
}

std::string ClickMask(unsigned width, unsigned height,
                      std::function<bool(unsigned, unsigned)> const& solid)
{
    std::string out((std::size_t(width) * height + 7) / 8, '\0');
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (solid(x, y))
            {
                std::size_t const i = x + std::size_t(y) * width;
                // Lowest bit first, with no padding between rows: at width 10, pixel (3, 2) is bit
                // 23, so byte 2, bit 7.
                out[i >> 3] = char(out[i >> 3] | (1 << (i & 7)));
            }
    return out;
}

} // namespace quorl::test
