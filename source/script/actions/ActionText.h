// Small readers shared by the action classes: an attribute's text as written, and a name
// resolved against the run's layer and sprite.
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

// The name resolved against the current layer and acting sprite (either may be null).
inline std::string ResolveName(ActionVarName const& name, Layer* layer, Sprite* sprite)
{
    std::string resolved;
    name.GetVarName(layer, sprite, resolved);
    return resolved;
}

} // namespace quorl::actions
