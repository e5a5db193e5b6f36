// The name of an action set written in a script: *sprite (that sprite's own set, the rest
// read as a TargetSprite of any type), name, layer:name, or :name for the global search.
// The last three search as TargetActionList names do (script/TargetActionList.h), over
// action sets. The global flag is fixed when the text is parsed. Resolved anew at every
// use; nothing found gives an empty pointer. Held by value; main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "script/ActionVarName.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"

#include <string>

namespace quorl
{

class ActionSet;
class Layer;
class Sprite;

class TargetActionSet
{
public:
    TargetActionSet() = default;
    TargetActionSet(std::string const& text, bool allowGlobal);
    // Copies the sprite part, both texts with their flags and the global flag.
    TargetActionSet(TargetActionSet const&) = default;
    TargetActionSet& operator=(TargetActionSet const&) = default;

    // A leading '*' makes the rest the sprite part and clears the others; any other text
    // clears the sprite part and splits as a list name does.
    void Parse(std::string const& text, bool allowGlobal);
    // The sprite part, the set name and the layer part are all empty.
    bool IsEmpty() const
    {
        return m_sprite.IsEmpty() && m_name.IsEmpty() && m_layer.IsEmpty();
    }

    // A strong pointer to the set, empty when none is found. With a sprite part: that
    // sprite's own set, outLayer left unchanged. Otherwise outLayer (may be null) receives
    // what TargetActionList::GetTarget gives it.
    SharedPtr<ActionSet> GetTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const;
    // The same, the names resolved against the acting sprite's name only.
    SharedPtr<ActionSet> GetTarget(Layer* layer, std::string const& spriteName,
                                   Layer** outLayer) const;

    TargetSprite const& GetSpritePart() const { return m_sprite; }
    TargetLayer const& GetLayerPart() const { return m_layer; }
    ActionVarName const& GetSetName() const { return m_name; }
    bool IsGlobal() const { return m_global; }

    // Plain set names may be looked up globally (sysconfig.xml, `actions`
    // `allow_default_global`); fixed into each name when it is parsed.
    static inline bool s_allowDefaultGlobal = false;

private:
    TargetSprite m_sprite;
    TargetLayer m_layer;
    ActionVarName m_name;
    bool m_global = false;
};

} // namespace quorl
