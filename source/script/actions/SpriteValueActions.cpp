/*
 * Reads its values from the XML node in the constructors and writes them to sprites when the list
 * runs. The actions with a set go through SpriteOrSetAction and hand a setter or lambda, with both
 * targets, to a shared helper that picks the receivers. The others derive from SpriteTargetAction
 * and only see a resolved sprite in Apply. The parsed values do not change between runs, so
 * repeating an action writes the same value again, except for a relative angle, which adds up.
 */
#include "script/actions/SpriteValueActions.h"

#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/SpriteOrSet.h"

#include <cmath>
#include <cstdint>

namespace quorl::actions
{

namespace
{

// A float attribute whose value is not finite takes the default.
float FiniteFloat(XmlNode const* node, char const* name, float def)
{
    float value = def;
    node->GetAttribute(name, value, def);
    // The default passed above does not cover a text that parses to infinity or NaN, so the result
    // is tested as well before it can reach a sprite.
    return std::isfinite(value) ? value : def;
}

} // namespace

SpriteOrSetAction::SpriteOrSetAction(XmlNode const* node, char const* setAttribute)
    : m_sprite(AttributeText(node, "sprite")), m_set(AttributeText(node, setAttribute))
{
}

void SpriteOrSetAction::Terminate(Layer*, Sprite*, void**) {}

// --- set_alpha ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetAlpha, "set_alpha")

SetAlpha::SetAlpha(XmlNode const* node) : SpriteOrSetAction(node, "set")
{
    node->GetAttribute("alpha", m_alpha, 0u);
    // Larger numbers wrap instead of clamping: 300 (0x12C) becomes 44 (0x2C), and 256 becomes 0.
    m_alpha &= 0xFFu;
}

int SetAlpha::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The lambda reads the colour of the sprite it is given, so members of a set keep their own
    // red, green and blue. With alpha 128, 0xFF102030 becomes 0x80102030.
    ForSpriteOrSet(m_sprite, m_set, layer, sprite,
                   [this](Sprite* target)
                   { target->SetColor((target->GetColor() & 0x00FFFFFFu) | (m_alpha << 24)); });
    return kNext;
}

// --- set_angle ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetAngle, "set_angle")

SetAngle::SetAngle(XmlNode const* node) : SpriteOrSetAction(node, "set")
{
    // One call fills both the angle and the relative flag.
    node->GetAngleAttribute("angle", m_angle, m_relative, 0.0f, false);
    if (!std::isfinite(m_angle))
        m_angle = 0.0f; // the relative flag stays as written
}

int SetAngle::Execute(Layer* layer, Sprite* sprite, void**)
{
    ForSpriteOrSet(m_sprite, m_set, layer, sprite,
                   [this](Sprite* target)
                   {
                       if (!m_relative)
                       {
                           target->SetAngle(m_angle);
                           return;
                       }
                       // Each target turns from its own current angle, so a set keeps the
                       // differences between its members. Wrapping after the addition keeps the
                       // angle from growing as the action is run again and again.
                       target->SetAngle(target->GetAngle() + m_angle);
                       target->NormalizeAngle();
                   });
    return kNext;
}

// --- set_aspect ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetAspect, "set_aspect")

SetAspect::SetAspect(XmlNode const* node)
    : SpriteOrSetAction(node, "sprite_set"), m_aspect(FiniteFloat(node, "aspect", 1.0f))
{
}

int SetAspect::Execute(Layer* layer, Sprite* sprite, void**)
{
    Utilities::ProcessSpriteOrSet(m_sprite, m_set, &Sprite::SetAspect, layer, sprite, m_aspect);
    return kNext;
}

// --- set_color ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetColor, "set_color")

SetColor::SetColor(XmlNode const* node)
    : SpriteOrSetAction(node, "sprite_set"), m_layer(AttributeText(node, "layer")),
      m_color(Utilities::ParseColor(node, nullptr, nullptr, 0xFFFFFFFFu))
{
    // The base constructor has already read `sprite_set`, so parsing here overwrites it: with both
    // attributes present, `set` wins.
    if (node->GetAttribute("set"))
        m_set.Parse(AttributeText(node, "set"));
}

int SetColor::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Two setters are passed because the receiver, a layer or sprites, is only decided at the run.
    Utilities::ProcessLayerSpriteOrSet(m_layer, m_sprite, m_set, &Layer::SetColor,
                                       &Sprite::SetColor, layer, sprite, m_color);
    return kNext;
}

// --- set_glow, set_scale ------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetGlow, "set_glow")

SetGlow::SetGlow(XmlNode const* node)
    : SpriteTargetAction(node, "sprite"), m_color(Utilities::ParseColor(node, nullptr, nullptr, 0))
{
}

void SetGlow::Apply(Sprite* target, Layer*, Sprite*)
{
    target->SetGlowColor(m_color);
}

QUORL_ACTION_DEFINITION(SetScale, "set_scale")

SetScale::SetScale(XmlNode const* node)
    : SpriteTargetAction(node, "sprite"), m_scale(FiniteFloat(node, "scale", 1.0f))
{
}

void SetScale::Apply(Sprite* target, Layer*, Sprite*)
{
    target->SetScale(m_scale);
}

// --- set_scale_to_bounds ------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetScaleToBounds, "set_scale_to_bounds")

SetScaleToBounds::SetScaleToBounds(XmlNode const* node) : SpriteTargetAction(node, "sprite")
{
    // An absent size reads 0 and still counts as a factor: with only width 200 given and both
    // spans positive, the height's factor 0 is the smaller one and the scale becomes 0.
    node->GetAttribute("width", m_width, 0);
    node->GetAttribute("height", m_height, 0);
}

void SetScaleToBounds::Apply(Sprite* target, Layer*, Sprite*)
{
    QuorlRect<int> const& bounds = target->GetBounds();
    // In 64 bits: the span of saturated bounds does not overflow.
    std::int64_t const spanX = std::int64_t(bounds.right) - bounds.left;
    std::int64_t const spanY = std::int64_t(bounds.bottom) - bounds.top;
    bool const hasX = spanX > 0;
    bool const hasY = spanY > 0;
    // The 0 for an empty span only avoids the division by zero; the branches below never use a
    // factor whose span is not positive.
    float const sx = hasX ? float(m_width) / float(spanX) : 0.0f;
    float const sy = hasY ? float(m_height) / float(spanY) : 0.0f;
    // Bounds of 200 × 50 fitted into 100 × 100 give factors 0.5 and 2; taking 0.5 keeps the width
    // inside.
    if (hasX && hasY)
        target->SetScale(sx <= sy ? sx : sy);
    else if (hasX)
        target->SetScale(sx);
    else if (hasY)
        target->SetScale(sy);
}

} // namespace quorl::actions
