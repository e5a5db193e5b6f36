// A named group of a screen's sprites that scripts address as one (the fades and moves change
// every member with the sprite they name). A set outlives single sprites: a member in another
// layer or an attached copy can be deleted alone, so the members are held as LivePtr and a
// dead one reads as null. The set owns none of its members; a sprite may be a member more
// than once. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "scene/Sprite.h"

#include <vector>

namespace quorl
{

class Layer;
class XmlNode;

class SpriteSet
{
public:
    SpriteSet() = default;
    // Reads a `sprite_set` element against its layer: `action_set` (the members' default
    // set); each `sprite` child adds the sprite its `name` names (any type), each child of
    // another name every member of the set its `name` names (an earlier set of the screen),
    // in that set's order. Each member added takes the child's `action_set`, else the
    // default, else keeps its own. Action-set names are resolved against the layer with no
    // sprite and no global lookup. Names that resolve to nothing add nothing.
    SpriteSet(Layer* layer, XmlNode const* element);
    // Frees the member list only.
    ~SpriteSet() = default;
    SpriteSet(SpriteSet const&) = delete;
    SpriteSet& operator=(SpriteSet const&) = delete;

    // The members in the order added; dead ones read as null.
    std::vector<LivePtr<Sprite>> const& GetSprites() const { return m_sprites; }
    void AddSprite(Sprite* sprite) { m_sprites.emplace_back(sprite); }

private:
    std::vector<LivePtr<Sprite>> m_sprites;
};

} // namespace quorl
