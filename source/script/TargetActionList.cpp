/*
 * Ties the shared name parsing and layer search to action lists. Parse fills the layer part, the
 * list name and the global flag, and both GetTarget forms pass them with kListLookups to
 * FindEntry, which picks the search order.
 */
#include "script/TargetActionList.h"

#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/TargetLookup.h"

namespace quorl
{

namespace
{

// The game data's lists answer last, through the layer stack's own lookups.
targets::EntryLookups<ActionList> const kListLookups = {
    &Layer::FindActionList, &Layer::FindResourceActionList, &Layer::GetActionList};

} // namespace

TargetActionList::TargetActionList(std::string const& text, bool allowGlobal)
{
    Parse(text, allowGlobal);
}

void TargetActionList::Parse(std::string const& text, bool allowGlobal)
{
    // "menu:open" gives the layer part "menu" and the name "open", not global; ":open" gives an
    // empty layer part and sets the flag.
    targets::ParseEntryName(text, allowGlobal, s_allowDefaultGlobal, m_layer, m_name, m_global);
}

SharedPtr<ActionList> TargetActionList::GetTarget(Layer* layer, Sprite* sprite,
                                                  Layer** outLayer) const
{
    static std::string const s_noSprite;
    return GetTarget(layer, sprite ? sprite->GetName() : s_noSprite, outLayer);
}

SharedPtr<ActionList> TargetActionList::GetTarget(Layer* layer, std::string const& spriteName,
                                                  Layer** outLayer) const
{
    return targets::FindEntry(kListLookups, m_layer, m_name, m_global, layer, spriteName,
                              outLayer);
}

} // namespace quorl
