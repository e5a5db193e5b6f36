// DDS textures with their click masks, shared by name.
//
// Texture::Get loads "<path>.dds" from the resource folder on first use, uploads it to GL
// (DXT1, DXT3 and DXT5 only) and reads the click mask from "<path>.qrm" beside it. A cache
// of weak pointers shares each texture while some strong pointer holds it; the last release
// destroys it and its GL texture, and the next Get loads the file again. Failures are quiet:
// Get returns an empty pointer and caches nothing, so a later Get tries again.
//
// Mask bits: bit i = x + y × width is bit i % 8 of byte i / 8. The mask holds
// ⌈width × height / 8⌉ bytes; a sidecar shorter than that is padded with clear bits and any
// excess is ignored. Main thread only; loading needs the shell's GL context to be current.
#pragma once

#include "core/SharedPtr.h"

#include <cstddef>
#include <memory>
#include <string>

namespace quorl
{

// What the GL half keeps of an uploaded texture.
struct TexturePlatformData
{
    unsigned name = 0; // GL texture name; 0: nothing uploaded
    unsigned width = 0;
    unsigned height = 0;
    float invWidth = 0.0f; // 1 / width and 1 / height: the renderer's texel scale
    float invHeight = 0.0f;
    unsigned dataSize = 0; // bytes uploaded (the level-0 image)
};

class Texture
{
public:
    // A strong pointer to the texture of that name (resource-relative, without extension),
    // loaded on first use; empty when it cannot be loaded. The bool is not used.
    static SharedPtr<Texture> Get(std::string const& path, bool unused = false);

    // Takes ownership of the mask (maskSize bytes, may be null) and the platform data (may
    // be null: a texture that draws nothing, for code that only needs its mask).
    Texture(std::string path, std::unique_ptr<unsigned char[]> mask, std::size_t maskSize,
            unsigned width, unsigned height, std::unique_ptr<TexturePlatformData> data);
    // Erases its cache entry, then releases the GL texture and the mask.
    ~Texture();
    Texture(Texture const&) = delete;
    Texture& operator=(Texture const&) = delete;

    std::string const& GetPath() const { return m_path; }
    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    TexturePlatformData const* GetPlatformData() const { return m_data.get(); }

    // The mask bytes, null without a sidecar.
    unsigned char const* GetMask() const { return m_mask.get(); }
    std::size_t GetMaskSize() const { return m_maskSize; }
    // Mask bit i (= x + y × width); false without a mask and beyond its bytes.
    bool MaskBit(std::size_t i) const
    {
        return (i >> 3) < m_maskSize && ((m_mask[i >> 3] >> (i & 7u)) & 1u) != 0;
    }

    // Reads the sidecar file at `fullPath` into ⌈width × height / 8⌉ zeroed bytes, copying at
    // most that many; null (size 0) when the file is missing.
    static std::unique_ptr<unsigned char[]> ReadMask(std::string const& fullPath, unsigned width,
                                                     unsigned height, std::size_t& size);

    // What Load hands back.
    struct Loaded
    {
        std::unique_ptr<TexturePlatformData> data;
        std::unique_ptr<unsigned char[]> mask;
        std::size_t maskSize = 0;
        unsigned width = 0;
        unsigned height = 0;
    };
    // Platform half: reads, checks and uploads "<path>.dds" and reads "<path>.qrm". False
    // (nothing uploaded) for a missing or malformed file, a refused format, a size GL cannot
    // take, a GL error, or when no GL context is current.
    static bool Load(std::string const& path, Loaded& out);

private:
    // Platform half: deletes the GL texture.
    void Destroy();

    std::string m_path;
    std::unique_ptr<unsigned char[]> m_mask;
    std::size_t m_maskSize = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    std::unique_ptr<TexturePlatformData> m_data;
};

} // namespace quorl
