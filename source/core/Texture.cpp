#include "core/Texture.h"

#include "core/Utilities.h"
#include "core/WeakCache.h"

#include <algorithm>
#include <cstring>

namespace quorl
{

namespace
{

// Weak members by name; an entry exists exactly while its texture does. Never destroyed,
// so textures that outlive static destruction still find it.
WeakCache<Texture>& Cache()
{
    static auto* const s_textures = new WeakCache<Texture>();
    return *s_textures;
}

} // namespace

SharedPtr<Texture> Texture::Get(std::string const& path, bool)
{
    return Cache().Get(path,
                       [&path]() -> Texture*
                       {
                           Loaded loaded;
                           if (!Load(path, loaded))
                               return nullptr;
                           return new Texture(path, std::move(loaded.mask), loaded.maskSize,
                                              loaded.width, loaded.height,
                                              std::move(loaded.data));
                       });
}

Texture::Texture(std::string path, std::unique_ptr<unsigned char[]> mask, std::size_t maskSize,
                 unsigned width, unsigned height, std::unique_ptr<TexturePlatformData> data)
    : m_path(std::move(path)), m_mask(std::move(mask)), m_maskSize(m_mask ? maskSize : 0),
      m_width(width), m_height(height), m_data(std::move(data))
{
}

Texture::~Texture()
{
    // By now the ring has nulled the weak entry; a live entry belongs to another texture.
    Cache().Forget(m_path, this);
    Destroy();
}

std::unique_ptr<unsigned char[]> Texture::ReadMask(std::string const& fullPath, unsigned width,
                                                   unsigned height, std::size_t& size)
{
    size = 0;
    unsigned fileSize = 0;
    std::unique_ptr<char[]> const file = Utilities::ReadFile(fullPath, &fileSize, 0);
    if (!file)
        return nullptr;
    std::size_t const bytes = (std::size_t(width) * height + 7) / 8;
    std::unique_ptr<unsigned char[]> mask(new unsigned char[bytes ? bytes : 1]());
    std::memcpy(mask.get(), file.get(), std::min<std::size_t>(fileSize, bytes));
    size = bytes;
    return mask;
}

} // namespace quorl
