/*
 * Calls a setter with one value on whatever a script names: a layer, the members of a sprite set,
 * or a single sprite. ProcessLayerSpriteOrSet tries the layer first and hands over to
 * ProcessSpriteOrSet only when no layer is written; there a written set goes before the sprite.
 * The choice rests on what is written, not on what resolves, so a name that fails to resolve ends
 * the call without trying the next kind.
 */
#include "core/Utilities.h"

#include "scene/Layer.h"
#include "script/SpriteOrSet.h"
#include "script/TargetLayer.h"

namespace quorl
{

template <typename T>
void Utilities::ProcessSpriteOrSet(TargetSprite const& sprite, TargetSpriteSet const& set,
                                   void (Sprite::*function)(T), Layer* layer, Sprite* acting,
                                   T value)
{
    if (!set.IsEmpty())
    {
        if (SpriteSet* const members = set.GetTarget(layer, acting, nullptr))
            Invoke(*members, function, value);
        // Returns even when the set was not found, so a sprite named beside it stays untouched.
        return;
    }
    if (Sprite* const target = sprite.GetTarget(layer, acting, nullptr))
        (target->*function)(value);
}

template <typename T>
void Utilities::ProcessLayerSpriteOrSet(TargetLayer const& targetLayer, TargetSprite const& sprite,
                                        TargetSpriteSet const& set, void (Layer::*layerFunction)(T),
                                        void (Sprite::*function)(T), Layer* layer, Sprite* acting,
                                        T value)
{
    if (targetLayer.IsEmpty())
    {
        ProcessSpriteOrSet(sprite, set, function, layer, acting, value);
        return;
    }
    if (Layer* const target = targetLayer.GetTarget(layer, acting))
        (target->*layerFunction)(value);
}

// The template bodies live in this source, so other sources can link only against the types
// instantiated here; a new value type needs its own line.
template void Utilities::ProcessSpriteOrSet<unsigned>(TargetSprite const&, TargetSpriteSet const&,
                                                      void (Sprite::*)(unsigned), Layer*, Sprite*,
                                                      unsigned);
template void Utilities::ProcessSpriteOrSet<float>(TargetSprite const&, TargetSpriteSet const&,
                                                   void (Sprite::*)(float), Layer*, Sprite*, float);
template void Utilities::ProcessLayerSpriteOrSet<unsigned>(TargetLayer const&, TargetSprite const&,
                                                           TargetSpriteSet const&,
                                                           void (Layer::*)(unsigned),
                                                           void (Sprite::*)(unsigned), Layer*,
                                                           Sprite*, unsigned);

} // namespace quorl
