/*
 * Attaches, binds and detaches objects on sprites for scripts. SpriteToHostAction::Execute
 * resolves the sprite, the host and the name, then passes them to the subclass's Apply, which
 * makes the one call that differs. The other two actions get their target from SpriteTargetAction
 * and supply only Apply.
 */
#include "script/actions/AttachmentActions.h"

#include "scene/Sprite.h"
#include "scene/filters/InLayer.h"

#include <string>

namespace quorl::actions
{

SpriteToHostAction::SpriteToHostAction(XmlNode const* node, char const* hostAttribute)
    : m_sprite(AttributeText(node, "sprite")), m_host(AttributeText(node, hostAttribute)),
      m_name(AttributeText(node, "name"))
{
}

int SpriteToHostAction::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const other = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!other)
        return kNext;
    Sprite* const host = m_host.GetTarget(layer, sprite, nullptr);
    if (!host)
        return kNext;
    std::string name;
    m_name.GetVarName(layer, sprite, name);
    // The test is on the resolved name, so a token that resolves to nothing also falls back to the
    // sprite's own name.
    if (name.empty())
        name = other->GetName();
    Apply(host, other, name);
    return kNext;
}

void SpriteToHostAction::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(AttachSprite, "attach_sprite")

void AttachSprite::Apply(Sprite* host, Sprite* other, std::string const& name)
{
    host->AttachBaseSprite(other, name, false);
}

QUORL_ACTION_DEFINITION(BindSprite, "bind_sprite")

void BindSprite::Apply(Sprite* host, Sprite* other, std::string const& name)
{
    host->BindSprite(other, name, false);
}

QUORL_ACTION_DEFINITION(DetachObject, "detach_object")

DetachObject::DetachObject(XmlNode const* node)
    : SpriteTargetAction(node, "sprite"), m_name(AttributeText(node, "name"))
{
}

void DetachObject::Apply(Sprite* target, Layer* layer, Sprite* sprite)
{
    std::string name;
    // Resolved against the run's layer and acting sprite, not against the target that loses the
    // object.
    m_name.GetVarName(layer, sprite, name);
    target->DetachObject(name);
}

QUORL_ACTION_DEFINITION(AttachInLayerFilter, "attach_in_layer_filter")

void AttachInLayerFilter::Apply(Sprite* target, Layer*, Sprite*)
{
    // Passes the address of one static object, so every sprite given this filter shares it.
    target->AttachObject(&filters::InLayer::s_attachedObject);
}

} // namespace quorl::actions
