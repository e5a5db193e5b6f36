/*
 * Turns the items a solve block offers into a list to be found and tracks it through play.
 * StartSolveBlock opens a build, AddItem collects candidates, and EndSolveBlock draws from them or
 * restores the saved choice, storing the result in m_blockLists. StartActivateSolveBlock makes a
 * stored list the active one and ties its items to sprites; FinishActivateSolveBlock then runs the
 * found actions of items already found. In play, Find marks an item in both the list and the saved
 * progress, while the queries read the active list. Action lists may rebuild lists or delete the
 * section, which limits what is touched after a run.
 */
#include "game/profileSections/ItemList.h"

#include "core/RandNum.h"
#include "core/XmlNode.h"
#include "core/XmlWriter.h"
#include "game/profileSections/Flags.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/TargetSprite.h"

#include <algorithm>
#include <cstring>

namespace quorl::profileSections
{

unsigned ItemList::s_sectionId = Profile::kNoSection;

namespace
{

// Calls f on every item of the list, heads in order, each followed by its chain.
template <typename F> void ForEachItem(std::vector<ItemList::ItemData*> const* items, F&& f)
{
    if (!items)
        return;
    for (ItemList::ItemData* head : *items)
    {
        // The next pointer is read after f returns, so f must not delete the item it is given.
        for (ItemList::ItemData* item = head; item; item = item->next)
            f(*item);
    }
}

bool IsVisible(ItemList::ItemData const& item)
{
    Sprite const* const sprite = item.sprite.Get();
    return sprite && sprite->IsVisible();
}

} // namespace

std::string ItemList::ItemData::GetDisplayKey() const
{
    if (!displayKey.empty())
        return displayKey;
    if (Sprite const* const s = sprite.Get())
        return s->GetName();
    return name;
}

void ItemList::ItemListData::Clear()
{
    layer.Reset();
    // The vector belongs to the block's entry in m_blockLists, so the pointer is dropped here and
    // nothing is deleted.
    items = nullptr;
    allFoundActions.Reset();
}

ProfileSection* ItemList::MakeItemList()
{
    return new ItemList();
}

void ItemList::Shutdown() {}

ItemList* ItemList::GetActive()
{
    return static_cast<ItemList*>(Profile::GetActiveSection(s_sectionId));
}

ItemList::ItemList() : m_transitionListener(this) {}

ItemList::~ItemList()
{
    m_activeList.Clear();
    for (auto& entry : m_blockLists)
    {
        DeleteItems(entry.second.items);
        delete entry.second.items;
    }
    for (auto& entry : m_savedProgress)
        delete entry.second;
    DeleteItems(&m_otherItems);
    DeleteItems(&m_keyItems);
}

void ItemList::DeleteItems(std::vector<ItemData*>* items)
{
    if (!items)
        return;
    for (ItemData* head : *items)
    {
        while (head)
        {
            // Read before the delete, which destroys the link along with the item.
            ItemData* const next = head->next;
            delete head;
            head = next;
        }
    }
    // Empties the vector without freeing it: m_otherItems and m_keyItems are used again for the
    // next block, while the owner of a heap-made vector must delete it afterwards.
    items->clear();
}

void ItemList::DispatchUpdate()
{
    Event<EventUpdateItemListArgListType, SafeDispatcher>::Dispatch(
        EventUpdateItemListArgListType());
}

void ItemList::ClearActive()
{
    m_activeList.Clear();
    m_activeBlockName.clear();
    // Tells a running loop in FinishActivateSolveBlock that the items it collected may be gone.
    ++m_generation;
}

// --- The file ---------------------------------------------------------------------------------

void ItemList::Load(XmlNode const* element)
{
    std::string name;
    for (XmlNode const* block = element->begin(); block; block = block->GetNextSibling())
    {
        if (!GetText(block, "name", name))
            continue;
        // Stored even when no named item follows. An empty progress still counts as saved, and
        // AddItem then leaves out every item offered for that block.
        auto* progress = new std::vector<ItemSaveData>();
        std::string itemName;
        for (XmlNode const* item = block->begin(); item; item = item->GetNextSibling())
        {
            if (!GetText(item, "name", itemName))
                continue;
            ItemSaveData data;
            data.name = itemName;
            item->GetBoolAttribute("found", data.found, false);
            progress->push_back(data);
        }
        // A new key starts as a null pointer, for which the delete does nothing. When a block name
        // comes twice, the later block replaces the earlier one.
        std::vector<ItemSaveData>*& slot = m_savedProgress[name];
        delete slot;
        slot = progress;
    }
}

void ItemList::Save(XmlWriter& writer) const
{
    for (auto const& entry : m_savedProgress)
    {
        writer.StartElement("block");
        writer.AddAttribute("name", entry.first);
        for (ItemSaveData const& item : *entry.second)
        {
            writer.StartElement("item");
            writer.AddAttribute("name", item.name);
            writer.AddAttribute("found", item.found ? "1" : "0");
            writer.EndElement("item");
        }
        writer.EndElement("block");
    }
}

std::vector<ItemList::ItemSaveData> const*
ItemList::GetSavedProgress(std::string const& block) const
{
    // The vector stays owned by the section; loading or rebuilding the block can delete it, so the
    // pointer is not for keeping.
    auto const it = m_savedProgress.find(block);
    return it == m_savedProgress.end() ? nullptr : it->second;
}

// --- Building ---------------------------------------------------------------------------------

void ItemList::StartSolveBlock(std::string const& block, XmlNode const* element, Layer* layer)
{
    // Cleared before the dispatch, so listeners that ask for the active list during the update
    // find none.
    ClearActive();
    DispatchUpdate();
    // Items a block left behind (its end never came) are freed, not leaked.
    DeleteItems(&m_otherItems);
    DeleteItems(&m_keyItems);
    m_building = true;
    m_blockLayer = LivePtr<Layer>(layer);
    m_blockAllFoundActions.Reset();

    m_itemCount = 0;
    // A count that reads as 0 is looked at again as text: "all" becomes kAllItems, while a plain
    // "0" stays 0 and leaves the block without a list. EndSolveBlock later cuts kAllItems down to
    // the number of heads.
    if (element && element->GetAttribute("item_count", m_itemCount, 0u) && m_itemCount == 0)
    {
        char const* const text = element->GetAttribute("item_count");
        if (text && std::strcmp(text, "all") == 0)
            m_itemCount = kAllItems;
    }
    // The flag overrides the attribute, even a missing one or 0.
    Flags const* const flags = Flags::GetActive();
    if (flags && flags->GetFlag("CheatShowImmediate"))
        m_itemCount = kAllItems;

    auto const it = m_savedProgress.find(block);
    // Borrowed from m_savedProgress for the length of the build. When it is set, AddItem and
    // EndSolveBlock restore the earlier choice and draw nothing at random.
    m_blockSavedProgress = it == m_savedProgress.end() ? nullptr : it->second;
}

bool ItemList::IsNameInBlock(std::string const& name) const
{
    // Walks the chains as well as the heads, because saved progress is matched by name and two
    // items of one name could not be told apart there.
    bool found = false;
    auto const test = [&](ItemData const& item) { found = found || item.name == name; };
    ForEachItem(&m_keyItems, test);
    ForEachItem(&m_otherItems, test);
    return found;
}

void ItemList::AddItem(std::string const& name, SharedPtr<ActionSet> clickSet,
                       SharedPtr<ActionList> foundActions, char const* displayKey, bool key,
                       bool alt)
{
    if (!m_building)
        return;
    // Names outside the saved choice are dropped here, so a restored block does not gain items
    // that were not drawn the first time.
    if (m_blockSavedProgress &&
        std::none_of(m_blockSavedProgress->begin(), m_blockSavedProgress->end(),
                     [&name](ItemSaveData const& s) { return s.name == name; }))
        return;
    if (IsNameInBlock(name))
        return;
    auto* item = new ItemData();
    item->name = name;
    item->clickSet = clickSet;
    item->foundActions = foundActions;
    item->displayKey = displayKey ? displayKey : "";
    item->alt = alt;
    // With saved progress, key items join the others, because RecreateItemList searches
    // m_otherItems alone.
    std::vector<ItemData*>& into = key && !m_blockSavedProgress ? m_keyItems : m_otherItems;
    if (!item->displayKey.empty())
    {
        // Items sharing a display key form one group, which counts as a single head in the draw. A
        // new member goes in right behind the head: A, B and C added in turn give the chain A, C,
        // B. Grouping looks in the chosen vector alone, so a key item and an ordinary one do not
        // join during a fresh build.
        for (ItemData* head : into)
        {
            if (head->displayKey == item->displayKey)
            {
                item->next = head->next;
                head->next = item;
                return;
            }
        }
    }
    into.push_back(item);
}

void ItemList::SetBlockAllFoundActions(SharedPtr<ActionList> list)
{
    m_blockAllFoundActions = list;
}

void ItemList::CreateItemList(unsigned n, std::vector<ItemData*>& list)
{
    RandNum* const rand = RandNum::GetDefault();
    std::size_t const numKey = m_keyItems.size();
    // The draws below reach just the first n - numKey of the other items, so this shuffle is what
    // varies which of them are picked. With n = 5 and 2 key items, 3 others are needed and 18
    // swaps are tried. When key items already fill the list, no shuffle is needed.
    if (numKey < n && !m_otherItems.empty())
    {
        unsigned const others = unsigned(m_otherItems.size());
        unsigned long long const swaps = (unsigned long long)(n - numKey) * 6u;
        for (unsigned long long s = 0; s < swaps; ++s)
        {
            unsigned const a = rand->NextIndex(others);
            unsigned const b = rand->NextIndex(others);
            if (a != b)
                std::swap(m_otherItems[a], m_otherItems[b]);
        }
    }
    for (unsigned i = 0; i < n && (!m_keyItems.empty() || !m_otherItems.empty()); ++i)
    {
        // One index runs over the key items first, then the others. With n = 5, 2 key items and r
        // = 3, the pick is other item 1. The range shrinks with each draw, so once as many key
        // items remain as draws, r must land on a key item; up to n key items are thus all
        // included, at random places.
        unsigned const r = rand->NextIndex(n - i);
        if (r < m_keyItems.size())
        {
            list.push_back(m_keyItems[r]);
            m_keyItems.erase(m_keyItems.begin() + r);
        }
        else
        {
            // r is below n - i, and the vectors together hold at least n - i heads.
            std::size_t const index = r - m_keyItems.size();
            if (index >= m_otherItems.size())
                continue;
            list.push_back(m_otherItems[index]);
            m_otherItems.erase(m_otherItems.begin() + std::ptrdiff_t(index));
        }
    }
}

void ItemList::RecreateItemList(std::vector<ItemData*>& list)
{
    if (!m_blockSavedProgress)
        return;
    for (ItemSaveData const& saved : *m_blockSavedProgress)
    {
        // Saved progress names group members too. Those are not heads, so the search misses them
        // and they are skipped; they come along in their head's chain.
        auto const it = std::find_if(m_otherItems.begin(), m_otherItems.end(),
                                     [&saved](ItemData* h) { return h->name == saved.name; });
        if (it == m_otherItems.end())
            continue;
        list.push_back(*it);
        m_otherItems.erase(it);
    }
}

void ItemList::EndSolveBlock(std::string const& block)
{
    unsigned n = m_itemCount;
    unsigned const heads = unsigned(m_keyItems.size() + m_otherItems.size());
    // Never more than the heads: the draws would index past the items that exist.
    n = std::min(n, heads);

    std::vector<ItemData*>* list = nullptr;
    // A count of 0 leaves list null, which also removes any earlier list of this block further
    // down. With saved progress, n decides just whether a list is made; its length comes from the
    // saved names.
    if (n != 0)
    {
        list = new std::vector<ItemData*>();
        if (m_blockSavedProgress)
        {
            RecreateItemList(*list);
            ForEachItem(list,
                        [this](ItemData& item)
                        {
                            for (ItemSaveData const& saved : *m_blockSavedProgress)
                            {
                                if (saved.name == item.name)
                                {
                                    item.found = saved.found;
                                    break;
                                }
                            }
                        });
        }
        else
        {
            CreateItemList(n, *list);
            auto* progress = new std::vector<ItemSaveData>();
            ForEachItem(list,
                        [progress](ItemData const& item) {
                            // Records one entry per item, group members included, so each can be
                            // marked found on its own.
                            progress->push_back(ItemSaveData{item.name, false});
                        });
            std::vector<ItemSaveData>*& slot = m_savedProgress[block];
            delete slot;
            slot = progress;
        }
    }

    auto const old = m_blockLists.find(block);
    if (old != m_blockLists.end())
    {
        // The active list may borrow the vector about to be deleted, so it has to let go first.
        if (m_activeList.items == old->second.items)
            ClearActive();
        std::vector<ItemData*>* const items = old->second.items;
        m_blockLists.erase(old);
        DeleteItems(items);
        delete items;
    }
    if (list)
    {
        ItemListData& data = m_blockLists[block];
        data.layer = m_blockLayer;
        data.items = list;
        data.allFoundActions = m_blockAllFoundActions;
    }
    // The heads taken into the list were erased from these vectors, so this frees the candidates
    // that were not chosen and leaves the list's items alone.
    DeleteItems(&m_otherItems);
    DeleteItems(&m_keyItems);
    m_blockLayer.Reset();
    m_blockAllFoundActions.Reset();
    m_blockSavedProgress = nullptr;
    m_building = false;
}

// --- Activation -------------------------------------------------------------------------------

void ItemList::StartActivateSolveBlock(std::string const& block)
{
    auto const it = m_blockLists.find(block);
    if (it == m_blockLists.end())
    {
        ClearActive();
        return;
    }
    // The active list shares the block's vector, so found flags set in play stay with the block
    // and are still there when it is activated again.
    m_activeList.layer = it->second.layer;
    m_activeList.items = it->second.items;
    m_activeList.allFoundActions = it->second.allFoundActions;
    m_activeBlockName = block;
    // Bumped even when the same block is activated again, so an older loop over its items stops.
    ++m_generation;
    Layer* const layer = m_activeList.layer.Get();
    ForEachItem(m_activeList.items,
                [layer](ItemData& item)
                {
                    Layer* found = nullptr;
                    Sprite* const sprite = layer ? TargetSprite(item.name).GetTarget(
                                                       layer, static_cast<Sprite*>(nullptr), &found)
                                                 : nullptr;
                    // The item keeps the layer its sprite was found in, as reported by the lookup,
                    // and the per-layer queries compare against that one. Without a sprite both
                    // handles are set empty, which drops any left from an earlier activation.
                    item.sprite = LivePtr<Sprite>(sprite);
                    item.layer = LivePtr<Layer>(sprite ? found : nullptr);
                    if (sprite)
                        sprite->SetActionSet(item.clickSet);
                });
}

void ItemList::FinishActivateSolveBlock(std::string const&)
{
    if (m_activeList.items)
    {
        unsigned const generation = m_generation;
        // Collected first: the found actions may change the list while the loop runs.
        std::vector<ItemData*> found;
        ForEachItem(m_activeList.items,
                    [&found](ItemData& item)
                    {
                        if (item.found)
                            found.push_back(&item);
                    });
        for (ItemData* item : found)
        {
            // A changed generation means the active list was cleared or replaced during a run, so
            // the remaining pointers may lead to deleted items.
            if (m_generation != generation)
                break;
            SharedPtr<ActionList> actions;
            // Held in a local, so the list does not depend on the item surviving the run.
            actions = std::move(item->foundActions);
            if (actions)
            {
                // The token outlives the section. It must be checked before the loop goes on,
                // because reading m_generation would already touch a deleted object.
                std::shared_ptr<bool const> const alive = GetLifeline().Token();
                ActionList::Execute(actions, item->layer.Get(), item->sprite.Get());
                if (!*alive)
                    return;
            }
        }
    }
    DispatchUpdate();
}

// --- Play -------------------------------------------------------------------------------------

void ItemList::Find(Sprite* sprite)
{
    if (!sprite || !m_activeList.items)
        return;
    ItemData* match = nullptr;
    ForEachItem(m_activeList.items,
                [&](ItemData& item)
                {
                    // Items without a live sprite give null here and cannot match, since a null
                    // sprite was turned away above.
                    if (!match && item.sprite.Get() == sprite)
                        match = &item;
                });
    if (!match)
        return;
    match->found = true;
    // The saved copy is marked as well, and before the actions run, so a save made by them already
    // contains this find.
    auto const progress = m_savedProgress.find(m_activeBlockName);
    if (progress != m_savedProgress.end())
    {
        for (ItemSaveData& saved : *progress->second)
        {
            if (saved.name == match->name)
                saved.found = true;
        }
    }
    // Watches the sprite through the run, because the found actions may destroy it. The emptying
    // afterwards also removes an action set those actions gave it.
    LivePtr<Sprite> const target(sprite);
    SharedPtr<ActionList> actions;
    actions = std::move(match->foundActions);
    if (actions)
        ActionList::Execute(actions, match->layer.Get(), sprite);
    // The found actions may have rebuilt the block or deleted the profile: nothing of the
    // item or of this section is touched from here on.
    if (Sprite* const s = target.Get())
        s->SetActionSet(SharedPtr<ActionSet>());
    // Static, so it can still be called when the run has deleted this section.
    DispatchUpdate();
}

bool ItemList::FoundItem(Sprite* sprite) const
{
    if (!sprite)
        return false;
    bool result = false;
    bool matched = false;
    ForEachItem(m_activeList.items,
                [&](ItemData const& item)
                {
                    if (!matched && item.sprite.Get() == sprite)
                    {
                        matched = true;
                        result = item.found;
                    }
                });
    return result;
}

bool ItemList::AllFound(bool runActions)
{
    if (!m_activeList.items)
        return true;
    bool all = true;
    // Group members count one by one: a group with 2 of its 3 items found keeps the result false.
    ForEachItem(m_activeList.items, [&all](ItemData const& item) { all = all && item.found; });
    if (!all)
        return false;
    if (runActions && m_activeList.allFoundActions)
    {
        // Taken out before the run (and from the block's list too), so a list that reaches
        // here again runs nothing.
        SharedPtr<ActionList> actions;
        actions = std::move(m_activeList.allFoundActions);
        auto const it = m_blockLists.find(m_activeBlockName);
        // Emptying the block's own copy keeps a later activation from bringing the actions back;
        // they return when the block is built again.
        if (it != m_blockLists.end() && it->second.items == m_activeList.items)
            it->second.allFoundActions.Reset();
        Layer* const layer = m_activeList.layer.Get();
        // No member is read after this call, since the actions may have deleted the section.
        ActionList::Execute(actions, layer, nullptr);
    }
    return true;
}

unsigned ItemList::GetNumItems() const
{
    // Counts entries, not items. For one group of 3 and a single item this gives 2, while
    // GetNumFound sets its count to 4.
    return m_activeList.items ? unsigned(m_activeList.items->size()) : 0;
}

unsigned ItemList::GetNumFound(unsigned& count) const
{
    count = 0;
    unsigned found = 0;
    ForEachItem(m_activeList.items,
                [&](ItemData const& item)
                {
                    ++count;
                    if (item.found)
                        ++found;
                });
    return found;
}

unsigned ItemList::CountItemsInLayer(Layer* layer, unsigned* found) const
{
    unsigned count = 0;
    unsigned numFound = 0;
    // Without this test a null layer would match the items whose own layer is empty or gone.
    if (layer)
    {
        ForEachItem(m_activeList.items,
                    [&](ItemData const& item)
                    {
                        if (item.layer.Get() != layer)
                            return;
                        ++count;
                        if (item.found)
                            ++numFound;
                    });
    }
    if (found)
        *found = numFound;
    return count;
}

unsigned ItemList::CountVisibleActiveItemsInLayer(Layer* layer) const
{
    unsigned count = 0;
    if (layer)
    {
        ForEachItem(m_activeList.items,
                    [&](ItemData const& item)
                    {
                        // IsVisible has to come first: it proves the sprite is alive before the
                        // action set is read through it. An item whose action set was emptied, by
                        // Find or DeactivateItem, is not counted.
                        if (item.layer.Get() == layer && IsVisible(item) &&
                            item.sprite->GetActionSet())
                            ++count;
                    });
    }
    return count;
}

Sprite* ItemList::GetVisibleActiveItemInLayer(Layer* layer, unsigned n) const
{
    Sprite* result = nullptr;
    unsigned index = 0;
    if (layer)
    {
        ForEachItem(m_activeList.items,
                    [&](ItemData const& item)
                    {
                        if (result || item.layer.Get() != layer || !IsVisible(item) ||
                            !item.sprite->GetActionSet())
                            return;
                        // The position n is zero-based and uses the same filter and order as
                        // CountVisibleActiveItemsInLayer, so with a count of 2, n = 0 and n = 1
                        // give sprites and n = 2 gives null.
                        if (index++ == n)
                            result = item.sprite.Get();
                    });
    }
    return result;
}

bool ItemList::GetItemDisplayData(unsigned entry, Layer* layer, ItemDisplayData& out) const
{
    if (!m_activeList.items || entry >= m_activeList.items->size())
        return false;
    ItemData const* const head = (*m_activeList.items)[entry];
    out = ItemDisplayData();
    out.displayKey = head->GetDisplayKey();
    out.alt = head->alt;
    for (ItemData const* item = head; item; item = item->next)
    {
        // Size and found cover the whole group, the other totals just the visible members in the
        // given layer. For 3 items, one found and visible, one unfound and visible, one unfound in
        // another layer, the result is size 3, found 1, visible 2 and found visible 1.
        ++out.groupSize;
        if (item->found)
            ++out.found;
        if (layer && item->layer.Get() == layer && IsVisible(*item))
        {
            ++out.visibleInLayer;
            // A plain pointer, good for as long as the sprite lives, so it should be used at once.
            if (item->found)
                ++out.foundVisibleInLayer;
            else if (!out.firstUnfoundVisible)
                out.firstUnfoundVisible = item->sprite.Get();
        }
    }
    return true;
}

bool ItemList::ActivateItem(unsigned entry)
{
    if (!m_activeList.items || entry >= m_activeList.items->size())
        return false;
    for (ItemData* item = (*m_activeList.items)[entry]; item; item = item->next)
    {
        // Found items are passed over, so they do not become clickable again.
        if (Sprite* const sprite = item->sprite.Get(); sprite && !item->found)
            sprite->SetActionSet(item->clickSet);
    }
    return true;
}

bool ItemList::DeactivateItem(unsigned entry)
{
    if (!m_activeList.items || entry >= m_activeList.items->size())
        return false;
    for (ItemData* item = (*m_activeList.items)[entry]; item; item = item->next)
    {
        if (Sprite* const sprite = item->sprite.Get())
            sprite->SetActionSet(SharedPtr<ActionSet>());
    }
    // True means that the entry exists, even if no member had a sprite. DeactivateRemainder relies
    // on this to find the end of the list.
    return true;
}

unsigned ItemList::DeactivateRemainder(unsigned entry)
{
    unsigned count = 0;
    // Stops at the first position past the end. With 6 entries and entry = 4, it empties entries 4
    // and 5 and returns 2.
    while (DeactivateItem(entry + count))
        ++count;
    return count;
}

void ItemList::OnEvent(EventLayerTransitionArgListType const&)
{
    // Just the active list is let go. The built lists stay in m_blockLists and can be activated
    // again after the transition.
    ClearActive();
}

} // namespace quorl::profileSections
