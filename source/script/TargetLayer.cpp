/*
 * Resolves a layer name: the current layer is handed back as it is, other names are looked up
 * through Layer::GetLayer.
 */
#include "script/TargetLayer.h"

#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace quorl
{

TargetLayer::TargetLayer(std::string const& text)
{
    Parse(text);
}

void TargetLayer::Parse(std::string const& text)
{
    m_name.Parse(text);
}

void TargetLayer::Clear()
{
    m_name.Clear();
}

Layer* TargetLayer::GetTarget(Layer* layer, Sprite* sprite) const
{
    static std::string const s_noSprite;
    return GetTarget(layer, sprite ? sprite->GetName() : s_noSprite);
}

Layer* TargetLayer::GetTarget(Layer* layer, std::string const& spriteName) const
{
    // The pointer itself is returned, so the result does not depend on the order in which GetLayer
    // searches.
    if (m_name.IsEmpty() || m_name.IsLayerToken())
        return layer;
    if (m_name.IsSpriteToken())
        return spriteName.empty() ? nullptr : Layer::GetLayer(spriteName);
    std::string name;
    m_name.GetVarName(layer, spriteName, name);
    return Layer::GetLayer(name);
}

} // namespace quorl
