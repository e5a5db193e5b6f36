/*
 * Builds groups of sprites of which at most one is selected, and switches the selection while
 * running the lists tied to it. Build hands the new group to the layer, links each sprite to it
 * and may end in Select. An action list can delete the group, a sprite or a layer, so both methods
 * take LivePtr handles first and test them after a run before going on.
 */
#include "game/RadioGroup.h"

#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/TargetActionList.h"
#include "script/TargetSprite.h"

#include <string>

namespace quorl
{
namespace
{

SharedPtr<ActionList> ResolveList(Layer* layer, XmlNode const* element, char const* attribute)
{
    std::string text;
    element->GetAttribute(attribute, text);
    if (text.empty())
        return SharedPtr<ActionList>();
    return TargetActionList(text, true).GetTarget(layer, static_cast<Sprite*>(nullptr), nullptr);
}

} // namespace

RadioGroup::RadioGroup(Layer* layer, XmlNode const* element)
    : m_activate(ResolveList(layer, element, "activate")),
      m_deactivate(ResolveList(layer, element, "deactivate"))
{
}

RadioGroup::~RadioGroup()
{
    m_lifeline.End();
    for (LivePtr<Sprite> const& member : m_members)
        if (Sprite* const sprite = member.Get())
            if (sprite->GetRadioGroup() == this)
                sprite->SetRadioGroup(nullptr);
}

void RadioGroup::Build(Layer& layer, XmlNode const* element)
{
    SharedPtr<ActionList> const setup = ResolveList(&layer, element, "setup");
    bool layerGroup = false;
    bool selectFirst = false;
    element->GetBoolAttribute("layer_group", layerGroup, false);
    element->GetBoolAttribute("select_first", selectFirst, false);

    RadioGroup* const group = new RadioGroup(&layer, element);
    layer.AddRadioGroup(group);
    // The layer owns the group from here on and a setup list may delete it, so after each run the
    // raw pointer is used only if this handle is still live.
    LivePtr<RadioGroup> const live(group);
    LivePtr<Layer> const screen(&layer);
    LivePtr<Layer> groupLayer;

    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        std::string name;
        child->GetAttribute("name", name);
        Layer* found = nullptr;
        Sprite* const sprite = TargetSprite(name).GetTarget(screen.Get(), nullptr, &found);
        if (!sprite)
            continue;
        if (!groupLayer.Raw())
            groupLayer = LivePtr<Layer>(found);
        // Counts only the members added so far: with three children of which the second is
        // unresolved, the sprites get the names for positions 0 and 1.
        if (layerGroup && found)
            found->RenameSprite(sprite, Layer::GetLayerName(unsigned(group->m_members.size())));
        sprite->SetRadioGroup(group);
        group->m_members.emplace_back(sprite);
        if (setup)
        {
            ActionList::Execute(setup, found, sprite);
            if (!live)
                return;
        }
    }
    // A first member that has died gives null; Select refuses it and no other member is tried.
    if (selectFirst && !group->m_members.empty())
        group->Select(groupLayer.Get(), group->m_members.front().Get());
}

// A dead member's handle gives null, so a null sprite would match it; Select rules out null before
// asking.
bool RadioGroup::IsMember(Sprite* sprite) const
{
    for (LivePtr<Sprite> const& member : m_members)
        if (member.Get() == sprite)
            return true;
    return false;
}

bool RadioGroup::Select(Layer* layer, Sprite* sprite)
{
    if (!sprite || !IsMember(sprite))
        return false;
    if (m_selected.Get() == sprite)
        return true;
    LivePtr<RadioGroup> const live(this);
    LivePtr<Layer> const runLayer(layer);
    LivePtr<Sprite> const chosen(sprite);
    if (Sprite* const old = m_selected.Get())
    {
        LivePtr<Sprite> const previous(old);
        if (m_deactivate)
        {
            ActionList::Execute(m_deactivate, layer, old);
            if (!live)
                return true;
        }
        if (previous)
            previous->SetSelected(false);
    }
    // Cleared before the new sprite is tested: if the deactivate list deleted that sprite, the
    // group is left with no selection and the call still answers true.
    m_selected.Reset();
    if (!chosen)
        return true;
    m_selected = chosen;
    chosen->SetSelected(true);
    if (m_activate)
        ActionList::Execute(m_activate, runLayer.Get(), chosen.Get());
    return true;
}

} // namespace quorl
