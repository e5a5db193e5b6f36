/*
 * Answers yes-or-no questions about sprites and layers for the conditional base. Names are
 * resolved anew at each evaluation, and kUnresolved keeps a missing target apart from a plain no.
 */
#include "script/actions/SpriteConditionals.h"

#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/actions/SpriteTargetAction.h"

namespace quorl::actions
{

QUORL_ACTION_DEFINITION(IfVisible, "if_visible")

IfVisible::IfVisible(XmlNode const* node)
    : EvaluatedConditional(node), m_layer(AttributeText(node, "layer")),
      m_sprite(AttributeText(node, "sprite"))
{
}

EvaluatedConditional::Answer IfVisible::Evaluate(Layer* layer, Sprite* sprite)
{
    // The text is tested, not the resolved layer: an empty name would stand for the current layer,
    // and `sprite` would never be reached.
    if (!m_layer.IsEmpty())
    {
        Layer* const target = m_layer.GetTarget(layer, sprite);
        if (!target)
            return kUnresolved;
        return target->IsVisible() ? kTrue : kFalse;
    }
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!target)
        return kUnresolved;
    return target->IsVisible() ? kTrue : kFalse;
}

QUORL_ACTION_DEFINITION(IfSpriteExists, "if_sprite_exists")

IfSpriteExists::IfSpriteExists(XmlNode const* node)
    : EvaluatedConditional(node), m_sprite(AttributeText(node, "sprite"))
{
}

EvaluatedConditional::Answer IfSpriteExists::Evaluate(Layer* layer, Sprite* sprite)
{
    // A missing sprite is itself the answer here, so kUnresolved is not used.
    return m_sprite.GetTarget(layer, sprite, nullptr) ? kTrue : kFalse;
}

QUORL_ACTION_DEFINITION(IfMouseOver, "if_mouse_over")

IfMouseOver::IfMouseOver(XmlNode const* node)
    : EvaluatedConditional(node), m_sprite(AttributeText(node, "sprite"))
{
}

EvaluatedConditional::Answer IfMouseOver::Evaluate(Layer* layer, Sprite* sprite)
{
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    // Without this check a missing target would equal a null s_overSprite and answer kTrue.
    if (!target)
        return kUnresolved;
    return target == Layer::s_overSprite.Get() ? kTrue : kFalse;
}

} // namespace quorl::actions
