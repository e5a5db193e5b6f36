// The actions that set a value of a sprite, or of every member of a sprite set, at once:
//   set_alpha            `sprite`, `set`, `alpha` (unsigned, 0): the low 8 bits become the
//                        colour's alpha byte, the other channels kept;
//   set_angle            `sprite`, `set`, `angle` (degrees, 0): absolute stored as it is, in
//                        radians; relative (a leading sign) added, then wrapped into [0, 2π);
//   set_aspect           `sprite`, `sprite_set` (not `set`), `aspect` (float, 1);
//   set_color            `layer`, `sprite`, `sprite_set` (replaced by `set` when that is
//                        present), the colour attributes (0xFFFFFFFF): a `layer` text that is
//                        not empty colours that layer's colour modifier instead;
//   set_glow             `sprite`, the colour attributes (0): the glow colour;
//   set_scale            `sprite`, `scale` (float, 1);
//   set_scale_to_bounds  `sprite`, `width`, `height` (integers, 0): the scale that fits the
//                        bounds into width × height, the smaller factor (width's on a tie);
//                        a factor counts only from a positive span of the bounds, and with
//                        neither the scale stays.
// A set target that is not empty changes only the set (see script/SpriteOrSet.h). Numbers and
// colours are read once, when the list is parsed (colour names without a layer or sprite); an
// angle, aspect or scale that reads as infinite or NaN takes its default. Result 0, no run
// state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/SpriteTargetAction.h"

namespace quorl::actions
{

// The sprite-or-set actions: the sprite from `sprite`, the set from the attribute given.
class SpriteOrSetAction : public Action
{
public:
    SpriteOrSetAction(XmlNode const* node, char const* setAttribute);
    void Terminate(Layer* layer, Sprite* sprite, void** data) final;

protected:
    TargetSprite m_sprite;
    TargetSpriteSet m_set;
};

class SetAlpha : public SpriteOrSetAction
{
public:
    QUORL_ACTION_STATICS(SetAlpha);
    explicit SetAlpha(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_alpha = 0;
};

class SetAngle : public SpriteOrSetAction
{
public:
    QUORL_ACTION_STATICS(SetAngle);
    explicit SetAngle(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;

private:
    float m_angle = 0.0f;
    bool m_relative = false;
};

class SetAspect : public SpriteOrSetAction
{
public:
    QUORL_ACTION_STATICS(SetAspect);
    explicit SetAspect(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;

private:
    float m_aspect = 1.0f;
};

class SetColor : public SpriteOrSetAction
{
public:
    QUORL_ACTION_STATICS(SetColor);
    explicit SetColor(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    unsigned m_color = 0xFFFFFFFF;
};

class SetGlow : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetGlow);
    explicit SetGlow(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    unsigned m_color = 0;
};

class SetScale : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetScale);
    explicit SetScale(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    float m_scale = 1.0f;
};

class SetScaleToBounds : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetScaleToBounds);
    explicit SetScaleToBounds(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    int m_width = 0;
    int m_height = 0;
};

} // namespace quorl::actions
