// The search shared by the names of action lists and action sets (TargetActionList.h says
// which layers each form searches): one template over the entry type, given the layer
// stack's three lookups of that type. Internal to the two target classes.
#pragma once

#include "core/SharedPtr.h"
#include "scene/Layer.h"
#include "script/ActionVarName.h"
#include "script/TargetLayer.h"

#include <string>

namespace quorl::targets
{

template <typename T> struct EntryLookups
{
    SharedPtr<T> (*find)(std::string const& name, Layer* start, Layer** outLayer);
    SharedPtr<T> (*findResource)(std::string const& name, Layer** outLayer);
    SharedPtr<T> (Layer::*own)(std::string const& name) const;
};

// The entry named by `name` (resolved against the current layer and acting sprite's name)
// in the order that the layer part and the global flag choose.
template <typename T>
SharedPtr<T> FindEntry(EntryLookups<T> const& lookups, TargetLayer const& layerPart,
                       ActionVarName const& name, bool global, Layer* layer,
                       std::string const& spriteName, Layer** outLayer)
{
    std::string resolved;
    name.GetVarName(layer, spriteName, resolved);
    if (global)
        return lookups.find(resolved, nullptr, outLayer);
    if (!layerPart.IsEmpty())
    {
        Layer* const target = layerPart.GetTarget(layer, spriteName);
        if (outLayer)
            *outLayer = target;
        return target ? (target->*lookups.own)(resolved) : SharedPtr<T>();
    }
    if (layer)
        return lookups.find(resolved, layer, outLayer);
    return lookups.findResource(resolved, outLayer);
}

// Splits a list or set name at its first ':': a plain name is global when both switches
// are on, a leading ':' always is, a layer part never.
inline void ParseEntryName(std::string const& text, bool allowGlobal, bool allowDefaultGlobal,
                           TargetLayer& layerPart, ActionVarName& name, bool& global)
{
    std::size_t const colon = text.find(':');
    if (colon == std::string::npos)
    {
        layerPart.Clear();
        name.Parse(text);
        global = allowGlobal && allowDefaultGlobal;
    }
    else if (colon == 0)
    {
        layerPart.Clear();
        name.Parse(text.substr(1));
        global = true;
    }
    else
    {
        layerPart.Parse(text.substr(0, colon));
        name.Parse(text.substr(colon + 1));
        global = false;
    }
}

} // namespace quorl::targets
