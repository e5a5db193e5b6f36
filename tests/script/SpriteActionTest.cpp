// The sprite-action protocol driven by a probe sprite action: one trace table over the queue
// of tickets, forcing, blocking, waiting and the four side lists; then termination and the
// liveness of targets, layers and set members.
#include "script/SpriteActionTestSupport.h"

#include "core/EventRecords.h"
#include "scene/SpriteSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::Probes;
using quorl::test::SpriteActionTest;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// Checks how timed sprite actions take turns on a sprite, and how they end when their list, layer
// or target goes away. Each case starts action lists from XML text, drives passes and the system
// time by hand, and compares what the probe action logged with an expected trace. Starting a list
// already runs its actions up to the first that waits, so part of a trace is written before any
// pass. The trace and the system time are static state, so the order of the Run, Tick and clear
// calls decides the result.
struct ProtocolRow
{
    char const* what;
    std::vector<char const*> lists; // started in order before the first pass
    // A surplus of passes shows that nothing follows: the first row's last entry falls in pass 2,
    // yet it asks for 4 passes, numbered 0 to 3.
    unsigned passes;                // one per tick, 500 ms apart
    // The number before each colon is the count of passes finished so far, so what a list does
    // when it is started and what the first pass does both carry 0.
    char const* trace;
    unsigned lastTicket; // the sprite's counters afterwards
    // One above lastTicket once every turn is used up: two runs draw tickets 1 and 2 and leave 3
    // as the one served. A row that draws no ticket ends with 0 and 1.
    unsigned servingTicket;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; without it a failing row would be printed as raw bytes.
void PrintTo(ProtocolRow const& row, std::ostream* os)
{
    *os << row.what;
}

class Protocol : public SpriteActionTest, public ::testing::WithParamInterface<ProtocolRow>
{
};

TEST_P(Protocol, Runs)
{
    ProtocolRow const& row = GetParam();
    for (char const* list : row.lists)
        Run(list);
    // The step of 500 ms matters to the row with a one-second delay: the delay begins in pass 0 at
    // 1000 ms and is over in pass 2 at 2000 ms, hence "2:a-done".
    Ticks(row.passes, 500);
    EXPECT_EQ(row.trace, Probes::Trace());
    EXPECT_EQ(row.lastTicket, sprite->GetLastTicket());
    EXPECT_EQ(row.servingTicket, sprite->GetServingTicket());
    // Checked before the fixture's teardown, so the lists must have ended by themselves within the
    // row's passes.
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Protocol, ::testing::Values(
    ProtocolRow{"two default runs: the second starts in the pass in which the first completes",
        {R"(<l><t_sprite id="a" steps="2" sprite="s"/><t_sprite id="b" steps="1" sprite="s"/></l>)"},
        4, "0:a+ 0:a~ 1:a~ 1:a. 1:b+ 2:b~ 2:b.", 2, 3},
    ProtocolRow{"block 0 on the first: the second starts right after the first has started",
        {R"(<l><t_sprite id="a" steps="2" block="0" sprite="s"/><t_sprite id="b" steps="1" sprite="s"/></l>)"},
        3, "0:a+ 0:b+ 0:a~ 0:b~ 0:b. 1:a~ 1:a.", 2, 3},
    ProtocolRow{"a forced run interrupts the stepping run and the waiting one; neither steps again",
        {R"(<l><t_sprite id="a" steps="5" sprite="s"><interrupted><t_log id="a-int"/></interrupted>
               <not_started><t_log id="a-ns"/></not_started></t_sprite>
             <t_sprite id="b" steps="1" sprite="s"><not_started><t_log id="b-ns"/></not_started>
               <interrupted><t_log id="b-int"/></interrupted></t_sprite>
             <t_wait id="w" n="1"/><t_sprite id="c" force="1" steps="1" sprite="s"/></l>)"},
        4, "0:a+ 0:a~ 0:w. 0:c+ 1:a-int 1:b-ns 1:c~ 1:c.", 3, 4},
    ProtocolRow{"an interrupted run without its list ends quietly",
        {R"(<l><t_sprite id="a" steps="5" sprite="s"><complete><t_log id="never"/></complete></t_sprite>
             <t_wait id="w" n="1"/><t_sprite id="c" force="1" steps="0" sprite="s"/></l>)"},
        3, "0:a+ 0:a~ 0:w. 0:c+ 0:c.", 2, 3},
    ProtocolRow{"a forced run leaves a complete list that waits to run to its end",
        {R"(<l><t_sprite id="a" steps="0" sprite="s"><complete><t_wait id="cw" n="2"/><t_log id="a-done"/></complete></t_sprite>
             <t_wait id="w" n="1"/><t_sprite id="c" force="1" steps="0" sprite="s"/></l>)"},
        3, "0:a+ 0:a. 0:w. 0:c+ 0:c. 1:cw. 1:a-done", 2, 3},
    ProtocolRow{"wait 1 with a complete list that delays a second: the list goes on after it",
        {R"(<l><t_sprite id="a" wait="1" steps="1" sprite="s"><complete><delay amount="1"/><t_log id="a-done"/></complete></t_sprite>
             <t_log id="after"/></l>)"},
        4, "0:a+ 0:a~ 0:a. 2:a-done 2:after", 1, 2},
    ProtocolRow{"a starting list that waits and then jumps out: the change never starts, the list jumps",
        {R"(<l><t_sprite id="a" wait="1" steps="1" sprite="s"><starting><t_wait id="sw" n="1"/><goto label="out"/></starting></t_sprite>
             <t_log id="skipped"/><label name="out"/><t_log id="out"/><t_sprite id="b" steps="0" sprite="s"/></l>)"},
        2, "0:sw. 0:out 0:b+ 0:b.", 2, 3},
    ProtocolRow{"a starting list that ends runs before the change, which starts in the same call",
        {R"(<l><t_sprite id="a" steps="1" sprite="s"><starting><t_wait id="sw" n="1"/><t_log id="go"/></starting></t_sprite></l>)"},
        3, "0:sw. 0:go 0:a+ 1:a~ 1:a.", 1, 2},
    ProtocolRow{"goto end inside a side list ends that list only",
        {R"(<l><t_sprite id="a" steps="0" sprite="s"><complete><t_log id="c1"/><goto label="end"/><t_log id="never"/></complete></t_sprite>
             <t_log id="after"/></l>)"},
        1, "0:a+ 0:a. 0:c1 0:after", 1, 2},
    ProtocolRow{"children without a side-list name are the complete list",
        {R"(<l><t_sprite id="a" steps="1" sprite="s"><t_log id="c"/></t_sprite></l>)"},
        2, "0:a+ 0:a~ 0:a. 0:c", 1, 2},
    ProtocolRow{"with one side-list name present the other children are ignored; the first of a name counts",
        {R"(<l><t_sprite id="a" steps="0" sprite="s"><t_log id="ignored"/><complete><t_log id="first"/></complete>
             <complete><t_log id="second"/></complete></t_sprite></l>)"},
        1, "0:a+ 0:a. 0:first", 1, 2},
    ProtocolRow{"wait true reads as not waiting",
        {R"(<l><t_sprite id="a" wait="true" steps="1" sprite="s"/><t_log id="after"/></l>)"},
        2, "0:a+ 0:after 0:a~ 0:a.", 1, 2},
    ProtocolRow{"wait 1 holds the list until the change is done",
        {R"(<l><t_sprite id="a" wait="1" steps="2" sprite="s"/><t_log id="after"/></l>)"},
        3, "0:a+ 0:a~ 1:a~ 1:a. 1:after", 1, 2},
    ProtocolRow{"an unresolved target takes no ticket and runs nothing",
        {R"(<l><t_sprite id="a" steps="0" sprite="nobody"><starting><t_log id="s"/></starting>
             <complete><t_log id="c"/></complete></t_sprite><t_log id="after"/></l>)"},
        1, "0:after", 0, 1}
));
// clang-format on

// --- Termination ----------------------------------------------------------------------------

// A layer that outlives screen changes: a resource layer, or the locked topmost layer.
struct SurvivorRow
{
    char const* what;
    bool resource;
};

void PrintTo(SurvivorRow const& row, std::ostream* os)
{
    *os << row.what;
}

class Survivor : public SpriteActionTest, public ::testing::WithParamInterface<SurvivorRow>
{
};

// The target outlives the transition but its runs do not. If an ended run kept its ticket, the
// sprite would go on serving that number and later unforced runs would never start.
TEST_P(Survivor, RunsEndedByATransitionGiveUpTheirTurns)
{
    Layer* survivor = nullptr;
    if (GetParam().resource)
    {
        survivor = new TestLayer("keep");
        Layer::AddResourceLayer(survivor);
    }
    else
    {
        survivor = PushLayer(new TestLayer("keep"));
        Layer::LockTopmostLayer();
        // The lists below address the layer as "keep:k", so it must still be found by name after
        // locking.
        ASSERT_EQ(survivor, Layer::GetLayer("keep"));
    }
    TestSprite* const kept = AddSprite(survivor, "k");
    // One run stepping without blocking, one running its complete list, one stepping, one
    // waiting its turn.
    Run(R"(<l><t_sprite id="a" steps="100" block="0" sprite="keep:k"/>
              <t_sprite id="b" steps="0" sprite="keep:k"><complete><t_wait id="bw" n="100"/></complete></t_sprite>
              <t_sprite id="c" steps="100" sprite="keep:k"/><t_sprite id="d" steps="1" sprite="keep:k"/></l>)");
    Tick();
    // b is done as it starts, which passes ticket 2 on although its complete list still waits; c
    // therefore starts in the same call with ticket 3, and d is left holding 4.
    EXPECT_EQ("0:a+ 0:b+ 0:b. 0:c+ 0:a~ 0:c~", Probes::Trace());
    Probes::trace.clear();
    Layer::RemoveAllLayers(); // a screen change
    EXPECT_EQ("T:a T:bw T:b T:c T:d",
              Probes::Trace()); // bw: the complete list, ended by the engine
    EXPECT_EQ(kept, Layer::GetLayer("keep")->GetSprite("k"));
    // Tickets 1 and 2 were already passed. Giving up c's 3 moves the turn to 4, and giving up d's
    // 4 moves it to 5, one above the last ticket.
    EXPECT_EQ(kept->GetLastTicket() + 1, kept->GetServingTicket());

    // A new unforced fade runs at once, and waiting on one returns.
    Probes::trace.clear();
    // The fixture's screen went with the transition, so the new list needs a layer of its own and
    // cannot use the default of Run.
    auto* const other = PushLayer(new TestLayer("screen2"));
    ActionList::Execute(test::ParseList(R"(<l><fade_alpha sprite="keep:k" alpha="10" wait="1"/>
                                             <t_log id="after"/></l>)"),
                        other, nullptr);
    Tick();
    // Clearing the trace does not reset the pass count, and one pass has already finished, hence
    // the 1.
    EXPECT_EQ("1:after", Probes::Trace()); // the start step, then the end in the pass
    EXPECT_EQ(10u, kept->GetColor() >> 24);
}

// The name generator is needed because test names may not contain the spaces that the row
// descriptions have.
INSTANTIATE_TEST_SUITE_P(Layers, Survivor,
                         ::testing::Values(SurvivorRow{"resource layer", true},
                                           SurvivorRow{"locked topmost layer", false}),
                         [](auto const& info)
                         { return info.param.resource ? "Resource" : "Topmost"; });

TEST_F(SpriteActionTest, ATicketHeldOutsideIsServedBeforeTheAbandonedOneIsPassedOver)
{
    // Ticket 1 counts as drawn without any run behind it, so a draws 2 and has to wait.
    sprite->SetLastTicket(1); // a character's queued step holds ticket 1
    Run(R"(<l><t_sprite id="a" steps="1" sprite="s"/></l>)");
    Tick();
    ActionList::TerminateAll();
    EXPECT_EQ("T:a", Probes::Trace());
    EXPECT_EQ(1u, sprite->GetServingTicket()); // still the character's turn
    Probes::trace.clear();
    Run(R"(<l><t_sprite id="b" steps="0" sprite="s"/></l>)");
    Tick();
    EXPECT_EQ("", Probes::Trace()); // ticket 3 waits
    sprite->AdvanceServingTicket(); // the character's step is done
    // One advance goes from 1 past the abandoned 2 to 3, which is b's ticket.
    EXPECT_EQ(3u, sprite->GetServingTicket());
    Tick();
    EXPECT_EQ("2:b+ 2:b.", Probes::Trace());
}

// Works on the counters alone, without a layer or a pass. Abandoned numbers ahead of the served
// one are remembered and skipped when the turn reaches them.
TEST(SpriteTickets, AdvanceAbandonAndForce)
{
    test::TestSprite s;
    s.SetLastTicket(5);
    s.AbandonTicket(3);
    s.AbandonTicket(4);
    // A repeated ticket must not count twice: the second advance below still ends at 5.
    s.AbandonTicket(3);
    EXPECT_EQ(1u, s.GetServingTicket());
    s.AdvanceServingTicket();
    EXPECT_EQ(2u, s.GetServingTicket());
    s.AdvanceServingTicket(); // passes 3 and 4
    EXPECT_EQ(5u, s.GetServingTicket());
    s.AbandonTicket(2); // already passed
    EXPECT_EQ(5u, s.GetServingTicket());
    // Giving up the served ticket moves the turn on at once, here beyond the last ticket drawn.
    s.AbandonTicket(5); // the one served now
    EXPECT_EQ(6u, s.GetServingTicket());
    s.SetLastTicket(9);
    s.AbandonTicket(7);
    s.AbandonTicket(9);
    s.ForceTicket(8); // 7 is dropped, 9 stays remembered
    EXPECT_EQ(8u, s.GetServingTicket());
    EXPECT_EQ(8u, s.GetInterruptThreshold());
    // From 8 the turn reaches 9, which was abandoned before the forcing, and so goes on to 10.
    s.AdvanceServingTicket();
    EXPECT_EQ(10u, s.GetServingTicket());
}

// --- Liveness -------------------------------------------------------------------------------

// The sprite "t" in a layer "other" on top of the screen; removing that layer alone deletes
// the sprite without a screen change.
class Liveness : public SpriteActionTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it creates the screen that the new layer has to lie on.
        SpriteActionTest::SetUp();
        other = PushLayer(new TestLayer("other"));
        target = AddSprite(other, "t");
    }
    // Takes whatever layer is on top, so a test must not push another one before calling it.
    static void RemoveOther() { Layer::RemoveTopLayer(Layer::s_layers); }

    // Neither pointer is owned here, and both dangle after RemoveOther.
    TestLayer* other = nullptr;
    TestSprite* target = nullptr;
};

TEST_F(Liveness, ATargetDeletedWhileItStepsEndsTheRunWithoutItsSideLists)
{
    Run(R"(<l><t_sprite id="a" steps="5" sprite="other:t"><complete><t_log id="never"/></complete>
              <interrupted><t_log id="never"/></interrupted></t_sprite></l>)");
    Tick();
    RemoveOther();
    Ticks(2);
    EXPECT_EQ("0:a+ 0:a~", Probes::Trace());
    // Asked before teardown, so it is the passes after the deletion that gave the record back.
    EXPECT_EQ(0u, test::SpriteProbe::s_pool.Live());
}

TEST_F(Liveness, AnAttachedCopyDetachedWhileItFadesEndsTheRun)
{
    auto* const copy = new TestSprite();
    copy->SetColor(0x00FFFFFF);
    ASSERT_TRUE(sprite->AttachSprite(copy, "copy", false));
    Run(R"(<l><fade_alpha sprite="s~copy" alpha="255" duration="1"><t_log id="never"/></fade_alpha>
              <t_log id="next"/></l>)");
    Quorl::s_systemTime += 500;
    Tick();
    // Half of the one-second fade has gone by: 255 * 0.5 is 127.5, cut to 127.
    EXPECT_EQ(127u, copy->GetColor() >> 24);
    ASSERT_TRUE(sprite->DetachObject("copy")); // deletes the copy
    // The clock reaches the fade's full duration, so a run that missed the loss of its target
    // would now write to the deleted copy and run its complete list.
    Quorl::s_systemTime += 500;
    Ticks(2);
    EXPECT_EQ("0:next", Probes::Trace());
    EXPECT_EQ(0u, actions::FadeAlpha::s_fadeDataPool.Live());
}

// Once the change is done the complete list no longer depends on the target. The wait of 2 uses
// passes 0 and 1, with the deletion between them.
TEST_F(Liveness, ATargetDeletedWhileItsCompleteListWaitsLetsTheListRunToItsEnd)
{
    Run(R"(<l><t_sprite id="a" steps="0" sprite="other:t"><complete><t_wait id="cw" n="2"/>
              <t_log id="done"/></complete></t_sprite></l>)");
    Tick();
    RemoveOther();
    Ticks(2);
    EXPECT_EQ("0:a+ 0:a. 1:cw. 1:done", Probes::Trace());
}

// b still waits behind a when the target goes. Its not_started list stays silent, unlike that of a
// waiting run overtaken by a forced one.
TEST_F(Liveness, ATargetDeletedBeforeTheRunIsDueEndsIt)
{
    Run(R"(<l><t_sprite id="a" steps="5" sprite="other:t"/>
              <t_sprite id="b" steps="0" sprite="other:t"><not_started><t_log id="never"/></not_started>
              <complete><t_log id="never"/></complete></t_sprite></l>)");
    RemoveOther();
    Ticks(2);
    EXPECT_EQ("0:a+", Probes::Trace());
}

TEST_F(Liveness, ATargetWhoseRunsLayerDiesGoesOnDetached)
{
    // The run's own layer goes; the target lives on in the screen.
    ActionList::Execute(test::ParseList(R"(<l><t_sprite id="a" steps="2" sprite="screen:s">
                                             <complete><t_log id="c"/></complete></t_sprite></l>)"),
                        other, nullptr);
    RemoveOther();
    Ticks(3);
    // The start was logged before the layer went and has no suffix; the later hooks and the
    // complete list get a null layer and must cope with it.
    EXPECT_EQ("0:a+ 0:a~/nolayer 1:a~/nolayer 1:a./nolayer 1:c/nolayer", Probes::Trace());
}

// The call removes the layer whose list is executing it, so the run is torn down from inside its
// own pass, while the target survives in a resource layer.
TEST_F(Liveness, ATransitionRaisedInsideACompleteListDestroysTheRecordOnce)
{
    Probes::hooks["transition"] = [](Layer*, Sprite*) { Layer::RemoveAllLayers(); };
    auto* const keep = new TestLayer("keep");
    Layer::AddResourceLayer(keep);
    TestSprite* const kept = AddSprite(keep, "k");
    Run(R"(<l><t_sprite id="a" steps="0" sprite="keep:k"><complete><t_wait id="cw" n="1"/>
              <t_call name="transition"/><t_log id="never"/></complete></t_sprite></l>)");
    Ticks(2);
    // There is no "T:a", which the probe logs when Terminate is handed a record, so the record did
    // not go that way.
    EXPECT_EQ("0:a+ 0:a. 0:cw.", Probes::Trace());
    EXPECT_EQ(0u, test::SpriteProbe::s_pool.Live());
    EXPECT_EQ(kept->GetLastTicket() + 1, kept->GetServingTicket());
}

} // namespace
