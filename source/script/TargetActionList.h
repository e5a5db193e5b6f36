// The name of an action list written in a script: name, layer:name, or :name for the global
// search. Which layers a name searches:
//   - global (":name", or a plain name parsed with allowGlobal while s_allowDefaultGlobal is
//     on): the locked topmost layer, the stack from the top down, the resource layers newest
//     first, then the game data;
//   - "layer:name": that one layer's own list (the layer found by TargetLayer);
//   - a plain name with a current layer: Layer::FindActionList from it (the locked topmost
//     layer alone, or the stack from it down), then the resource layers and the game data;
//   - a plain name without one: the resource layers newest first, then the game data.
// The global flag is fixed when the text is parsed. Resolved anew at every use; nothing
// found gives an empty pointer. Held by value; main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "script/ActionVarName.h"
#include "script/TargetLayer.h"

#include <string>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;

class TargetActionList
{
public:
    TargetActionList() = default;
    TargetActionList(std::string const& text, bool allowGlobal);
    // Copies both texts with their flags and the global flag.
    TargetActionList(TargetActionList const&) = default;
    TargetActionList& operator=(TargetActionList const&) = default;

    // Splits at the first ':'; a plain name is global when allowGlobal and
    // s_allowDefaultGlobal are both true now.
    void Parse(std::string const& text, bool allowGlobal);
    // The list name and the layer part are both empty.
    bool IsEmpty() const { return m_name.IsEmpty() && m_layer.IsEmpty(); }

    // A strong pointer to the list, empty when none is found. outLayer (may be null)
    // receives the layer in which it was found (null for the game data's, or when nothing
    // was found); with a layer part, that layer even when it lacks the list.
    SharedPtr<ActionList> GetTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const;
    // The same, the names resolved against the acting sprite's name only.
    SharedPtr<ActionList> GetTarget(Layer* layer, std::string const& spriteName,
                                    Layer** outLayer) const;

    TargetLayer const& GetLayerPart() const { return m_layer; }
    ActionVarName const& GetListName() const { return m_name; }
    bool IsGlobal() const { return m_global; }

    // Plain list names may be looked up globally (sysconfig.xml, `actions`
    // `allow_default_global`); fixed into each name when it is parsed.
    static inline bool s_allowDefaultGlobal = false;

private:
    TargetLayer m_layer;
    ActionVarName m_name;
    bool m_global = false;
};

} // namespace quorl
