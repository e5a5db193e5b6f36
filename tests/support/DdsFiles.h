// Generated DDS textures and click masks for tests, as byte strings to write into a
// temporary resources folder ("<name>.dds" and "<name>.qrm" beside it). No binary fixtures.
//
// Colours are 0xAARRGGBB. Block colours are stored as RGB 565, so use channel values that
// survive it exactly (0 and 255, or multiples of 33 in red and blue) where pixels are read.
#pragma once

#include "core/TextureDds.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorl::test
{

// The header fields tests vary; the defaults describe a valid DXT1 header.
struct DdsHeader
{
    std::string magic = "DDS ";
    std::uint32_t headerSize = 124;
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t mipCount = 0;
    std::uint32_t pfFlags = 0x4; // FourCC
    std::string fourCC = "DXT1";
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
};

// The header for a compressed format (Dxt1, Dxt3 or Dxt5) of that size.
DdsHeader CompressedHeader(DdsFormat format, unsigned width, unsigned height);

// The 128 header bytes followed by `data`.
std::string DdsFile(DdsHeader const& header, std::string const& data);

// Bytes of the level-0 image: ⌈w/4⌉ × ⌈h/4⌉ blocks of 8 (DXT1) or 16 (DXT3, DXT5) bytes.
std::size_t Level0Size(DdsFormat format, unsigned width, unsigned height);

// One 4 × 4 block of a single colour (alpha kept by DXT3 in 4 bits, by DXT5 exactly; DXT1
// blocks are opaque).
std::string SolidBlock(DdsFormat format, unsigned argb);

// A whole file whose 4 × 4 blocks are each one colour: colorOfBlock(blockX, blockY).
std::string BlockTexture(DdsFormat format, unsigned width, unsigned height,
                         std::function<unsigned(unsigned, unsigned)> const& colorOfBlock);
// A whole file of one colour.
std::string SolidTexture(DdsFormat format, unsigned width, unsigned height, unsigned argb);

// A click mask of ⌈w × h / 8⌉ bytes: bit x + y × width set where solid(x, y).
std::string ClickMask(unsigned width, unsigned height,
                      std::function<bool(unsigned, unsigned)> const& solid);

} // namespace quorl::test
