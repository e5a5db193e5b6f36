// The action-list engine driven by probe actions: one trace table over waiting, forking,
// nesting, conditionals, jumps and labels, then termination, layer transitions raised from
// inside running actions, layers removed alone, and the bounds that end faulty data.
#include "script/ActionTestSupport.h"

#include "core/EventRecords.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionRegistration.h"
#include "script/actions/CharacterActions.h"
#include "script/actions/CursorActions.h"
#include "script/actions/FlipbookActions.h"
#include "script/actions/GestureActions.h"
#include "script/actions/InventoryActions.h"
#include "script/actions/LoadingActions.h"
#include "script/actions/ParticleActions.h"
#include "script/actions/ProfileActions.h"
#include "script/actions/SavedScreenActions.h"
#include "script/actions/WindowActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::ActionTest;
using quorl::test::ParseList;
using quorl::test::Probes;
using quorl::test::PushScreen;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;

// One script and the trace it must leave. A row is complete in itself: the lists, which of them to
// start, how many ticks to run and the expected log. The rows must also finish within their
// passes, because Runs checks that no record is left.
struct TraceRow
{
    char const* what;
    // Runs wraps this in a root element, so a row may hold several lists side by side that call
    // each other by name.
    char const* lists;               // action_list elements of the layer "screen"
    // A name may appear twice, which starts two independent runs of the same list.
    std::vector<char const*> starts; // lists started, in order, before the first pass
    unsigned passes;                 // passes run afterwards, one per tick
    // A plain id is logged by a log action or at the start of a fork; an id followed by a dot
    // marks the end of a wait or fork. A layer suffix would appear if an action ran without the
    // layer "screen", so these traces check the layer too.
    char const* trace;               // "tick:id" entries
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TraceRow. A failing case then prints its description instead of the bytes of the struct.
void PrintTo(TraceRow const& row, std::ostream* os)
{
    *os << row.what;
}

// ActionTest is a plain fixture without a parameter, so the parameter interface is added beside it
// to make GetParam available.
class Trace : public ActionTest, public ::testing::WithParamInterface<TraceRow>
{
};

TEST_P(Trace, Runs)
{
    TraceRow const& row = GetParam();
    // The returned pointer is not owned by the test; the layer belongs to the layer stack.
    TestLayer* const screen =
        PushScreen<TestLayer>("screen", std::string("<lists>") + row.lists + "</lists>");
    // All starts come before the first pass, so their actions up to the first wait are logged in
    // tick 0, one run after the other.
    for (char const* start : row.starts)
        ActionList::Execute(screen->GetActionList(start), screen, nullptr);
    // A wait with n="2" is called three times: by Execute, by the pass of tick 0 and by the pass
    // of tick 1, where it ends as "1:w.". With n="1" it already ends in tick 0, the tick in which
    // it started.
    Passes(row.passes);
    EXPECT_EQ(row.trace, Probes::Trace());
    // Catches a run that is still suspended and a record that was not given back, neither of which
    // has to show in the trace.
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Trace, ::testing::Values(
    TraceRow{"a list that never waits runs to its end at once",
        R"(<action_list name="main"><t_log id="a"/><t_log id="b"/><t_log id="c"/></action_list>)",
        {"main"}, 1, "0:a 0:b 0:c"},
    TraceRow{"a run suspended before the pass is resumed again in the same tick",
        R"(<action_list name="main"><t_log id="a"/><t_wait id="w" n="1"/><t_log id="b"/></action_list>)",
        {"main"}, 2, "0:a 0:w. 0:b"},
    TraceRow{"a wait of three calls ends in the next tick's pass",
        R"(<action_list name="main"><t_log id="a"/><t_wait id="w" n="2"/><t_log id="b"/></action_list>)",
        {"main"}, 3, "0:a 1:w. 1:b"},
    TraceRow{"delay 0 started before the pass goes on in the same tick",
        R"(<action_list name="main"><t_log id="a"/><delay amount="0"/><t_log id="b"/></action_list>)",
        {"main"}, 2, "0:a 0:b"},
    TraceRow{"delay 0 started during the pass goes on in the next tick; the queued run goes first",
        R"(<action_list name="main"><t_wait id="w" n="1"/><queue_action_list action_list="sub"/><t_log id="m"/></action_list>
           <action_list name="sub"><t_log id="s"/><delay/><t_log id="t"/></action_list>)",
        {"main"}, 3, "0:w. 0:s 0:m 1:t"},
    TraceRow{"a queued run goes on by itself after the calling run has ended",
        R"(<action_list name="main"><queue_action_list action_list="sub"/><t_log id="m"/></action_list>
           <action_list name="sub"><t_log id="s"/><t_wait id="w" n="2"/><t_log id="t"/></action_list>)",
        {"main"}, 3, "0:s 0:m 1:w. 1:t"},
    TraceRow{"a forked action goes on by itself while the run goes on at once",
        R"(<action_list name="main"><t_fork id="f" n="2"/><t_log id="a"/></action_list>)",
        {"main"}, 3, "0:f 0:a 1:f."},
    TraceRow{"run_action_list waits while its list waits",
        R"(<action_list name="main"><t_log id="a"/><run_action_list action_list="sub"/><t_log id="c"/></action_list>
           <action_list name="sub"><t_log id="s"/><t_wait id="w" n="2"/><t_log id="t"/></action_list>)",
        {"main"}, 3, "0:a 0:s 1:w. 1:t 1:c"},
    TraceRow{"a conditional's true branch runs nested and holds the enclosing run",
        R"(<action_list name="main"><t_if value="1"><true><t_log id="x"/><t_wait id="w" n="1"/><t_log id="y"/></true>
           <false><t_log id="n"/></false></t_if><t_log id="z"/></action_list>)",
        {"main"}, 2, "0:x 0:w. 0:y 0:z"},
    TraceRow{"a false test runs the false branch",
        R"(<action_list name="main"><t_if value="0"><true><t_log id="x"/></true><false><t_log id="n"/></false></t_if>
           <t_log id="z"/></action_list>)",
        {"main"}, 1, "0:n 0:z"},
    TraceRow{"without true and false children the children are the true branch",
        R"(<action_list name="main"><t_if value="1"><t_log id="x"/><t_log id="y"/></t_if>
           <t_if value="0"><t_log id="never"/></t_if><t_log id="z"/></action_list>)",
        {"main"}, 1, "0:x 0:y 0:z"},
    TraceRow{"beside a true child the other children never run",
        R"(<action_list name="main"><t_if value="1"><t_log id="other"/><true><t_log id="x"/></true></t_if>
           <t_if value="0"><t_log id="other"/><true><t_log id="x"/></true></t_if><t_log id="z"/></action_list>)",
        {"main"}, 1, "0:x 0:z"},
    TraceRow{"goto end inside a branch ends the enclosing list",
        R"(<action_list name="main"><t_log id="a"/><t_if value="1"><goto label="end"/><t_log id="never"/></t_if>
           <t_log id="never"/></action_list>)",
        {"main"}, 1, "0:a"},
    TraceRow{"a goto to a label of its own branch loops within the branch",
        R"(<action_list name="main"><t_if value="1"><true><label name="l"/><t_log id="x"/><t_jump label="l" n="2"/></true></t_if>
           <t_log id="z"/></action_list>)",
        {"main"}, 1, "0:x 0:x 0:x 0:z"},
    TraceRow{"a jump from the innermost branch leaves every level at once",
        R"(<action_list name="main"><t_log id="a"/><t_if value="1"><t_if value="1"><t_if value="1"><goto label="out"/>
           </t_if><t_log id="never"/></t_if><t_log id="never"/></t_if><t_log id="never"/>
           <label name="out"/><t_log id="b"/></action_list>)",
        {"main"}, 1, "0:a 0:b"},
    TraceRow{"a jump from a waiting branch leaves it when the branch goes on",
        R"(<action_list name="main"><t_if value="1"><t_wait id="w" n="1"/><goto label="out"/><t_log id="never"/></t_if>
           <t_log id="never"/><label name="out"/><t_log id="b"/></action_list>)",
        {"main"}, 2, "0:w. 0:b"},
    TraceRow{"a called list's jump to a label only the calling list holds jumps there",
        R"(<action_list name="main"><run_action_list action_list="sub"/><t_log id="never"/><label name="there"/>
           <t_log id="b"/></action_list>
           <action_list name="sub"><t_log id="s"/><goto label="there"/><t_log id="never"/></action_list>)",
        {"main"}, 1, "0:s 0:b"},
    TraceRow{"a jump that no list holds ends the run",
        R"(<action_list name="main"><t_log id="a"/><t_if value="1"><goto label="nowhere"/></t_if><t_log id="b"/></action_list>)",
        {"main"}, 1, "0:a"},
    TraceRow{"a jump to start runs the list again",
        R"(<action_list name="main"><t_log id="a"/><t_jump label="start" n="1"/><t_log id="b"/></action_list>)",
        {"main"}, 1, "0:a 0:a 0:b"},
    TraceRow{"two runs of one list have their own positions and slots",
        R"(<action_list name="main"><t_log id="a"/><t_wait id="w" n="1"/><t_log id="b"/></action_list>)",
        {"main", "main"}, 2, "0:a 0:a 0:w. 0:b 0:w. 0:b"},
    TraceRow{"goto (layer) jumps to the label named like the current layer",
        R"x(<action_list name="main"><goto label="(layer)"/><t_log id="never"/><label name="screen"/><t_log id="b"/></action_list>)x",
        {"main"}, 1, "0:b"},
    TraceRow{"a fork inside a branch goes on after the branch has ended",
        R"(<action_list name="main"><t_if value="1"><t_fork id="f" n="1"/><t_log id="x"/></t_if><t_log id="z"/></action_list>)",
        {"main"}, 2, "0:f 0:x 0:z 0:f."},
    TraceRow{"an unregistered element is skipped",
        R"(<action_list name="main"><t_log id="a"/><no_such_action/><add_character/><t_log id="b"/></action_list>)",
        {"main"}, 1, "0:a 0:b"},
    TraceRow{"run_action_list and queue_action_list of a missing list do nothing",
        R"(<action_list name="main"><run_action_list action_list="gone"/><queue_action_list action_list="gone"/>
           <run_action_list/><t_log id="b"/></action_list>)",
        {"main"}, 1, "0:b"}));
// clang-format on

// --- Labels ------------------------------------------------------------------------------

struct LabelRow
{
    char const* what;
    // The root element is the list itself here, not a layer, since the labels are looked at
    // directly after parsing and nothing is run.
    char const* xml;
    // Adds the labels start, at position 0, and end, one past the last action. They replace
    // written labels of the same names.
    bool addStartEnd;
    // Labels and unregistered elements create no action and take no position. In the first row the
    // goto and the delay remain, so x names position 1 and end is 2.
    std::size_t actions;
    // The positions are signed so that -1 can say that the label must not be found.
    std::vector<std::pair<char const*, long>> labels; // position, -1 for none
};

// The counterpart of the printer for TraceRow, needed because GoogleTest chooses it by the
// parameter's type.
void PrintTo(LabelRow const& row, std::ostream* os)
{
    *os << row.what;
}

class Labels : public ActionTest, public ::testing::WithParamInterface<LabelRow>
{
};

// While parsing, a label stays pending until the next action is created and then takes that
// action's position. Another label before that replaces it, and the end of the list drops it,
// which is why a trailing label cannot be found.
TEST_P(Labels, NameTheNextActionCreated)
{
    LabelRow const& row = GetParam();
    SharedPtr<ActionList> const list = ParseList(row.xml, row.addStartEnd);
    EXPECT_EQ(row.actions, list->GetNumActions());
    for (auto const& [name, expected] : row.labels)
    {
        // Filled in by FindLabel and compared only when the label was found, so its starting value
        // of 0 cannot pass for a result.
        std::size_t position = 0;
        bool const found = list->FindLabel(name, position);
        if (expected < 0)
            EXPECT_FALSE(found) << name;
        else
        {
            EXPECT_TRUE(found) << name;
            EXPECT_EQ(std::size_t(expected), position) << name;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Labels, ::testing::Values(
    LabelRow{"a label, an unregistered element and a delay: two actions",
        R"(<l><goto label="x"/><label name="x"/><unknown/><delay/></l>)", true, 2,
        {{"x", 1}, {"start", 0}, {"end", 2}}},
    LabelRow{"of two labels before one action only the second names it",
        R"(<l><label name="a"/><label name="b"/><t_log/></l>)", false, 1, {{"a", -1}, {"b", 0}}},
    LabelRow{"a trailing label names nothing",
        R"(<l><t_log/><label name="t"/></l>)", false, 1, {{"t", -1}}},
    LabelRow{"the later of two equal labels wins",
        R"(<l><label name="x"/><t_log/><label name="x"/><t_log/></l>)", false, 2, {{"x", 1}}},
    LabelRow{"start and end override labels of those names",
        R"(<l><t_log/><label name="end"/><t_log/><label name="start"/><t_log/></l>)", true, 3,
        {{"start", 0}, {"end", 3}}},
    LabelRow{"without start and end only the written labels exist",
        R"(<l><t_log/><label name="end"/><t_log/></l>)", false, 2, {{"start", -1}, {"end", 1}}},
    LabelRow{"a label without a name names nothing and drops the pending one",
        R"(<l><label name="a"/><label/><t_log/></l>)", false, 1, {{"a", -1}, {"", -1}}},
    LabelRow{"an unregistered element leaves the label pending",
        R"(<l><label name="a"/><unknown/><t_log/></l>)", false, 1, {{"a", 0}}},
    LabelRow{"an empty list has start and end at its end",
        R"(<l/>)", true, 0, {{"start", 0}, {"end", 0}}}));
// clang-format on

// --- Execute's result and the records ------------------------------------------------------

TEST_F(ActionTest, ExecuteAnswersZeroWhenTheRunWasQueuedAndOneWhenItEnded)
{
    // A null list counts as a run that has already ended. The same holds below for a list without
    // waits and for a jump to a label that does not exist: nothing is left to resume, so the
    // answer is 1.
    EXPECT_EQ(1, ActionList::Execute(SharedPtr<ActionList>(), nullptr, nullptr));
    EXPECT_EQ(1, ActionList::Execute(ParseList("<l><t_log id=\"a\"/></l>"), nullptr, nullptr));
    EXPECT_EQ(1, ActionList::Execute(ParseList("<l><goto label=\"x\"/></l>"), nullptr, nullptr));
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());

    SharedPtr<ActionList> const waiting = ParseList("<l><t_wait id=\"w\" n=\"5\"/></l>");
    // The wait suspends the run, so its record is queued and the answer is 0. It does not enter
    // the active records until a pass takes it over.
    EXPECT_EQ(0, ActionList::Execute(waiting, nullptr, nullptr));
    EXPECT_EQ(1u, ActionList::GetNumQueuedRecords());
    // Five waits are more than one pass can finish, so the run is still there afterwards, now
    // active instead of queued.
    Pass();
    EXPECT_EQ(0u, ActionList::GetNumQueuedRecords());
    EXPECT_EQ(1u, ActionList::GetNumActiveRecords());
}

TEST_F(ActionTest, ARunKeepsItsListAliveAfterItsOwnerLetsGo)
{
    // Not const, unlike in the neighbouring tests, because the reference is given up below.
    SharedPtr<ActionList> list =
        ParseList("<l><t_wait id=\"w\" n=\"1\"/><t_log id=\"after\"/></l>");
    ActionList::Execute(list, nullptr, nullptr);
    // Drops the test's reference while the run is suspended. Only the reference held by the run
    // keeps the remaining actions alive, and the pass below has to reach the second of them.
    list.Reset();
    Pass();
    // The suffix shows that the run had no layer, as Execute was given none.
    EXPECT_EQ("0:w./nolayer 0:after/nolayer", Probes::Trace());
}

TEST_F(ActionTest, TerminateAllEndsEveryWaitingAndForkedVisitOnceAndFreesEveryRecord)
{
    // The four lists cover the ways to be suspended: a forked action, a wait inside a branch, a
    // wait inside a called list, and a run that is still queued. The count of 100 keeps them all
    // waiting for the whole test.
    TestLayer* const screen = PushScreen<TestLayer>("screen", R"(
        <l><action_list name="main"><t_fork id="f" n="100"/><t_if value="1"><t_wait id="inner" n="100"/></t_if></action_list>
        <action_list name="other"><run_action_list action_list="deep"/></action_list>
        <action_list name="deep"><t_wait id="deep" n="100"/></action_list>
        <action_list name="late"><t_wait id="late" n="100"/><t_fork id="lateFork" n="100"/></action_list></l>)");
    ActionList::Execute(screen->GetActionList("main"), screen, nullptr);
    ActionList::Execute(screen->GetActionList("other"), screen, nullptr);
    // Moves the first two runs, with their fork and nested lists, from the queue to the active
    // records. The list "late" is started afterwards so that it stays queued.
    Passes(2);
    // Queued, not yet active: a run started between two passes.
    ActionList::Execute(screen->GetActionList("late"), screen, nullptr);
    EXPECT_EQ(5u, ActionList::GetNumActiveRecords()); // fork, two lists, two nested
    EXPECT_EQ(1u, ActionList::GetNumQueuedRecords());
    // Removes the entry logged when the fork started, so the trace now holds nothing but what
    // termination adds.
    Probes::trace.clear();

    // Termination is reached through the layer transition event and not by calling TerminateAll,
    // which checks that the engine listens to it.
    TransitionEvent::Dispatch(EventLayerTransitionArgListType());
    std::vector<std::string> terminated = Probes::trace;
    // Sorted because the order in which the runs are ended is not part of what is tested. The fork
    // in "late" is missing from the result, since its list was still held at the wait before it.
    std::sort(terminated.begin(), terminated.end());
    EXPECT_EQ((std::vector<std::string>{"T:deep", "T:f", "T:inner", "T:late"}), terminated);
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
    EXPECT_EQ(0u, ActionList::GetNumActiveRecords());
    EXPECT_EQ(0u, ActionList::GetNumQueuedRecords());
    // Probe actions count the state they keep for a suspended visit. Zero means that termination
    // released that state together with the records.
    EXPECT_EQ(0, Probes::liveStates);

    // Nothing is resumed or terminated again.
    Passes(2);
    ActionList::TerminateAll();
    // Still the four entries from above: neither the passes nor a second TerminateAll touched a
    // run that had already ended.
    EXPECT_EQ(4u, Probes::trace.size());
}

TEST_F(ActionTest, TerminationStopsADelayWhereItStands)
{
    // The clock is set by hand and stays put, so the delay cannot run out by itself during the
    // pass below.
    Quorl::s_systemTime = 1000;
    ActionList::Execute(ParseList("<l><delay amount=\"5\"/><t_log id=\"never\"/></l>"), nullptr,
                        nullptr);
    // A waiting delay keeps its data in a pool. The same counter is read after termination to see
    // that the data went back.
    EXPECT_EQ(1u, actions::Delay::s_delayDataPool.Live());
    Pass();
    ActionList::TerminateAll();
    EXPECT_EQ(0u, actions::Delay::s_delayDataPool.Live());
    // Far beyond the end of the delay. If its record had survived, these passes would resume it
    // and log the entry after it.
    Quorl::s_systemTime = 100000;
    Passes(2);
    EXPECT_EQ("", Probes::Trace());
}

// --- Layer transitions raised by a running action --------------------------------------------

class Transition : public ActionTest
{
protected:
    // Adds a hook that probe actions call by name, through t_call or the call attribute of t_fork.
    // It lets a script remove all layers from inside a running action, the hardest moment for the
    // engine to end its runs.
    void SetUp() override
    {
        ActionTest::SetUp();
        // A screen change made at once: the listeners end the runs, then the stack's layers go.
        Probes::hooks["transition"] = [](Layer*, Sprite*) { Layer::RemoveAllLayers(); };
        Probes::hooks["noop"] = [](Layer*, Sprite*) {};
    }
};

TEST_F(Transition, AResumedRunWhoseLayerItDeletesStopsAtOnce)
{
    // The first list destroys the layer that owns both lists while one of its own actions is
    // running. The second merely waits and has to be terminated by that change.
    TestLayer* const screen = PushScreen<TestLayer>("screen", R"(<l>
        <action_list name="main"><t_wait id="w" n="1"/><t_call name="transition"/><t_log id="never"/></action_list>
        <action_list name="other"><t_wait id="o" n="100"/></action_list></l>)");
    // Both lists are fetched before the pass, because the pointer to the screen is dangling once
    // the hook has run.
    ActionList::Execute(screen->GetActionList("main"), screen, nullptr);
    ActionList::Execute(screen->GetActionList("other"), screen, nullptr);
    Pass(); // resumes main, whose action deletes the screen and its lists
    EXPECT_EQ(nullptr, Layer::GetTopLayer());
    // Only the waiting run logs a termination. The run that caused the change has no suspended
    // action at that moment, so it simply stops before its next one.
    EXPECT_EQ("0:w. T:o", Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords()); // freed once the walk is over
    // Further passes must not find either run again, and the trace stays as it was.
    Passes(2);
    EXPECT_EQ("0:w. T:o", Probes::Trace());
}

TEST_F(Transition, ABranchResumedInsideARunStopsWithItsRun)
{
    // The hook is called two levels down, in a branch of main. Both the rest of the branch and the
    // rest of the enclosing list have to be skipped, and each has an entry that would betray it.
    TestLayer* const screen = PushScreen<TestLayer>("screen", R"(<l>
        <action_list name="main"><t_if value="1"><t_wait id="w" n="1"/><t_call name="transition"/><t_log id="never"/>
        </t_if><t_log id="never"/></action_list>
        <action_list name="nested"><run_action_list action_list="sub"/><t_log id="never"/></action_list>
        <action_list name="sub"><t_wait id="s" n="100"/></action_list></l>)");
    // Started first, so it is suspended in its called list when main changes screens. Its nested
    // wait must be terminated, and the calling list must not take that for a normal end and go on.
    ActionList::Execute(screen->GetActionList("nested"), screen, nullptr);
    ActionList::Execute(screen->GetActionList("main"), screen, nullptr);
    Pass();
    EXPECT_EQ("0:w. T:s", Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

TEST_F(Transition, ARunWithoutALayerGoesOnToItsNextWaitAndEndsThere)
{
    // Puts a layer on the stack for the hook to remove. The run itself is started without one.
    PushScreen("screen", "<l/>");
    // The test keeps its own reference to the list, which does not belong to the layer that goes
    // away.
    SharedPtr<ActionList> const list =
        ParseList(R"(<l><t_wait id="w" n="1"/><t_call name="transition"/>
        <t_log id="goes on"/><t_if value="1"><t_log id="branch"/><t_wait id="stop" n="5"/></t_if>
        <t_log id="never"/></l>)");
    ActionList::Execute(list, nullptr, nullptr);
    Pass();
    // Without a layer of its own the run is not cut off at the change. It passes through "goes on"
    // and "branch", but at its next wait it is told to terminate instead of being suspended. The
    // list around the branch ends with it, so the last entry is not logged.
    EXPECT_EQ("0:w./nolayer 0:goes on/nolayer 0:branch/nolayer T:stop", Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
    Passes(2);
    // Two more passes add nothing, so the run was not left behind in some list of records.
    EXPECT_EQ(4u, Probes::trace.size());
}

TEST_F(Transition, AForkedActionIsTerminatedWhenAnotherResumedRunChangesScreens)
{
    // Two separate runs without layers. The lists are temporaries, kept alive by the runs, and the
    // order of the calls decides which one the pass visits first.
    ActionList::Execute(ParseList(R"(<l><t_fork id="f" n="5"/></l>)"), nullptr, nullptr);
    ActionList::Execute(ParseList(R"(<l><t_wait id="w" n="1"/><t_call name="transition"/></l>)"),
                        nullptr, nullptr);
    Pass(); // the fork waits again, then the other run changes screens
    // The fork had already been visited in this pass when the change came, and it must still be
    // ended exactly once. No layer was pushed, so the hook ends runs even when the stack is empty.
    EXPECT_EQ("0:f/nolayer 0:w./nolayer T:f", Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

TEST_F(Transition, AForkedActionThatChangesScreensIsTerminatedOnceItsCallReturns)
{
    // Here the forked action calls the hook itself, so the record being ended belongs to the
    // action that is running.
    ActionList::Execute(ParseList(R"(<l><t_fork id="f" n="5" call="transition"/></l>)"), nullptr,
                        nullptr);
    Pass();
    // The termination is logged a single time, although the request came from within the fork's
    // own call and the pass was still busy with its record.
    EXPECT_EQ("0:f/nolayer T:f", Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

TEST_F(Transition, AFreshRunGoesOnDetachedAndMayWaitAgain)
{
    // Started by input, not resumed: it holds no record, the records of other runs are ended
    // and freed at once, and the run goes on without its deleted layer.
    TestLayer* const screen = PushScreen<TestLayer>("screen", R"(<l>
        <action_list name="main"><t_call name="transition"/><t_log id="after"/><t_wait id="w" n="1"/><t_log id="b"/></action_list>
        <action_list name="other"><t_wait id="o" n="100"/></action_list></l>)");
    // Gives the transition something to end. The pass below makes this run active and also moves
    // the clock on, so main starts in tick 1.
    ActionList::Execute(screen->GetActionList("other"), screen, nullptr);
    Pass();
    // Called by the test and not by a pass, so this run has no record when its first action
    // removes the screen. Its list belonged to the deleted layer and must be kept alive by the
    // run.
    ActionList::Execute(screen->GetActionList("main"), screen, nullptr);
    EXPECT_EQ("T:o 1:after/nolayer", Probes::Trace());
    // The one record is main's own: having gone on past the change, it reached its wait and was
    // suspended in the normal way.
    EXPECT_EQ(1u, ActionList::GetNumLiveRecords());
    Pass();
    EXPECT_EQ("T:o 1:after/nolayer 1:w./nolayer 1:b/nolayer", Probes::Trace());
}

// --- A layer removed alone ------------------------------------------------------------------

TEST_F(ActionTest, ARunWhoseLayerIsRemovedAloneGoesOnDetached)
{
    // A second layer that remains on the stack. It shows later that a detached run is not silently
    // moved to the new top layer.
    TestLayer* const below = PushScreen<TestLayer>("below", "<l/>");
    // After losing its layer the run still has to resume a wait, call a hook, wait inside a branch
    // and fork, so each of these paths is taken without a layer.
    TestLayer* const screen = PushScreen<TestLayer>("screen", R"(<l>
        <action_list name="main"><t_wait id="w" n="1"/><t_call name="acting"/>
        <t_if value="1"><t_wait id="inner" n="1"/><t_log id="b"/></t_if><t_fork id="f" n="1"/>
        <t_log id="c"/></action_list></l>)");
    // Handed to the layer and not deleted here. When the layer goes, the sprite goes as well, and
    // the run must forget both.
    auto* const sprite = new TestSprite();
    screen->AddSprite(sprite);
    // Logs whether the run still passes a sprite to its actions. The layer is passed on to the log
    // so that the entry shows whether that is gone too.
    Probes::hooks["acting"] = [](Layer* layer, Sprite* s)
    { Probes::Log(s ? "sprite" : "nosprite", layer); };
    ActionList::Execute(screen->GetActionList("main"), screen, sprite);
    Layer::RemoveTopLayer(Layer::s_layers); // no transition: the run is not ended
    EXPECT_EQ(below, Layer::GetTopLayer());
    Passes(3);
    // In tick 0 the wait ends, the hook finds no sprite and the branch starts its own wait. Tick 1
    // ends that wait, starts the fork and finishes the list. Tick 2 ends the fork, which the list
    // did not wait for.
    EXPECT_EQ("0:w./nolayer 0:nosprite/nolayer 1:inner./nolayer 1:b/nolayer 1:f/nolayer "
              "1:c/nolayer 2:f./nolayer",
              Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

TEST_F(ActionTest, RecordsOfARemovedLayerAreTerminatedWithoutIt)
{
    // The wait sits inside a branch, so two records, the run and the nested one, refer to the
    // layer.
    TestLayer* const screen = PushScreen<TestLayer>("screen", R"(<l>
        <action_list name="main"><t_if value="1"><t_wait id="inner" n="100"/></t_if></action_list></l>)");
    // A value that is neither null nor a real layer. When null is found later, the hook must have
    // written it. The pointer is compared but not followed.
    Layer* seen = reinterpret_cast<Layer*>(1);
    Probes::hooks["seen"] = [&](Layer* layer, Sprite*) { seen = layer; };
    ActionList::Execute(screen->GetActionList("main"), screen, nullptr);
    // The list does not belong to the screen, but the run is started on it. The fork reports
    // through the hook which layer it is given at its calls.
    ActionList::Execute(ParseList(R"(<l><t_fork id="f" n="100" call="seen"/></l>)"), screen,
                        nullptr);
    Pass();
    EXPECT_EQ(screen, seen);
    // Removes the layer without a transition, so the runs stay suspended and their references to
    // it have to be cleared.
    Layer::RemoveTopLayer(Layer::s_layers);
    Pass();
    EXPECT_EQ(nullptr, seen);   // the fork goes on detached
    ActionList::TerminateAll(); // under the sanitizer a deleted layer would be caught here
    // The fork's first entry has no suffix because the screen was still there. Termination entries
    // carry neither tick nor layer.
    EXPECT_EQ("0:f T:inner T:f", Probes::Trace());
}

// --- Bounds on faulty data ------------------------------------------------------------------

TEST_F(ActionTest, AGotoLoopThatNeverWaitsEndsAtTheJumpBound)
{
    // Counts the visits to the loop. A counter serves better than the trace here, since the bound
    // may allow a large number of rounds.
    int calls = 0;
    Probes::hooks["count"] = [&](Layer*, Sprite*) { ++calls; };
    ActionList::Execute(
        ParseList(R"(<l><label name="loop"/><t_call name="count"/><goto label="loop"/></l>)"),
        nullptr, nullptr);
    // The run's start counts against the bound like a jump.
    EXPECT_EQ(int(ActionList::kMaxJumps), calls);
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());

    // The bound belongs to one outermost call: the next one starts afresh.
    calls = 0;
    // This loop is finite: one first visit and ten jumps make 11 calls, after which the list ends
    // by itself. It would be cut short if the jumps of the run above still counted.
    ActionList::Execute(
        ParseList(
            R"(<l><label name="loop"/><t_call name="count"/><t_jump label="loop" n="10"/></l>)"),
        nullptr, nullptr);
    EXPECT_EQ(11, calls);
}

TEST_F(ActionTest, AListThatReachesItselfEndsAtTheDepthBound)
{
    // Both ways of starting a list are tried, because a queued list also runs at once up to its
    // first wait and could therefore recurse just as deeply.
    for (char const* how : {"run_action_list", "queue_action_list"})
    {
        Probes::trace.clear();
        // The element name is joined to the opening bracket at the end of the raw string, so one
        // text serves both actions.
        TestLayer* const screen = PushScreen<TestLayer>(
            "screen", std::string(R"(<l><action_list name="self">
            <t_log id="in"/><)") +
                          how + R"( action_list="self"/><t_log id="out"/></action_list></l>)");
        ActionList::Execute(screen->GetActionList("self"), screen, nullptr);
        // The script logs two ids, so whatever is not "in" is counted as "out".
        std::size_t ins = 0, outs = 0;
        for (std::string const& entry : Probes::trace)
            (entry == "0:in" ? ins : outs) += 1;
        // The deepest run is refused a further copy of itself but goes on with its next action. On
        // the way back each level logs its "out", so the two counts are equal.
        EXPECT_EQ(ActionList::kMaxDepth, ins) << how;
        EXPECT_EQ(ActionList::kMaxDepth, outs) << how;
        // Removes the screen so that the next round pushes a layer of the same name onto an empty
        // stack.
        Layer::Shutdown();
    }
}

TEST_F(ActionTest, ARunThatStartsTwoCopiesOfItselfEndsAtTheJumpBound)
{
    // Without waits, the whole tree of runs is started inside a single Execute call. With two
    // copies per run, a bound on the depth alone would still allow the number of runs to double
    // with each level.
    int calls = 0;
    Probes::hooks["count"] = [&](Layer*, Sprite*) { ++calls; };
    TestLayer* const screen =
        PushScreen<TestLayer>("screen", R"(<l><action_list name="self"><t_call name="count"/>
        <queue_action_list action_list="self"/><queue_action_list action_list="self"/></action_list></l>)");
    ActionList::Execute(screen->GetActionList("self"), screen, nullptr);
    // Starts count against the jump bound, so the number of runs cannot exceed it.
    EXPECT_LE(calls, int(ActionList::kMaxJumps));
    // More calls than the depth bound show that the runs branched out and that it was not a single
    // chain that ended.
    EXPECT_GT(calls, int(ActionList::kMaxDepth));
}

TEST_F(ActionTest, AListThatQueuesTwoCopiesOfItselfEachTickStopsAtTheRecordBound)
{
    // The wait at the top makes the growth go by ticks: one run becomes two, then four, and so on.
    // Each pass is its own outermost call, so the jump and depth bounds alone do not limit what
    // builds up over time.
    TestLayer* const screen =
        PushScreen<TestLayer>("screen", R"(<l><action_list name="self"><t_wait id="w" n="1"/>
        <queue_action_list action_list="self"/><queue_action_list action_list="self"/></action_list></l>)");
    Probes::hooks.clear();
    ActionList::Execute(screen->GetActionList("self"), screen, nullptr);
    // Twenty doublings would make 2^20 = 1048576 runs if nothing held them back.
    for (int tick = 0; tick < 20; ++tick)
    {
        Pass();
        // The trace is not used here and is emptied so that it does not grow with the runs.
        Probes::trace.clear();
        ASSERT_LE(ActionList::GetNumLiveRecords(), ActionList::kMaxRecords);
    }
    // The bound must limit the growth without ending everything: after twenty ticks more than half
    // of the allowed records are still in use.
    EXPECT_GT(ActionList::GetNumLiveRecords(), ActionList::kMaxRecords / 2);
    // The runs that could not suspend were ended: their waits were told to terminate.
    ActionList::TerminateAll();
    // Covers the waits that were refused a record as well as those ended here. A state left by
    // either would show in this count.
    EXPECT_EQ(0, Probes::liveStates);
}

TEST_F(ActionTest, ListsNestedDeeperThanTheParseBoundAreReadEmpty)
{
    // Builds a list with the given number of conditionals inside one another and a log action in
    // the innermost. A depth of 2 gives three nested lists, since the outer element is a list too.
    // All tests are true, so the log runs if it was parsed.
    auto const nest = [](unsigned depth)
    {
        std::string xml = "<l>";
        for (unsigned i = 0; i < depth; ++i)
            xml += "<t_if value=\"1\">";
        xml += "<t_log id=\"deep\"/>";
        for (unsigned i = 0; i < depth; ++i)
            xml += "</t_if>";
        return xml + "</l>";
    };
    // The top list and 63 branches are 64 lists, each run nested in the one before.
    ActionList::Execute(ParseList(nest(ActionList::kMaxParseDepth - 1)), nullptr, nullptr);
    // The deepest list allowed is parsed and run, so the bound includes its own value.
    EXPECT_EQ("0:deep/nolayer", Probes::Trace());
    Probes::trace.clear();
    // One conditional more makes 65 lists. The innermost is read as empty, and with it goes the
    // log action, the one thing that could leave a trace.
    ActionList::Execute(ParseList(nest(ActionList::kMaxParseDepth)), nullptr, nullptr);
    EXPECT_EQ("", Probes::Trace());
    // Far deeper data neither overflows the parser's stack nor runs anything.
    ActionList::Execute(ParseList(nest(5000)), nullptr, nullptr);
    EXPECT_EQ("", Probes::Trace());
}

// --- The registry ------------------------------------------------------------------------------

TEST(ActionRegistry, TheTagsHaveTheirIdsInRegistrationOrder)
{
    // Registration is also done by other tests in the same program, so calling it again must not
    // hand out new ids, or the check of the id counter at the end would fail.
    test::RegisterProbes(); // the probes take ids of their own after the table
    // The position in this table is the id less 101: delay is at index 19 and has id 120. The
    // order is not fully alphabetical, as show_set and the tags after it show, so sorting the
    // table or inserting a tag would shift the ids behind it.
    std::vector<char const*> const tags = {"activate_listener",
                                           "activate_particlesystem",
                                           "add_character",
                                           "add_hint",
                                           "add_inventory_item",
                                           "add_particlesystem",
                                           "add_screen",
                                           "add_tokens",
                                           "apply_gesture",
                                           "attach_flipbook",
                                           "attach_in_layer_filter",
                                           "attach_sprite",
                                           "bind_sprite",
                                           "character_action",
                                           "chase_cursor",
                                           "check_solve_state",
                                           "clear_flag",
                                           "complete_level",
                                           "deactivate_particlesystem",
                                           "delay",
                                           "delete_profile",
                                           "detach_object",
                                           "exit_game",
                                           "fade_alpha",
                                           "fade_angle",
                                           "fade_aspect",
                                           "fade_color",
                                           "fade_glow",
                                           "fade_layer_background",
                                           "fade_layer_color",
                                           "fade_scale",
                                           "find_item",
                                           "float_top_layer",
                                           "goto",
                                           "hide_character",
                                           "hide_layer",
                                           "hint_item",
                                           "hook_check_solve_state",
                                           "if_cursor_mode",
                                           "if_flag",
                                           "if_flipbook_mode",
                                           "if_found_all_in_view",
                                           "if_found_item",
                                           "if_fullscreen",
                                           "if_has_inventory_item",
                                           "if_has_locked_layer",
                                           "if_has_profile",
                                           "if_has_tokens",
                                           "if_layer_exists",
                                           "if_mouse_over",
                                           "if_profile_active",
                                           "if_sprite_exists",
                                           "if_string_exists",
                                           "if_string_letter",
                                           "if_visible",
                                           "if_window_size",
                                           "limit_to_cursor_mode",
                                           "load_resources",
                                           "load_screen",
                                           "lock_top_layer",
                                           "move_to",
                                           "new_profile",
                                           "next_inventory_page",
                                           "pause",
                                           "play_flipbook",
                                           "play_screen_sequence",
                                           "play_stream",
                                           "play_to_page",
                                           "play_wave",
                                           "previous_inventory_page",
                                           "queue_action_list",
                                           "queue_inventory_action_list",
                                           "remove_inventory_item",
                                           "remove_loading_screen",
                                           "remove_tokens",
                                           "remove_top_layer",
                                           "replace_inventory_item",
                                           "reset_game_clock",
                                           "restore_cursor_mode",
                                           "restore_screen",
                                           "resume",
                                           "run_action_list",
                                           "save_profile",
                                           "save_screen",
                                           "select_level",
                                           "select_profile",
                                           "set_action_set",
                                           "set_alpha",
                                           "set_angle",
                                           "set_aspect",
                                           "set_button_click",
                                           "set_color",
                                           "set_current_screen",
                                           "set_cursor_glow",
                                           "set_cursor_mode",
                                           "set_default_click",
                                           "set_enter_actions",
                                           "set_escape_actions",
                                           "set_exit_request_actions",
                                           "set_flag",
                                           "set_flipbook",
                                           "set_flipbook_mode",
                                           "set_flipbook_page",
                                           "set_fullscreen",
                                           "set_glow",
                                           "set_hints",
                                           "set_keyboard_focus",
                                           "set_layer_background",
                                           "set_layer_color",
                                           "set_layer_name",
                                           "set_loading_screen",
                                           "set_missed_click_actions",
                                           "set_missed_click_count",
                                           "set_missed_key_actions",
                                           "set_name",
                                           "set_next_screen",
                                           "set_number_tokens",
                                           "set_particlesystem_pos",
                                           "set_pickup_cursor",
                                           "set_profile_name",
                                           "set_scale",
                                           "set_scale_to_bounds",
                                           "set_screen",
                                           "set_solve_actions",
                                           "set_solve_display",
                                           "set_sprite",
                                           "set_string",
                                           "set_string_letter",
                                           "set_temp_cursor_mode",
                                           "set_update_hint_actions",
                                           "set_windowed",
                                           "set_window_size",
                                           "show_character",
                                           "show_layer",
                                           "show_set",
                                           "hide_set",
                                           "enable_set",
                                           "disable_set",
                                           "show",
                                           "hide",
                                           "enable",
                                           "disable",
                                           "select",
                                           "set_solid_glow",
                                           "set_outer_glow",
                                           "start_level",
                                           "stop_game_clock",
                                           "stop_stream",
                                           "stop_wave",
                                           "teleport",
                                           "unlock_top_layer",
                                           "update_hint_display",
                                           "wait_flipbook_mode",
                                           "wait_for_sprite"};
    // Both counts are fatal checks, as the loop pairs the table with the registry by position. The
    // 154 tags take the ids 101 to 254.
    ASSERT_EQ(154u, tags.size());
    ASSERT_EQ(154u, GetNumActionClasses());
    for (std::size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(101u + i, GetActionClassId(tags[i])) << tags[i];
    // An id of 0 means that the tag is not in the table. The probe's tag is registered as an
    // action but is not part of the table, so it does not count as one of its tags.
    EXPECT_EQ(0u, GetActionClassId("t_log"));
    // The classes that exist hold their ids.
    EXPECT_EQ(101u, actions::ActivateGestureListener::s_classID);
    // The ids held by the classes are checked apart from the tags, because a tag can have the
    // right id while its class was given another. These static members are valid only after the
    // registration above.
    EXPECT_EQ(102u, actions::ActivateParticleSystem::s_classID);
    EXPECT_EQ(105u, actions::AddInventoryItem::s_classID);
    EXPECT_EQ(106u, actions::AddParticleSystem::s_classID);
    EXPECT_EQ(109u, actions::ApplyGesture::s_classID);
    EXPECT_EQ(110u, actions::AttachFlipbook::s_classID);
    EXPECT_EQ(117u, actions::ClearFlag::s_classID);
    EXPECT_EQ(119u, actions::DeactivateParticleSystem::s_classID);
    EXPECT_EQ(120u, actions::Delay::s_classID);
    EXPECT_EQ(134u, actions::Goto::s_classID);
    EXPECT_EQ(140u, actions::IfFlag::s_classID);
    EXPECT_EQ(141u, actions::IfFlipbookMode::s_classID);
    EXPECT_EQ(145u, actions::IfHasInventoryItem::s_classID);
    EXPECT_EQ(158u, actions::LoadResources::s_classID);
    EXPECT_EQ(159u, actions::LoadScreen::s_classID);
    EXPECT_EQ(163u, actions::NextInventoryPage::s_classID);
    EXPECT_EQ(164u, actions::Pause::s_classID);
    EXPECT_EQ(165u, actions::PlayFlipbook::s_classID);
    EXPECT_EQ(168u, actions::PlayToPage::s_classID);
    EXPECT_EQ(170u, actions::PreviousInventoryPage::s_classID);
    EXPECT_EQ(171u, actions::QueueActionList::s_classID);
    EXPECT_EQ(172u, actions::QueueInventoryActionList::s_classID);
    EXPECT_EQ(173u, actions::RemoveInventoryItem::s_classID);
    EXPECT_EQ(174u, actions::RemoveLoadingScreen::s_classID);
    EXPECT_EQ(177u, actions::ReplaceInventoryItem::s_classID);
    EXPECT_EQ(180u, actions::RestoreScreen::s_classID);
    EXPECT_EQ(181u, actions::Resume::s_classID);
    EXPECT_EQ(182u, actions::RunActionList::s_classID);
    EXPECT_EQ(183u, actions::SaveProfile::s_classID);
    EXPECT_EQ(184u, actions::SaveScreen::s_classID);
    EXPECT_EQ(193u, actions::SetCurrentScreen::s_classID);
    EXPECT_EQ(200u, actions::SetFlag::s_classID);
    EXPECT_EQ(201u, actions::SetFlipbook::s_classID);
    EXPECT_EQ(202u, actions::SetFlipbookMode::s_classID);
    EXPECT_EQ(203u, actions::SetFlipbookPage::s_classID);
    EXPECT_EQ(211u, actions::SetLoadingScreen::s_classID);
    EXPECT_EQ(212u, actions::SetMissedClickActions::s_classID);
    EXPECT_EQ(213u, actions::SetMissedClickCount::s_classID);
    EXPECT_EQ(218u, actions::SetParticleSystemPos::s_classID);
    // The character actions.
    EXPECT_EQ(103u, actions::AddCharacter::s_classID);
    // The numbers follow from the position of the tag and not from the grouping here:
    // character_action is at index 13 of the table, hence 114.
    EXPECT_EQ(114u, actions::CharacterAction::s_classID);
    EXPECT_EQ(115u, actions::ChaseCursor::s_classID);
    EXPECT_EQ(135u, actions::HideCharacter::s_classID);
    EXPECT_EQ(233u, actions::ShowCharacter::s_classID);
    EXPECT_EQ(250u, actions::Teleport::s_classID);
    // The cursor actions.
    EXPECT_EQ(139u, actions::IfCursorMode::s_classID);
    EXPECT_EQ(157u, actions::LimitToCursorMode::s_classID);
    EXPECT_EQ(179u, actions::RestoreCursorMode::s_classID);
    EXPECT_EQ(194u, actions::SetCursorGlow::s_classID);
    EXPECT_EQ(195u, actions::SetCursorMode::s_classID);
    EXPECT_EQ(219u, actions::SetPickupCursor::s_classID);
    EXPECT_EQ(229u, actions::SetTempCursorMode::s_classID);
    // The window, key and exit actions.
    EXPECT_EQ(123u, actions::ExitGame::s_classID);
    // The class is spelled differently from its tag if_fullscreen, which is at index 43. The id
    // ties the two together, not the name.
    EXPECT_EQ(144u, actions::IfFullScreen::s_classID);
    EXPECT_EQ(156u, actions::IfWindowSize::s_classID);
    EXPECT_EQ(197u, actions::SetEnterActions::s_classID);
    EXPECT_EQ(198u, actions::SetEscapeActions::s_classID);
    EXPECT_EQ(199u, actions::SetExitRequestActions::s_classID);
    EXPECT_EQ(204u, actions::SetFullScreen::s_classID);
    EXPECT_EQ(214u, actions::SetMissedKeyActions::s_classID);
    EXPECT_EQ(231u, actions::SetWindowed::s_classID);
    EXPECT_EQ(232u, actions::SetWindowSize::s_classID);
    EXPECT_EQ(253u, actions::WaitFlipbookMode::s_classID);
    EXPECT_EQ(254u, actions::WaitForSprite::s_classID);
    // The six extra ids belong to the probe elements t_log, t_wait, t_fork, t_if, t_jump and
    // t_call. Adding a probe changes this number, and so would a class that took an id outside the
    // table.
    EXPECT_EQ(254u + 6u, Action::s_nextClassID);
}

TEST(ActionRegistry, UnknownTagsMakeNoAction)
{
    // This test stands alone without the ActionTest fixture, so it has to see to the registration
    // itself.
    test::RegisterProbes();
    // The second tag is one letter longer than the registered select_level and begins with the
    // registered select. It must still be unknown, which shows that whole tags are compared and
    // not prefixes.
    XmlNode const* const root =
        test::ParseXml("<l><unknown/><select_levels/><goto label=\"x\"/></l>");
    // The nodes belong to the parsed document, so they are walked by sibling here and must not be
    // used after it is closed.
    XmlNode const* const unknown = root->begin();
    EXPECT_EQ(nullptr, Action::CreateAction(unknown));
    EXPECT_EQ(nullptr, Action::CreateAction(unknown->GetNextSibling()));
    Action* const action = Action::CreateAction(unknown->GetNextSibling()->GetNextSibling());
    // The cast of a null pointer is null too, so this one check covers both a missing action and
    // one of the wrong class.
    EXPECT_NE(nullptr, dynamic_cast<actions::Goto*>(action));
    // CreateAction hands the new object over to the caller.
    delete action;
    EXPECT_EQ(nullptr, Action::CreateAction(nullptr));
    // The root is a plain pointer and not wrapped in a document object, so it is closed by hand
    // once the last node has been used.
    XmlNode::CloseDocument(root);
}

// --- The inventory event's record -----------------------------------------------------------

TEST(ActionListRecords, TheInventoryEventHoldsItsListStrongly)
{
    // Held by this one reference, which is the state the test returns to at the end.
    SharedPtr<ActionList> const list(new ActionList());
    std::string group = "g";
    int count = 0;
    {
        // Built from a weak copy, so the strong reference found below is made by the record
        // itself. A listener can then rely on the list for as long as the record exists.
        EventQueueInventoryActionListArgListType const e(group, list.WeakCopy(), &count);
        EXPECT_TRUE(e.list.IsStrong());
        EXPECT_EQ(list.get(), e.list.get());
        // The record's reference counts as a second owner. It ends with the inner block, after
        // which the list must be alone again, so the record has released what it took.
        EXPECT_FALSE(list.IsAlone());
    }
    EXPECT_TRUE(list.IsAlone());
}

} // namespace
