// Small readers that the action classes share: an attribute's text as written, and a name
// resolved against a visit's layer and acting sprite. Main thread only.
#pragma once

#include "core/XmlNode.h"
#include "script/ActionVarName.h"

#include <string>

namespace quorl::actions
{

// The attribute as written; the empty text when absent.
inline std::string AttributeText(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

// The name resolved against the layer (may be null) and the acting sprite (may be null).
inline std::string ResolvedName(ActionVarName const& name, Layer* layer, Sprite* sprite)
{
    std::string resolved;
    name.GetVarName(layer, sprite, resolved);
    return resolved;
}

} // namespace quorl::actions
