// The GL half of the renderer and of Quorl's drawing functions.
#include "sdl/Render.h"

#include "core/Quorl.h"
#include "core/RenderMath.h"
#include "core/SpriteDrawData.h"
#include "core/Texture.h"
#include "core/TextureRegion.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace quorl
{

unsigned Render::s_layerWidth = 0;
unsigned Render::s_layerHeight = 0;
unsigned Render::s_tempTexture = 0;
unsigned char* Render::s_tempTextureData = nullptr;
// Zero means the renderer is down: CanDraw then refuses every draw and SetLayerSize loads no
// matrix.
unsigned Render::s_spriteVertexList = 0;
// Applied by DrawQuad to each sprite's colour; DrawRect uses its colour unmodified.
unsigned Render::s_colorModifier = 0xFFFFFFFFu;
// The mode last passed to SetRenderMode. Draws compare against it to avoid repeating GL state
// changes, so blending or texturing must not be switched behind its back.
int Render::s_currentRenderMode = 5;
bool Render::s_projectionValid = true;
// Both counters rise before CanDraw is asked, so they include calls that draw nothing.
unsigned Render::s_drawSpriteCalls = 0;
unsigned Render::s_drawSpriteFastCalls = 0;

namespace
{

// Turns texels into texture coordinates. A 4 MiB texture at 4 bytes a texel is 1024 on a side, so
// texel 512 maps to 0.5.
constexpr float kTempTexelScale = 1.0f / float(regions::kTextureSize);

void LoadMatrix(render::Matrix4 const& m)
{
    // Replaces whichever matrix is selected, so callers must have set the matrix mode. The drawing
    // code keeps modelview selected between calls.
    glLoadMatrixf(m.m);
}

void SetColor(unsigned argb)
{
    // The narrowing casts keep the low byte of each shift: 0x80FF4000 gives red 255, green 64,
    // blue 0 and alpha 128.
    glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24));
}

// Draws only while the renderer is up and the current layer has a projection.
bool CanDraw()
{
    return Render::s_spriteVertexList != 0 && Render::s_projectionValid;
}

// One quad with the texture, texture matrix and render mode already current.
void DrawQuad(SpriteDrawData const& d)
{
    LoadMatrix(render::SpriteMatrix(d));
    SetColor(render::ModulateColor(d.color, Render::s_colorModifier));
    glBegin(GL_TRIANGLE_STRIP);
    glCallList(Render::s_spriteVertexList);
    glEnd();
}

} // namespace

bool Render::Init()
{
    // GL calls need a current context, so this fails before any state or object is touched.
    if (!SDL_GL_GetCurrentContext())
        return false;
    CreateSpriteVertexList();
    SetupSpriteRender();
    CreateTempTexture();
    return true;
}

void Render::Shutdown()
{
    ReleaseSpriteVertexList();
    ReleaseTempTexture();
    // A later Init, on this or a new context, sets every state again.
    s_currentRenderMode = 5;
    s_projectionValid = true;
}

void Render::CreateSpriteVertexList()
{
    if (s_spriteVertexList)
        return;
    s_spriteVertexList = glGenLists(1);
    if (!s_spriteVertexList)
        return;
    // The unit square centred on the origin as a triangle strip; every draw brackets it in
    // its own begin and end.
    glNewList(s_spriteVertexList, GL_COMPILE);
    // Each texture coordinate is the position plus 0.5, so (-0.5, 0.5) takes (0, 1). The order,
    // left pair then right pair, makes the strip's two triangles fill the square.
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, -0.5f, -0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-0.5f, 0.5f, -0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(0.5f, -0.5f, -0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(0.5f, 0.5f, -0.5f);
    glEndList();
}

void Render::ReleaseSpriteVertexList()
{
    if (!s_spriteVertexList)
        return;
    glDeleteLists(s_spriteVertexList, 1);
    s_spriteVertexList = 0;
}

void Render::SetupSpriteRender()
{
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sampling parameters belong to the bound texture, not to the context, so this reaches only
    // the one bound now; CreateTempTexture deals with its own.
    SetSampling();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    SetRenderMode(SpriteDrawData::kNormal);
}

void Render::SetSampling()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Render::SetRenderMode(int m)
{
    // Recorded even for a mode that changes no state: it then counts as current while GL keeps the
    // previous mode's settings.
    s_currentRenderMode = m;
    render::ModeState const state = render::RenderModeState(m);
    if (!state.changes)
        return;
    if (state.texturing)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    switch (state.blend)
    {
    case render::Blend::Off:
        glDisable(GL_BLEND);
        break;
    case render::Blend::Alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case render::Blend::Additive:
        glEnable(GL_BLEND);
        // The destination keeps its full weight, so overlapping sprites brighten each other until
        // the channels clamp.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
}

void Render::CreateTempTexture()
{
    if (s_tempTexture)
        return;
    GLuint name = 0;
    glGenTextures(1, &name);
    s_tempTexture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    std::size_t const bytes = std::size_t(regions::kTextureSize) * regions::kTextureSize * 4;
    // calloc, not new[](): its zeroes come from fresh pages that take no memory until a
    // region is drawn into them, where zeroing by hand would make all 4 MiB resident.
    s_tempTextureData = static_cast<unsigned char*>(std::calloc(bytes, 1));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(regions::kTextureSize));
    // If calloc failed, the null pointer still allocates texture storage with undefined contents;
    // the update functions then find no pixel memory and write nothing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(regions::kTextureSize),
                 GLsizei(regions::kTextureSize), 0, GL_RGBA, GL_UNSIGNED_BYTE, s_tempTextureData);
    // Level 0 is the only one supplied, and the cap keeps the texture complete without further
    // levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (kClampAndFilterEveryTexture)
        SetSampling();
}

void Render::ReleaseTempTexture()
{
    if (s_tempTexture)
    {
        GLuint const name = s_tempTexture;
        glDeleteTextures(1, &name);
        s_tempTexture = 0;
    }
    std::free(s_tempTextureData);
    s_tempTextureData = nullptr;
}

void Render::UploadTempTexture(unsigned left, unsigned right, unsigned top, unsigned bottom)
{
    if (!s_tempTexture || !s_tempTextureData)
        return;
    // Bound first: the texture bound now may be any sprite's.
    glBindTexture(GL_TEXTURE_2D, s_tempTexture);
    // Rows in memory are a whole texture wide even when the rectangle is narrow. The setting is
    // global GL state, so it is set again here in case another upload changed it.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(regions::kTextureSize));
    // Right and bottom are inclusive: left 8 and right 11 upload 4 columns. With a side of 1024,
    // left 8 and top 2 start at byte (2 * 1024 + 8) * 4 = 8224.
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(left), GLint(top), GLsizei(right - left + 1),
                    GLsizei(bottom - top + 1), GL_RGBA, GL_UNSIGNED_BYTE,
                    s_tempTextureData + (std::size_t(top) * regions::kTextureSize + left) * 4);
}

// --- Quorl's drawing functions -----------------------------------------------------------

void Quorl::SetLayerSize(unsigned width, unsigned height, bool)
{
    Render::s_layerWidth = width;
    Render::s_layerHeight = height;
    render::Ortho const o = render::LayerProjection(width, height, s_displayBounds);
    Render::s_projectionValid = o.valid;
    // An invalid projection leaves the old matrix loaded, but CanDraw blocks drawing until a valid
    // size arrives. The size is stored either way, so GetLayerSize reports what was asked for.
    if (!o.valid || !Render::s_spriteVertexList)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(o.left, o.right, o.bottom, o.top, o.zNear, o.zFar);
    glMatrixMode(GL_MODELVIEW);
}

void Quorl::GetLayerSize(unsigned& width, unsigned& height)
{
    width = Render::s_layerWidth;
    height = Render::s_layerHeight;
}

void Quorl::GetDisplaySize(unsigned& width, unsigned& height)
{
    width = s_displayBounds.right - s_displayBounds.left;
    height = s_displayBounds.bottom - s_displayBounds.top;
}

void Quorl::SetColorModifier(unsigned argb)
{
    Render::s_colorModifier = argb;
}

void Quorl::DrawRect(QuorlRect<int> const& rect, unsigned argb)
{
    if (!CanDraw())
        return;
    LoadMatrix(render::RectMatrix(rect));
    // The shared vertex list carries texture coordinates, so texturing must be off for a plain
    // fill. The mode stays untextured until the next DrawSprite changes it.
    if (Render::s_currentRenderMode != SpriteDrawData::kUntextured)
        Render::SetRenderMode(SpriteDrawData::kUntextured);
    SetColor(argb);
    glBegin(GL_TRIANGLE_STRIP);
    glCallList(Render::s_spriteVertexList);
    glEnd();
}

void Quorl::DrawSprite(SpriteDrawData const& d)
{
    ++Render::s_drawSpriteCalls;
    if (!CanDraw())
        return;
    float sx = kTempTexelScale;
    float sy = kTempTexelScale;
    switch (d.renderMode)
    {
    case SpriteDrawData::kTempRegion:
        if (!Render::s_tempTexture)
            return;
        glBindTexture(GL_TEXTURE_2D, Render::s_tempTexture);
        break;
    case SpriteDrawData::kUntextured:
        break;
    default:
    {
        // A sprite whose image failed to load draws nothing.
        TexturePlatformData const* data = d.texture ? d.texture->GetPlatformData() : nullptr;
        if (!data || !data->name)
            return;
        glBindTexture(GL_TEXTURE_2D, data->name);
        // A sprite's own texture brings its own scale in place of the temporary texture's.
        sx = data->invWidth;
        sy = data->invHeight;
        break;
    }
    }
    glMatrixMode(GL_TEXTURE);
    LoadMatrix(render::TextureMatrix(d.sourceRect, sx, sy));
    // DrawQuad loads its matrix into the selected mode, so modelview must be back before it runs.
    glMatrixMode(GL_MODELVIEW);
    if (d.renderMode != Render::s_currentRenderMode)
        Render::SetRenderMode(d.renderMode);
    DrawQuad(d);
}

// Reuses the texture, texture matrix and mode of the draw before it, so it must follow a
// DrawSprite that drew with the same texture, source rectangle and mode. A DrawRect in between
// would leave texturing off.
void Quorl::DrawSpriteFast(SpriteDrawData const& d)
{
    ++Render::s_drawSpriteFastCalls;
    if (!CanDraw())
        return;
    DrawQuad(d);
}

unsigned Quorl::UpdateTempTextureRegionAlpha(unsigned handle, SpriteDrawData& d,
                                             unsigned char const* alpha, unsigned width,
                                             unsigned height)
{
    QuorlRect<unsigned short> padded;
    unsigned const region = GetTextureRegion(handle, d, width, height, padded);
    // A nonzero result means a region was assigned, not that pixels were uploaded: it is also
    // returned when there is no pixel memory.
    if (!region || !Render::s_tempTextureData)
        return region;
    // The low 16 bits of the handle are the index into s_regions, so 0x00030005 selects entry 5.
    RegionData const& entry = s_regions[region & 0xFFFFu];
    regions::WriteAlpha(Render::s_tempTextureData, entry.rect, padded, alpha, width, height);
    // Only the padded rectangle is sent, after WriteAlpha has filled it in memory; the upload
    // reads from there.
    Render::UploadTempTexture(padded.left, padded.right, padded.top, padded.bottom);
    return region;
}

} // namespace quorl
