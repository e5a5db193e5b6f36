// The name of a sprite written in a script: [layer:]sprite[~attached]. The first ':' ends the
// layer part; the first '~' after it starts the name of an object attached to or bound on
// the base sprite (a '~' before the ':' starts nothing). An empty sprite name, or
// "(sprite)", is the acting sprite. An optional class id makes the target typed. Resolved
// anew at every use against live objects; every failure gives null. Held by value; main
// thread only.
#pragma once

#include "script/ActionVarName.h"
#include "script/TargetLayer.h"

#include <string>

namespace quorl
{

class Layer;
class Sprite;

class TargetSprite
{
public:
    TargetSprite() = default;
    // requiredClassId: 0 for any sprite type, else the class id GetTypedTarget demands.
    explicit TargetSprite(std::string const& text, unsigned requiredClassId = 0);
    // Copies the three parts with their flags and the class id.
    TargetSprite(TargetSprite const&) = default;
    TargetSprite& operator=(TargetSprite const&) = default;

    // Splits the text into its parts; missing parts are cleared. The class id stays.
    void Parse(std::string const& text);
    void Clear();
    // The layer part, sprite name and attached name are all empty.
    bool IsEmpty() const;

    // The sprite before the attached part. outLayer (may be null) receives the layer the
    // sprite was looked up in, even when nothing was found there (null when none resolved).
    Sprite* GetBaseTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const;
    // With the acting sprite's name only: an empty sprite name or "(sprite)" in the current
    // layer gives the sprite of that name in it.
    Sprite* GetBaseTarget(Layer* layer, std::string const& spriteName, Layer** outLayer) const;
    // The base sprite, or with an attached part the sprite attached (or bound) to it under
    // that name; a base without such an object gives null, not the base.
    Sprite* GetTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const;
    // As above; the attached part accepts attached sprites only, not bound ones.
    Sprite* GetTarget(Layer* layer, std::string const& spriteName, Layer** outLayer) const;
    // GetTarget, then the class test: any sprite with a class id of 0, else a sprite of
    // that class (or the one a marker shows, when that is of the class), else null.
    Sprite* GetTypedTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const;

    TargetLayer const& GetLayerPart() const { return m_layer; }
    ActionVarName const& GetSpriteName() const { return m_sprite; }
    ActionVarName const& GetAttachedName() const { return m_attached; }
    unsigned GetRequiredClassId() const { return m_classId; }

private:
    // Both forms of the base lookup: `sprite` is null in the name form.
    Sprite* FindBase(Layer* layer, Sprite* sprite, std::string const& spriteName, bool byName,
                     Layer** outLayer) const;
    // The attached part of `base`; `bound` admits bound sprites too.
    Sprite* FindAttached(Sprite* base, Layer* layer, std::string const& spriteName,
                         bool bound) const;

    TargetLayer m_layer;
    ActionVarName m_sprite;
    ActionVarName m_attached;
    unsigned m_classId = 0;
};

} // namespace quorl
