// The name of a sprite set written in a script: [layer:]set, the first ':' ending the layer
// part. The layer answers through its virtual GetSpriteSet (only screens hold sets).
// Resolved anew at every use; failures give null. Held by value; main thread only.
#pragma once

#include "script/ActionVarName.h"
#include "script/TargetLayer.h"

#include <string>

namespace quorl
{

class Layer;
class Sprite;
class SpriteSet;

class TargetSpriteSet
{
public:
    TargetSpriteSet() = default;
    explicit TargetSpriteSet(std::string const& text);

    void Parse(std::string const& text);
    // The layer part and the set name are both empty.
    bool IsEmpty() const { return m_name.IsEmpty() && m_layer.IsEmpty(); }

    // The set; outLayer (may be null) receives the layer asked for it, even when that has
    // no such set (null when no layer resolved).
    SpriteSet* GetTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const;

    ActionVarName const& GetSetName() const { return m_name; }
    TargetLayer const& GetLayerPart() const { return m_layer; }

private:
    ActionVarName m_name;
    TargetLayer m_layer;
};

} // namespace quorl
