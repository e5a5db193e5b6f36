// Converts a PNG image into the engine's texture files:
//     png2dds <dxt1|dxt3|dxt5> <input.png> <output>
// writes <output>.dds (the image compressed, one level) and <output>.qrm (the click mask:
// one bit per pixel, set where the pixel's alpha is at least 128; bit x + y × width is bit
// i % 8 of byte i / 8). The image's width and height must be powers of two, as the engine
// loads no other sizes. Exits 0 on success; otherwise prints one line and exits 1 (bad input)
// or 2 (bad arguments), writing nothing.
#include <png.h>
#include <squish.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr unsigned kSolidAlpha = 128;
constexpr unsigned kMaxSize = 16384;

struct Format
{
    char const* name;
    char const* fourCC;
    int squishFlags;
};

constexpr Format kFormats[] = {
    {"dxt1", "DXT1", squish::kDxt1},
    {"dxt3", "DXT3", squish::kDxt3},
    {"dxt5", "DXT5", squish::kDxt5},
};

void PutU32(std::string& out, std::size_t offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = char((v >> (8 * i)) & 0xFF);
}

// The 128-byte DDS header of a compressed image with one level.
std::string DdsHeader(Format const& format, unsigned width, unsigned height, unsigned dataSize)
{
    std::string h(128, '\0');
    std::memcpy(&h[0], "DDS ", 4);
    PutU32(h, 4, 124);
    PutU32(h, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, format, size
    PutU32(h, 12, height);
    PutU32(h, 16, width);
    PutU32(h, 20, dataSize);
    PutU32(h, 76, 32);
    PutU32(h, 80, 0x4); // FourCC
    std::memcpy(&h[84], format.fourCC, 4);
    PutU32(h, 108, 0x1000); // caps: texture
    return h;
}

bool IsPowerOfTwo(unsigned v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

bool WriteWhole(std::string const& path, std::string const& a, std::string const& b)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(a.data(), 1, a.size(), f) == a.size() &&
              std::fwrite(b.data(), 1, b.size(), f) == b.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    Format const* format = nullptr;
    if (argc == 4)
        for (Format const& f : kFormats)
            if (std::strcmp(argv[1], f.name) == 0)
                format = &f;
    if (!format)
    {
        std::fprintf(stderr, "usage: png2dds <dxt1|dxt3|dxt5> <input.png> <output>\n");
        return 2;
    }
    char const* const input = argv[2];
    std::string const output = argv[3];

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, input))
    {
        std::fprintf(stderr, "png2dds: cannot read %s: %s\n", input, image.message);
        return 1;
    }
    unsigned const width = image.width;
    unsigned const height = image.height;
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > kMaxSize || height > kMaxSize)
    {
        png_image_free(&image);
        std::fprintf(stderr,
                     "png2dds: %s is %u x %u; width and height must be powers of two "
                     "up to %u\n",
                     input, width, height, kMaxSize);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        std::fprintf(stderr, "png2dds: cannot decode %s: %s\n", input, image.message);
        png_image_free(&image);
        return 1;
    }

    int const flags = format->squishFlags | squish::kColourClusterFit;
    int const size = squish::GetStorageRequirements(int(width), int(height), flags);
    std::string blocks(std::size_t(size), '\0');
    squish::CompressImage(rgba.data(), int(width), int(height), &blocks[0], flags);

    std::string mask((std::size_t(width) * height + 7) / 8, '\0');
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        if (rgba[i * 4 + 3] >= kSolidAlpha)
            mask[i >> 3] = char(mask[i >> 3] | (1 << (i & 7)));

    std::string const ddsPath = output + ".dds";
    std::string const maskPath = output + ".qrm";
    if (!WriteWhole(ddsPath, DdsHeader(*format, width, height, unsigned(size)), blocks))
    {
        std::fprintf(stderr, "png2dds: cannot write %s\n", ddsPath.c_str());
        return 1;
    }
    if (!WriteWhole(maskPath, mask, std::string()))
    {
        std::remove(ddsPath.c_str());
        std::fprintf(stderr, "png2dds: cannot write %s\n", maskPath.c_str());
        return 1;
    }
    return 0;
}
