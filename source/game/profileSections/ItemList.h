// The item-list section: the hidden-object lists of the game, one per solve block holding
// `item_list` items, keyed by the block's name. Each block's random choice of items and
// their found flags are its saved progress, written as
// <block name="…"><item name="…" found="1"/>…</block> in byte order of the block names.
// The section owns its lists and their items; an item's sprite and layer are liveness
// handles (an item whose sprite did not resolve, or died, has no sprite and is never
// matched, shown or clicked). Only the active list is used in play; it is cleared at every
// layer transition and at every block start. Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/SharedPtr.h"
#include "game/Profile.h"

#include <map>
#include <string>
#include <vector>

namespace quorl
{
class ActionList;
class ActionSet;
class Layer;
class Sprite;
} // namespace quorl

namespace quorl::profileSections
{

class ItemList : public ProfileSection
{
public:
    using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;
    static constexpr unsigned kAllItems = 4294967295u;

    struct ItemData
    {
        std::string name; // the sprite name as written; the key in the saved progress
        LivePtr<Layer> layer;
        LivePtr<Sprite> sprite;
        SharedPtr<ActionSet> clickSet;
        SharedPtr<ActionList> foundActions;
        std::string displayKey;
        bool found = false;
        bool alt = false;
        ItemData* next = nullptr; // the next member of the group (owned with the head)

        // The display key, or the sprite's name when empty (the name as written without a
        // live sprite).
        std::string GetDisplayKey() const;
    };

    struct ItemListData
    {
        LivePtr<Layer> layer;
        std::vector<ItemData*>* items = nullptr; // heads in list order, owned with chains
        SharedPtr<ActionList> allFoundActions;
        void Clear();
    };

    struct ItemSaveData
    {
        std::string name;
        bool found = false;
    };

    struct ItemDisplayData
    {
        std::string displayKey;
        Sprite* firstUnfoundVisible = nullptr;
        unsigned groupSize = 0;
        unsigned found = 0;
        unsigned visibleInLayer = 0;
        unsigned foundVisibleInLayer = 0;
        bool alt = false;
    };

    static unsigned s_sectionId;

    static ProfileSection* MakeItemList();
    static void Shutdown();
    // The section of the active profile; null without profiles.
    static ItemList* GetActive();

    ItemList();
    ~ItemList() override;

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    void StartSolveBlock(std::string const& block, XmlNode const* element, Layer* layer) override;
    void EndSolveBlock(std::string const& block) override;
    void StartActivateSolveBlock(std::string const& block) override;
    void FinishActivateSolveBlock(std::string const& block) override;

    // Adds an item to the block being built, or leaves it out (saved progress without it,
    // a duplicate name, or no block being built).
    void AddItem(std::string const& name, SharedPtr<ActionSet> clickSet,
                 SharedPtr<ActionList> foundActions, char const* displayKey, bool key, bool alt);
    // The all-found actions of the block being built.
    void SetBlockAllFoundActions(SharedPtr<ActionList> list);

    // Marks the item of that sprite found, runs its found actions, empties the sprite's
    // action set and dispatches the update. Nothing for null or an unlisted sprite.
    void Find(Sprite* sprite);
    bool FoundItem(Sprite* sprite) const;
    // True without an active list; false while anything is unfound; else, when runActions,
    // runs (once) the list's all-found actions. The actions may delete this section.
    bool AllFound(bool runActions);
    unsigned GetNumItems() const;
    unsigned GetNumFound(unsigned& count) const;
    unsigned CountItemsInLayer(Layer* layer, unsigned* found) const;
    unsigned CountVisibleActiveItemsInLayer(Layer* layer) const;
    Sprite* GetVisibleActiveItemInLayer(Layer* layer, unsigned n) const;
    bool GetItemDisplayData(unsigned entry, Layer* layer, ItemDisplayData& out) const;
    bool ActivateItem(unsigned entry);
    bool DeactivateItem(unsigned entry);
    unsigned DeactivateRemainder(unsigned entry);
    void OnEvent(EventLayerTransitionArgListType const&);

    // The choice: n heads drawn from the key and other items with the default generator.
    void CreateItemList(unsigned n, std::vector<ItemData*>& list);
    // The heads of the other items named by the block's saved progress, in its order.
    void RecreateItemList(std::vector<ItemData*>& list);

    std::string const& GetActiveBlockName() const { return m_activeBlockName; }
    std::vector<ItemSaveData> const* GetSavedProgress(std::string const& block) const;
    unsigned GetTransitionListenerId() const { return m_transitionListener.GetId(); }
    Lifeline const& GetLifeline() const { return m_lifeline; }

private:
    static void DeleteItems(std::vector<ItemData*>* items);
    static void DispatchUpdate();
    void ClearActive();
    bool IsNameInBlock(std::string const& name) const;

    unsigned m_itemCount = 0;
    std::vector<ItemData*> m_otherItems;
    std::vector<ItemData*> m_keyItems;
    LivePtr<Layer> m_blockLayer;
    bool m_building = false;
    SharedPtr<ActionList> m_blockAllFoundActions;
    std::map<std::string, ItemListData> m_blockLists;
    ItemListData m_activeList;
    std::string m_activeBlockName;
    std::map<std::string, std::vector<ItemSaveData>*> m_savedProgress;
    std::vector<ItemSaveData>* m_blockSavedProgress = nullptr;
    unsigned m_generation = 0; // bumped at every change of the active list
    EventListener<ItemList, TransitionEvent> m_transitionListener;
    Lifeline m_lifeline;
};

} // namespace quorl::profileSections
