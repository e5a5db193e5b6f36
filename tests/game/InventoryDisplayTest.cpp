// The inventory display over the active profile's inventory: the refresh (slot names, shown
// sprites, action sets and the lists run), paging, scripts that change the inventory or the
// stack while the display runs them, and the display records of the resource layers.
#include "game/InventoryDisplay.h"

#include "ScreenTestSupport.h"
#include "core/EventQueue.h"
#include "game/Profile.h"
#include "game/ResourceLayer.h"
#include "game/Screen.h"
#include "game/profileSections/Inventory.h"
#include "scene/sprites/Marker.h"
#include "script/ActionSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorl;
using quorl::profileSections::Inventory;
using quorl::test::Probes;
using quorl::test::ScreenJournal;

namespace
{

using PageEvent = Event<EventInventoryPageArgListType, SafeDispatcher>;

// Order matters here: LoadItems numbers the sprites by their place in this list, so pic_a gets
// width 1 and pic_d width 4, and Picture turns those widths back into names. A sprite added or
// moved here needs the same change in Picture.
std::string const kItemSprites = "<sprites><t_sprite name=\"pic_a\"/><t_sprite name=\"pic_b\"/>"
                                 "<t_sprite name=\"pic_c\"/><t_sprite name=\"pic_d\"/></sprites>";
std::string const kItemLists = R"~(
    <action_list name="set"><t_call name="set"/></action_list>
    <action_list name="clear"><t_call name="clear"/></action_list>
    <action_list name="load"><t_call name="load"/></action_list>
    <action_list name="unload"><t_call name="unload"/></action_list>
    <action_set name="click"/><action_set name="other"/>)~";
// The default stands before the items because it applies only to items defined after it. With it
// the item b looks for the sprite pic_b. The types x and y, used by some tests, have no record
// here on purpose.
std::string const kItems = kItemLists + R"~(
    <inventory_default enabled="pic_(sprite)" set_display="set" clear_display="clear"
        load="load" unload="unload" action_set="click"/>
    <inventory_item name="a" group="g1"/><inventory_item name="b" group="g2"/>
    <inventory_item name="c" group="g1"/><inventory_item name="d"/>)~";

// Screens, profile and resource layers are real; only the actions are probes. A test loads records
// with LoadItems, makes a screen with LoadScreen, changes the inventory through Items, then
// compares Slots (what the markers show) and Take (which lists ran, in order).
class InventoryDisplayTest : public test::ScreenFixture
{
protected:
    // The five hooks write notes of the form hook:sprite into the journal. A list run for a slot
    // passes its marker, so the note carries the marker's name at that moment; load and unload
    // lists belong to no slot and note "-".
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Profile::Init();
        for (char const* hook : {"set", "clear", "load", "unload", "run"})
            Probes::hooks[hook] = [hook](Layer*, Sprite* sprite)
            {
                ScreenJournal::notes.push_back(std::string(hook) + ":" +
                                               (sprite ? sprite->GetName() : "-"));
            };
    }
    // The base fixture goes down first, then the display's static state, then the profile.
    // InventoryDisplay::Shutdown matters between tests because the record table is static and
    // tests check its exact size. One test has already shut the profile down by itself, so that
    // call can come a second time.
    void TearDown() override
    {
        ScreenFixture::TearDown();
        InventoryDisplay::Shutdown();
        Profile::Shutdown();
    }
    // The record sprites get widths 1 to 4, which their copies keep: Slots tells them apart
    // by that.
    void LoadItems(std::string const& logic = kItems)
    {
        WriteLayer("items", kItemSprites, "<items>" + logic + "</items>");
        // ASSERT_TRUE works only in a function returning void, and it leaves just this helper:
        // after a failed load the calling test still goes on.
        ASSERT_TRUE(ResourceLayer::LoadResources("items"));
        int width = 0;
        // The layer loaded last is at the back. The width is raised before use, so the first
        // sprite gets 1 and 0 stays free to mean a sprite that was not numbered here.
        for (Sprite* sprite : Layer::s_resourceLayers.back()->GetSprites())
            sprite->SetBounds(QuorlRect<int>(0, ++width, 0, 1), 0);
    }
    static std::string Picture(Sprite const* shown)
    {
        if (!shown)
            return "-";
        // The index is the width LoadItems gave: a shown copy 3 wide reads as pic_c. Widths
        // outside 1 to 4 give "?", so a wrong sprite fails the comparison instead of reading past
        // the array.
        char const* const names[] = {"?", "pic_a", "pic_b", "pic_c", "pic_d"};
        int const width = shown->GetBounds().right - shown->GetBounds().left;
        return width > 0 && width < 5 ? names[width] : "?";
    }
    // A screen of three marker slots s0 to s2 and two buttons, with the display element.
    Screen* LoadScreen(std::string const& display =
                           "<inventory_display next=\"next\" previous=\"previous\">"
                           "<slot name=\"s0\"/><slot name=\"s1\"/><slot name=\"s2\"/>"
                           "</inventory_display>",
                       std::string const& more = "")
    {
        // The extra elements come before the display, so a sprite set passed in more is already
        // defined when the display element that names it is read.
        WriteLayer("S",
                   "<sprites><marker name=\"s0\"/><marker name=\"s1\"/><marker name=\"s2\"/>"
                   "<t_sprite name=\"next\"/><t_sprite name=\"previous\"/></sprites>",
                   "<screen>" + more + display + "</screen>");
        // The display refreshes while the screen is being set, so its lists can run before this
        // call returns. One test empties the whole stack that way, and it ignores the pointer
        // returned below.
        Screen::SetScreen("S");
        return static_cast<Screen*>(Layer::GetTopLayer());
    }
    // The active inventory is dereferenced without a check, so this may not be called once a test
    // has shut the profile down.
    static Inventory& Items()
    {
        return *Inventory::GetActive();
    }
    // Reading also empties the journal, so an expectation sees just the notes made since the
    // previous Take. Tests call it with the result unused to drop the notes of their preparation.
    static std::string Take()
    {
        std::string const text = ScreenJournal::Text();
        ScreenJournal::notes.clear();
        return text;
    }
    // Each slot as name/shown sprite/action set ("-" for none).
    static std::string Slots(Layer* screen)
    {
        std::string text;
        for (char const* name : {"s0", "s1", "s2"})
        {
            // The cast and the reads below need all three markers to be present, so this fits the
            // screens LoadScreen makes and not one with fewer markers.
            auto* const marker = static_cast<sprites::Marker*>(FindMarker(screen, name));
            Sprite const* const shown = marker->GetShownSprite();
            std::string set = "-";
            // Sets are compared by address: the marker has to hold the very set of the resource
            // layer, and an equal copy would read as "-". So would a set with a name other than
            // these two.
            for (char const* setName : {"click", "other"})
                if (marker->GetActionSet() &&
                    marker->GetActionSet().get() == ResourceSet(setName))
                    set = setName;
            text += (text.empty() ? "" : " ") + marker->GetName() + "/" +
                    Picture(shown) + "/" + set;
        }
        return text;
    }
    // Layers are searched from the front, so the first one that has the name wins. The result
    // serves for comparing addresses; it holds no share in the set.
    static ActionSet* ResourceSet(char const* name)
    {
        for (Layer* layer : Layer::s_resourceLayers)
            if (SharedPtr<ActionSet> const set = layer->GetActionSet(name))
                return set.get();
        return nullptr;
    }
    // The markers are found by their place in the screen, since their names change.
    static Sprite* FindMarker(Layer* screen, char const* slot)
    {
        // The digit in the slot name is the marker's place: s2 gives index 2, the third marker.
        // Only one digit is read.
        int const index = slot[1] - '0';
        int seen = 0;
        // The type test comes first, so seen counts markers alone and the next and previous
        // buttons do not shift the index.
        for (Sprite* sprite : screen->GetSprites())
            if (sprite->GetType() == sprites::Marker::s_classID && seen++ == index)
                return sprite;
        return nullptr;
    }
    static void RunQueued()
    {
        EventQueue::GetInstance()->RunEvents();
    }
};

// --- The refresh ----------------------------------------------------------------------------

struct RefreshStep
{
    char const* what;
    std::function<void(Inventory&)> change;
    char const* slots;
    char const* notes;
};

TEST_F(InventoryDisplayTest, TheRefreshFollowsEveryInventoryChange)
{
    LoadItems();
    Screen* const screen = LoadScreen();
    EXPECT_EQ("s0/-/- s1/-/- s2/-/-", Slots(screen)) << "slots without a record stay as named";
    EXPECT_EQ("", Take());
    // The steps build on one another and cannot be reordered. In the sixth, a leaves and b and c
    // move up: slot 0 clears a and sets b, slot 1 clears b and sets c, slot 2 clears c, and only
    // then does unload run, once, for a. Set and clear follow what a slot shows; load and unload
    // follow a type entering or leaving the inventory, so b and c get neither.
    RefreshStep const steps[] = {
        {"a new type", [](Inventory& i) { i.AddItem("a"); }, "a/pic_a/click s1/-/- s2/-/-",
         "set:a load:-"},
        {"a second type", [](Inventory& i) { i.AddItem("b"); },
         "a/pic_a/click b/pic_b/click s2/-/-", "set:b load:-"},
        {"a held type again", [](Inventory& i) { i.AddItem("a"); },
         "a/pic_a/click b/pic_b/click s2/-/-", ""},
        {"a third", [](Inventory& i) { i.AddItem("c"); },
         "a/pic_a/click b/pic_b/click c/pic_c/click", "set:c load:-"},
        {"one of two", [](Inventory& i) { i.RemoveItem("a", true); },
         "a/pic_a/click b/pic_b/click c/pic_c/click", ""},
        {"the last of a type moves the later ones forward",
         [](Inventory& i) { i.RemoveItem("a", true); },
         "b/pic_b/click c/pic_c/click empty_inventory/-/-",
         "clear:a set:b clear:b set:c clear:c unload:-"},
        {"a type without a record", [](Inventory& i) { i.AddItem("x"); },
         "b/pic_b/click c/pic_c/click x/-/-", ""},
        {"it is replaced by one with a record", [](Inventory& i) { i.ReplaceItem("x", "a", true); },
         "b/pic_b/click c/pic_c/click a/pic_a/click", "set:a load:-"},
        {"a record replaced by a type without one",
         [](Inventory& i) { i.ReplaceItem("b", "y", true); },
         "y/-/- c/pic_c/click a/pic_a/click", "clear:b unload:-"},
    };
    for (RefreshStep const& step : steps)
    {
        // The refresh happens inside the change itself, so slots and notes can be checked at once
        // with no queued events to run.
        step.change(Items());
        EXPECT_EQ(step.slots, Slots(screen)) << step.what;
        EXPECT_EQ(step.notes, Take()) << step.what;
    }
}

TEST_F(InventoryDisplayTest, ARecordWithoutItsSpriteStillGivesItsSetAndLists)
{
    // No sprite is called nothing, so the record has no picture, and it names no load list. The
    // slot must still take the item's name, its action set and its set list.
    LoadItems(kItemLists + R"~(<inventory_item name="e" enabled="nothing" action_set="other"
        set_display="set"/>)~");
    Screen* const screen = LoadScreen();
    Items().AddItem("e");
    EXPECT_EQ("e/-/other s1/-/- s2/-/-", Slots(screen));
    EXPECT_EQ("set:e", Take());
}

TEST_F(InventoryDisplayTest, WithoutAnActiveInventoryEverySlotIsEmpty)
{
    LoadItems();
    Items().AddItem("a");
    Screen* screen = LoadScreen();
    EXPECT_EQ("a/pic_a/click s1/-/- s2/-/-", Slots(screen));
    // Drops the set and load notes of the first screen, so that only what follows the loss of the
    // profile is compared.
    Take();
    Profile::Shutdown();
    // The new markers still carry their own names because they never showed an item. Unload runs
    // all the same: which types are held is remembered outside the single display, so the new one
    // finds that a is gone.
    screen = LoadScreen();
    EXPECT_EQ("s0/-/- s1/-/- s2/-/-", Slots(screen));
    EXPECT_EQ("unload:-", Take()) << "the shared flags saw the type leave";
}

// --- Paging ---------------------------------------------------------------------------------

TEST_F(InventoryDisplayTest, PagesTurnByTheNumberOfSlots)
{
    LoadItems();
    for (char const* type : {"a", "b", "c"})
        Items().AddItem(type);
    Screen* const screen = LoadScreen();
    auto* const next = static_cast<test::TestSprite*>(screen->GetSprite("next"));
    auto* const previous = static_cast<test::TestSprite*>(screen->GetSprite("previous"));
    EXPECT_FALSE(next->IsEnabled()) << "three items fill three slots";
    EXPECT_FALSE(previous->IsEnabled());
    // Both buttons start enabled and the first refresh disables them, which is one change and one
    // mouse-state update for either button.
    EXPECT_EQ(1, next->mouseStateUpdates);
    EXPECT_EQ(1, previous->mouseStateUpdates);

    Items().AddItem("d");
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_EQ(2, next->mouseStateUpdates);
    EXPECT_EQ(1, previous->mouseStateUpdates) << "an unchanged flag is not announced";

    // A page event with next set goes forward; a default-made one goes back. Both are queued and
    // take effect only in RunQueued. Three slots turn the page by three, so the fourth item, d,
    // comes to slot 0.
    EventInventoryPageArgListType forward;
    forward.next = true;
    PageEvent::Queue(forward);
    RunQueued();
    EXPECT_EQ("d/pic_d/click empty_inventory/-/- empty_inventory/-/-", Slots(screen));
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_TRUE(previous->IsEnabled());

    // Back twice: the first page, then below it (unsigned, not clamped) with every slot empty.
    PageEvent::Queue(EventInventoryPageArgListType());
    PageEvent::Queue(EventInventoryPageArgListType());
    RunQueued();
    EXPECT_EQ("empty_inventory/-/- empty_inventory/-/- empty_inventory/-/-", Slots(screen));
    EXPECT_TRUE(previous->IsEnabled());
    EXPECT_TRUE(next->IsEnabled());
    // One step forward from below the first page wraps round to the first page again, which shows
    // that the position was kept and not reset by the empty page.
    PageEvent::Queue(forward);
    RunQueued();
    EXPECT_EQ("a/pic_a/click b/pic_b/click c/pic_c/click", Slots(screen));
    EXPECT_FALSE(previous->IsEnabled());
}

TEST_F(InventoryDisplayTest, HideHidesButtonsAndOneButtonAloneIsNeverTouched)
{
    LoadItems();
    Items().AddItem("a");
    // With hide the button's visibility changes and its enabled flag is left alone. One item fills
    // the one slot, so next is hidden; the second item makes a further page and shows it again.
    Screen* screen = LoadScreen("<inventory_display next=\"next\" previous=\"previous\" "
                                "hide=\"1\"><slot name=\"s0\"/></inventory_display>");
    EXPECT_FALSE(screen->GetSprite("next")->IsVisible());
    EXPECT_TRUE(screen->GetSprite("next")->IsEnabled());
    Items().AddItem("b");
    EXPECT_TRUE(screen->GetSprite("next")->IsVisible());

    // The inventory now holds two items for one slot, so there is a further page. Since previous
    // is not named, the display still leaves next as the screen made it.
    screen = LoadScreen("<inventory_display next=\"next\"><slot name=\"s0\"/>"
                        "</inventory_display>");
    auto* const next = static_cast<test::TestSprite*>(screen->GetSprite("next"));
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_TRUE(next->IsVisible());
    EXPECT_EQ(0, next->mouseStateUpdates);
}

TEST_F(InventoryDisplayTest, SlotsComeFromASetAndNonMarkersAreDropped)
{
    LoadItems();
    Items().AddItem("a");
    Items().AddItem("b");
    // Slots follow the order of the set, not of the screen: next is no marker and takes up no
    // place, so a goes to s2 and b to s0. Slots reads by screen order and therefore reports b
    // first.
    Screen* const screen = LoadScreen(
        "<inventory_display set=\"slots\"/>",
        "<sprite_set name=\"slots\"><sprite name=\"next\"/><sprite name=\"s2\"/>"
        "<sprite name=\"s0\"/></sprite_set>");
    EXPECT_EQ("b/pic_b/click s1/-/- a/pic_a/click", Slots(screen));
    // A display without slots still runs its load lists.
    Items().RemoveItem("a", true);
    LoadScreen("<inventory_display set=\"nothing\"/>");
    Take();
    Items().AddItem("c");
    EXPECT_EQ("load:-", Take());
}

// --- Re-entrancy and lifetime -----------------------------------------------------------------

TEST_F(InventoryDisplayTest, AClearListThatRemovesAnItemReadsNoFurtherThanTheInventory)
{
    // Removing a leaves b and c, so slot 0 changes from a to b and runs a's clear list, which
    // removes c in the middle of the refresh. Slots 1 and 2 must go by the inventory as it is
    // then, with b alone, and not by a count taken at the start. This default names no action set,
    // hence the "-" after pic_b.
    LoadItems(kItemLists + R"~(
        <action_list name="drop"><t_call name="clear"/><remove_inventory_item item="c"/>
        </action_list>
        <inventory_default enabled="pic_(sprite)" set_display="set"/>
        <inventory_item name="a" clear_display="drop"/><inventory_item name="b"/>
        <inventory_item name="c"/>)~");
    for (char const* type : {"a", "b", "c"})
        Items().AddItem(type);
    Screen* const screen = LoadScreen();
    Take();
    Items().RemoveItem("a", true); // a's clear list removes c while slot 0 changes
    EXPECT_EQ("b/pic_b/- empty_inventory/-/- empty_inventory/-/-", Slots(screen));
    EXPECT_EQ(1u, Items().GetNumEntries());
}

TEST_F(InventoryDisplayTest, AListThatAddsOnEveryRefreshStopsAfterItsRounds)
{
    unsigned added = 0;
    Probes::hooks["grow"] = [&added](Layer*, Sprite*)
    { Items().AddItem("n" + std::to_string(added++)); };
    // Every type's load list adds the next type, defined before it: its load list runs in
    // the next round.
    std::string items;
    // Records run from n23 down to n0, with a last, so a type added by a list has its record
    // before the one being handled and waits for the next round. The 24 records are more than the
    // 16 additions this test reaches.
    for (int i = 23; i >= 0; --i)
        items += "<inventory_item name=\"n" + std::to_string(i) + "\"/>";
    LoadItems(kItemLists + "<action_list name=\"grow\"><t_call name=\"grow\"/></action_list>"
                           "<inventory_default load=\"grow\"/>" +
              items + "<inventory_item name=\"a\"/>");
    LoadScreen();
    Items().AddItem("a");
    // Round 1 runs a's list and adds n0, round 2 runs n0's and adds n1, and so on until round 8
    // adds n7. The list of n7 is then still waiting, and the next change starts with it and adds
    // n8 to n15.
    EXPECT_EQ(8u, added) << "one refresh goes round at most 8 times";
    Items().AddItem("b"); // the next refresh carries on
    EXPECT_EQ(16u, added);
}

TEST_F(InventoryDisplayTest, AListThatReplacesTheStackEndsTheDisplayAtOnce)
{
    Probes::hooks["leave"] = [](Layer*, Sprite*)
    {
        ScreenJournal::notes.push_back("leave");
        Layer::RemoveAllLayers();
    };
    // Both items would leave through their set lists, and a has a load list too. A display that
    // went on after the first leave would add a second leave or a load note to the journal.
    LoadItems(kItemLists + R"~(
        <action_list name="leave"><t_call name="leave"/></action_list>
        <inventory_item name="a" enabled="pic_a" set_display="leave" load="load"/>
        <inventory_item name="b" enabled="pic_b" set_display="leave"/>)~");
    Items().AddItem("a");
    Items().AddItem("b");
    LoadScreen(); // its first refresh runs a's list, which ends the screen
    EXPECT_EQ("leave", Take());
    EXPECT_TRUE(Layer::s_layers.empty());
    Items().AddItem("c"); // nobody listens any more
    EXPECT_EQ("", Take());
}

TEST_F(InventoryDisplayTest, ASlotInAnotherLayerThatDiesAloneIsSkipped)
{
    LoadItems();
    // This layer is built by hand so that the display in S can name a slot outside its own screen,
    // as base:far, and the test can destroy that layer alone.
    auto* const base = new test::TestLayer("base");
    Layer::AddLayer(base);
    XmlNode const* const node = test::ParseXml("<marker name=\"far\"/>");
    Sprite* const far = sprites::Marker::MakeMarker(base, "", node, nullptr);
    far->SetName("far");
    base->AddSprite(far);
    XmlNode::CloseFile(node);
    WriteLayer("S", "<sprites><marker name=\"s0\"/></sprites>",
               "<screen><inventory_display><slot name=\"base:far\"/><slot name=\"s0\"/>"
               "</inventory_display></screen>");
    // AddScreen puts S above base, which has to stay on the stack for base:far to be found.
    Screen::AddScreen("S");
    Items().AddItem("a");
    Items().AddItem("b");
    EXPECT_EQ("a", base->GetSprites().front()->GetName());
    Layer::s_layers.erase(Layer::s_layers.begin());
    Layer::DestroyLayer(base);
    // Only b is left, and it falls to the first slot, the dead one. That slot is skipped but keeps
    // its place in the count, so s0 is the second slot and becomes empty instead of showing b.
    Items().RemoveItem("a", true); // the dead slot is passed over (ASan)
    EXPECT_EQ("empty_inventory", Layer::GetTopLayer()->GetSprites().front()->GetName());
}

TEST_F(InventoryDisplayTest, ADisplayMadeDuringAPagePassHearsTheNextOne)
{
    LoadItems(kItemLists + R"~(<action_list name="swap"><t_call name="swap"/></action_list>
        <inventory_default enabled="pic_(sprite)" action_set="click"/>
        <inventory_item name="a"/><inventory_item name="b"/><inventory_item name="c"/>
        <inventory_item name="d" set_display="swap"/>)~");
    // Three slots show a, b and c, so d, whose set list swaps the screen, appears only after the
    // page turn. The new display is thus made while the page event is still being handed out.
    for (char const* type : {"a", "b", "c", "d"})
        Items().AddItem(type);
    // The first display's refresh at the page event replaces its screen with a new one.
    Probes::hooks["swap"] = [this](Layer*, Sprite*)
    {
        Probes::hooks.erase("swap");
        LoadScreen();
    };
    LoadScreen();
    EventInventoryPageArgListType forward;
    forward.next = true;
    PageEvent::Queue(forward);
    RunQueued();
    Screen* const screen = static_cast<Screen*>(Layer::GetTopLayer());
    // The new display shows its first page: the event during which it was made did not reach it.
    // The next event does, and moves it to d.
    EXPECT_EQ("a/pic_a/click b/pic_b/click c/pic_c/click", Slots(screen));
    PageEvent::Queue(forward);
    RunQueued();
    EXPECT_EQ("d/pic_d/click empty_inventory/-/- empty_inventory/-/-", Slots(screen));
}

// --- Records --------------------------------------------------------------------------------

TEST_F(InventoryDisplayTest, RecordsTakeTheDefaultsInForceAndTheFirstOfANameWins)
{
    LoadItems(kItemLists + R"~(
        <inventory_item name="a" enabled="pic_a" group="first"/>
        <inventory_item enabled="pic_b"/><inventory_item name=""/>
        <inventory_default enabled="pic_(sprite)" action_set="other" always_show_count="x"/>
        <inventory_item name="b"/><inventory_item name="a" group="second"/>
        <inventory_default set_display="set"/><inventory_item name="c"/>)~");
    // The table holds a, b, the second a and c, in that order, so c is at index 3. A repeated name
    // is stored as well; it is the lookup by name that stops at the first.
    ASSERT_EQ(4u, InventoryDisplay::s_displayData.size()) << "nameless items are skipped";
    EXPECT_EQ("first", InventoryDisplay::GetItemGroup("a"));
    EXPECT_EQ("", InventoryDisplay::GetItemGroup("unknown"));
    // These references point into the table and are used only before the second load below adds to
    // it.
    InventoryDisplay::DisplayData const& a = InventoryDisplay::s_displayData[0];
    InventoryDisplay::DisplayData const& b = InventoryDisplay::s_displayData[1];
    InventoryDisplay::DisplayData const& c = InventoryDisplay::s_displayData[3];
    EXPECT_FALSE(a.actionSet) << "the defaults affect later items only";
    EXPECT_EQ("pic_b", b.enabled->GetName()) << "(sprite) stands for the item type";
    EXPECT_EQ(ResourceSet("other"), b.actionSet.get());
    EXPECT_FALSE(b.alwaysShowCount);
    EXPECT_FALSE(b.setDisplay);
    EXPECT_TRUE(c.setDisplay);
    EXPECT_FALSE(c.enabled) << "the second default replaced every field";
    EXPECT_FALSE(c.actionSet);

    // A further load appends to the table, which gives 4 + 1 records, and the earlier layer's a
    // still wins the lookup.
    LoadItems(kItemLists + "<inventory_item name=\"a\" group=\"again\"/>");
    EXPECT_EQ(5u, InventoryDisplay::s_displayData.size());
    EXPECT_EQ("first", InventoryDisplay::GetItemGroup("a"));
}

TEST_F(InventoryDisplayTest, OnlyTheDefaultsLookPlainNamesUpGlobally)
{
    // The flag is global, so it is put back straight after the load, before the checks. A load
    // that fails returns only from LoadItems, so the flag is restored then too.
    bool const saved = TargetActionList::s_allowDefaultGlobal;
    TargetActionList::s_allowDefaultGlobal = true;
    // The list lives in a screen on the stack, not in the resource layer.
    LoadScreen("", "<action_list name=\"far\"><t_call name=\"set\"/></action_list>");
    LoadItems(kItemLists + R"~(<inventory_item name="a" set_display="far"/>
        <inventory_default set_display="far"/><inventory_item name="b"/>)~");
    TargetActionList::s_allowDefaultGlobal = saved;
    // The flag was on for both items. The name written on a itself was looked up in the item layer
    // alone and not found, while the one in the default reached the list in the screen.
    EXPECT_FALSE(InventoryDisplay::s_displayData[0].setDisplay);
    EXPECT_TRUE(InventoryDisplay::s_displayData[1].setDisplay);
}

} // namespace
