// The GL renderer's state on the fixed-function pipeline of the shell's one compatibility
// context: the unit-quad display list, the render mode in force, the 1024 × 1024 RGBA
// temporary texture and its pixels in memory, the layer size and the colour modifier.
// The drawing functions themselves are Quorl's (core/Quorl.h); their arithmetic is in
// core/RenderMath.h. Init and Shutdown run with the context current; without Init every
// draw does nothing. Main thread only.
#pragma once

namespace quorl
{

class Render
{
public:
    Render() = delete;

    static unsigned s_layerWidth; // the current layer size (Quorl::SetLayerSize)
    static unsigned s_layerHeight;
    static unsigned s_tempTexture;           // GL name of the temporary texture, 0: none
    static unsigned char* s_tempTextureData; // its 1024 × 1024 RGBA pixels, null: none
    static unsigned s_spriteVertexList;      // GL display list of the unit quad, 0: none
    static unsigned s_colorModifier;         // ARGB multiplied into sprite draws
    static int s_currentRenderMode;          // 5 until the first mode is set
    static bool s_projectionValid;           // false: the last layer size had no projection
    // Test seam: calls of Quorl::DrawSprite and of Quorl::DrawSpriteFast (not counting the
    // one DrawSprite makes) since start-up, whether or not they drew.
    static unsigned s_drawSpriteCalls;
    static unsigned s_drawSpriteFastCalls;

    // The display list, the sprite GL state, the temporary texture. False (nothing made)
    // when no GL context is current.
    static bool Init();
    // Deletes the display list and the temporary texture; the context must still be current.
    static void Shutdown();

    static void CreateSpriteVertexList();
    static void ReleaseSpriteVertexList();
    // Depth test and culling off, flat shading, alpha blending, clear colour transparent
    // black, render mode 0 set.
    static void SetupSpriteRender();
    // Sets the GL state of mode m and stores it as current; other values change nothing.
    static void SetRenderMode(int m);
    static void CreateTempTexture();
    static void ReleaseTempTexture();
    // Uploads the texels of the inclusive rectangle from memory into the temporary texture.
    static void UploadTempTexture(unsigned left, unsigned right, unsigned top, unsigned bottom);

    // Whether each uploaded texture also gets clamped wrapping and linear filters. Off: the
    // textures keep GL's defaults (repeat, nearest minification at one level), as the sprite
    // set-up only ever touches the texture bound at start-up.
    static constexpr bool kClampAndFilterEveryTexture = false;
    // Applies the clamp-and-linear sampling to the bound texture.
    static void SetSampling();
};

} // namespace quorl
