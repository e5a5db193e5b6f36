/*
 * Finds the sprite named by one attribute afresh at each run and hands it to the subclass's Apply;
 * when the lookup gives none, the change is skipped and the list still moves on.
 */
#include "script/actions/SpriteTargetAction.h"

#include "core/XmlNode.h"

#include <string>

namespace quorl::actions
{

std::string AttributeText(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

SpriteTargetAction::SpriteTargetAction(XmlNode const* node, char const* attribute, unsigned classId)
    : m_sprite(AttributeText(node, attribute), classId)
{
}

int SpriteTargetAction::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Typed with a class id, any sprite without one.
    if (Sprite* const target = m_sprite.GetTypedTarget(layer, sprite, nullptr))
        Apply(target, layer, sprite);
    return kNext;
}

void SpriteTargetAction::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
