// The solve-state and game-clock actions on real screens: which checks, hook lists and
// solve actions a check_solve_state runs, the hook, solve-action and solve-display setters
// with names that are empty, resolve or do not, and the game clock's reset and stop.
#include "script/actions/SolveActions.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "game/GameClock.h"
#include "game/ResourceLayer.h"
#include "game/SolveTestSupport.h"
#include "scene/sprites/Flipbook.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using quorl::test::ScreenJournal;

namespace
{

// Puts actions on the layers of the solve fixture. What ran is read from the journal, what was set
// from the layers' own fields.
class SolveActions : public test::SolveFixture
{
protected:
    // One action element run as a list on the layer, with no sprite.
    static void Run(std::string const& action, Layer* layer)
    {
        // The text is wrapped as it stands, so it may hold several actions in a row, as the clock
        // test uses.
        ActionList::Execute(test::ParseList("<l>" + action + "</l>"), layer, nullptr);
    }
    static SharedPtr<ActionList> Note(char const* id)
    {
        // Parses a new list on each call, so two lists with the same id are still different
        // objects and can be told apart by pointer.
        return test::ParseList(std::string("<l><note id=\"") + id + "\"/></l>");
    }
};

TEST_F(SolveActions, TheTagsHaveTheirClassIds)
{
    // The numbers are pinned here, so a change to any of these ids fails the test.
    EXPECT_EQ(116u, actions::CheckSolveState::s_classID);
    EXPECT_EQ(138u, actions::HookCheckSolveState::s_classID);
    EXPECT_EQ(178u, actions::ResetGameClock::s_classID);
    EXPECT_EQ(224u, actions::SetSolveActions::s_classID);
    EXPECT_EQ(225u, actions::SetSolveDisplay::s_classID);
    EXPECT_EQ(247u, actions::StopGameClock::s_classID);
    // The document must outlive the call that reads its element; the action created from it
    // belongs to the unique_ptr.
    XmlDocument const element(test::ParseXml("<check_solve_state/>"));
    std::unique_ptr<Action> const action(Action::CreateAction(element.Get()));
    EXPECT_NE(nullptr, dynamic_cast<actions::CheckSolveState*>(action.get()));
}

// Without a screen name, or with an empty one, the whole check runs: the global hook, then for
// each screen its own list followed by its items, then the solve actions. With a name only that
// screen's items are checked, with no hooks and no solve actions.
TEST_F(SolveActions, CheckSolveStateRunsWhatItsScreenChooses)
{
    struct Case
    {
        char const* action;
        // In the first two rows "all@-" appears once although the check runs twice: the first run
        // uses up the solve actions, and the second finds none.
        char const* journal; // two runs
        bool solveActionsLeft;
    } const cases[] = {
        {"<check_solve_state/>",
         "hook@- hookA@A item:a hookB@B item:b all@- hook@- hookA@A item:a hookB@B item:b", false},
        {"<check_solve_state screen=\"\"/>",
         "hook@- hookA@A item:a hookB@B item:b all@- hook@- hookA@A item:a hookB@B item:b", false},
        {"<check_solve_state screen=\"A\"/>", "item:a item:a", true},
        {"<check_solve_state screen=\"(layer)\"/>", "item:b item:b", true},
        {"<check_solve_state screen=\"R\"/>", "", true},
        {"<check_solve_state screen=\"nowhere\"/>", "", true},
    };
    // R is a resource layer, so its name leads to no solve state: nothing is noted and the solve
    // actions stay, as for a name that does not exist.
    ResourceLayer::LoadResources("R");
    Screen* const a = AddScreen("A", "<solve_state><t_item id=\"a\"/></solve_state>");
    Screen* const b = AddScreen("B", "<solve_state><t_item id=\"b\"/></solve_state>");
    a->SetSolveCheckList(Note("hookA"));
    b->SetSolveCheckList(Note("hookB"));
    Layer::s_checkAllSolveStatesHook = Note("hook");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.action);
        // Set again for each row, since the full check leaves it empty.
        Layer::s_solveActions = Note("all");
        ScreenJournal::notes.clear();
        // Running on B is what makes "(layer)" mean B, hence "item:b" in that row.
        Run(c.action, b);
        Run(c.action, b);
        EXPECT_EQ(c.journal, ScreenJournal::Text());
        EXPECT_EQ(c.solveActionsLeft, bool(Layer::s_solveActions));
    }
}

// An absent or empty screen name addresses the global hook, a known name that screen's list. A
// list name that is absent, empty or not found clears the hook it addresses.
TEST_F(SolveActions, HookCheckSolveStateSetsOrClearsAHook)
{
    Screen* const a = AddScreen("A", "<action_list name=\"h\"><note id=\"h\"/></action_list>");
    SharedPtr<ActionList> const h = a->GetActionList("h");
    ASSERT_TRUE(h);
    // Put in both places before each row. A hook still equal to it was not touched, which an empty
    // one could not show.
    SharedPtr<ActionList> const old = Note("old");
    enum Where
    {
        kGlobal, // the global hook
        kLayer,  // A's solve-check list
        kNone,   // neither changes
    };
    struct Case
    {
        char const* action;
        Where where;
        bool set; // the hook becomes h (else empty)
    } const cases[] = {
        {"<hook_check_solve_state action_list=\"h\"/>", kGlobal, true},
        {"<hook_check_solve_state screen=\"\" action_list=\"h\"/>", kGlobal, true},
        {"<hook_check_solve_state action_list=\"nothing\"/>", kGlobal, false},
        {"<hook_check_solve_state action_list=\"\"/>", kGlobal, false},
        {"<hook_check_solve_state/>", kGlobal, false},
        {"<hook_check_solve_state screen=\"A\" action_list=\"h\"/>", kLayer, true},
        {"<hook_check_solve_state screen=\"(layer)\" action_list=\"A:h\"/>", kLayer, true},
        {"<hook_check_solve_state screen=\"A\" action_list=\"nothing\"/>", kLayer, false},
        {"<hook_check_solve_state screen=\"A\"/>", kLayer, false},
        {"<hook_check_solve_state screen=\"nowhere\" action_list=\"h\"/>", kNone, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.action);
        Layer::s_checkAllSolveStatesHook = old;
        a->SetSolveCheckList(old);
        Run(c.action, a);
        SharedPtr<ActionList> const hook = c.set ? h : SharedPtr<ActionList>();
        // One hook is expected to change and the other to keep `old`; for kNone both keep it. The
        // lists are compared as pointers, not by content.
        EXPECT_EQ(c.where == kGlobal ? hook : old, Layer::s_checkAllSolveStatesHook);
        EXPECT_EQ(c.where == kLayer ? hook : old, a->GetSolveCheckList());
    }

    // Resolved at every visit: the same action finds a list defined after its first run.
    SharedPtr<ActionList> const list = test::ParseList("<l><hook_check_solve_state "
                                                       "action_list=\"later\"/></l>");
    Layer::s_checkAllSolveStatesHook = old;
    ActionList::Execute(list, a, nullptr);
    EXPECT_FALSE(Layer::s_checkAllSolveStatesHook);
    // Gives A's existing list a second name. The parsed action is the same as before, so finding
    // the list now means the name was looked up again.
    a->SetActionList("later", h);
    ActionList::Execute(list, a, nullptr);
    EXPECT_EQ(h, Layer::s_checkAllSolveStatesHook);
}

// Three ways to clear: no list name, an empty one and one that is not found.
TEST_F(SolveActions, SetSolveActionsSetsClearsAndEndsWithTheScreen)
{
    Screen* const a = AddScreen("A", "<action_list name=\"g\"><note id=\"g\"/></action_list>");
    SharedPtr<ActionList> const g = a->GetActionList("g");
    for (char const* cleared : {"<set_solve_actions/>", "<set_solve_actions action_list=\"\"/>",
                                "<set_solve_actions action_list=\"nothing\"/>"})
    {
        SCOPED_TRACE(cleared);
        // Set before each clearing, so that an action which did nothing would leave g in place and
        // fail.
        Run("<set_solve_actions action_list=\"g\"/>", a);
        EXPECT_EQ(g, Layer::s_solveActions);
        Run(cleared, a);
        EXPECT_FALSE(Layer::s_solveActions);
    }
    Run("<set_solve_actions action_list=\"g\"/>", a);
    // Removing the layers must drop the solve actions as well, or a list of the old screen would
    // still run for the next one.
    Layer::RemoveAllLayers(); // a layer transition
    EXPECT_FALSE(Layer::s_solveActions);
}

TEST_F(SolveActions, SetSolveDisplayTakesOnlyAFlipbook)
{
    Screen* const a = AddScreen("A", "");
    auto* const flipbook = new sprites::Flipbook(nullptr);
    flipbook->SetName("fb");
    a->AddSprite(flipbook);
    auto* const plain = new test::TestSprite;
    plain->SetName("plain");
    a->AddSprite(plain);
    // Has no name, so no action can pick it. It marks a display that was left alone, as opposed to
    // one set to "fb" or cleared.
    auto* const other = new sprites::Flipbook(nullptr);
    struct Case
    {
        char const* action;
        sprites::Flipbook* own;    // A's display afterwards
        // An unknown layer leaves both displays as they were. With the target found, a flipbook
        // name that is absent, empty, unknown or that of a plain sprite clears the display.
        sprites::Flipbook* global; // the global display afterwards
    } const cases[] = {
        {"<set_solve_display layer=\"A\" flipbook=\"fb\"/>", flipbook, other},
        {"<set_solve_display layer=\"(layer)\" flipbook=\"A:fb\"/>", flipbook, other},
        {"<set_solve_display layer=\"A\" flipbook=\"\"/>", nullptr, other},
        {"<set_solve_display layer=\"A\"/>", nullptr, other},
        {"<set_solve_display layer=\"A\" flipbook=\"nowhere\"/>", nullptr, other},
        {"<set_solve_display layer=\"A\" flipbook=\"plain\"/>", nullptr, other},
        {"<set_solve_display layer=\"nowhere\" flipbook=\"fb\"/>", other, other},
        {"<set_solve_display layer=\"nowhere\"/>", other, other},
        {"<set_solve_display flipbook=\"fb\"/>", other, flipbook},
        {"<set_solve_display layer=\"\" flipbook=\"fb\"/>", other, flipbook},
        {"<set_solve_display flipbook=\"\"/>", other, nullptr},
        {"<set_solve_display/>", other, nullptr},
        {"<set_solve_display flipbook=\"nowhere\"/>", other, nullptr},
        {"<set_solve_display flipbook=\"plain\"/>", other, nullptr},
    };
    // Added to A like the others, before any action runs, so it is a live sprite of the screen
    // while it serves as the display.
    a->AddSprite(other);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.action);
        a->SetSolveDisplay(other);
        Layer::s_solveDisplay = LivePtr<sprites::Flipbook>(other);
        Run(c.action, a);
        EXPECT_EQ(c.own, a->GetSolveDisplay());
        EXPECT_EQ(c.global, Layer::s_solveDisplay.Get());
    }

    // The global display does not outlive its screen.
    Run("<set_solve_display flipbook=\"fb\"/>", a);
    ASSERT_EQ(flipbook, Layer::s_solveDisplay.Get());
    WriteLayer("B", "<sprites><t_sprite name=\"s\"/></sprites>", "");
    // Replacing the stack deletes A and with it "fb"; the global display is a LivePtr and must
    // then read null rather than point at the deleted sprite.
    ASSERT_TRUE(Screen::SetScreen("B"));
    EXPECT_EQ(nullptr, Layer::s_solveDisplay.Get());
    // The check also has to work with no display; B has no solve state, and the result is true.
    EXPECT_TRUE(Layer::CheckAllSolveStates());
}

TEST_F(SolveActions, GameClockResetAndStop)
{
    // Without a game clock neither does anything.
    ASSERT_EQ(nullptr, Quorl::s_gameClock);
    // Running both actions with a null clock pointer must simply pass.
    Run("<reset_game_clock/><stop_game_clock/>", nullptr);

    // Time is set by hand so the readings are exact: the clock starts at 1000 and reads 1500 -
    // 1000 = 500.
    Quorl::s_systemTime = 1000;
    GameClock clock;
    Quorl::s_gameClock = &clock;
    clock.SetTotalTime(60000, 0, nullptr, true);
    Quorl::s_systemTime = 1500;
    EXPECT_EQ(500u, clock.GetTime());
    Run("<reset_game_clock/>", nullptr);
    EXPECT_EQ(0u, clock.GetTime());
    EXPECT_EQ(60000u, clock.GetTotalTime()); // the limit stays
    Run("<stop_game_clock/>", nullptr);
    // Had the clock gone on from its reset at 1500, it would read 1500 here instead of 0.
    Quorl::s_systemTime = 3000;
    EXPECT_EQ(0u, clock.GetTime());

    // A running clock stops where it reads.
    clock.SetTotalTime(60000, 0, nullptr, true);
    Quorl::s_systemTime = 3700;
    Run("<stop_game_clock/>", nullptr);
    Quorl::s_systemTime = 9000;
    clock.Tick();
    EXPECT_EQ(700u, clock.GetTime());
    // The clock is a local object, so the global pointer must be cleared before it goes out of
    // scope. This test itself also expects a null pointer at its start.
    Quorl::s_gameClock = nullptr;
    Quorl::s_systemTime = 0;
}

} // namespace
