// The inventory actions: changes of the active inventory and the updates they dispatch, the
// test, the page actions and the group run over the screens' inventory displays.
#include "script/actions/InventoryActions.h"

#include "core/EventQueue.h"
#include "game/InventoryDisplay.h"
#include "game/Profile.h"
#include "game/ResourceLayer.h"
#include "game/Screen.h"
#include "game/ScreenTestSupport.h"
#include "game/profileSections/Inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::profileSections::Inventory;
using quorl::test::Probes;
using quorl::test::ScreenJournal;

namespace
{

using UpdateEvent = Event<EventUpdateInventoryArgListType, SafeDispatcher>;

// These tests run the inventory actions from XML against the active profile's inventory and, where
// a screen is needed, a display of three slots. Changes to the inventory are read back as text
// through Entries and counted by a listener in updates. Page turns are queued and need an event
// step, while a group run acts within Run itself. Two channels carry the results: the log hook
// writes sprite names to ScreenJournal::notes, and the t_log probes write ids to Probes::trace.
// Both must be cleared between two runs in one test, or the second expectation also sees the first
// output.
class InventoryActionsTest : public test::ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Profile::Init();
        m_updates = UpdateEvent::AddListener([this](EventUpdateInventoryArgListType const&)
                                             { ++updates; });
        Probes::hooks["log"] = [](Layer*, Sprite* sprite)
        { ScreenJournal::notes.push_back(sprite ? sprite->GetName() : "-"); };
    }
    void TearDown() override
    {
        // The listener captures this, so it is removed first, before the teardown that follows can
        // dispatch another update to it.
        UpdateEvent::RemoveListener(m_updates);
        ScreenFixture::TearDown();
        InventoryDisplay::Shutdown();
        Profile::Shutdown();
    }
    // Runs the list on the top layer (or none) with an acting sprite named `acting`.
    void Run(std::string const& xml, std::string const& acting = "")
    {
        // With no name the list runs with a null acting sprite, even if an earlier call left one
        // in m_acting. A named call frees the previous acting sprite, so no test may keep a
        // pointer to it.
        test::TestSprite* sprite = nullptr;
        if (!acting.empty())
        {
            sprite = new test::TestSprite();
            sprite->SetName(acting);
            m_acting.reset(sprite);
        }
        ActionList::Execute(test::ParseList("<l>" + xml + "</l>"), Layer::GetTopLayer(), sprite);
    }
    // Writes the entries in inventory order as type:count, so two a and one b read "a:2 b:1". An
    // empty inventory and a missing one both give an empty string.
    static std::string Entries()
    {
        std::string text;
        unsigned count = 0;
        Inventory* const inventory = Inventory::GetActive();
        // The call in the condition has already stored the count of entry i, so it does not matter
        // whether the sum below evaluates to_string(count) before or after its own GetItemType
        // call. The loop ends at the first index without a type.
        for (unsigned i = 0; inventory && inventory->GetItemType(i, count); ++i)
            text += (text.empty() ? "" : " ") + inventory->GetItemType(i, count)->type + ":" +
                    std::to_string(count);
        return text;
    }
    // A resource layer of item records (a and c in group g, b in h) and a screen of three
    // slots showing the inventory.
    void LoadDisplay(std::string const& screenLists = "")
    {
        // The slots take items in inventory order, and a filled slot's sprite bears the item type
        // as its name, which is what the tests compare. Items added after this call show up
        // without an event step. The text in screenLists goes into the screen element ahead of the
        // display, so a test can add action lists of its own.
        WriteLayer("items", "<sprites><t_sprite name=\"pic\"/></sprites>",
                   "<items><inventory_default enabled=\"pic\"/>"
                   "<inventory_item name=\"a\" group=\"g\"/><inventory_item name=\"b\" group=\"h\"/>"
                   "<inventory_item name=\"c\" group=\"g\"/></items>");
        ASSERT_TRUE(ResourceLayer::LoadResources("items"));
        WriteLayer("S",
                   "<sprites><marker name=\"s0\"/><marker name=\"s1\"/><marker name=\"s2\"/>"
                   "</sprites>",
                   "<screen><action_list name=\"each\"><t_call name=\"log\"/></action_list>" +
                       screenLists +
                       "<inventory_display><s name=\"s0\"/><s name=\"s1\"/><s name=\"s2\"/>"
                       "</inventory_display></screen>");
        ASSERT_TRUE(Screen::SetScreen("S"));
    }

    // Raised by the listener at each dispatch. The tests read it straight after Run, so an update
    // that was queued instead of dispatched at once would fail them.
    int updates = 0;

private:
    unsigned m_updates = 0;
    // Owns the acting sprite beyond the end of Run, until the next named Run or the end of the
    // fixture.
    std::unique_ptr<test::TestSprite> m_acting;
};

// One row is a starting inventory, the actions run on it, and the inventory and number of
// dispatches expected afterwards. Both before and entries may be empty, meaning no items.
struct ChangeRow
{
    char const* what;
    char const* before; // items added first
    char const* xml;
    char const* entries;
    int updates; // dispatched by the action
};

TEST_F(InventoryActionsTest, ChangesOfTheInventory)
{
    ChangeRow const rows[] = {
        {"a new type twice", "", "<add_inventory_item item=\"a\"/><add_inventory_item item=\"a\"/>",
         "a:2", 2},
        {"one fewer", "a a", "<remove_inventory_item item=\"a\"/>", "a:1", 1},
        {"the last one goes", "a", "<remove_inventory_item item=\"a\"/>", "", 1},
        {"removing a type not held", "a", "<remove_inventory_item item=\"b\"/>", "a:1", 0},
        {"replacing keeps the place and holds 1", "a b b c",
         "<replace_inventory_item current=\"b\" new=\"d\"/>", "a:1 d:1 c:1", 1},
        {"replacing a type not held", "a", "<replace_inventory_item current=\"b\" new=\"d\"/>",
         "a:1", 0},
        {"an empty item changes nothing", "a",
         "<add_inventory_item item=\"\"/><remove_inventory_item/>"
         "<replace_inventory_item current=\"a\"/><replace_inventory_item new=\"a\"/>",
         "a:1", 0},
        {"names are resolved at the visit", "", "<add_inventory_item item=\"(sprite)_key\"/>",
         "gold_key:1", 1},
    };
    for (ChangeRow const& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new profile for each row empties the inventory, so no row depends on the ones above
        // it.
        Profile::Shutdown();
        Profile::Init();
        std::string before = row.before;
        // Splits at single spaces and adds one item per word. For "a b b c" the position goes 0,
        // 2, 4, 6; the last find gives npos, substr then takes the rest, and npos ends the loop. A
        // repeated word raises the count, so this makes a:1 b:2 c:1.
        for (std::size_t at = 0; !before.empty() && at != std::string::npos;)
        {
            std::size_t const space = before.find(' ', at);
            Inventory::GetActive()->AddItem(before.substr(at, space - at));
            at = space == std::string::npos ? space : space + 1;
        }
        // Drops whatever filling the inventory dispatched, so that only the row's own actions are
        // counted.
        updates = 0;
        // Only the last row uses the acting sprite: its item "(sprite)_key" becomes "gold_key".
        Run(row.xml, "gold");
        EXPECT_EQ(row.entries, Entries());
        EXPECT_EQ(row.updates, updates);
    }
}

TEST_F(InventoryActionsTest, TheTestCountsOnlyEntriesHoldingItems)
{
    Inventory& inventory = *Inventory::GetActive();
    inventory.AddItem("a");
    inventory.AddItem("b");
    inventory.RemoveItem("b", false); // kept, holding 0
    // The first conditional has no true element, so its bare child serves as the true branch. The
    // entry b is still listed but holds 0, and an empty item name matches nothing, so both of
    // those take the false branch.
    Run("<if_has_inventory_item item=\"a\"><t_log id=\"a\"/></if_has_inventory_item>"
        "<if_has_inventory_item item=\"b\"><true><t_log id=\"b\"/></true>"
        "<false><t_log id=\"not b\"/></false></if_has_inventory_item>"
        "<if_has_inventory_item item=\"\"><true><t_log id=\"empty\"/></true>"
        "<false><t_log id=\"not empty\"/></false></if_has_inventory_item>");
    EXPECT_EQ("0:a/nolayer 0:not b/nolayer 0:not empty/nolayer", Probes::Trace());

    Probes::trace.clear();
    Profile::Shutdown(); // no active profile: everything false, nothing changes
    Run("<add_inventory_item item=\"a\"/><if_has_inventory_item item=\"a\"><true>"
        "<t_log id=\"held\"/></true><false><t_log id=\"none\"/></false>"
        "</if_has_inventory_item>");
    EXPECT_EQ("0:none/nolayer", Probes::Trace());
    Profile::Init();
}

TEST_F(InventoryActionsTest, PageActionsTurnEveryDisplayAtTheNextTick)
{
    LoadDisplay();
    Inventory& inventory = *Inventory::GetActive();
    for (char const* type : {"a", "b", "c", "a2", "b2", "c2", "x"})
        inventory.AddItem(type);
    // Seven items on three slots make the pages a b c, a2 b2 c2 and x. Both turns wait in the
    // queue and run in the same event step, moving the first slot from a past a2 to x; one turn
    // back then gives a2.
    Run("<next_inventory_page/><next_inventory_page/>");
    Layer* const screen = Layer::GetTopLayer();
    EXPECT_EQ("a", screen->GetSprites()[0]->GetName()) << "nothing before the tick";
    EventQueue::GetInstance()->RunEvents();
    EXPECT_EQ("x", screen->GetSprites()[0]->GetName());
    Run("<previous_inventory_page/>");
    EventQueue::GetInstance()->RunEvents();
    EXPECT_EQ("a2", screen->GetSprites()[0]->GetName());
}

struct GroupRow
{
    char const* what;
    char const* xml;
    char const* notes;
};

TEST_F(InventoryActionsTest, TheGroupRunCountsTheDisplayedItemsOfTheGroup)
{
    LoadDisplay();
    Inventory& inventory = *Inventory::GetActive();
    for (char const* type : {"a", "b", "c", "x"}) // x: no record, and past the last slot
        inventory.AddItem(type);
    // The true branch logs through the hook into notes and the false branch through t_log into the
    // trace, so one run shows both which items were visited and which branch was taken.
    auto branch = [](char const* attributes)
    {
        return std::string("<queue_inventory_action_list ") + attributes +
               "><true><t_call name=\"log\"/></true><false><t_log id=\"false\"/></false>"
               "</queue_inventory_action_list>";
    };
    GroupRow const rows[] = {
        {"an empty group counts every displayed item", "action_list=\"each\"", "a b c -"},
        {"a group runs on its items only", "action_list=\"each\" inventory_group=\"g\"",
         "a c -"},
        {"the group is resolved at the visit", "action_list=\"each\" inventory_group=\"(sprite)\"",
         "b -"},
        {"a group no displayed item has", "action_list=\"each\" inventory_group=\"x\"", ""},
        {"an unresolved list", "action_list=\"nothing\"", ""},
    };
    for (GroupRow const& row : rows)
    {
        SCOPED_TRACE(row.what);
        Probes::trace.clear();
        ScreenJournal::notes.clear();
        Probes::hooks["log"] = [](Layer*, Sprite* sprite)
        { ScreenJournal::notes.push_back(sprite ? sprite->GetName() : "-"); };
        // The acting sprite is named "h" for the token row; the true branch logs "-".
        ActionList::Execute(test::ParseList("<l>" + branch(row.xml) + "</l>"),
                            Layer::GetTopLayer(), nullptr);
        std::string notes = ScreenJournal::Text();
        // The row is recognised by its text, so this string and the row's label must be changed
        // together.
        if (std::string(row.what) == "the group is resolved at the visit")
            continue; // below, with an acting sprite
        EXPECT_EQ(row.notes, notes);
        // An empty notes column stands for the false branch: no item was run on, so the trace must
        // hold "0:false". Otherwise the trace must stay empty.
        EXPECT_EQ(std::string(row.notes).empty() ? "0:false" : "", Probes::Trace());
    }
    ScreenJournal::notes.clear();
    // The token gives the group h, whose only displayed item is b. The true branch then runs on
    // the acting sprite itself, which adds the final "h".
    Run(branch("action_list=\"each\" inventory_group=\"(sprite)\""), "h");
    EXPECT_EQ("b h", ScreenJournal::Text());
}

TEST_F(InventoryActionsTest, ADisplayMadeDuringAGroupRunAnswersTheNextOne)
{
    LoadDisplay("<action_list name=\"swap\"><t_call name=\"swap\"/></action_list>");
    Inventory::GetActive()->AddItem("a");
    // The group list replaces the screen at once: the new screen's display is made during
    // the pass, and the action's own layer is gone when it branches.
    Probes::hooks["swap"] = [](Layer*, Sprite*)
    {
        Probes::hooks.erase("swap");
        Screen::SetScreen("S");
    };
    Run("<queue_inventory_action_list action_list=\"swap\"><t_log id=\"swapped\"/>"
        "</queue_inventory_action_list>");
    // The branch still runs after its layer is gone, only without a layer, hence the suffix. It is
    // the true branch because the list did run on the displayed a.
    EXPECT_EQ("0:swapped/nolayer", Probes::Trace());
    ScreenJournal::notes.clear();
    Run("<queue_inventory_action_list action_list=\"each\"/>");
    EXPECT_EQ("a", ScreenJournal::Text());
}

TEST_F(InventoryActionsTest, WithoutADisplayTheGroupRunIsFalse)
{
    Inventory::GetActive()->AddItem("a");
    // Holding an item is not enough: the run goes over displayed items, and no screen has been set
    // here.
    Run("<queue_inventory_action_list action_list=\"each\"><true><t_log id=\"true\"/></true>"
        "<false><t_log id=\"false\"/></false></queue_inventory_action_list>");
    EXPECT_EQ("0:false/nolayer", Probes::Trace());
}

TEST_F(InventoryActionsTest, AGroupListThatRemovesItsItemRunsOncePerSlotAsTheyWere)
{
    LoadDisplay("<action_list name=\"take\"><t_call name=\"log\"/>"
                "<remove_inventory_item item=\"(sprite)\"/></action_list>");
    Inventory& inventory = *Inventory::GetActive();
    for (char const* type : {"a", "b", "c"})
        inventory.AddItem(type);
    // Each visit removes the item it stands on. If the run followed the inventory as it shrank,
    // removing a would move b into the first slot and the second visit would find c; the expected
    // "a b c" requires the items as they were at the start.
    Run("<queue_inventory_action_list action_list=\"take\"/>");
    EXPECT_EQ("a b c", ScreenJournal::Text());
    EXPECT_EQ("", Entries());
}

} // namespace
