// The actions that hang attached objects on a sprite or take them off (scene/AttachedObject.h):
//   attach_sprite           `sprite` (required), `attach_to`, `name`: the host gets a copy of
//                           the sprite on its own clock, ticked, drawn at its centre and
//                           deleted with it; every run attaches one more;
//   bind_sprite             `sprite` (required), `bind_to`, `name`: the host gets a named
//                           reference to the sprite, which it neither owns nor draws;
//   detach_object           `sprite`, `name` (required): the first object of that name of any
//                           kind leaves the sprite (a copy is deleted, a binding freed);
//   attach_in_layer_filter  `attach_to`: the shared in-layer filter joins the sprite's objects.
// An empty sprite or host name is the acting sprite; an empty resolved `name` of the first two
// is the copied or bound sprite's own name. Names resolve at every run; a sprite or host that
// does not resolve does nothing. Result 0, no run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/SpriteTargetAction.h"

namespace quorl::actions
{

// attach_sprite and bind_sprite: the sprite, the host from `hostAttribute` and the name.
class SpriteToHostAction : public Action
{
public:
    SpriteToHostAction(XmlNode const* node, char const* hostAttribute);
    int Execute(Layer* layer, Sprite* sprite, void** data) final;
    void Terminate(Layer* layer, Sprite* sprite, void** data) final;

protected:
    virtual void Apply(Sprite* host, Sprite* other, std::string const& name) = 0;

private:
    TargetSprite m_sprite;
    TargetSprite m_host;
    ActionVarName m_name;
};

class AttachSprite : public SpriteToHostAction
{
public:
    QUORL_ACTION_STATICS(AttachSprite);
    explicit AttachSprite(XmlNode const* node) : SpriteToHostAction(node, "attach_to") {}

private:
    void Apply(Sprite* host, Sprite* other, std::string const& name) override;
};

class BindSprite : public SpriteToHostAction
{
public:
    QUORL_ACTION_STATICS(BindSprite);
    explicit BindSprite(XmlNode const* node) : SpriteToHostAction(node, "bind_to") {}

private:
    void Apply(Sprite* host, Sprite* other, std::string const& name) override;
};

class DetachObject : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(DetachObject);
    explicit DetachObject(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    ActionVarName m_name;
};

class AttachInLayerFilter : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(AttachInLayerFilter);
    explicit AttachInLayerFilter(XmlNode const* node) : SpriteTargetAction(node, "attach_to") {}

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
};

} // namespace quorl::actions
