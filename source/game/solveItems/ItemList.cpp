/*
 * Feeds the active item-list section while being built and afterwards only asks that section how
 * far it is. The items live in the section; the one thing kept here is whether this item reports
 * the section's totals.
 */
#include "game/solveItems/ItemList.h"

#include "core/XmlNode.h"
#include "game/Screen.h"
#include "game/profileSections/ItemList.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"

#include <string>

namespace quorl::solveItems
{

unsigned ItemList::s_classID = 0;

SolveItem* ItemList::MakeItemList(XmlNode const* element, Screen* screen)
{
    return new ItemList(element, screen);
}

ItemList::ItemList(XmlNode const* element, Screen* screen)
{
    using Section = profileSections::ItemList;
    Section* const section = Section::GetActive();
    // Read before the AddItem calls below fill the list. Of two such items made in turn on an
    // empty section, the second finds entries and does not count, so the totals are not added
    // twice.
    m_counts = !section || section->GetNumItems() == 0;

    bool key = false;
    bool alt = false;
    element->GetBoolAttribute("key", key, false);
    element->GetBoolAttribute("alt_color", alt, false);
    SharedPtr<ActionSet> const clickSet =
        TargetActionSet(XmlNode::GetText(element, "action_set"), false)
            .GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);
    SharedPtr<ActionList> const found =
        TargetActionList(XmlNode::GetText(element, "found"), true)
            .GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);
    if (!section)
        return;
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        std::string const sprite = XmlNode::GetText(child, "sprite");
        if (sprite.empty())
            continue;
        std::string const name = XmlNode::GetText(child, "name");
        // The element's own values serve as defaults that a single child can override.
        bool childKey = key;
        bool childAlt = alt;
        child->GetBoolAttribute("key", childKey, key);
        child->GetBoolAttribute("alt_color", childAlt, alt);
        section->AddItem(sprite, clickSet, found, name.c_str(), childKey, childAlt);
    }
}

ItemList::~ItemList() = default;

bool ItemList::IsSolved(Screen*, unsigned& counted, unsigned& solved)
{
    profileSections::ItemList* const section = profileSections::ItemList::GetActive();
    if (!section)
        return true;
    if (m_counts)
    {
        unsigned count = 0;
        // The found number is returned and the total comes through `count`: with 3 of 5 found,
        // solved rises by 3 and counted by 5.
        solved += section->GetNumFound(count);
        counted += count;
    }
    return section->AllFound(true);
}

} // namespace quorl::solveItems
