// Solve states on real screens: where the solve vocabulary of a logic file puts each list and
// item, the profile's block hooks, the flow of blocks and the state's answer through a series
// of checks, checks that come back into their own screen, and scripts that delete the screen
// while it is checked.
#include "game/SolveState.h"

#include "SolveTestSupport.h"
#include "core/Quorl.h"
#include "game/Screen.h"
#include "script/ActionList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace quorl;
using quorl::test::RecordingItem;
using quorl::test::ScreenJournal;

namespace
{

// Turns a whole solve state into one line of text, so that a test can compare where everything
// went with a single string. An action list cannot be read back directly, so it is identified by
// running it and collecting what its notes write to the journal.
class SolveStateTest : public test::SolveFixture
{
protected:
    // The ids that a list journals when it runs (on a scratch layer), space-separated;
    // "-" for no list.
    static std::string Ids(SharedPtr<ActionList> const& list)
    {
        // "-" means that there is no list at all; a list that is there but writes no note gives an
        // empty text instead.
        if (!list)
            return "-";
        // A position rather than an iterator is kept, because the notes appended by the run may
        // move the vector's storage.
        auto const before = ScreenJournal::notes.size();
        // The list runs for real, without a layer or sprite, so a list described this way should
        // hold nothing but notes: any other action would have its effect here.
        ActionList::Execute(list.StrongCopy(), nullptr, nullptr);
        std::string ids;
        for (auto i = before; i < ScreenJournal::notes.size(); ++i)
        {
            std::string const& note = ScreenJournal::notes[i];
            // Without a layer a note reads "b2@-"; cutting at the "@" leaves the id "b2".
            ids += (ids.empty() ? "" : ",") + note.substr(0, note.find('@'));
        }
        // Takes the notes of this run out again, so that describing a state leaves the journal as
        // it was and a test can still examine what was written before.
        ScreenJournal::notes.resize(before);
        return ids;
    }
    static std::string Items(std::vector<SolveItem*> const& items)
    {
        std::string ids;
        // The cast is unchecked, so it is valid only while every item in the described state is a
        // recording item. A logic text with a real item, such as flag_set, must not be passed to
        // Describe.
        for (SolveItem* item : items)
            ids += (ids.empty() ? "" : ",") + static_cast<RecordingItem*>(item)->GetId();
        return ids.empty() ? "-" : ids;
    }
    // Each block as "[name: items start=... solve=...]", then the state's own.
    static std::string Describe(SolveState const& state)
    {
        // Blocks come in the order in which the state holds them. With one block "a" that has two
        // items and a solve list, the text is "[a: a1,a2 start=- solve=b2] state: - solve=-
        // unsolve=-".
        std::string text;
        for (SolveBlock const* block : state.GetBlocks())
            text += "[" + block->GetName() + ": " + Items(block->GetItems()) +
                    " start=" + Ids(block->GetStartActions()) +
                    " solve=" + Ids(block->GetSolveActions()) + "] ";
        return text + "state: " + Items(state.GetItems()) +
               " solve=" + Ids(state.GetSolveActions()) +
               " unsolve=" + Ids(state.GetUnsolveActions());
    }
};

// List("start_actions", "s1") gives a start_actions element with one note "s1". When that list
// runs on screen S, the journal gets "s1@S".
std::string List(char const* tag, char const* id)
{
    return std::string("<") + tag + "><note id=\"" + id + "\"/></" + tag + ">";
}

// --- Routing ---------------------------------------------------------------------------------

struct RoutingCase
{
    char const* what;
    // The contents of the logic file; several elements may stand side by side, as in the case with
    // two solve_state elements.
    std::string logic;
    char const* layout;
};

void PrintTo(RoutingCase const& c, std::ostream* os)
{
    *os << c.what;
}

class Routing : public SolveStateTest, public ::testing::WithParamInterface<RoutingCase>
{
};

// Where a list goes depends on its tag and on the blocks written so far. Start actions belong to a
// block: inside one they go to it, after one to the latest, and before any they are dropped, which
// is why "early" is missing from the first layout. Solve actions go to the open block or else to
// the state, and a second list replaces the first. Unsolve actions go to the state even from
// inside a block. Items add up instead of replacing each other.
RoutingCase const kRoutingCases[] = {
    {"start actions inside a block, after a block, and before any block",
     "<solve_state>" + List("start_actions", "early") + "<solve_block name=\"a\">" +
         List("start_actions", "inside") + "</solve_block><solve_block name=\"b\"/>" +
         List("start_actions", "after") + "</solve_state>",
     "[a: - start=inside solve=-] [b: - start=after solve=-] state: - solve=- unsolve=-"},
    {"solve actions inside and outside a block, a later one replacing the earlier",
     "<solve_state>" + List("solve_actions", "s1") + "<solve_block name=\"a\">" +
         List("solve_actions", "b1") + List("solve_actions", "b2") + "</solve_block>" +
         List("solve_actions", "s2") + "</solve_state>",
     "[a: - start=- solve=b2] state: - solve=s2 unsolve=-"},
    {"unsolve actions inside a block go to the state",
     "<solve_state><solve_block name=\"a\">" + List("unsolve_actions", "u") +
         "</solve_block></solve_state>",
     "[a: - start=- solve=-] state: - solve=- unsolve=u"},
    {"items to the block they are written in, else to the state",
     "<solve_state><t_item id=\"s1\"/><solve_block name=\"a\"><t_item id=\"a1\"/>"
     "<t_item id=\"a2\"/></solve_block><t_item id=\"s2\"/><solve_block name=\"b\">"
     "<t_item id=\"b1\"/></solve_block></solve_state>",
     "[a: a1,a2 start=- solve=-] [b: b1 start=- solve=-] state: s1,s2 solve=- unsolve=-"},
    {"a block inside a block is skipped with its children",
     "<solve_state><solve_block name=\"a\"><t_item id=\"a1\"/><solve_block name=\"inner\">"
     "<t_item id=\"i\"/>" +
         List("start_actions", "inner") +
         "</solve_block><t_item id=\"a2\"/></solve_block>"
         "</solve_state>",
     "[a: a1,a2 start=- solve=-] state: - solve=- unsolve=-"},
    {"a block at the top level is skipped with its children",
     "<solve_block name=\"top\"><t_item id=\"t\"/></solve_block><solve_state><t_item id=\"s\"/>"
     "</solve_state>",
     "state: s solve=- unsolve=-"},
    {"an unknown element and an unknown item tag inside the state are skipped",
     "<solve_state><mystery><t_item id=\"hidden\"/></mystery><unknown_puzzle><t_item "
     "id=\"p\"/></unknown_puzzle><load_actions><note id=\"load\"/></load_actions><t_item id=\"s\"/>"
     "</solve_state>",
     "state: s solve=- unsolve=-"},
    {"an if routes its taken branch, in the state and in a block",
     "<solve_state><if flag=\"up\"><true><t_item id=\"s-up\"/></true><false><t_item id=\"s-down\"/>"
     "</false></if><solve_block name=\"a\"><if flag=\"down\"><true>" +
         List("solve_actions", "a-up") + "</true><false>" + List("solve_actions", "a-down") +
         "<t_item id=\"a-down\"/></false></if></solve_block></solve_state>",
     "[a: a-down start=- solve=a-down] state: s-up solve=- unsolve=-"},
    {"two solve_state elements add to one state",
     "<solve_state><solve_block name=\"a\"/><t_item id=\"s1\"/></solve_state>"
     "<solve_state>" +
         List("start_actions", "to a") + "<solve_block name=\"b\"/>" + List("solve_actions", "s") +
         "<t_item id=\"s2\"/></solve_state>",
     "[a: - start=to a solve=-] [b: - start=- solve=-] state: s1,s2 solve=s unsolve=-"},
    {"all_found_actions are recognised and dropped",
     "<solve_state><solve_block name=\"a\">" + List("all_found_actions", "found") +
         "</solve_block>" + List("all_found_actions", "found") + "</solve_state>",
     "[a: - start=- solve=-] state: - solve=- unsolve=-"},
};

TEST_P(Routing, ListsAndItemsLandWhereWritten)
{
    // The flag has to be raised before the screen is added, because an "if" picks its branch while
    // the logic file is read; "down" stays lowered for the false branch.
    Raise("up");
    Screen* const screen = AddScreen("S", GetParam().logic);
    ASSERT_NE(nullptr, screen);
    // Describe runs the lists but restores the journal, so the loop below sees just what the load
    // wrote. A note that ran has an "@" in its text, while the entries for made items and for
    // opened and closed blocks have none.
    EXPECT_EQ(GetParam().layout, Describe(screen->GetSolveState()));
    // Each opened block was closed again, also where a nested or misplaced block was skipped. If
    // one stayed open, later items and lists would land in it.
    EXPECT_FALSE(screen->GetSolveState().IsInBlock());
    EXPECT_EQ(Screen::kReadingLogic, screen->GetLoadingState());
    // Nothing of the solve state ran while the file was read.
    for (std::string const& note : ScreenJournal::notes)
        EXPECT_EQ(std::string::npos, note.find('@')) << note;
    EXPECT_TRUE(DocumentsBalanced());
}

INSTANTIATE_TEST_SUITE_P(Table, Routing, ::testing::ValuesIn(kRoutingCases),
                         [](::testing::TestParamInfo<RoutingCase> const& info)
                         { return std::to_string(info.index); });

TEST_F(SolveStateTest, ProfileHooksFrameEachBlockElement)
{
    AddScreen("S", "<solve_state><t_item id=\"s\"/><solve_block name=\"a\" bypass_flag=\"f\">"
                   "<t_item id=\"a\"/></solve_block><solve_block><t_item id=\"b\"/>"
                   "</solve_block></solve_state>");
    // The item "s" is made outside any block. Each later item falls between the open and close
    // entries of its own block, so the profile hears of a block before its contents are read. The
    // open entry carries the block's name, its tag and the screen's name; the second block has no
    // name, so its place is empty in both entries.
    EXPECT_EQ("make:s open:a:solve_block:S make:a close:a open::solve_block:S make:b close:",
              ScreenJournal::Text());
}

TEST_F(SolveStateTest, BuildingWithoutAnElementOrAProfile)
{
    // A block built from no element has no name and no bypass flag; without profiles the
    // hooks reach nobody.
    Profile::Shutdown();
    // A state of its own, without a screen. The calls below are made by hand in the order that
    // reading an element would give: lists and items, then the start and the end of a block.
    SolveState state;
    // No block has been started yet, so this list has no owner. It is not kept for the block that
    // follows, which is checked below.
    state.AddStartActions(test::ParseList("<l><note id=\"dropped\"/></l>"));
    state.StartBlock(nullptr, nullptr);
    state.EndBlock();
    ASSERT_EQ(1u, state.GetBlocks().size());
    EXPECT_EQ("", state.GetBlocks()[0]->GetName());
    EXPECT_FALSE(state.GetBlocks()[0]->GetStartActions());
    // Neither a hook nor the dropped list wrote anything.
    EXPECT_EQ("", ScreenJournal::Text());
}

// --- Block flow and the state's answer through a series of checks --------------------------

// Steps, space-separated: "check" (journals "check:<answer>"), "+flag" / "-flag" raise and
// lower a flag, "id=0" / "id=1" set a recording item's answer, "n" journals
// "n:<counted>/<solved>/<initially solved as int>".
struct FlowCase
{
    char const* what;
    // The logic file's contents again. The file is loaded before the first step, so a flag raised
    // by a step cannot influence how it is read.
    std::string logic;
    // An answer set by a step holds until another step changes it. An item without one answers
    // solved, which is why "check" alone passes both blocks of kTwoBlocks.
    char const* steps;
    char const* journal; // from after the load
};

void PrintTo(FlowCase const& c, std::ostream* os)
{
    *os << c.what;
}

class Flow : public SolveStateTest, public ::testing::WithParamInterface<FlowCase>
{
};

// Without a bypass argument the attribute is left out altogether, so the block has no bypass flag
// rather than an empty one.
std::string Block(char const* name, std::string const& content, char const* bypass = nullptr)
{
    return std::string("<solve_block name=\"") + name + "\"" +
           (bypass ? std::string(" bypass_flag=\"") + bypass + "\"" : "") + ">" + content +
           "</solve_block>";
}

// This text and the next have to stand above the table that uses them: objects of one source file
// are initialised in the order of their definitions, and the table copies the strings while it is
// built.
std::string const kOneBlock =
    Block("b",
          List("start_actions", "start") + "<t_item id=\"x\"/>" + List("solve_actions", "done"),
          "skip") +
    List("solve_actions", "state");

// Each block has its own start list, item and solve list, so the journal shows which block a step
// belonged to: s1, x, v1 for the first and s2, y, v2 for the second.
std::string const kTwoBlocks =
    Block("b1", List("start_actions", "s1") + "<t_item id=\"x\"/>" + List("solve_actions", "v1")) +
    Block("b2", List("start_actions", "s2") + "<t_item id=\"y\"/>" + List("solve_actions", "v2"));

// A block goes through a fixed order: the activate hook, its start actions, the finish hook, its
// items and, once all are solved, its solve actions. The state's own items are asked after the
// last block. In "n:3/2/0", s1 counts 2 and s2 counts 1, so 3 are counted; s2 is unsolved, so 2
// are solved; the last 0 is the count that the first check took while the block still held it up.
// A -1 there means that no check has taken it yet.
FlowCase const kFlowCases[] = {
    {"a bypass flag raised at the first visit passes the block without its lists or items",
     "<solve_state>" + kOneBlock + "</solve_state>", "+skip check check",
     "state@S check:1 check:1"},
    {"a bypass flag raised while the block is current changes nothing",
     "<solve_state>" + kOneBlock + "</solve_state>", "x=0 check +skip check x=1 check",
     "activate:b start@S finish:b item:x check:0 item:x check:0 item:x done@S state@S check:1"},
    {"a bypass flag resolves its tokens against the screen",
     "<solve_state>" + Block("b", List("start_actions", "start"), "(layer)-done") +
         "</solve_state>",
     "+S-done check", "check:1"},
    {"a block without items runs its start actions, then its solve actions, in one check",
     "<solve_state>" + Block("b", List("solve_actions", "done") + List("start_actions", "start")) +
         "</solve_state>",
     "check check", "activate:b start@S finish:b done@S check:1 check:1"},
    {"two solved blocks pass in one check, the second activated inside it",
     "<solve_state>" + kTwoBlocks + "</solve_state>", "check",
     "activate:b1 s1@S finish:b1 item:x v1@S activate:b2 s2@S finish:b2 item:y v2@S check:1"},
    {"a block waits until its items are solved; the next is activated once",
     "<solve_state>" + kTwoBlocks + "</solve_state>", "y=0 check check y=1 check",
     "activate:b1 s1@S finish:b1 item:x v1@S activate:b2 s2@S finish:b2 item:y check:0 "
     "item:y check:0 item:y v2@S check:1"},
    {"every item of a block is asked after one answers unsolved",
     "<solve_state>" + Block("b", "<t_item id=\"x\"/><t_item id=\"y\"/><t_item id=\"z\"/>") +
         "</solve_state>",
     "x=0 check", "activate:b finish:b item:x item:y item:z check:0"},
    {"a state without blocks or items is solved at the first check, its actions run once",
     "<solve_state>" + List("solve_actions", "state") + "</solve_state>", "n check n check",
     "n:0/0/-1 state@S check:1 n:0/0/0 check:1"},
    {"no solve state at all is solved", "", "check n", "check:1 n:0/0/0"},
    {"the counters stay 0 until every block is passed",
     "<solve_state>" + Block("b", "<t_item id=\"x\"/>") +
         "<t_item id=\"s1\" count=\"2\"/><t_item id=\"s2\"/></solve_state>",
     "x=0 s2=0 check n x=1 check n",
     "activate:b finish:b item:x check:0 n:0/0/0 item:x item:s1 item:s2 check:0 n:3/2/0"},
    {"the initially solved count is the first check's",
     "<solve_state><t_item id=\"s1\" count=\"2\"/><t_item id=\"s2\"/></solve_state>",
     "s2=0 n check n s2=1 check n",
     "n:0/0/-1 item:s1 item:s2 check:0 n:3/2/2 item:s1 item:s2 check:1 n:3/3/2"},
    {"solved, unsolved, solved again runs solve, unsolve and solve once each",
     "<solve_state><t_item id=\"x\"/>" + List("solve_actions", "solve") +
         List("unsolve_actions", "unsolve") + "</solve_state>",
     "check check x=0 check check x=1 check",
     "item:x solve@S check:1 item:x check:1 item:x unsolve@S check:0 item:x check:0 "
     "item:x solve@S check:1"},
    {"a block's solve actions that check this screen again run once and skip no block",
     "<solve_state>" +
         Block("b1", List("start_actions", "s1") +
                         "<solve_actions><note id=\"v1\"/><check_solve_state screen=\"S\"/>"
                         "<check_solve_state/></solve_actions>") +
         Block("b2", List("start_actions", "s2") + "<t_item id=\"y\"/>") + "</solve_state>",
     "y=0 check y=1 check",
     "activate:b1 s1@S finish:b1 v1@S activate:b2 s2@S finish:b2 item:y check:0 item:y check:1"},
    {"a block's start actions that check this screen again run once",
     "<solve_state>" +
         Block("b", "<start_actions><note id=\"start\"/><check_solve_state/></start_actions>"
                    "<t_item id=\"x\"/>") +
         "</solve_state>",
     "check", "activate:b start@S finish:b item:x check:1"},
    {"the state's solve actions that check this screen again run once",
     "<solve_state><t_item id=\"x\"/><solve_actions><note id=\"solve\"/>"
     "<check_solve_state screen=\"(layer)\"/><check_solve_state/></solve_actions>"
     "</solve_state>",
     "check check", "item:x solve@S check:1 item:x check:1"},
};

TEST_P(Flow, ChecksInTurn)
{
    FlowCase const& c = GetParam();
    Screen* const screen = AddScreen("S", c.logic);
    ASSERT_NE(nullptr, screen);
    // The load has already written entries for made items and opened blocks; clearing them lets
    // the expected journal start with the first step.
    ScreenJournal::notes.clear();
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;)
    {
        // The answer is appended after the check returns, so "check:1" stands behind everything
        // that check caused. Entries in front of it belong to that check, not to the next one.
        if (step == "check")
            ScreenJournal::notes.push_back("check:" +
                                           std::to_string(int(screen->CheckSolveState())));
        else if (step == "n")
            ScreenJournal::notes.push_back("n:" + std::to_string(screen->GetNumSolveItems()) + "/" +
                                           std::to_string(screen->GetNumSolved()) + "/" +
                                           std::to_string(int(screen->GetNumInitiallySolved())));
        else if (step[0] == '+' || step[0] == '-')
            Raise(step.substr(1), step[0] == '+');
        else
        {
            // What is left has the form id=value. "x=0" splits into the id "x" and the text "0",
            // which is not "1", so x answers unsolved from here on.
            std::size_t const eq = step.find('=');
            RecordingItem::answers[step.substr(0, eq)] = step.substr(eq + 1) == "1";
        }
    }
    EXPECT_EQ(c.journal, ScreenJournal::Text());
    // None of these scripts may add or remove a layer, even those that check their own screen
    // again.
    EXPECT_EQ((std::vector<std::string>{"S"}), StackNames());
}

INSTANTIATE_TEST_SUITE_P(Table, Flow, ::testing::ValuesIn(kFlowCases),
                         [](::testing::TestParamInfo<FlowCase> const& info)
                         { return std::to_string(info.index); });

TEST_F(SolveStateTest, OneCheckOfTheStackPassesBothBlocksOfEachScreen)
{
    // Through the full check: each screen's blocks pass within it, the global solve
    // actions run once when every screen is solved.
    AddScreen("A", "<solve_state>" + kTwoBlocks + "</solve_state>");
    // B has no blocks, just an item of its own, so B alone decides whether the stack as a whole is
    // solved.
    AddScreen("B", "<solve_state><t_item id=\"z\"/></solve_state>");
    // This list belongs to the stack and not to a screen. It runs without a layer, so its note
    // reads "all@-".
    Layer::s_solveActions = test::ParseList("<l><note id=\"all\"/></l>");
    ScreenJournal::notes.clear();
    // With z unsolved the first check still takes A through both blocks, but its answer is false
    // and the stack's list does not run.
    RecordingItem::answers["z"] = false;
    EXPECT_FALSE(Layer::CheckAllSolveStates());
    RecordingItem::answers["z"] = true;
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    // A's entries appear once although the stack is checked twice: its blocks are behind it by the
    // second check and their items are not asked again. That leaves "item:z" from each check,
    // followed by the stack's own note.
    EXPECT_EQ("activate:b1 s1@A finish:b1 item:x v1@A activate:b2 s2@A finish:b2 item:y v2@A "
              "item:z item:z all@-",
              ScreenJournal::Text());
}

// --- Lifetime: scripts that delete the screen during its check -------------------------------

TEST_F(SolveStateTest, StartActionsThatReplaceTheStackEndTheCheck)
{
    // T has a sprite file and no logic file, so loading it adds nothing to the journal that is
    // compared below.
    WriteLayer("T", "<sprites><t_sprite name=\"s\"/></sprites>", "");
    test::Probes::hooks["replace"] = [](Layer*, Sprite*) { Screen::SetScreen("T"); };
    // The start actions of b1 replace the stack while the check is still inside that block. The
    // item, both solve lists and the second block are there to show up in the journal if the check
    // went on.
    Screen* const screen =
        AddScreen("S", "<solve_state>" +
                           Block("b1", "<start_actions><t_call name=\"replace\"/></start_actions>"
                                       "<t_item id=\"x\"/>" +
                                           List("solve_actions", "v1")) +
                           Block("b2", List("start_actions", "s2")) +
                           List("solve_actions", "state") + "</solve_state>");
    ScreenJournal::notes.clear();
    // The screen is destroyed during this call, so the pointer must not be used after it. The
    // answer is false because a screen that is gone cannot count as solved.
    EXPECT_FALSE(screen->CheckSolveState());
    // The check stopped at once: no finish hook, no item, no later block.
    EXPECT_EQ("activate:b1", ScreenJournal::Text());
    // Only the new screen is on the stack: the removal and the load both took effect inside the
    // check.
    EXPECT_EQ((std::vector<std::string>{"T"}), StackNames());
}

TEST_F(SolveStateTest, ListsAndItemsThatRemoveTheScreenEndTheCheck)
{
    // Each way a check runs a script, removing the screen alone (the queued removal of the
    // top layer would wait for the next tick). A second check, with x unsolved, follows
    // while the screen lives. The list that removed the screen goes on detached.
    test::Probes::hooks["remove"] = [](Layer*, Sprite*) { Layer::RemoveTopLayer(Layer::s_layers); };
    struct Case
    {
        char const* what;
        std::string logic;
        // "check:1" appears just in the first row, where the screen survives its first check. In
        // the other rows the journal ends with the entry written before the removal, so a missing
        // "item:y", "next" or "state" shows that the check stopped there.
        char const* journal;
    } const cases[] = {
        {"the state's unsolve actions",
         "<solve_state><t_item id=\"x\"/><unsolve_actions><t_call name=\"remove\"/>"
         "<note id=\"after\"/></unsolve_actions></solve_state>",
         "item:x check:1 item:x after@-"},
        {"the state's solve actions",
         "<solve_state><t_item id=\"x\"/><solve_actions><t_call name=\"remove\"/>"
         "</solve_actions></solve_state>",
         "item:x"},
        {"a block's solve actions",
         "<solve_state>" +
             Block("b", "<t_item id=\"x\"/><solve_actions><t_call name=\"remove\"/>"
                        "</solve_actions>") +
             Block("c", List("start_actions", "next")) + List("solve_actions", "state") +
             "</solve_state>",
         "activate:b finish:b item:x"},
        {"a block's item",
         "<solve_state>" + Block("b", "<t_item id=\"x\" call=\"remove\"/><t_item id=\"y\"/>") +
             "</solve_state>",
         "activate:b finish:b item:x"},
        {"a state's item",
         "<solve_state><t_item id=\"x\" call=\"remove\"/><t_item id=\"y\"/>" +
             List("solve_actions", "state") + "</solve_state>",
         "item:x"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts each row with an empty stack, even if the row before failed and left its screen
        // behind.
        Layer::RemoveAllLayers(Layer::s_layers);
        // The first row leaves x unsolved. Without this the following rows would inherit that, and
        // the solve actions that are meant to remove the screen would not run.
        RecordingItem::answers.clear();
        Screen* const screen = AddScreen("S", c.logic);
        // The check may destroy the screen, and the plain pointer would not tell. This one turns
        // false when the screen dies, so it decides below whether the screen may be touched again.
        LivePtr<Layer> const live(screen);
        ScreenJournal::notes.clear();
        bool const first = screen->CheckSolveState();
        // Just the row with unsolve actions gets here: x was solved and nothing has removed the
        // screen so far.
        if (live)
        {
            ScreenJournal::notes.push_back("check:" + std::to_string(int(first)));
            // Unsolve actions run when a solved state becomes unsolved, so the first check had to
            // succeed before x is switched off. The second check then removes the screen, and the
            // note behind the removal is written without a layer.
            RecordingItem::answers["x"] = false;
            EXPECT_FALSE(screen->CheckSolveState());
        }
        else
            EXPECT_FALSE(first);
        EXPECT_FALSE(live);
        EXPECT_TRUE(Layer::s_layers.empty());
        EXPECT_EQ(c.journal, ScreenJournal::Text());
    }
}

// --- Checks while the screen loads ----------------------------------------------------------

TEST_F(SolveStateTest, ALoadingScreenAnswersUnsolvedAndTakesNoInitialCount)
{
    // What a check sees from the load actions, before and after the solve state was read.
    std::vector<std::string> seen;
    // Used by the staged load, where the probe is called directly and gets no layer.
    Screen* loading = nullptr;
    // Captures the two locals above by reference, and the copy kept among the hooks refers to them
    // as well, so it may be called only while this test is running.
    auto const probe = [&](Layer* layer, Sprite*)
    {
        // During AddScreen the caller does not have the new screen's pointer yet, so the probe
        // depends on the layer that the load actions pass in.
        auto* const screen = static_cast<Screen*>(layer ? layer : loading);
        // The check comes first and in its own statement, so that the counters written behind it
        // are the ones it left.
        bool const solved = screen->CheckSolveState();
        seen.push_back(std::to_string(int(solved)) + " " +
                       std::to_string(screen->GetNumSolveItems()) + "/" +
                       std::to_string(screen->GetNumSolved()) + "/" +
                       std::to_string(int(screen->GetNumInitiallySolved())));
    };
    test::Probes::hooks["probe"] = probe;
    // The load actions stand on both sides of the solve state and try three ways to check: by the
    // screen's name, the whole stack, and a direct call from the probe.
    std::string const logic =
        "<load_actions><check_solve_state screen=\"(layer)\"/><check_solve_state/>"
        "<t_call name=\"probe\"/></load_actions>"
        "<solve_state><t_item id=\"x\" count=\"2\"/>" +
        List("solve_actions", "solved") +
        "</solve_state><load_actions><check_solve_state/><t_call name=\"probe\"/>"
        "</load_actions>";
    Screen* const screen = AddScreen("S", logic);
    // "0 0/0/-1" reads: unsolved, nothing counted, nothing solved, initial count not taken. Had a
    // check during the load taken that count, it would be fixed at 0 before the items could be
    // asked.
    EXPECT_EQ((std::vector<std::string>{"0 0/0/-1", "0 0/0/-1"}), seen);
    EXPECT_EQ(std::string::npos, ScreenJournal::Text().find("item:x"));
    EXPECT_TRUE(screen->CheckSolveState());
    // The first check after the load took the count: x is solved and counts 2.
    EXPECT_EQ(2u, screen->GetNumInitiallySolved());
    // Takes S off, so that the checks of the whole stack in the staged part concern T alone.
    Layer::RemoveAllLayers();

    // In stages: a check on every tick until the load has ended.
    seen.clear();
    ScreenJournal::notes.clear();
    WriteLayer("T", "<sprites><t_sprite name=\"s\"/><t_sprite name=\"t\"/></sprites>",
               "<screen><solve_state><t_item id=\"x\" count=\"2\"/></solve_state>"
               "<action_list name=\"a\"/></screen>");
    loading = Screen::StartLoading("T");
    bool done = false;
    // The bound turns a load that does not finish into a failure at the assertion below instead of
    // an endless loop.
    for (unsigned tick = 0; tick < 20 && !done; ++tick)
    {
        // Checks the stack and then the loading screen itself, both before this tick's loading
        // step. Each entry in seen therefore describes the stage that the previous tick reached.
        ActionList::Execute(test::ParseList("<l><check_solve_state/></l>"), nullptr, nullptr);
        probe(nullptr, nullptr);
        done = loading->ContinueLoading();
        m_time.Advance(100);
    }
    ASSERT_TRUE(done);
    ASSERT_GE(seen.size(), 5u); // states 0, 1, 2, 3 and 6
    // Leaves out the last entry, which is judged separately. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ("0 0/0/-1", seen[i]) << "tick " << i;
    // The last entry was taken just before the step that ended the load. By then the logic file
    // had been read, so x is asked: solved, 2 counted, 2 solved, 2 initially.
    EXPECT_EQ("1 2/2/2", seen.back()); // the first check after the logic file
    EXPECT_EQ(2u, loading->GetNumInitiallySolved());
}

TEST_F(SolveStateTest, AScreenWhoseFilesAreMissingIsCheckedOnceLoaded)
{
    // Without a logic file: an empty state, solved. Without a sprite file, the staged load
    // ends at once with an empty screen, solved as well.
    WriteLayer("NoLogic", "<sprites><t_sprite name=\"s\"/></sprites>", "");
    ASSERT_TRUE(Screen::AddScreen("NoLogic"));
    // AddScreen reports success but not the screen, so the new one is fetched from the top of the
    // stack.
    auto* const noLogic = static_cast<Screen*>(Layer::GetTopLayer());
    EXPECT_TRUE(noLogic->CheckSolveState());
    // 0 here is a count that was taken, unlike the -1 of a screen that has not been checked since
    // it loaded.
    EXPECT_EQ(0u, noLogic->GetNumInitiallySolved());

    Screen* const missing = Screen::StartLoading("Missing");
    // Until the first loading step nobody knows that the files are missing, so the screen answers
    // like any other that is still loading.
    EXPECT_FALSE(missing->CheckSolveState());
    // One step is enough: the missing sprite file ends the load and is not reported as a failure.
    EXPECT_TRUE(missing->ContinueLoading());
    EXPECT_TRUE(missing->CheckSolveState());
    EXPECT_EQ(0u, missing->GetNumInitiallySolved());
}

} // namespace
