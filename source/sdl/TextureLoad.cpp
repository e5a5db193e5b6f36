// The GL half of Texture: reading, checking and uploading DDS files, deleting textures.
#include "core/Texture.h"

#include "core/TextureDds.h"
#include "core/Utilities.h"
#include "sdl/Render.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

namespace quorl
{

bool Texture::Load(std::string const& path, Loaded& out)
{
    // One context serves windowed and full screen, so "make the right one current" is only
    // a check that there is one.
    if (!SDL_GL_GetCurrentContext())
        return false;

    unsigned size = 0;
    std::unique_ptr<char[]> const file =
        Utilities::ReadFile(Utilities::GetResourcePath(path + ".dds"), &size, 0);
    if (!file)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    DdsInfo info;
    auto const* bytes = reinterpret_cast<unsigned char const*>(file.get());
    if (ParseDdsHeader(bytes, size, unsigned(maxSize > 0 ? maxSize : 0), info) != DdsResult::Ok)
        return false;

    while (glGetError() != GL_NO_ERROR)
    {
        // Errors left by earlier calls must not fail this load.
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GLenum(info.glInternalFormat), GLsizei(info.width),
                           GLsizei(info.height), 0, GLsizei(info.level0Size),
                           bytes + kDdsHeaderSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (Render::kClampAndFilterEveryTexture)
        Render::SetSampling();
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return false;
    }

    out.data.reset(new TexturePlatformData());
    out.data->name = name;
    out.data->width = info.width;
    out.data->height = info.height;
    out.data->invWidth = 1.0f / float(info.width);
    out.data->invHeight = 1.0f / float(info.height);
    out.data->dataSize = info.level0Size;
    out.width = info.width;
    out.height = info.height;
    out.mask =
        ReadMask(Utilities::GetResourcePath(path + ".qrm"), info.width, info.height, out.maskSize);
    return true;
}

void Texture::Destroy()
{
    if (m_data && m_data->name && SDL_GL_GetCurrentContext())
    {
        GLuint const name = m_data->name;
        glDeleteTextures(1, &name);
    }
    m_data.reset();
}

} // namespace quorl
