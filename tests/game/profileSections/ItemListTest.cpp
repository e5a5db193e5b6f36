// The item-list section: the random choice, the saved progress and its file form, play on
// the active list (groups, finding, the all-found actions) and the lifetime of what the
// scripts it runs may delete.
#include "game/profileSections/ItemList.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/RandNum.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/Flags.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionSet.h"
#include "support/CallbackAction.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::profileSections;
using quorl::test::Callbacks;
using quorl::test::MakeCallList;
using quorl::test::ParseXml;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

using UpdateEvent = Event<EventUpdateItemListArgListType, SafeDispatcher>;
using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;

// One row for Build; the order of the rows is the order of adding. Items with the same displayKey
// form a group that takes one place in the list, led by the first added. An empty key leaves the
// item on its own, shown under its name.
struct Item
{
    std::string name;
    bool key = false;
    std::string displayKey;
    std::string found; // found actions, call names
};

class ItemListTest : public quorl::test::ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        quorl::test::RegisterCallbackAction();
        Profile::Init();
        m_layer = std::make_unique<TestLayer>("room");
        m_updates = 0;
        // The count tells whether a call to Find had an effect. The listener captures the fixture,
        // so TearDown has to remove it before the fixture goes.
        m_listenerId = UpdateEvent::AddListener([this](EventUpdateItemListArgListType const&)
                                                { ++m_updates; });
        // Each item gets this same empty set as its click set, so a sprite that has an action set
        // is still clickable and one without has been found or deactivated.
        m_clickSet = SharedPtr<ActionSet>(new ActionSet());
    }
    void TearDown() override
    {
        UpdateEvent::RemoveListener(m_listenerId);
        // The lambdas may hold references to locals of the test body, which are gone by now, so
        // they are dropped before the shutdown could run one.
        Callbacks().clear();
        Profile::Shutdown();
        m_layer.reset();
        Clock::Shutdown();
        ProfileTest::TearDown();
    }

    // Valid only while a profile section is active: after Profile::Shutdown, GetActive returns
    // null and this must not be called until Profile::Init has run again.
    static ItemList& Section() { return *ItemList::GetActive(); }

    // Finds the sprite by name or makes it, so that repeated builds work on the same sprites. The
    // layer holds them and m_sprites merely points to them; a test that destroys the layer has to
    // clear m_sprites first.
    TestSprite* Sprite(std::string const& name)
    {
        for (auto* s : m_sprites)
            if (s->GetName() == name)
                return s;
        auto* sprite = new TestSprite();
        sprite->SetName(name);
        m_layer->AddSprite(sprite);
        m_sprites.push_back(sprite);
        return sprite;
    }

    // Builds and activates the block; `attributes` go on its element.
    void Build(std::string const& block, std::string const& attributes,
               std::vector<Item> const& items, std::string const& allFound = "")
    {
        // The sprites must be in the layer before the section gets the items, because AddItem is
        // given names and no sprites.
        for (Item const& item : items)
            Sprite(item.name);
        XmlNode const* element = ParseXml("<solve_block " + attributes + "/>");
        ItemList& section = Section();
        // The order matters: the all-found actions and the items go in while the block is open,
        // and the activation follows its end. Found actions of items saved as found run during the
        // activation, so a callback may call Build again from inside this function.
        section.StartSolveBlock(block, element, m_layer.get());
        section.SetBlockAllFoundActions(MakeCallList(allFound));
        for (Item const& item : items)
            section.AddItem(item.name, m_clickSet, MakeCallList(item.found),
                            item.displayKey.c_str(), item.key, false);
        section.EndSolveBlock(block);
        section.StartActivateSolveBlock(block);
        section.FinishActivateSolveBlock(block);
        // The element stays open until the last hook has returned.
        XmlNode::CloseFile(element);
    }

    // The listed names, heads in order, each followed by its members.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        std::vector<ItemList::ItemSaveData> const* saved =
            Section().GetSavedProgress(Section().GetActiveBlockName());
        // The saved entry may be null, as for a block built without a count, and an empty list
        // gives no names even if an entry exists.
        if (Section().GetNumItems() == 0 || !saved)
            return names;
        // A found item gets a star, so "o2" becomes "o2*". Callers that need the plain name after
        // a Find cut it off or read the list beforehand.
        for (auto const& s : *saved)
            names.push_back(s.name + (s.found ? "*" : ""));
        return names;
    }

    // Named("o", 3, false) gives o0, o1 and o2, each outside a group and without found actions.
    static std::vector<Item> Named(char const* prefix, unsigned n, bool key)
    {
        std::vector<Item> items;
        for (unsigned i = 0; i < n; ++i)
            items.push_back({prefix + std::to_string(i), key, "", ""});
        return items;
    }

    std::unique_ptr<TestLayer> m_layer;
    std::vector<TestSprite*> m_sprites;
    SharedPtr<ActionSet> m_clickSet;
    unsigned m_listenerId = 0;
    unsigned m_updates = 0;
};

TEST_F(ItemListTest, TwoKeyItemsAndFiveOfTenAreChosenWithKnownDraws)
{
    // A fixed state makes the draws repeatable. Of the 2 + 8 items 5 are listed, and both key
    // items must be among them, once each.
    RandNum::GetDefault()->SetState(12345);
    std::vector<Item> items = Named("key", 2, true);
    for (Item const& other : Named("other", 8, false))
        items.push_back(other);
    Build("b", "item_count=\"5\"", items);

    std::vector<std::string> const listed = Listed();
    ASSERT_EQ(5u, listed.size());
    EXPECT_EQ(1, std::count(listed.begin(), listed.end(), "key0"));
    EXPECT_EQ(1, std::count(listed.begin(), listed.end(), "key1"));
    // A second generator starts from the same state and is stepped 2 * 18 + 5 = 41 times. Equal
    // end states prove the number of draws, so a change in the choice that draws more or less
    // shows up even when the list looks right.
    RandNum expected(1);
    expected.SetState(12345);
    for (unsigned i = 0; i < 2 * 18 + 5; ++i)
        expected.Next();
    EXPECT_EQ(expected.GetState(), RandNum::GetDefault()->GetState());
    EXPECT_EQ(5u, Section().GetNumItems());
}

// One row: the element's attributes, how many key items and others are offered, whether the cheat
// flag is raised, and the expected length of the list.
struct CountCase
{
    char const* what;
    char const* attributes;
    unsigned keys;
    unsigned others;
    bool cheat;
    unsigned listed;
};

TEST_F(ItemListTest, TheItemCountDecidesHowManyAreListed)
{
    // With a plain number the list is as long as the smaller of the count and the heads: 9 against
    // 2 + 3 gives 5, 4 against 2 gives 2, and 2 against 4 + 3 gives 2.
    std::vector<CountCase> const cases = {
        {"all lists every head", "item_count=\"all\"", 1, 4, false, 5},
        {"0 lists none", "item_count=\"0\"", 1, 4, false, 0},
        {"absent lists none", "", 1, 4, false, 0},
        {"text without digits lists none", "item_count=\"many\"", 1, 4, false, 0},
        {"-1 means every head", "item_count=\"-1\"", 1, 4, false, 5},
        {"more than the heads lists every head", "item_count=\"9\"", 2, 3, false, 5},
        {"key items only, count above them", "item_count=\"4\"", 2, 0, false, 2},
        {"more key items than the count", "item_count=\"2\"", 4, 3, false, 2},
        {"the cheat flag lists all", "item_count=\"1\"", 1, 4, true, 5},
        {"the cheat flag lists all without a count", "", 1, 4, true, 5},
    };
    unsigned round = 0;
    for (CountCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that the cheat flag of one row does not reach the next.
        Flags::GetActive()->m_flags.clear();
        if (c.cheat)
            Flags::GetActive()->m_flags.insert("CheatShowImmediate");
        // A fresh block name per row matters: with a repeated name the saved choice of an earlier
        // row would decide the list.
        std::string const block = "b" + std::to_string(round++);
        std::vector<Item> items = Named(("k" + block).c_str(), c.keys, true);
        for (Item const& other : Named(("o" + block).c_str(), c.others, false))
            items.push_back(other);
        Build(block, c.attributes, items);
        EXPECT_EQ(c.listed, Section().GetNumItems());
        // Four key items compete for two places, and the two added first win. The check is tied to
        // the row's text, so rewording that row would silently skip it.
        if (std::string(c.what) == "more key items than the count")
        {
            for (std::string const& name : Listed())
                EXPECT_TRUE(name == "k" + block + "0" || name == "k" + block + "1") << name;
        }
    }
}

TEST_F(ItemListTest, ANewBuildWithoutACountRemovesTheEarlierList)
{
    Build("b", "item_count=\"all\"", Named("o", 3, false));
    ASSERT_EQ(3u, Section().GetNumItems());
    // The same block again, so a choice is already saved; the missing count still empties the
    // list. An empty list counts as all found.
    Build("b", "", Named("o", 3, false));
    EXPECT_EQ(0u, Section().GetNumItems());
    EXPECT_TRUE(Section().AllFound(false));
}

TEST_F(ItemListTest, ABlockWithoutACountStoresNoSavedProgress)
{
    Build("", "", Named("o", 3, false));
    EXPECT_EQ(nullptr, Section().GetSavedProgress(""));
    // The block without a name is a valid block. The build before it stored nothing, so this one
    // makes a new choice and lists 2 of 3.
    Build("", "item_count=\"2\"", Named("o", 3, false));
    EXPECT_EQ(2u, Section().GetNumItems());
}

TEST_F(ItemListTest, TheSecondBuildGivesTheSavedItemsInTheSavedOrder)
{
    RandNum::GetDefault()->SetState(777);
    std::vector<Item> items = Named("o", 6, false);
    items[0].key = true;
    Build("b", "item_count=\"3\"", items);
    std::vector<std::string> const first = Listed();
    ASSERT_EQ(3u, first.size());
    // The names in `first` were read before this, so they carry no star and can be used for
    // lookups.
    Section().Find(Sprite(first[1]));

    // The data gains an item and loses one listed item; the key flag no longer matters.
    std::vector<Item> changed;
    for (Item const& item : items)
        if (item.name != first[2])
            changed.push_back({item.name, false, "", ""});
    changed.push_back({"new", false, "", ""});
    unsigned const state = RandNum::GetDefault()->GetState();
    // Of the three saved names one is no longer in the data, and "new" does not fill the gap, so 2
    // are listed. The item found earlier stays found.
    Build("b", "item_count=\"3\"", changed);
    EXPECT_EQ(state, RandNum::GetDefault()->GetState()) << "no new choice is drawn";
    EXPECT_EQ(2u, Section().GetNumItems());
    EXPECT_TRUE(Section().FoundItem(Sprite(first[1])));
    EXPECT_FALSE(Section().FoundItem(Sprite(first[0])));
    EXPECT_FALSE(Section().FoundItem(Sprite("new")));
    unsigned count = 0;
    // The return value is the number found, and `count` receives the length of the list.
    EXPECT_EQ(1u, Section().GetNumFound(count));
    EXPECT_EQ(2u, count);
}

TEST_F(ItemListTest, GroupMembersKeepTheirFlagsAndFoundActionsRunOnceAtActivation)
{
    unsigned runs = 0;
    Callbacks()["found_a"] = [&runs](Layer*, quorl::Sprite*) { ++runs; };
    std::vector<Item> const items = {
        {"a", false, "shell", "found_a"}, {"b", false, "shell", ""}, {"c", false, "", ""}};
    // Two heads for three items: a and b share "shell", and c stands alone. Finding a must not
    // mark b, although they share a place.
    Build("b", "item_count=\"all\"", items);
    EXPECT_EQ(2u, Section().GetNumItems());
    Section().Find(Sprite("a"));
    EXPECT_EQ(1u, runs);
    Build("b", "item_count=\"all\"", items);
    EXPECT_EQ(2u, runs) << "a new build runs the saved-found item's actions again";
    EXPECT_TRUE(Section().FoundItem(Sprite("a")));
    EXPECT_FALSE(Section().FoundItem(Sprite("b")));
    Section().FinishActivateSolveBlock("b");
    EXPECT_EQ(2u, runs) << "once per build";
}

TEST_F(ItemListTest, TheFileRoundTripKeepsNamesByteForByte)
{
    // Contains characters that XML must escape, and serves both as an item name and as a block
    // name.
    std::string const odd = "a&b<c\"d";
    ASSERT_TRUE(Profile::CreateProfile(0, L"player"));
    Profile::s_activeSlot = 0;
    Build("z", "item_count=\"all\"", {{"x", false, "", ""}, {odd, false, "", ""}});
    Build(odd, "item_count=\"all\"", {{"y", false, "", ""}});
    Section().Find(Sprite("y"));
    ASSERT_TRUE(Profile::Save());
    // The second save is written from what was read back, so escaping that is applied twice or
    // undone once too often would change the name.
    Restart();
    ASSERT_TRUE(Profile::Save());
    Restart();
    // Fetched after the last restart, since these point into the data of the current section.
    std::vector<ItemList::ItemSaveData> const* z = Section().GetSavedProgress("z");
    std::vector<ItemList::ItemSaveData> const* o = Section().GetSavedProgress(odd);
    ASSERT_TRUE(z && o);
    ASSERT_EQ(2u, z->size());
    std::vector<std::string> names = {(*z)[0].name, (*z)[1].name};
    // The order of the items in the list comes from the random choice, so it is sorted out of the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{odd, "x"}), names);
    ASSERT_EQ(1u, o->size());
    EXPECT_EQ("y", (*o)[0].name);
    EXPECT_TRUE((*o)[0].found);
    std::string const plain = ReadPlain();
    EXPECT_LT(plain.find("a&amp;b"), plain.find("name=\"z\"")) << "blocks in byte order";
    EXPECT_NE(std::string::npos, plain.find("found=\"1\""));
    EXPECT_NE(std::string::npos, plain.find("found=\"0\""));
}

TEST_F(ItemListTest, ReadingIsTolerant)
{
    // The profile made in SetUp goes first, so that Init reads the file written here.
    Profile::Shutdown();
    // Block "b" ends up with just i and j: the entry without a name is dropped, and "old" is not
    // there. The tag of an entry does not matter. Only found="1" counts as found, so "true" reads
    // as not found. A block named by the empty string is kept.
    WritePlain("<profiles active=\"0\"><profile name=\"p\" slot=\"0\">"
               "<section name=\"item_list\">"
               "<any name=\"b\"><thing name=\"old\"/></any>"
               "<block><item name=\"lost\"/></block>"
               "<block name=\"b\"><x name=\"i\" found=\"true\"/><x/><x name=\"j\" found=\"1\"/>"
               "</block>"
               "<block name=\"\"><item name=\"\"/></block>"
               "</section></profile></profiles>");
    Profile::Init();
    std::vector<ItemList::ItemSaveData> const* b = Section().GetSavedProgress("b");
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(2u, b->size());
    EXPECT_EQ("i", (*b)[0].name);
    EXPECT_FALSE((*b)[0].found);
    EXPECT_EQ("j", (*b)[1].name);
    EXPECT_TRUE((*b)[1].found);
    std::vector<ItemList::ItemSaveData> const* empty = Section().GetSavedProgress("");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(1u, empty->size());
}

TEST_F(ItemListTest, GroupsAndFinding)
{
    // Three items under one key make one list entry with a group size of 3.
    Build("b", "item_count=\"all\"",
          {{"h", false, "pair", ""}, {"m1", false, "pair", ""}, {"m2", false, "pair", ""}});
    ItemList::ItemDisplayData data;
    ASSERT_TRUE(Section().GetItemDisplayData(0, m_layer.get(), data));
    EXPECT_EQ("pair", data.displayKey);
    EXPECT_EQ(3u, data.groupSize);
    EXPECT_EQ(Sprite("h"), data.firstUnfoundVisible);
    Section().Find(Sprite("h"));
    // A new member goes in right behind the head: h, then h m1, then h m2 m1. With h found, the
    // next one is m2.
    ASSERT_TRUE(Section().GetItemDisplayData(0, m_layer.get(), data));
    EXPECT_EQ(1u, data.found);
    EXPECT_EQ(Sprite("m2"), data.firstUnfoundVisible) << "the chain is head, newest, second";
    EXPECT_FALSE(Sprite("h")->GetActionSet()) << "a found sprite is no longer clickable";
    // The index counts list entries and not group members, so 1 is already past the end and the
    // calls answer false.
    EXPECT_FALSE(Section().GetItemDisplayData(1, m_layer.get(), data));
    EXPECT_FALSE(Section().ActivateItem(1));
    EXPECT_FALSE(Section().DeactivateItem(1));

    unsigned const before = m_updates;
    Section().Find(nullptr);
    Section().Find(Sprite("stranger"));
    EXPECT_EQ(before, m_updates);
    Section().Find(Sprite("h"));
    EXPECT_EQ(before + 1, m_updates) << "finding a found item dispatches again";
}

TEST_F(ItemListTest, AllFoundRunsItsActionsOnce)
{
    unsigned runs = 0;
    Callbacks()["done"] = [&runs](Layer*, quorl::Sprite*) { ++runs; };
    Build("b", "item_count=\"all\"", Named("o", 2, false), "done");
    // Asking too early must not use up the one run of the actions.
    EXPECT_FALSE(Section().AllFound(true));
    Section().Find(Sprite("o0"));
    Section().Find(Sprite("o1"));
    EXPECT_TRUE(Section().AllFound(true));
    EXPECT_TRUE(Section().AllFound(true));
    EXPECT_EQ(1u, runs);

    // The transition empties the active list, so o0 is no longer known as found and AllFound holds
    // for the empty list. Activating the block again brings the list back with its found flags,
    // without a new build.
    TransitionEvent::Dispatch(EventLayerTransitionArgListType());
    EXPECT_TRUE(Section().AllFound(true));
    EXPECT_FALSE(Section().FoundItem(Sprite("o0")));
    EXPECT_EQ(0u, Section().GetNumItems());
    Section().StartActivateSolveBlock("b");
    EXPECT_TRUE(Section().FoundItem(Sprite("o0")));
}

TEST_F(ItemListTest, VisibleActiveCountsSkipHiddenAndFoundItems)
{
    Build("b", "item_count=\"all\"", Named("o", 4, false));
    Sprite("o1")->SetVisible(false);
    Section().Find(Sprite("o2"));
    // The list order is random, so the expected order is taken from the list. The hidden o1 and
    // the found o2 drop out, which leaves o0 and o3.
    std::vector<std::string> clickable; // in list order
    for (std::string const& name : Listed())
        if (name == "o0" || name == "o3")
            clickable.push_back(name);
    ASSERT_EQ(2u, clickable.size());
    EXPECT_EQ(2u, Section().CountVisibleActiveItemsInLayer(m_layer.get()));
    EXPECT_EQ(Sprite(clickable[0]), Section().GetVisibleActiveItemInLayer(m_layer.get(), 0));
    EXPECT_EQ(Sprite(clickable[1]), Section().GetVisibleActiveItemInLayer(m_layer.get(), 1));
    EXPECT_EQ(nullptr, Section().GetVisibleActiveItemInLayer(m_layer.get(), 2));
    unsigned found = 0;
    // Unlike the count of visible active items, this one includes hidden and found items: 4 in the
    // layer, 1 of them found.
    EXPECT_EQ(4u, Section().CountItemsInLayer(m_layer.get(), &found));
    EXPECT_EQ(1u, found);
    EXPECT_EQ(0u, Section().CountItemsInLayer(nullptr, &found));
    std::vector<std::string> const listed = Listed();
    // The first entry is kept and the remaining 4 - 1 = 3 are counted, whether or not one of them
    // was found already.
    EXPECT_EQ(3u, Section().DeactivateRemainder(1));
    // The first entry keeps its set, unless it is the item found above, which gave it up.
    std::string const first = listed[0].substr(0, 2);
    EXPECT_EQ(first != "o2", bool(Sprite(first)->GetActionSet())) << first;
    EXPECT_FALSE(Sprite(listed[3].substr(0, 2))->GetActionSet());
}

TEST_F(ItemListTest, ADeadLayerLeavesItemsWithoutSprites)
{
    Build("b", "item_count=\"all\"", Named("o", 2, false));
    std::string const first = Listed()[0];
    // Kept as an address to pass in: the sprite dies with the layer, so it may be compared but not
    // dereferenced.
    TestSprite* const o0 = Sprite("o0");
    // Cleared before the layer goes, because Sprite() reads the names through these pointers.
    m_sprites.clear();
    m_layer.reset();
    EXPECT_FALSE(Section().FoundItem(o0));
    unsigned const before = m_updates;
    Section().Find(o0);
    EXPECT_EQ(before, m_updates);
    // An item whose layer has died must not count as belonging to a null layer.
    EXPECT_EQ(0u, Section().CountItemsInLayer(nullptr, nullptr));
    ItemList::ItemDisplayData data;
    ASSERT_TRUE(Section().GetItemDisplayData(0, nullptr, data));
    EXPECT_EQ(first, data.displayKey) << "the name as written";
    // The entry itself outlives its sprite: it can still be activated, and it stays unfound, so
    // the list is not complete.
    EXPECT_TRUE(Section().ActivateItem(0));
    EXPECT_FALSE(Section().AllFound(true));
}

TEST_F(ItemListTest, ScriptsMayDeleteTheProfileOrRebuildTheBlock)
{
    // The callback runs inside Find and destroys the section that is executing it, so Find must
    // not touch its own members afterwards. The sprite lives on in the layer and must already have
    // lost its click set.
    Callbacks()["end"] = [](Layer*, quorl::Sprite*) { Profile::Shutdown(); };
    Build("b", "item_count=\"all\"", {{"a", false, "", "end"}, {"b", false, "", ""}});
    TestSprite* const a = Sprite("a");
    Section().Find(a);
    EXPECT_EQ(nullptr, ItemList::GetActive());
    EXPECT_FALSE(a->GetActionSet());

    Profile::Init();
    // Now the callback rebuilds the running block from inside Find, and later from inside an
    // activation. Its item x0 has no found actions, so the rebuild does not call itself again.
    Callbacks()["end"] = [this](Layer*, quorl::Sprite*)
    { Build("b", "item_count=\"all\"", Named("x", 1, false)); };
    Build("b", "item_count=\"all\"", {{"a", false, "", "end"}, {"b", false, "", "end"}});
    Section().Find(Sprite("a"));
    // Item a is saved as found, so its actions run during this activation and replace the list
    // being activated. The saved choice names a and b and not x0, so the inner build lists
    // nothing, and the outer one must not put its own list back.
    Build("b", "item_count=\"all\"", {{"a", false, "", "end"}, {"b", false, "", "end"}});
    EXPECT_EQ(0u, Section().GetNumItems()) << "the rebuild inside the activation left no list";
}

} // namespace
