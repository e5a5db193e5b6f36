// The inventory section: the held item types in order of first acquisition, which is the
// inventory display's order. Every change dispatches EventUpdateInventoryArgListType at
// once; removing or replacing a type that is not held changes nothing and dispatches
// nothing. Counts saturate at 4294967295. Written as one `item` child per entry with `name`
// and `count`; read by appending an entry per child that has a `name`, equal types not
// merged.
#pragma once

#include "game/Profile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorl::profileSections
{

class Inventory : public ProfileSection
{
public:
    struct ItemData
    {
        std::string type;
        unsigned count = 0; // an entry may hold 0
    };

    static unsigned s_sectionId;

    static ProfileSection* MakeInventory();
    static void Shutdown();
    // The section of the active profile (Profile::GetActiveSection); null without profiles.
    static Inventory* GetActive();

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    // One more of the first entry of that type, or a new entry {type, 1} at the end.
    void AddItem(std::string const& type);
    // One fewer (never below 0) of the first entry of that type; the entry goes when its
    // count is then 0 and `erase` is set.
    void RemoveItem(std::string const& type, bool erase);
    // The first entry of the old type takes the new type in place (never merged); count 1
    // when `reset`.
    void ReplaceItem(std::string const& oldType, std::string const& newType, bool reset);
    bool HasItemType(std::string const& type) const;
    // The first entry's count, 0 when there is none.
    unsigned GetNumItems(std::string const& type) const;
    // The entry at that position and its count; null and count 0 past the end.
    ItemData* GetItemType(unsigned index, unsigned& count);
    unsigned GetNumEntries() const { return unsigned(m_items.size()); }

private:
    // The index of the first entry of that type, or the number of entries.
    std::size_t Find(std::string const& type) const;
    static void DispatchUpdate();

    std::vector<ItemData> m_items;
};

} // namespace quorl::profileSections
