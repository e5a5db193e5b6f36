// The background sprite: one image that also gives its layer the logical size (one unit less
// than the image's pixel size, from its source rect). Never hit; invisible without an image.
// An empty or inverted source rect (an absent `right` or `bottom`) gives a layer of size 0.
#pragma once

#include "scene/Sprite.h"

namespace quorl::sprites
{

class Background : public Sprite
{
public:
    Background(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    Background(Background const& other, Clock const* clock);
    ~Background() override;

    unsigned GetType() const override { return s_classID; }
    Sprite* Copy(Clock const* clock) const override;
    bool GetCurrentDrawData(SpriteDrawData& data) override;

    TextureData const& GetImage() const { return m_image; }

    static Sprite* MakeBackground(Layer* layer, char const* folder, XmlNode const* node,
                                  Clock const* clock);
    static unsigned s_classID;

private:
    TextureData m_image;
};

} // namespace quorl::sprites
