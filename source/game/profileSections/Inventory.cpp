/*
 * Keeps item counts in one vector and announces changes through an event. The mutators share one
 * path: Find gives an index, the entry there is changed, then DispatchUpdate runs, so listeners
 * see the finished state. Load fills the vector without dispatching.
 */
#include "game/profileSections/Inventory.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/XmlNode.h"
#include "core/XmlWriter.h"

#include <algorithm>

namespace quorl::profileSections
{

unsigned Inventory::s_sectionId = Profile::kNoSection;

ProfileSection* Inventory::MakeInventory()
{
    return new Inventory();
}

void Inventory::Shutdown() {}

Inventory* Inventory::GetActive()
{
    return static_cast<Inventory*>(Profile::GetActiveSection(s_sectionId));
}

void Inventory::Load(XmlNode const* element)
{
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        ItemData item;
        if (!GetText(child, "name", item.type))
            continue;
        child->GetAttribute("count", item.count, 0u);
        m_items.push_back(item);
    }
}

void Inventory::Save(XmlWriter& writer) const
{
    for (ItemData const& item : m_items)
    {
        writer.StartElement("item");
        writer.AddAttribute("name", item.type);
        writer.AddAttribute("count", item.count);
        writer.EndElement("item");
    }
}

std::size_t Inventory::Find(std::string const& type) const
{
    // The search stops at the first match, so a later entry of an equal type stays hidden behind
    // it. A miss gives m_items.size(), which callers must test for before indexing.
    auto const it = std::find_if(m_items.begin(), m_items.end(),
                                 [&type](ItemData const& item) { return item.type == type; });
    return std::size_t(it - m_items.begin());
}

void Inventory::DispatchUpdate()
{
    Event<EventUpdateInventoryArgListType, SafeDispatcher>::Dispatch(
        EventUpdateInventoryArgListType());
}

void Inventory::AddItem(std::string const& type)
{
    std::size_t const index = Find(type);
    if (index < m_items.size())
    {
        // Without this test the count would wrap from 4294967295 to 0.
        if (m_items[index].count != 4294967295u)
            ++m_items[index].count;
    }
    else
    {
        m_items.push_back(ItemData{type, 1});
    }
    DispatchUpdate();
}

void Inventory::RemoveItem(std::string const& type, bool erase)
{
    std::size_t const index = Find(type);
    if (index == m_items.size())
        return;
    unsigned& count = m_items[index].count;
    if (count > 0)
        --count;
    // An entry already at 0 goes too when erase is set. With erase unset, a count of 1 becomes 0
    // and the entry keeps its place, so HasItemType stays true while GetNumItems gives 0.
    if (count == 0 && erase)
        m_items.erase(m_items.begin() + std::ptrdiff_t(index));
    DispatchUpdate();
}

void Inventory::ReplaceItem(std::string const& oldType, std::string const& newType, bool reset)
{
    std::size_t const index = Find(oldType);
    if (index == m_items.size())
        return;
    m_items[index].type = newType;
    if (reset)
        m_items[index].count = 1;
    DispatchUpdate();
}

bool Inventory::HasItemType(std::string const& type) const
{
    return Find(type) < m_items.size();
}

unsigned Inventory::GetNumItems(std::string const& type) const
{
    std::size_t const index = Find(type);
    return index < m_items.size() ? m_items[index].count : 0;
}

Inventory::ItemData* Inventory::GetItemType(unsigned index, unsigned& count)
{
    if (index >= m_items.size())
    {
        count = 0;
        return nullptr;
    }
    count = m_items[index].count;
    // Points into the vector, so adding or erasing an entry can leave it dangling.
    return &m_items[index];
}

} // namespace quorl::profileSections
