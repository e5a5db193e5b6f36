// The conditionals on a sprite's state (branches as script/actions/Conditional.h says):
//   if_visible        `layer`, `sprite`: with a `layer` text that is not empty the layer's
//                     visible flag, else the sprite's; no branch when the one tested does not
//                     resolve (a layer that names nothing runs no branch, whatever `sprite`);
//   if_sprite_exists  `sprite`: whether the name resolves (the false branch when not);
//   if_mouse_over     `sprite`: whether it is the sprite under the mouse (Layer::s_overSprite);
//                     no branch when it does not resolve.
// Main thread only.
#pragma once

#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class IfVisible : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfVisible);
    explicit IfVisible(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    TargetLayer m_layer;
    TargetSprite m_sprite;
};

class IfSpriteExists : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfSpriteExists);
    explicit IfSpriteExists(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    TargetSprite m_sprite;
};

class IfMouseOver : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfMouseOver);
    explicit IfMouseOver(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    TargetSprite m_sprite;
};

} // namespace quorl::actions
