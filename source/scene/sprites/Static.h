// The static sprite: one image at a position (`x`, `y` in layer units; ignored without a
// layer). In onion and pixel mode its one click mask is the image's; in bounds mode it is
// hit anywhere inside its bounds; other modes build no mask and are never hit. A missing image
// draws an empty texture, and an empty or inverted source rect gives point bounds.
#pragma once

#include "scene/Sprite.h"

namespace quorl::sprites
{

class Static : public Sprite
{
public:
    Static(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    Static(Static const& other, Clock const* clock);
    ~Static() override;

    unsigned GetType() const override { return s_classID; }
    Sprite* Copy(Clock const* clock) const override;
    bool GetCurrentDrawData(SpriteDrawData& data) override;

    TextureData const& GetImage() const { return m_image; }

    static Sprite* MakeStatic(Layer* layer, char const* folder, XmlNode const* node,
                              Clock const* clock);
    static unsigned s_classID;

private:
    TextureData m_image;
};

} // namespace quorl::sprites
