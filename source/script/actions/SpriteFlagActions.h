// The actions that set a flag of one sprite, or of every member of a sprite set, at once:
//   show, hide                      the visible flag, nothing else;
//   enable, disable                 the enabled flag, and only when it changes the sprite's
//                                   UpdateMouseState (a button then shows its new image);
//   select                          the sprite becomes the choice of its radio group;
//   set_solid_glow, set_outer_glow  set and clear the solid-glow flag (the outer glow lies
//                                   outside the sprite's shape only);
//   show_set, hide_set, enable_set, disable_set
//                                   the same for every live member of the set named by the
//                                   required `set` (an empty or unresolved name: nothing).
// The single forms take `sprite` (empty: the acting sprite). Result 0, no run state. Main
// thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetSpriteSet.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/SpriteTargetAction.h"

namespace quorl::actions
{

// The enabled flag set to `enabled`; UpdateMouseState only when it changed.
void SetEnabledFlag(Sprite* sprite, bool enabled);

class Show : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(Show);
    explicit Show(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

class Hide : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(Hide);
    explicit Hide(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

class Enable : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(Enable);
    explicit Enable(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

class Disable : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(Disable);
    explicit Disable(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

class Select : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(Select);
    explicit Select(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

class SetSolidGlow : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetSolidGlow);
    explicit SetSolidGlow(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

class SetOuterGlow : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetOuterGlow);
    explicit SetOuterGlow(XmlNode const* node) : SpriteTargetAction(node, "sprite") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

// The set forms: the set from `set`, each live member changed by Apply.
class SpriteSetFlagAction : public Action
{
public:
    explicit SpriteSetFlagAction(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) final;
    void Terminate(Layer* layer, Sprite* sprite, void** data) final;

protected:
    virtual void Apply(Sprite* member) = 0;

private:
    TargetSpriteSet m_set;
};

class ShowSet : public SpriteSetFlagAction
{
public:
    QUORL_ACTION_STATICS(ShowSet);
    using SpriteSetFlagAction::SpriteSetFlagAction;

private:
    void Apply(Sprite* member) override;
};

class HideSet : public SpriteSetFlagAction
{
public:
    QUORL_ACTION_STATICS(HideSet);
    using SpriteSetFlagAction::SpriteSetFlagAction;

private:
    void Apply(Sprite* member) override;
};

class EnableSet : public SpriteSetFlagAction
{
public:
    QUORL_ACTION_STATICS(EnableSet);
    using SpriteSetFlagAction::SpriteSetFlagAction;

private:
    void Apply(Sprite* member) override;
};

class DisableSet : public SpriteSetFlagAction
{
public:
    QUORL_ACTION_STATICS(DisableSet);
    using SpriteSetFlagAction::SpriteSetFlagAction;

private:
    void Apply(Sprite* member) override;
};

} // namespace quorl::actions
