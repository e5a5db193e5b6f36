// Screen sequences of the game data and the screen actions on real screens: the stepping
// table, sequences played by a screen's own actions, changes raised inside running lists,
// the queued changes, and the faults that must stay bounded.
#include "ScreenTestSupport.h"
#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/EventRecords.h"
#include "game/GameData.h"
#include "game/Screen.h"
#include "script/actions/ScreenActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::ScreenJournal;

namespace
{

using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;
using NextScreenEvent = Event<EventSetNextScreenArgListType, Dispatcher>;
using Names = std::vector<std::string>;

std::string const kSprites = "<sprites><t_sprite name=\"s\"/></sprites>";

class ScreenSequenceTest : public test::ScreenFixture
{
protected:
    void SetUp() override
    {
        test::ScreenFixture::SetUp();
        m_transitionListener = TransitionEvent::AddListener(
            [this](EventLayerTransitionArgListType const&) { ++m_transitions; });
    }
    void TearDown() override
    {
        TransitionEvent::RemoveListener(m_transitionListener);
        test::ScreenFixture::TearDown();
        GameData::Shutdown();
        EXPECT_TRUE(DocumentsBalanced());
    }

    // The game data file's children, read by a fresh instance.
    GameData* ReadGameData(std::string const& body)
    {
        m_folders.WriteEncipheredResource("gamedata.xml", "<gamedata>" + body + "</gamedata>");
        GameData::Shutdown();
        return GameData::GetInstance();
    }
    // A screen with a sprite file and, when given, the children of its logic file.
    void WriteScreen(std::string const& name, std::string const& logic = "")
    {
        WriteLayer(name, kSprites, logic.empty() ? "" : "<screen>" + logic + "</screen>");
    }
    static void Step() { NextScreenEvent::Dispatch(EventSetNextScreenArgListType()); }
    static void EventStep() { EventQueue::GetInstance()->RunEvents(); }
    static int Run(std::string const& xml, Layer* layer)
    {
        return ActionList::Execute(test::ParseList(xml), layer, nullptr);
    }
    int TakeTransitions()
    {
        int const n = m_transitions;
        m_transitions = 0;
        return n;
    }

    int m_transitions = 0;
    unsigned m_transitionListener = 0;
};

} // namespace

TEST_F(ScreenSequenceTest, SteppingTriesEachGroupInTurnAndStopsAtTheEnd)
{
    WriteScreen("B");
    WriteScreen("D");
    GameData* const data = ReadGameData(R"(<screen_sequence name="walk">)"
                                        R"(<g><s name="A"/><s name="B"/></g><g><s name="D"/></g>)"
                                        R"(</screen_sequence>)");
    data->PlayScreenSequence("walk");
    EXPECT_EQ(Names{"B"}, StackNames()); // A's sprite file is missing
    EXPECT_EQ(2, TakeTransitions());
    Step();
    EXPECT_EQ(Names{"D"}, StackNames());
    EXPECT_EQ(1, TakeTransitions());
    Step(); // the end of the sequence: nothing
    EXPECT_EQ(Names{"D"}, StackNames());
    EXPECT_EQ(0, TakeTransitions());

    data->PlayScreenSequence("nowhere"); // unknown: nothing
    EXPECT_EQ(Names{"D"}, StackNames());
    EXPECT_EQ(0, TakeTransitions());
    data->PlayScreenSequence("walk"); // the current one again: it restarts
    EXPECT_EQ(Names{"B"}, StackNames());
    EXPECT_EQ(2, TakeTransitions());
}

TEST_F(ScreenSequenceTest, AGroupInWhichNothingLoadsIsPassedWithinTheSameStep)
{
    WriteScreen("E");
    // A name that leaves the resource folder reads as a missing screen, like a missing one.
    GameData* const data = ReadGameData(R"(<screen_sequence name="walk">)"
                                        R"(<g><s name="A"/></g><g/><g><s name="../E"/></g>)"
                                        R"(<g><s name="E"/></g></screen_sequence>)");
    data->PlayScreenSequence("walk");
    EXPECT_EQ(Names{"E"}, StackNames());
    EXPECT_EQ(3, TakeTransitions()); // one per attempt; the empty group costs none
    ASSERT_NE(nullptr, data->GetCurrentSequence());
    EXPECT_EQ(4u, data->GetCurrentGroup());
}

TEST_F(ScreenSequenceTest, AStepInWhichNothingLoadsLeavesTheStackEmpty)
{
    std::string group = "<g>";
    for (int i = 0; i < 2000; ++i)
        group += "<s name=\"missing" + std::to_string(i) + "\"/>";
    group += "</g>";
    GameData* const data =
        ReadGameData("<screen_sequence name=\"walk\">" + group + "</screen_sequence>");
    Layer::AddLayer(new Layer("before"));
    data->PlayScreenSequence("walk");
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(2000, TakeTransitions()); // one attempt per entry
    Step();
    EXPECT_EQ(0, TakeTransitions());
}

TEST_F(ScreenSequenceTest, ASequencePlayedByTheNewScreensOwnActionsTakesOver)
{
    WriteScreen("A", R"(<start_actions><play_screen_sequence name="two"/></start_actions>)");
    WriteScreen("B");
    WriteScreen("C");
    GameData* const data =
        ReadGameData(R"(<screen_sequence name="one"><g><s name="A"/></g><g><s name="X"/></g>)"
                     R"(</screen_sequence>)"
                     R"(<screen_sequence name="two"><g><s name="B"/></g><g><s name="C"/></g>)"
                     R"(</screen_sequence>)");
    data->PlayScreenSequence("one");
    // A loaded and played "two", whose first screen replaced it; the step of "one" stopped.
    EXPECT_EQ(Names{"B"}, StackNames());
    EXPECT_EQ(1u, data->GetCurrentGroup());
    Step();
    EXPECT_EQ(Names{"C"}, StackNames());
    Step();
    EXPECT_EQ(Names{"C"}, StackNames());
}

TEST_F(ScreenSequenceTest, AScreenThatOpensItselfAgainStopsAtTheNestingBound)
{
    WriteScreen("A", R"(<start_actions><play_screen_sequence name="loop"/>)"
                     R"(<note id="after"/></start_actions>)");
    WriteScreen("P", R"(<start_actions><add_screen screen="P"/></start_actions>)");
    GameData* const data =
        ReadGameData(R"(<screen_sequence name="loop"><g><s name="A"/></g></screen_sequence>)");
    data->PlayScreenSequence("loop");
    ASSERT_EQ(Names{"A"}, StackNames());
    EXPECT_LE(TakeTransitions(), int(ActionList::kMaxDepth) + 1);
    ScreenJournal::notes.clear();

    // Adding itself: one screen per level, up to the bound.
    Layer::Shutdown();
    EXPECT_TRUE(Screen::AddScreen("P"));
    std::size_t const layers = Layer::s_layers.size();
    EXPECT_GT(layers, 1u);
    EXPECT_LE(layers, std::size_t(ActionList::kMaxDepth) + 1);
    for (Layer const* layer : Layer::s_layers)
        EXPECT_EQ("P", layer->GetName());
}

// --- The actions ---------------------------------------------------------------------------

TEST_F(ScreenSequenceTest, PlayScreenSequenceInsideARunningListGoesOnDetached)
{
    WriteScreen("B");
    ReadGameData(R"(<screen_sequence name="walk"><g><s name="B"/></g></screen_sequence>)");
    Layer* const old = new Layer("old");
    Layer::AddLayer(old);
    old->AddSprite(new test::TestSprite());
    // A run waiting on the old layer is ended by the transition.
    EXPECT_EQ(0, Run(R"(<l><t_wait id="waiting" n="5"/><note id="never"/></l>)", old));
    EXPECT_EQ(1, Run(R"x(<l><play_screen_sequence name="(layer)"/><note id="renamed"/>)x"
                     R"(<play_screen_sequence name="walk"/><hide_layer/><set_layer_color red="1"/>)"
                     R"x(<add_screen screen="(layer)"/><note id="after"/></l>)x",
                     old));
    // "(layer)" resolved to "old", which is no sequence; after the change the list ran on
    // with no layer, so nothing touched the deleted layer.
    EXPECT_EQ("renamed@old after@-", ScreenJournal::Text());
    EXPECT_EQ((Names{"B", ""}), StackNames()); // "(layer)" of no layer is the empty name
    EXPECT_EQ("T:waiting", test::Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

TEST_F(ScreenSequenceTest, SetScreenAndSetNextScreenWaitForTheEventStep)
{
    WriteScreen("B");
    WriteScreen("C");
    WriteScreen("D");
    GameData* const data = ReadGameData(R"(<screen_sequence name="walk"><g><s name="B"/></g>)"
                                        R"(<g><s name="D"/></g></screen_sequence>)");
    Layer* const old = new Layer("old");
    Layer::AddLayer(old);
    // Before any sequence was played, a step changes nothing.
    Run("<l><set_next_screen/></l>", old);
    EventStep();
    EXPECT_EQ(Names{"old"}, StackNames());
    EXPECT_EQ(0, TakeTransitions());

    Run(R"x(<l><set_screen screen="C"/><set_screen screen="(layer)_x"/><set_screen screen="B"/>)x"
        R"(<note id="goes on"/></l>)",
        old);
    EXPECT_EQ("goes on@old", ScreenJournal::Text());
    EXPECT_EQ(Names{"old"}, StackNames());
    EventStep(); // all three, in order: the last wins
    EXPECT_EQ(Names{"B"}, StackNames());
    EXPECT_EQ(3, TakeTransitions());

    data->PlayScreenSequence("walk");
    TakeTransitions();
    Run("<l><set_next_screen/></l>", Layer::GetTopLayer());
    EXPECT_EQ(Names{"B"}, StackNames());
    EventStep();
    EXPECT_EQ(Names{"D"}, StackNames());
    EXPECT_EQ(1, TakeTransitions());
}

TEST_F(ScreenSequenceTest, MissingScreens)
{
    WriteScreen("B");
    Layer::AddLayer(new Layer("old"));
    // add_screen of a missing screen leaves an empty layer of that name on top, no transition.
    Run(R"(<l><add_screen screen="missing"/><add_screen/><add_screen screen="/B"/></l>)", nullptr);
    EXPECT_EQ((Names{"old", "missing", "", "/B"}), StackNames());
    EXPECT_TRUE(Layer::s_layers[1]->GetSprites().empty());
    Run(R"(<l><add_screen screen="B"/></l>)", nullptr);
    EXPECT_EQ(1u, Layer::GetTopLayer()->GetSprites().size());
    EXPECT_EQ(0, TakeTransitions());
    // set_screen of a missing screen empties the stack.
    Run(R"(<l><set_screen screen="../B/../../B"/></l>)", nullptr);
    EventStep();
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(1, TakeTransitions());
}
