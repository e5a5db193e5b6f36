/*
 * Draws one image that is read once in the constructor, which also derives the bounds and any
 * click mask from it; GetCurrentDrawData then only applies the stored image.
 */
#include "scene/sprites/Static.h"

#include "core/Texture.h"

namespace quorl::sprites
{

unsigned Static::s_classID = 0;

Static::Static(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock)
    : Sprite(layer, folder, node, clock)
{
    ReadTextureData(layer, folder, node, m_image);
    QuorlRect<int> bounds;
    InitBounds(bounds);
    UpdateBounds(bounds, m_image);
    if (GetClickMode() == kClickOnion || GetClickMode() == kClickPixel)
    {
        SetBounds(bounds, 1);
        UpdateMask(m_image, 0);
    }
    else
    {
        SetBounds(bounds, 0);
    }
    // Comes last, because it works on m_image itself and the bounds and mask above are taken from
    // the image as it was read.
    FixTextureOffset(m_image);
}

Static::Static(Static const& other, Clock const* clock)
    : Sprite(other, clock), m_image(other.m_image)
{
}

Static::~Static() = default;

Sprite* Static::Copy(Clock const* clock) const
{
    return new Static(*this, clock);
}

bool Static::GetCurrentDrawData(SpriteDrawData& data)
{
    ApplyImage(data, m_image);
    return true;
}

Sprite* Static::MakeStatic(Layer* layer, char const* folder, XmlNode const* node,
                           Clock const* clock)
{
    return new Static(layer, folder, node, clock);
}

} // namespace quorl::sprites
