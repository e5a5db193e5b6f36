// Calls on every member of a sprite set: the members still alive, in member order (a sprite
// that appears twice is called twice). The call must not delete members of the set.
#pragma once

#include "scene/Sprite.h"
#include "scene/SpriteSet.h"

namespace quorl
{

template <typename F> void ForEachLiveMember(SpriteSet const& set, F const& call)
{
    for (LivePtr<Sprite> const& member : set.GetSprites())
        if (Sprite* const alive = member.Get())
            call(alive);
}

// The member function with the argument on every live member: float (Sprite::SetAspect)
// and unsigned (Sprite::SetColor) in the scripts.
template <typename T> void Invoke(SpriteSet const& set, void (Sprite::*function)(T), T value)
{
    ForEachLiveMember(set, [&](Sprite* member) { (member->*function)(value); });
}

} // namespace quorl
