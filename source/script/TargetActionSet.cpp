/*
 * Finds an action set either through a sprite or by a layer search, the form being fixed by Parse.
 * Filling one form clears the other, so GetTarget only has to ask whether the sprite part is empty
 * before choosing between that sprite's own set and the FindEntry search shared with action lists.
 */
#include "script/TargetActionSet.h"

#include "scene/Sprite.h"
#include "script/ActionSet.h"
#include "script/TargetLookup.h"

namespace quorl
{

namespace
{

// The game data's sets answer last, through the layer stack's own lookups.
targets::EntryLookups<ActionSet> const kSetLookups = {
    &Layer::FindActionSet, &Layer::FindResourceActionSet, &Layer::GetActionSet};

SharedPtr<ActionSet> OwnSet(Sprite const* sprite)
{
    return sprite ? sprite->GetActionSet().StrongCopy() : SharedPtr<ActionSet>();
}

} // namespace

TargetActionSet::TargetActionSet(std::string const& text, bool allowGlobal)
{
    Parse(text, allowGlobal);
}

void TargetActionSet::Parse(std::string const& text, bool allowGlobal)
{
    if (!text.empty() && text[0] == '*')
    {
        // A lone '*' leaves all parts empty, so GetTarget then searches for the empty name.
        m_sprite.Parse(text.substr(1));
        m_layer.Clear();
        m_name.Clear();
        m_global = false;
        return;
    }
    m_sprite.Clear();
    targets::ParseEntryName(text, allowGlobal, s_allowDefaultGlobal, m_layer, m_name, m_global);
}

SharedPtr<ActionSet> TargetActionSet::GetTarget(Layer* layer, Sprite* sprite,
                                                Layer** outLayer) const
{
    if (!m_sprite.IsEmpty())
        return OwnSet(m_sprite.GetTarget(layer, sprite, nullptr));
    static std::string const s_noSprite;
    return targets::FindEntry(kSetLookups, m_layer, m_name, m_global, layer,
                              sprite ? sprite->GetName() : s_noSprite, outLayer);
}

SharedPtr<ActionSet> TargetActionSet::GetTarget(Layer* layer, std::string const& spriteName,
                                                Layer** outLayer) const
{
    // Only the name is known here, so "*(sprite)" looks the acting sprite up in the current layer,
    // and bound sprites are not followed.
    if (!m_sprite.IsEmpty())
        return OwnSet(m_sprite.GetTarget(layer, spriteName, nullptr));
    return targets::FindEntry(kSetLookups, m_layer, m_name, m_global, layer, spriteName,
                              outLayer);
}

} // namespace quorl
