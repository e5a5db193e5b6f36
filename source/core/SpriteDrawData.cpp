/*
 * Maps the `render_mode` text to an enum value by exact, case-sensitive comparison, so "Additive"
 * gives kUntextured, while a missing node, attribute or text gives the caller's default.
 */
#include "core/SpriteDrawData.h"

#include "core/XmlNode.h"

#include <cstring>

namespace quorl
{

SpriteDrawData::RenderMode SpriteDrawData::ParseRenderMode(XmlNode const* node, RenderMode def)
{
    char const* const text = node ? node->GetAttribute("render_mode") : nullptr;
    if (!text || !*text)
        return def;
    if (std::strcmp(text, "normal") == 0)
        return kNormal;
    if (std::strcmp(text, "additive") == 0)
        return kAdditive;
    if (std::strcmp(text, "no_blend") == 0)
        return kNoBlend;
    return kUntextured;
}

} // namespace quorl
