// The actions that give a sprite a name, an action set, a sprite to show or a click sound:
//   set_name           `current` (sprite name), `new` (name with tokens, required): the
//                      sprite is renamed in the layer it was found in (see Layer::RenameSprite:
//                      only the layer's own sprites enter its name map);
//   set_action_set     `sprite`, `action_set` (no global lookup of plain names; "*sprite"
//                      takes that sprite's own set): the sprite's set becomes the one found,
//                      shared; an empty name or one that finds nothing clears it;
//   set_sprite         `marker` (typed: a marker), `sprite`: the marker shows a copy of the
//                      sprite, or nothing when `sprite` is empty (which here is not the acting
//                      sprite) or names nothing;
//   set_button_click   `button` (typed: a button, or a marker showing one), `wave`: present,
//                      the resolved text becomes the button's own click (empty: silent);
//                      absent, the button plays the default click again;
//   set_default_click  `wave` (empty): the click of every button without its own.
// Names resolve at every run against the run's layer and acting sprite; a target that does
// not resolve does nothing. Result 0, no run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetActionSet.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/SpriteTargetAction.h"

namespace quorl::actions
{

class SetName : public Action
{
public:
    QUORL_ACTION_STATICS(SetName);
    explicit SetName(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_current;
    ActionVarName m_new;
};

class SetActionSet : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetActionSet);
    explicit SetActionSet(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    TargetActionSet m_actionSet;
};

class SetSprite : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetSprite);
    explicit SetSprite(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    TargetSprite m_sprite;
};

class SetButtonClick : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetButtonClick);
    explicit SetButtonClick(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    ActionVarName m_wave;
    bool m_hasWave = false;
};

class SetDefaultClick : public Action
{
public:
    QUORL_ACTION_STATICS(SetDefaultClick);
    explicit SetDefaultClick(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_wave;
};

} // namespace quorl::actions
