/*
 * Finds a character through Layer::GetCharacter, with the current layer's name, the acting
 * sprite's name or the resolved text as the key.
 */
#include "script/TargetCharacter.h"

#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace quorl
{

TargetCharacter::TargetCharacter(std::string const& text)
{
    Parse(text);
}

void TargetCharacter::Parse(std::string const& text)
{
    m_name.Parse(text);
}

Character* TargetCharacter::GetTarget(Layer* layer, Sprite* sprite) const
{
    // Handled before GetVarName, which would turn a missing layer into an empty name to look up.
    if (m_name.IsEmpty() || m_name.IsLayerToken())
        return layer ? Layer::GetCharacter(layer->GetName()) : nullptr;
    if (m_name.IsSpriteToken())
        return sprite ? Layer::GetCharacter(sprite->GetName()) : nullptr;
    std::string name;
    m_name.GetVarName(layer, sprite, name);
    return Layer::GetCharacter(name);
}

} // namespace quorl
