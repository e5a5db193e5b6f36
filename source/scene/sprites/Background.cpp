/*
 * Builds a sprite from one image and sizes its layer from that image's source rect. The
 * constructor reads the image, derives the layer size and the centring offset from the same spans,
 * and then sets bounds and visibility. Drawing afterwards just applies the stored image.
 */
#include "scene/sprites/Background.h"

#include "core/Texture.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SceneMath.h"

namespace quorl::sprites
{

// Stays 0 until RegisterSpriteClasses stores the id.
unsigned Background::s_classID = 0;

Background::Background(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock)
    : Sprite(layer, folder, node, clock)
{
    SetClickMode(kClickNone);
    if (node)
    {
        ReadTexture(folder, node, m_image);
        Utilities::SetRectFromAttributes(m_image.sourceRect, node);
    }
    QuorlRect<unsigned> const& r = m_image.sourceRect;
    std::int64_t const width = SourceSpan(r.left, r.right);
    std::int64_t const height = SourceSpan(r.top, r.bottom);
    if (layer)
        layer->SetSize(unsigned(width), unsigned(height));
    // Half the span on each axis, so a span of 640 by 480 gives an offset of 320, 240.
    m_image.offset = QuorlPoint<float>(float(width) * 0.5f, float(height) * 0.5f);
    QuorlRect<int> bounds;
    InitBounds(bounds);
    // Bounds are taken from the offset as computed above, before FixTextureOffset adjusts it.
    UpdateBounds(bounds, m_image);
    SetBounds(bounds, 1);
    SetVisible(bool(m_image.texture));
    FixTextureOffset(m_image);
}

// Copies the finished image and does not call SetSize, so copying a background leaves the layer's
// size alone.
Background::Background(Background const& other, Clock const* clock)
    : Sprite(other, clock), m_image(other.m_image)
{
}

Background::~Background() = default;

Sprite* Background::Copy(Clock const* clock) const
{
    return new Background(*this, clock);
}

bool Background::GetCurrentDrawData(SpriteDrawData& data)
{
    ApplyImage(data, m_image);
    return true;
}

Sprite* Background::MakeBackground(Layer* layer, char const* folder, XmlNode const* node,
                                   Clock const* clock)
{
    return new Background(layer, folder, node, clock);
}

} // namespace quorl::sprites
