// The flow and clock actions on real clocks and layers: delays on named and sprite clocks,
// pause and resume, the amounts the saturating reader gives, queue_action_list with a sprite
// of another layer, and the list runner of the utilities.
#include "script/ActionTestSupport.h"

#include "core/Clock.h"
#include "core/Utilities.h"
#include "scene/SceneTestSupport.h"
#include "script/TargetActionList.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::Probes;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// Drives the flow and clock actions through short XML lists and checks them by the text trace that
// the probe actions leave. A test executes a list directly, then moves time with At, so a deadline
// can be checked one millisecond early and again when it falls due. The number in a trace entry is
// the count of passes finished before it ran, so it is 0 both during the direct execution and in
// the first pass; `/nolayer` marks a run without a layer. Clocks are shared by name, which lets
// one list pause the clock that another is waiting on.
class FlowActions : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // The deadlines in the tests count from here: a delay started before the first At begins
        // at 1000.
        Quorl::s_systemTime = 1000; // never 0 once running
    }
    void TearDown() override
    {
        ActionTest::TearDown();
        // Clocks are reached by name through a static lookup, and a test may end with the default
        // clock still paused. That state must not carry over into the next test.
        Clock::Shutdown();
    }
    // Sets the system time, then runs the tick's pass.
    static void At(unsigned ms)
    {
        Quorl::s_systemTime = ms;
        Pass();
    }
};

TEST_F(FlowActions, DelayWaitsItsAmountOnTheNamedClock)
{
    // Started at 1000, 1.5 seconds end at 2500. The pass at 2499 has only 1499 ms behind it and
    // must not resume the list. Two passes come before the one that does, hence the 2 in the
    // trace.
    ActionList::Execute(ParseList(R"(<l><delay amount="1.5" clock="c"/><t_log id="a"/></l>)"),
                        nullptr, nullptr);
    At(1000);
    At(2499);
    EXPECT_EQ("", Probes::Trace());
    At(2500);
    EXPECT_EQ("2:a/nolayer", Probes::Trace());
}

TEST_F(FlowActions, DelayOnAPausedClockGoesOnOnceTheClockHasRunItsAmount)
{
    ActionList::Execute(ParseList(R"(<l><delay amount="2" clock="c"/><t_log id="a"/></l>)"),
                        nullptr, nullptr);
    At(2000);
    // One of the two seconds has run when the clock stops at 2000. The 8000 ms until the resume do
    // not count, so the second half runs from 10000 to 11000.
    ActionList::Execute(ParseList(R"(<l><pause clock="c"/></l>)"), nullptr, nullptr);
    At(10000);
    EXPECT_EQ("", Probes::Trace());
    ActionList::Execute(ParseList(R"(<l><resume clock="c"/></l>)"), nullptr, nullptr);
    At(10999);
    EXPECT_EQ("", Probes::Trace());
    At(11000);
    EXPECT_EQ("3:a/nolayer", Probes::Trace());
}

TEST_F(FlowActions, PausesNestAndForceUndoesThemAll)
{
    Clock* const clock = Clock::Get("c");
    SharedPtr<ActionList> const pause = ParseList(R"(<l><pause clock="c"/></l>)");
    // Pauses are counted: after two of them a single plain resume leaves the clock standing, and
    // the forced one then clears whatever is left.
    ActionList::Execute(pause, nullptr, nullptr);
    ActionList::Execute(pause, nullptr, nullptr);
    ActionList::Execute(ParseList(R"(<l><resume clock="c"/></l>)"), nullptr, nullptr);
    EXPECT_TRUE(clock->IsPaused());
    ActionList::Execute(ParseList(R"(<l><resume clock="c" force="1"/></l>)"), nullptr, nullptr);
    EXPECT_FALSE(clock->IsPaused());

    // A resume of a clock never paused changes nothing; the empty name is the default clock.
    unsigned const before = Clock::Get("")->GetTime();
    ActionList::Execute(ParseList(R"(<l><resume/></l>)"), nullptr, nullptr);
    EXPECT_FALSE(Clock::Get("")->IsPaused());
    EXPECT_EQ(before, Clock::Get("")->GetTime());
    ActionList::Execute(ParseList(R"(<l><pause/></l>)"), nullptr, nullptr);
    // This pause stays in force for the next check. The list there adds a second one and its
    // resume takes back only one, so the clock still stands.
    EXPECT_TRUE(Clock::Get("")->IsPaused());
    // "true" is not a true boolean: one pause of two goes.
    ActionList::Execute(ParseList(R"(<l><pause/><resume force="true"/></l>)"), nullptr, nullptr);
    EXPECT_TRUE(Clock::Get("")->IsPaused());
}

TEST_F(FlowActions, DelayOnASpriteClockKeepsThatClockForTheWholeWait)
{
    TestLayer* const layer = new TestLayer("screen");
    Layer::AddLayer(layer);
    auto* const sprite = new TestSprite(Clock::Get("sprite"));
    sprite->SetName("s");
    layer->AddSprite(sprite);
    // The wait starts at 1000 on the sprite's own clock. One second has run when that clock is
    // paused at 2000; it goes on at 5000, so the other second ends at 6000.
    ActionList::Execute(ParseList(R"(<l><delay amount="2" sprite="s"/><t_log id="a"/></l>)"), layer,
                        nullptr);
    // A sprite attribute that names nothing does not wait; an empty one is the acting sprite.
    ActionList::Execute(ParseList(R"(<l><delay amount="2" sprite="missing"/><t_log id="b"/></l>)"),
                        layer, nullptr);
    ActionList::Execute(ParseList(R"(<l><delay amount="2" sprite=""/><t_log id="c"/></l>)"), layer,
                        nullptr);
    EXPECT_EQ("0:b 0:c", Probes::Trace()); // no acting sprite here
    At(2000);                              // one second on the sprite's clock
    Clock::Get("sprite")->Pause();
    At(5000);
    Clock::Get("sprite")->Resume(false);
    At(5999);
    EXPECT_EQ("0:b 0:c", Probes::Trace());
    At(6000);
    EXPECT_EQ("0:b 0:c 3:a", Probes::Trace());
}

TEST_F(FlowActions, DelayAmountsSaturate)
{
    // 1e30 seconds reads as the longest time there is: the delay still waits near its end.
    ActionList::Execute(ParseList(R"(<l><delay amount="1e30"/><t_log id="long"/></l>)"), nullptr,
                        nullptr);
    // A negative amount reads as 0: one resume.
    ActionList::Execute(ParseList(R"(<l><delay amount="-3"/><t_log id="negative"/></l>)"), nullptr,
                        nullptr);
    ActionList::Execute(ParseList(R"(<l><delay amount="soon"/><t_log id="text"/></l>)"), nullptr,
                        nullptr);
    // Time has not moved since the start, so this pass shows that a delay of 0 needs no elapsed
    // time to end. Text that is not a number reads as 0 too.
    At(1000);
    EXPECT_EQ("0:negative/nolayer 0:text/nolayer", Probes::Trace());
    // The largest 32-bit unsigned time, 4294966295 ms after the start, is still short of the
    // saturated amount.
    At(4294967295u);
    EXPECT_EQ("0:negative/nolayer 0:text/nolayer", Probes::Trace());
    // The two delays that ended have given their data back to the pool; only the long one still
    // holds an entry.
    EXPECT_EQ(1u, actions::Delay::s_delayDataPool.Live());
}

TEST_F(FlowActions, QueueActionListRunsItsListAtOnceAndTheRunGoesOnByItself)
{
    Layer* const screen = test::PushScreen("screen", R"(<l>
        <action_list name="main"><queue_action_list action_list="sub"/><t_log id="m"/></action_list>
        <action_list name="sub"><t_log id="s"/><delay amount="1"/><t_log id="t"/></action_list></l>)");
    // `sub` runs up to its delay inside the queue action, so `s` comes before `m`. Its wait began
    // at 1000 and ends at 2000, in the second pass, although `main` has long finished.
    EXPECT_EQ(1, ActionList::Execute(screen->GetActionList("main"), screen, nullptr));
    EXPECT_EQ("0:s 0:m", Probes::Trace()); // before the calling action returned
    At(1500);
    At(2000);
    EXPECT_EQ("0:s 0:m 1:t", Probes::Trace());
}

TEST_F(FlowActions, QueueActionListWithASpriteRunsInThatSpritesLayer)
{
    TestLayer* const other = new TestLayer("other");
    Layer::AddLayer(other);
    auto* const sprite = new TestSprite();
    sprite->SetName("hero");
    other->AddSprite(sprite);
    TestLayer* const screen = new TestLayer("screen");
    Layer::AddLayer(screen);
    // Both layers get the same list under the same name, so only the layer and sprite handed to
    // the hook can tell the cases apart.
    SharedPtr<ActionList> const seen = ParseList(R"(<l><t_call name="where"/></l>)");
    screen->SetActionList("where", seen);
    other->SetActionList("where", seen);
    std::string where;
    Probes::hooks["where"] = [&](Layer* layer, Sprite* s)
    { where = (layer ? layer->GetName() : "-") + "/" + (s ? s->GetName() : "-"); };

    ActionList::Execute(
        ParseList(R"(<l><queue_action_list action_list="where" sprite="other:hero"/></l>)"), screen,
        nullptr);
    EXPECT_EQ("other/hero", where);
    where.clear();
    // A sprite that does not resolve means nothing runs. There is no fallback to the calling
    // layer, although that has a `where` list as well.
    ActionList::Execute(
        ParseList(R"(<l><queue_action_list action_list="where" sprite="other:nobody"/></l>)"),
        screen, nullptr);
    EXPECT_EQ("", where);
    // Without the attribute the caller's context is passed on unchanged: layer `screen` with
    // `hero` acting, even though `hero` belongs to `other`.
    ActionList::Execute(ParseList(R"(<l><queue_action_list action_list="where"/></l>)"), screen,
                        sprite);
    EXPECT_EQ("screen/hero", where);
}

TEST_F(FlowActions, RunActionListRunsWithTheCallersContextNotTheListsLayer)
{
    TestLayer* const below = new TestLayer("below");
    Layer::AddLayer(below);
    TestLayer* const screen = new TestLayer("screen");
    Layer::AddLayer(screen);
    // Only the lower layer has the list. From `screen` the plain name reaches it further down the
    // stack; the second call has no layer to start from, so it names the layer itself.
    below->SetActionList("where", ParseList(R"(<l><t_log id="w"/></l>)"));
    ActionList::Execute(ParseList(R"(<l><run_action_list action_list="where"/></l>)"), screen,
                        nullptr);
    ActionList::Execute(ParseList(R"(<l><run_action_list action_list="below:where"/></l>)"),
                        nullptr, nullptr);
    EXPECT_EQ("0:w 0:w/nolayer", Probes::Trace());
}

TEST_F(FlowActions, UtilitiesRunActionListLooksUpInOneContextAndRunsInAnother)
{
    TestLayer* const below = new TestLayer("below");
    Layer::AddLayer(below);
    TestLayer* const screen = new TestLayer("screen");
    Layer::AddLayer(screen);
    below->SetActionList("l", ParseList(R"(<l><t_log id="ran"/></l>)"));
    // The first layer and sprite are where the name is looked up, the second pair is what the list
    // runs with. The list is found from `screen`, but a null run layer gives `nolayer`.
    EXPECT_TRUE(
        Utilities::RunActionList(TargetActionList("l", false), screen, nullptr, nullptr, nullptr));
    EXPECT_EQ("0:ran/nolayer", Probes::Trace());
    EXPECT_TRUE(
        Utilities::RunActionList(TargetActionList("l", false), screen, nullptr, below, nullptr));
    EXPECT_EQ("0:ran/nolayer 0:ran", Probes::Trace());
    // An empty or unknown name returns false and runs nothing, which the trace size at the end
    // confirms.
    EXPECT_FALSE(
        Utilities::RunActionList(TargetActionList("", false), screen, nullptr, screen, nullptr));
    EXPECT_FALSE(Utilities::RunActionList(TargetActionList("missing", false), screen, nullptr,
                                          screen, nullptr));
    // Without a current layer a plain name searches no stack layer.
    EXPECT_FALSE(
        Utilities::RunActionList(TargetActionList("l", false), nullptr, nullptr, screen, nullptr));
    EXPECT_EQ(2u, Probes::trace.size());
}

} // namespace
