// hint_item against the real hints and item-list sections and a real layer stack: which of
// its four lists runs, on which layer and sprite, the generator's pick, and a display list
// that destroys the screen while the hint is used.
#include "core/Clock.h"
#include "core/RandNum.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/ItemList.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "support/CallbackAction.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using quorl::profileSections::Hints;
using quorl::profileSections::ItemList;
using quorl::test::Callbacks;
using quorl::test::FallbackCallback;
using quorl::test::ParseXml;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// Checks hint_item by a text trace with one `list@layer/sprite ` entry for each traced call, where
// `-` stands for a null layer or sprite. The fixture builds the layers, activates a solve block of
// five items and grants two hints; Hint then runs the action from the button on `ui`. An entry
// with `ui/button` therefore means a list ran in the caller's context, while any other pair names
// the item that was picked. The table tests rebuild the whole fixture for each row, because a run
// uses up hints and finds items.
std::string NameOf(Layer* layer)
{
    return layer ? layer->GetName() : "-";
}

std::string NameOf(Sprite* sprite)
{
    return sprite ? sprite->GetName() : "-";
}

// The stack holds `low` (items l1, l2) under `top` (items t1, t2, t3); the visit runs on
// `ui`, the top layer, which holds the lists and no items.
class HintItemAction : public quorl::test::ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        quorl::test::RegisterCallbackAction();
        Profile::Init();
        // Each call puts its layer on top of the earlier ones, so this order makes the stack:
        // `low`, `top`, `ui`.
        low = AddLayer("low", {"l1", "l2"});
        top = AddLayer("top", {"t1", "t2", "t3"});
        m_ui = AddLayer("ui", {}); // on top, holding no items
        m_button = new TestSprite();
        m_button->SetName("button");
        m_ui->AddSprite(m_button);
        for (char const* list : {"hint", "nohint", "noitem", "allfound"})
            m_ui->SetActionList(list, quorl::test::MakeCallList(list));
        // The hint list also finds the item it runs on.
        XmlNode const* root =
            ParseXml("<l><test_call name=\"hint\"/><find_item/></l>");
        // Hint uses this list by default. It traces as `hint`, like the plain list of that name,
        // and its find_item makes the sprite it ran on checkable afterwards.
        m_ui->SetActionList("reveal", ActionList::Create(root, true));
        XmlNode::CloseFile(root);
        FallbackCallback() = [this](std::string const& name, Layer* layer, Sprite* sprite)
        { trace += name + "@" + NameOf(layer) + "/" + NameOf(sprite) + " "; };

        ItemList& section = *ItemList::GetActive();
        XmlNode const* element = ParseXml("<solve_block item_count=\"all\"/>");
        // Plain item names belong to `top`, the layer given here; those of the other layer need
        // the `low:` prefix. The block is defined, closed and only then activated, and its XML
        // element stays open until that is done.
        section.StartSolveBlock("b", element, top);
        for (char const* name : {"t1", "t2", "t3", "low:l1", "low:l2"})
            section.AddItem(name, SharedPtr<ActionSet>(new ActionSet()), SharedPtr<ActionList>(),
                            "", false, false);
        section.EndSolveBlock("b");
        section.StartActivateSolveBlock("b");
        section.FinishActivateSolveBlock("b");
        XmlNode::CloseFile(element);
        // The first number is the count of hints in hand, so a used hint shows as 1 in the tests
        // that keep this setting.
        Hints::GetActive()->SetHints(2, 5, false);
    }
    void TearDown() override
    {
        // The callback holds a pointer to this fixture and must not outlive it.
        FallbackCallback() = nullptr;
        Callbacks().clear();
        Profile::Shutdown();
        Layer::RemoveAllLayers();
        Clock::Shutdown();
        ProfileTest::TearDown();
    }

    // The returned pointer does not own the layer. Once the stack is emptied, `low`, `top` and
    // `m_ui` are stale until SetUp assigns them again.
    static TestLayer* AddLayer(char const* name, std::initializer_list<char const*> sprites)
    {
        auto* layer = new TestLayer(name);
        for (char const* sprite : sprites)
        {
            auto* s = new TestSprite();
            s->SetName(sprite);
            layer->AddSprite(s);
        }
        Layer::AddLayer(layer); // the stack owns it
        return layer;
    }

    void Hint(std::string const& hintList = "reveal")
    {
        XmlNode const* root = ParseXml(
            "<l><hint_item hint_action_list=\"" + hintList +
            "\" no_hint_action_list=\"nohint\" no_item_action_list=\"noitem\""
            " all_found_action_list=\"allfound\" update_display=\"0\"/></l>");
        // The list is built in full before its XML is closed, and the local pointer keeps it alive
        // while it runs.
        SharedPtr<ActionList> list = ActionList::Create(root, true);
        XmlNode::CloseFile(root);
        ActionList::Execute(list, m_ui, m_button);
    }

    static void Find(Layer* layer, char const* name)
    {
        ItemList::GetActive()->Find(layer->GetSprite(name));
    }

public:
    // These two are public because the row lambdas reach them through a HintItemAction reference,
    // and a derived test class may not use protected members through a reference to its base. Find
    // is static and needs no object, so it can stay protected.
    TestLayer* low = nullptr;
    TestLayer* top = nullptr;

protected:
    TestLayer* m_ui = nullptr;
    TestSprite* m_button = nullptr;
    std::string trace;
};

TEST_F(HintItemAction, WhichListRuns)
{
    struct Row
    {
        char const* what;
        unsigned hints;
        std::function<void(HintItemAction&)> arrange;
        char const* trace;
        unsigned hintsAfter;
    };
    // Only the row that runs the hint list lowers the count, from 2 to 1; the other outcomes leave
    // it as it was.
    Row const rows[] = {
        {"no hint, even with everything found: the item list is not asked", 0,
         [](HintItemAction& t)
         {
             for (char const* n : {"t1", "t2", "t3"})
                 Find(t.top, n);
             for (char const* n : {"l1", "l2"})
                 Find(t.low, n);
         },
         "nohint@ui/button ", 0},
        {"everything found", 2,
         [](HintItemAction& t)
         {
             for (char const* n : {"t1", "t2", "t3"})
                 Find(t.top, n);
             for (char const* n : {"l1", "l2"})
                 Find(t.low, n);
         },
         "allfound@ui/button ", 2},
        {"the found items of the top layer decide, though the lower one has clickable items", 2,
         [](HintItemAction& t)
         {
             // `top` still decides once all its items are found: the search does not move on to
             // `low`, so the result is `noitem` and not a hint for l1 or l2.
             for (char const* n : {"t1", "t2", "t3"})
                 Find(t.top, n);
         },
         "noitem@ui/button ", 2},
        {"an invisible top layer is skipped", 2,
         [](HintItemAction& t) { t.top->SetVisible(false); }, "hint@low/", 1},
        {"no visible layer holds items", 2,
         [](HintItemAction& t)
         {
             t.top->SetVisible(false);
             t.low->SetVisible(false);
         },
         "noitem@ui/button ", 2},
        {"hidden items are not clickable", 2,
         [](HintItemAction& t)
         {
             // Hiding the items differs from hiding their layer: the visible layer is still the
             // one chosen, and it has nothing to click.
             for (char const* n : {"t1", "t2", "t3"})
                 t.top->GetSprite(n)->SetVisible(false);
         },
         "noitem@ui/button ", 2},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The test framework has already called SetUp once, so each row first takes down the
        // previous state. The last row's state is left for the framework's own TearDown.
        TearDown();
        SetUp();
        trace.clear();
        Hints::GetActive()->SetHints(row.hints, 5, false);
        row.arrange(*this);
        // The order of the items is random, so this row's sprite name can only be added at run
        // time. It must be read before Hint, whose find_item takes the item out of the clickable
        // ones.
        std::string expected = row.trace;
        if (expected == "hint@low/") // 16807 mod 2 = 1: the second of low's items in list order
            expected += NameOf(ItemList::GetActive()->GetVisibleActiveItemInLayer(low, 1)) + " ";
        RandNum::GetDefault()->SetState(1);
        Hint();
        EXPECT_EQ(expected, trace);
        EXPECT_EQ(row.hintsAfter, Hints::GetActive()->GetNumber());
    }
}

TEST_F(HintItemAction, ThePickIsTheValueModuloTheClickableItems)
{
    // The list's order is the block's random choice; the pick is counted in that order
    // among the clickable items.
    struct Row
    {
        unsigned state; // the next value is state × 16807 mod 2^31 − 1
        bool findFirst; // the first clickable item is found beforehand
        unsigned pick;
    };
    // The products are far below 2^31 − 1, so the value drawn is simply state × 16807. For state 2
    // that is 33614: remainder 2 among three items, but 0 among two.
    Row const rows[] = {
        {1, false, 1}, // 16807 mod 3
        {2, false, 2}, // 33614 mod 3
        {3, false, 0}, // 50421 mod 3
        {2, true, 0},  // 33614 mod 2, among the two left
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.state);
        TearDown();
        SetUp();
        trace.clear();
        ItemList& section = *ItemList::GetActive();
        if (row.findFirst)
            section.Find(section.GetVisibleActiveItemInLayer(top, 0));
        // Read after the optional find, so the index counts the items that are left, and before
        // Hint, which finds the picked one.
        Sprite* const picked = section.GetVisibleActiveItemInLayer(top, row.pick);
        ASSERT_NE(nullptr, picked);
        RandNum::GetDefault()->SetState(row.state);
        Hint();
        EXPECT_EQ("hint@top/" + NameOf(picked) + " ", trace);
        // The list ran on the item: its find_item found it.
        EXPECT_TRUE(ItemList::GetActive()->FoundItem(picked));
        EXPECT_EQ(1u, Hints::GetActive()->GetNumber());
    }
}

TEST_F(HintItemAction, TheHintIsUsedAlsoWhenTheHintListDoesNotResolve)
{
    // The name leads to no list, and neither `noitem` nor `nohint` steps in for it, yet the count
    // still drops from 2 to 1.
    Hint("nowhere");
    EXPECT_EQ("", trace);
    EXPECT_EQ(1u, Hints::GetActive()->GetNumber());
}

TEST_F(HintItemAction, ADisplayListThatReplacesTheScreenEndsTheAction)
{
    Callbacks()["replace"] = [](Layer*, Sprite*) { Layer::RemoveAllLayers(); };
    Hints::GetActive()->SetUpdateActions(1, quorl::test::MakeCallList("replace"));
    // Unlike Hint, this leaves out update_display, and the update list set above runs during the
    // action.
    XmlNode const* root = ParseXml("<l><hint_item hint_action_list=\"reveal\"/></l>");
    SharedPtr<ActionList> list = ActionList::Create(root, true);
    XmlNode::CloseFile(root);
    // The callback empties the stack in the middle of this call, so the layer and sprite pointers
    // passed in must not be used afterwards.
    ActionList::Execute(list, m_ui, m_button);
    EXPECT_EQ(nullptr, Layer::GetTopLayer());
    // `replace` has a callback of its own and leaves no entry, so an empty trace shows that
    // `reveal` did not run after the layers were gone. The hint is spent all the same.
    EXPECT_EQ("", trace);
    EXPECT_EQ(1u, Hints::GetActive()->GetNumber());
}

} // namespace
