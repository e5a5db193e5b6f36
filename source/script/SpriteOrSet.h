// The sprite-or-set rule of the property actions with any change: an empty set target (no
// layer part, no set name) changes the sprite the sprite target names; any other set target
// changes every live member of the set it names, in member order, the sprite target unread.
// A target that does not resolve changes nothing. Names resolve against the run's current
// layer and acting sprite. Main thread only.
#pragma once

#include "scene/SpriteSetInvoke.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"

namespace quorl
{

template <typename F>
void ForSpriteOrSet(TargetSprite const& sprite, TargetSpriteSet const& set, Layer* layer,
                    Sprite* acting, F const& change)
{
    if (!set.IsEmpty())
    {
        if (SpriteSet* const members = set.GetTarget(layer, acting, nullptr))
            ForEachLiveMember(*members, change);
        return;
    }
    if (Sprite* const target = sprite.GetTarget(layer, acting, nullptr))
        change(target);
}

} // namespace quorl
