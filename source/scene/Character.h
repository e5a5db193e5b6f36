// A walking, animated figure: one flipbook sprite in a layer of its own, registered by name
// in the layer stack's character registry. Its animations, queue and movement join this
// class with the characters' own implementation.
#pragma once

#include "scene/Layer.h"

namespace quorl
{

class Character : public Layer
{
public:
    explicit Character(std::string const& name) : Layer(name) {}
};

} // namespace quorl
