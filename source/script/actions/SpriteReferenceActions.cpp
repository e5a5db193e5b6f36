/*
 * Changes what a sprite refers to: its name, action set, shown sprite or click sound. Attribute
 * texts are stored at construction and resolved when the action runs, so one action can hit
 * different sprites on different runs. Most changes go to the sprite found; the default click is a
 * static of Button, shared by all buttons.
 */
#include "script/actions/SpriteReferenceActions.h"

#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/sprites/Button.h"
#include "scene/sprites/Marker.h"
#include "script/ActionSet.h"

#include <string>

namespace quorl::actions
{

// --- set_name -----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetName, "set_name")

SetName::SetName(XmlNode const* node)
    : m_current(AttributeText(node, "current")), m_new(AttributeText(node, "new"))
{
}

int SetName::Execute(Layer* layer, Sprite* sprite, void**)
{
    // GetTarget fills this with the layer that holds the sprite. Renaming through that layer keeps
    // its name map in step, which SetName on the sprite alone would not do.
    Layer* found = nullptr;
    Sprite* const target = m_current.GetTarget(layer, sprite, &found);
    if (!target)
        return kNext;
    std::string name;
    m_new.GetVarName(layer, sprite, name);
    if (found)
        found->RenameSprite(target, name);
    else
        target->SetName(name); // an acting sprite without a layer has no name map to enter
    return kNext;
}

void SetName::Terminate(Layer*, Sprite*, void**) {}

// --- set_action_set -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetActionSet, "set_action_set")

SetActionSet::SetActionSet(XmlNode const* node)
    : SpriteTargetAction(node, "sprite"), m_actionSet(AttributeText(node, "action_set"), false)
{
}

void SetActionSet::Apply(Sprite* target, Layer* layer, Sprite* sprite)
{
    // Starts out null, so an empty name and a failed lookup both end in the same call, which
    // clears the sprite's set.
    SharedPtr<ActionSet> set;
    if (!m_actionSet.IsEmpty())
        set = m_actionSet.GetTarget(layer, sprite, nullptr);
    target->SetActionSet(set);
}

// --- set_sprite ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetSprite, "set_sprite")

SetSprite::SetSprite(XmlNode const* node)
    : SpriteTargetAction(node, "marker", sprites::Marker::s_classID),
      m_sprite(AttributeText(node, "sprite"))
{
}

void SetSprite::Apply(Sprite* target, Layer* layer, Sprite* sprite)
{
    // The cast below is valid only for a marker, so the exact type is checked first; another type
    // is left unchanged.
    if (target->GetType() != sprites::Marker::s_classID)
        return;
    // An empty name must not reach GetTarget, which would take it for the acting sprite and show
    // that instead of nothing.
    Sprite* const shown = m_sprite.IsEmpty() ? nullptr : m_sprite.GetTarget(layer, sprite, nullptr);
    static_cast<sprites::Marker*>(target)->SetSprite(shown);
}

// --- set_button_click, set_default_click --------------------------------------------------

QUORL_ACTION_DEFINITION(SetButtonClick, "set_button_click")

SetButtonClick::SetButtonClick(XmlNode const* node)
    : SpriteTargetAction(node, "button", sprites::Button::s_classID),
      m_wave(AttributeText(node, "wave")), m_hasWave(node->GetAttribute("wave") != nullptr)
{
}

void SetButtonClick::Apply(Sprite* target, Layer* layer, Sprite* sprite)
{
    if (target->GetType() != sprites::Button::s_classID)
        return;
    auto* const button = static_cast<sprites::Button*>(target);
    // Whether the attribute was written decides, not its text: wave="" goes on below and silences
    // the button, while no `wave` at all brings the default click back.
    if (!m_hasWave)
    {
        button->UseDefaultClick();
        return;
    }
    std::string wave;
    m_wave.GetVarName(layer, sprite, wave);
    button->SetOwnClickSound(wave);
}

QUORL_ACTION_DEFINITION(SetDefaultClick, "set_default_click")

SetDefaultClick::SetDefaultClick(XmlNode const* node) : m_wave(AttributeText(node, "wave")) {}

int SetDefaultClick::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The text is written straight into the shared static, so the change outlasts this run and
    // holds until the next write.
    m_wave.GetVarName(layer, sprite, sprites::Button::s_defaultClick);
    return kNext;
}

void SetDefaultClick::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
