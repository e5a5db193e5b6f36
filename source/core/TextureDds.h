// Reading the header of a DDS texture file, free of GL: which pixel format it holds, its
// size, and how many bytes its level-0 image takes. Only DXT1, DXT3 and DXT5 are accepted;
// the uncompressed formats are recognised and refused.
//
// Layout: little-endian 32-bit fields; "DDS " magic, a 124-byte header, then the image data
// from byte 128.
#pragma once

#include <cstddef>

namespace quorl
{

enum class DdsFormat
{
    Unknown,
    Dxt1,
    Dxt3,
    Dxt5,
    Bgra8,
    Bgr5A1,
    Bgr565,
    Index8,
};

enum class DdsResult
{
    Ok,
    BadHeader,     // too short, wrong magic or header size, missing flags, several levels
    BadSize,       // width or height 0, not a power of two, or above the size limit
    Unsupported,   // a recognised format that is not uploaded
    UnknownFormat, // no recognised pixel format
    ShortData,     // fewer bytes after the header than the level-0 image needs
};

struct DdsInfo
{
    DdsFormat format = DdsFormat::Unknown;
    unsigned width = 0;
    unsigned height = 0;
    unsigned glInternalFormat = 0; // the compressed GL format of the three accepted rows
    unsigned level0Size = 0;       // bytes of the level-0 image, from the header
};

constexpr std::size_t kDdsHeaderSize = 128; // magic and header; the image follows

// Checks the file's bytes. Width and height must be powers of two from 1 to maxSize.
// `info` is filled as far as the header could be read (the format also when refused).
DdsResult ParseDdsHeader(unsigned char const* bytes, std::size_t size, unsigned maxSize,
                         DdsInfo& info);

} // namespace quorl
