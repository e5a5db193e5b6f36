// What the renderer needs to draw one sprite: texture, source rectangle in texels, centre
// position in layer units, rotation with the scale folded into its sine and cosine terms,
// horizontal stretch, ARGB tint and render mode. Filled by the sprites, the particle systems
// and the temporary texture regions; drawn by Quorl::DrawSprite.
#pragma once

#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "core/SharedPtr.h"
#include "core/Texture.h"

namespace quorl
{

class XmlNode;

struct SpriteDrawData
{
    // How a quad is drawn. 4 is never read from data: the region cache sets it.
    enum RenderMode : int
    {
        kNormal = 0,     // textured, alpha blending
        kAdditive = 1,   // textured, source colour added by its alpha
        kNoBlend = 2,    // textured, no blending
        kUntextured = 3, // flat colour, alpha blending
        kTempRegion = 4, // a region of the temporary texture, alpha blending
    };

    SharedPtr<Texture> texture;   // the image; not read in modes 3 and 4
    QuorlRect<int> sourceRect;    // texels drawn, inclusive edges
    QuorlPoint<float> position;   // the quad's centre in layer units
    float sine = 0.0f;            // scale × sin(angle)
    float cosine = 1.0f;          // scale × cos(angle)
    float stretch = 1.0f;         // extra factor on the width, applied before rotation
    unsigned color = 0xFFFFFFFFu; // ARGB tint multiplied into the texture
    RenderMode renderMode = kNormal;

    // The element's `render_mode`: "normal", "additive" or "no_blend"; any other text gives
    // untextured; absent or empty (or no element) gives `def`.
    static RenderMode ParseRenderMode(XmlNode const* node, RenderMode def);
};

} // namespace quorl
