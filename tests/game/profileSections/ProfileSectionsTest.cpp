// The small profile sections: the inventory's edge cases and update events, the hint
// counter's bounds, the hints' update lists at layer transitions, and the flags.
#include "core/Event.h"
#include "core/EventRecords.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/Inventory.h"
#include "script/ActionList.h"
#include "support/CallbackAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::profileSections;
using quorl::test::ProfileTest;

namespace
{

using InventoryEvent = Event<EventUpdateInventoryArgListType, SafeDispatcher>;
using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;

// "type:count" per entry, in order.
std::vector<std::string> Entries(Inventory& inventory)
{
    std::vector<std::string> entries;
    unsigned count = 0;
    // The walk ends at the null returned past the last entry and not at a count of 0, so empty
    // entries are listed too. GetItemType writes the count through its second argument.
    for (unsigned i = 0; Inventory::ItemData const* item = inventory.GetItemType(i, count); ++i)
        entries.push_back(item->type + ":" + std::to_string(count));
    return entries;
}

struct InventoryCase
{
    char const* what;
    std::function<void(Inventory&)> change; // from {a:1, b:2, c:0}
    std::vector<std::string> after;
    // The number of update events that the change alone must send.
    unsigned events;
};

TEST(InventorySection, EdgeCases)
{
    // An event follows each call that finds its type, even when the count stays the same, as in
    // removing from 0. A type not held sends none. Counts are unsigned, so removing from 0 must
    // stop there and not wrap.
    std::vector<InventoryCase> const cases = {
        {"adding a held type", [](Inventory& i) { i.AddItem("b"); }, {"a:1", "b:3", "c:0"}, 1},
        {"adding a new type appends",
         [](Inventory& i) { i.AddItem("d"); },
         {"a:1", "b:2", "c:0", "d:1"},
         1},
        {"adding to an entry of 0", [](Inventory& i) { i.AddItem("c"); }, {"a:1", "b:2", "c:1"}, 1},
        {"removing the last one with erase: later entries move up",
         [](Inventory& i) { i.RemoveItem("a", true); },
         {"b:2", "c:0"},
         1},
        {"removing the last one without erase keeps an entry of 0",
         [](Inventory& i) { i.RemoveItem("a", false); },
         {"a:0", "b:2", "c:0"},
         1},
        {"removing one of two",
         [](Inventory& i) { i.RemoveItem("b", true); },
         {"a:1", "b:1", "c:0"},
         1},
        {"removing from 0 keeps 0",
         [](Inventory& i) { i.RemoveItem("c", false); },
         {"a:1", "b:2", "c:0"},
         1},
        {"removing from 0 with erase removes the entry",
         [](Inventory& i) { i.RemoveItem("c", true); },
         {"a:1", "b:2"},
         1},
        {"removing a type not held",
         [](Inventory& i) { i.RemoveItem("z", true); },
         {"a:1", "b:2", "c:0"},
         0},
        {"replacing keeps the place",
         [](Inventory& i) { i.ReplaceItem("b", "x", false); },
         {"a:1", "x:2", "c:0"},
         1},
        {"replacing with reset",
         [](Inventory& i) { i.ReplaceItem("b", "x", true); },
         {"a:1", "x:1", "c:0"},
         1},
        {"replacing by a held type makes two entries",
         [](Inventory& i)
         {
             // Replacing renames the entry without merging it, which leaves a:1, b:2, a:0. AddItem
             // then raises the first match to 2, and the two calls send two events.
             i.ReplaceItem("c", "a", false);
             i.AddItem("a"); // the first of them
         },
         {"a:2", "b:2", "a:0"},
         2},
        {"replacing a type not held",
         [](Inventory& i) { i.ReplaceItem("z", "a", true); },
         {"a:1", "b:2", "c:0"},
         0},
    };
    unsigned events = 0;
    // The listener is attached to the event type and not to one inventory, so it also hears the
    // calls that build each starting state.
    unsigned const listener = InventoryEvent::AddListener(
        [&events](EventUpdateInventoryArgListType const& record)
        {
            EXPECT_EQ(0u, record.word);
            ++events;
        });
    for (InventoryCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Inventory inventory;
        inventory.AddItem("a");
        inventory.AddItem("b");
        inventory.AddItem("b");
        inventory.AddItem("c");
        inventory.RemoveItem("c", false);
        // Drops the events sent while the starting state was built, so that only those of the
        // change are counted.
        events = 0;
        c.change(inventory);
        EXPECT_EQ(c.after, Entries(inventory));
        EXPECT_EQ(c.events, events);
    }
    // The listener holds a reference to the local counter and must not outlive this test.
    InventoryEvent::RemoveListener(listener);

    Inventory inventory;
    inventory.AddItem("a");
    inventory.RemoveItem("a", false);
    EXPECT_TRUE(inventory.HasItemType("a")); // an entry of 0 is still held
    EXPECT_EQ(0u, inventory.GetNumItems("a"));
    EXPECT_FALSE(inventory.HasItemType("b"));
    EXPECT_EQ(0u, inventory.GetNumItems("b"));
    // Starts at a value other than 0 to show that a failed lookup resets the count and does not
    // leave it as it was.
    unsigned count = 7;
    EXPECT_EQ(nullptr, inventory.GetItemType(1, count));
    EXPECT_EQ(0u, count);
    // The largest index guards the bounds check against arithmetic that would wrap round to a
    // valid entry.
    EXPECT_EQ(nullptr, inventory.GetItemType(4294967295u, count));
}

TEST(HintsSection, CounterBounds)
{
    struct Case
    {
        unsigned number, max;
        bool add;
        bool result;
        unsigned after;
    };
    // Adding is refused at or above the maximum, so 5 of 3 stays 5 and is not cut down, and the
    // largest unsigned value cannot wrap. Using a hint is refused only at 0 and ignores the
    // maximum: 1 of 0 goes to 0, and 5 of 3 goes to 4.
    Case const cases[] = {
        {3, 3, true, false, 3},  {2, 3, true, true, 3},
        {5, 3, true, false, 5},  {0, 0, true, false, 0},
        {0, 3, false, false, 0}, {1, 0, false, true, 0},
        {5, 3, false, true, 4},  {4294967295u, 4294967295u, true, false, 4294967295u},
    };
    for (Case const& c : cases)
    {
        Hints hints;
        hints.SetHints(c.number, c.max, true);
        EXPECT_EQ(c.number, hints.GetNumber()); // stored as given
        EXPECT_EQ(c.max, hints.GetMax());
        bool const result = c.add ? hints.AddHint(true) : hints.UseHint(true);
        EXPECT_EQ(c.result, result) << c.number << "/" << c.max << (c.add ? " add" : " use");
        EXPECT_EQ(c.after, hints.GetNumber());
        EXPECT_EQ(c.max, hints.GetMax());
    }
}

TEST_F(ProfileTest, ATransitionEmptiesTheUpdateListsOfEveryProfile)
{
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"inactive"));
    std::vector<SharedPtr<ActionList>> watched;
    // Slot 0 is never made active here, so its lists are emptied only if the transition reaches
    // more than the active profile.
    for (unsigned slot : {Profile::kGlobalSlot, 0u})
    {
        // GetSection returns a type that needs this cast, which is valid only because the id asked
        // for is that of Hints.
        Hints* const hints =
            static_cast<Hints*>(Profile::GetProfile(slot)->GetSection(Hints::s_sectionId));
        for (unsigned count : {0u, 1u, 2u})
        {
            SharedPtr<ActionList> list(new ActionList());
            // Weak copies do not keep the lists alive. The strong pointer ends with each pass of
            // the loop, which leaves the section as the only owner.
            watched.push_back(list.WeakCopy());
            hints->SetUpdateActions(count, list);
        }
        hints->SetUpdateActions(3, SharedPtr<ActionList>()); // an empty list is stored too
    }
    // Shows that the lists are alive before the event. Without this, the check after it would also
    // pass if they had never been kept.
    for (SharedPtr<ActionList> const& list : watched)
        EXPECT_TRUE(list);
    TransitionEvent::Dispatch(EventLayerTransitionArgListType());
    for (SharedPtr<ActionList> const& list : watched)
        EXPECT_FALSE(list); // the sections held the only strong members
}

TEST(HintsSection, AnUpdateListIsReplacedOrRemovedByCount)
{
    Hints hints;
    SharedPtr<ActionList> first(new ActionList());
    SharedPtr<ActionList> const watch = first.WeakCopy();
    hints.SetUpdateActions(1, first);
    // Gives up the test's own strong pointer, so the watch now follows the section's ownership
    // alone. Setting another list for the same count must then release the first.
    first.Reset();
    EXPECT_TRUE(watch);
    hints.SetUpdateActions(1, SharedPtr<ActionList>(new ActionList()));
    EXPECT_FALSE(watch);
}

// The list of the current count runs at once when it is set, and the list of a count runs
// when the counter reaches it, with no layer and no sprite; a list that deletes the profile
// it belongs to while it runs leaves nothing behind (ASan).
TEST_F(ProfileTest, UpdateListsRunAtOnceOrWhenTheirCountIsReached)
{
    test::RegisterCallbackAction();
    std::vector<std::string> log;
    // Each callback takes the name by copy, since the loop variable changes, and the log by
    // reference. The marker for a context shows up in the log if a layer or sprite is passed.
    for (char const* name : {"two", "one", "zero"})
        test::Callbacks()[name] = [&log, name](Layer* layer, Sprite* sprite) {
            log.push_back(std::string(name) + (layer || sprite ? " with context" : ""));
        };
    // Deletes the profile from inside a list that its own hint section is running, so the run must
    // not rely on the section afterwards.
    test::Callbacks()["delete"] = [&log](Layer*, Sprite*) {
        log.push_back("delete");
        Profile::DeleteProfile(0);
    };
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"player"));
    Profile::s_activeSlot = 0;
    Hints* const hints =
        static_cast<Hints*>(Profile::GetProfile(0)->GetSection(Hints::s_sectionId));
    // The counter starts at 2 of 3. The list for 1 is therefore only stored, while the list for 2
    // matches and runs as it is set.
    hints->SetHints(2, 3, false);
    hints->SetUpdateActions(1, test::MakeCallList("one"));
    EXPECT_TRUE(log.empty());
    hints->SetUpdateActions(2, test::MakeCallList("two"));
    EXPECT_EQ((std::vector<std::string>{"two"}), log);
    // Goes from 2 to 1 without running the list for 1. The next two calls go up to 2 and back to
    // 1, and each runs the list of the count it reaches.
    hints->UseHint(false); // no update asked for
    EXPECT_EQ(1u, log.size());
    hints->AddHint(true);
    hints->UseHint(true);
    EXPECT_EQ((std::vector<std::string>{"two", "two", "one"}), log);
    hints->SetUpdateActions(0, test::MakeCallList("delete zero"));
    // Goes from 1 to 0 and runs both entries in order. The pointer to the section dangles after
    // this call, so the check below asks Profile for the slot instead.
    hints->UseHint(true); // the list deletes this profile, then goes on
    EXPECT_EQ((std::vector<std::string>{"two", "two", "one", "delete", "zero"}), log);
    EXPECT_EQ(nullptr, Profile::GetProfile(0));
    // The callbacks refer to the local log and must be gone before it is.
    test::Callbacks().clear();
}

TEST(FlagsSection, TheEmptyNameIsNeverRaised)
{
    Flags flags;
    EXPECT_FALSE(flags.GetFlag("a"));
    flags.m_flags.insert("a");
    flags.m_flags.insert("a"); // raised once stays raised once
    EXPECT_TRUE(flags.GetFlag("a"));
    EXPECT_FALSE(flags.GetFlag("A"));
    // The set itself takes the empty name, which makes its size 2. It is GetFlag that refuses to
    // report it as raised.
    flags.m_flags.insert("");
    EXPECT_EQ(2u, flags.m_flags.size());
    EXPECT_FALSE(flags.GetFlag(""));
    flags.m_flags.erase("a");
    EXPECT_FALSE(flags.GetFlag("a"));
}

} // namespace
