// A named group of sprites that scripts address as one (the fades and moves change every
// member with the sprite they name). A set outlives single sprites: a member in another layer
// or an attached copy can be deleted alone, so the members are held as LivePtr and a dead one
// reads as null. The set owns none of its members. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "scene/Sprite.h"

#include <vector>

namespace quorl
{

class SpriteSet
{
public:
    // Reading a set from XML, its members' action sets and Screen::GetSpriteSet join here.
    std::vector<LivePtr<Sprite>> const& GetSprites() const { return m_sprites; }
    void AddSprite(Sprite* sprite) { m_sprites.emplace_back(sprite); }

private:
    std::vector<LivePtr<Sprite>> m_sprites;
};

} // namespace quorl
