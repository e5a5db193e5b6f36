/*
 * Splits a script's set name at its first colon and, at each lookup, picks a layer and asks it for
 * the set of the resolved name.
 */
#include "script/TargetSpriteSet.h"

#include "scene/Layer.h"

namespace quorl
{

TargetSpriteSet::TargetSpriteSet(std::string const& text)
{
    Parse(text);
}

void TargetSpriteSet::Parse(std::string const& text)
{
    // "hud:a:b" gives layer part "hud" and set name "a:b"; ":a" leaves the layer part empty.
    std::size_t const colon = text.find(':');
    if (colon == std::string::npos)
    {
        m_layer.Clear();
        m_name.Parse(text);
        return;
    }
    m_layer.Parse(text.substr(0, colon));
    m_name.Parse(text.substr(colon + 1));
}

SpriteSet* TargetSpriteSet::GetTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const
{
    ActionVarName const& layerName = m_layer.GetName();
    // An empty layer part or the layer token skips the lookup and takes the caller's layer, null
    // included.
    Layer* const target = layerName.IsEmpty() || layerName.IsLayerToken()
                              ? layer
                              : m_layer.GetTarget(layer, sprite);
    if (outLayer)
        *outLayer = target;
    if (!target)
        return nullptr;
    // "(layer)" resolves to the current layer's name, which asks for the set named so.
    std::string name;
    m_name.GetVarName(layer, sprite, name);
    return target->GetSpriteSet(name);
}

} // namespace quorl
