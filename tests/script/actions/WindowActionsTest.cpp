// The window, key and exit actions: the four list setters on real layers and resource
// layers, and, with the real shell under the offscreen driver (which grants full screen),
// the full-screen switch, the windowed size, the branches on both, the exit and the exit
// request.
#include "script/actions/WindowActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionTestSupport.h"
#include "sdl/QuorlView.h"
#include "support/CallbackAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::ParseList;

namespace
{

using DisplaySizeEvent = Event<EventUpdateDisplaySizeArgListType, Dispatcher>;

// Makes visible which list ran: the lists built by Calls contain a test_call, the callback adds
// its name to ran, and Ran returns the names. The lists under test sit in four static pointers of
// Quorl, which are emptied before and after each test.
class KeyLists : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        test::RegisterCallbackAction();
        // The callback captures this fixture and is stored outside it, so TearDown has to reset it
        // before the fixture is destroyed.
        test::FallbackCallback() = [this](std::string const& name, Layer*, Sprite*)
        { ran.push_back(name); };
        Clear();
    }
    void TearDown() override
    {
        Clear();
        test::FallbackCallback() = nullptr;
        ActionTest::TearDown();
    }
    static void Clear()
    {
        Quorl::s_enterActions.Reset();
        Quorl::s_escapeActions.Reset();
        Quorl::s_exitRequestActions.Reset();
        Quorl::s_missedKeyActions.Reset();
    }
    static void Run(std::string const& actions, Layer* layer)
    {
        ActionList::Execute(ParseList("<l>" + actions + "</l>"), layer, nullptr);
    }
    // Joins the names with spaces in the order they ran, such as "enter escape key", and empties
    // the record, so that the next check sees later calls only.
    std::string Ran()
    {
        std::string text;
        for (std::string const& r : ran)
            text += (text.empty() ? "" : " ") + r;
        ran.clear();
        return text;
    }
    static SharedPtr<ActionList> Calls(std::string const& name)
    {
        return ParseList("<l><test_call name=\"" + name + "\"/></l>", false);
    }

    std::vector<std::string> ran;
};

TEST_F(KeyLists, TheSettersStoreTheResolvedListOrAnEmptyPointer)
{
    auto* const garden = new Layer("garden");
    Layer::AddLayer(garden);
    // Added after garden, shed lies above it on the stack. The cases run from shed, which makes
    // garden reachable only by going down or by naming it.
    auto* const shed = new Layer("shed");
    Layer::AddLayer(shed);
    auto* const res = new Layer("res");
    Layer::AddResourceLayer(res);
    garden->SetActionList("low", Calls("garden-low"));
    garden->SetActionList("both", Calls("garden-both"));
    shed->SetActionList("both", Calls("shed-both"));
    res->SetActionList("g", Calls("res-g"));

    struct Case
    {
        char const* list;
        char const* runs; // what the stored list runs; "-" an empty pointer
    };
    // A plain name is searched from shed downwards and then in the resource layers. A layer name
    // before the colon limits the search to that layer, so garden:g does not fall back to the list
    // g in res, while an empty one before the colon does find it.
    Case const cases[] = {
        {"low", "garden-low"},          // from the current layer down
        {"both", "shed-both"},          // the nearest first
        {"garden:both", "garden-both"}, // in that layer only
        {"garden:g", "-"},
        {":g", "res-g"}, // global
        {"g", "res-g"},  // resource layers after the stack
        {"nothing", "-"},
        {"", "-"},
    };
    struct Setter
    {
        char const* tag;
        // Points at the static pointer itself, so the loop can both preset it and see what the
        // action stored.
        SharedPtr<ActionList>* target;
    };
    Setter const setters[] = {
        {"set_enter_actions", &Quorl::s_enterActions},
        {"set_escape_actions", &Quorl::s_escapeActions},
        {"set_exit_request_actions", &Quorl::s_exitRequestActions},
        {"set_missed_key_actions", &Quorl::s_missedKeyActions},
    };
    // Runs all eight names against all four setters. The pointer is filled with another list
    // before each case, so an empty result must come from the setter and not from an untouched
    // start.
    for (Setter const& setter : setters)
        for (Case const& c : cases)
        {
            SCOPED_TRACE(std::string(setter.tag) + " " + c.list);
            *setter.target = Calls("previous");
            Run(std::string("<") + setter.tag + " action_list=\"" + c.list + "\"/>", shed);
            // The conversion to std::string compares the text; two char pointers would compare
            // addresses.
            if (std::string(c.runs) == "-")
            {
                EXPECT_FALSE(*setter.target); // not the previous list
                continue;
            }
            ASSERT_TRUE(*setter.target);
            ActionList::Execute(*setter.target, shed, nullptr);
            EXPECT_EQ(c.runs, Ran());
        }
}

TEST_F(KeyLists, TheKeysRunTheirListsAndAnEmptyOneSwitchesTheKeyOff)
{
    auto* const garden = new Layer("garden");
    Layer::AddLayer(garden);
    for (char const* name : {"enter", "escape", "key"})
        garden->SetActionList(name, Calls(name));
    Run(R"(<set_enter_actions action_list="enter"/><set_escape_actions action_list="escape"/>
           <set_missed_key_actions action_list="key"/>)",
        garden);
    Quorl::PressEnter();
    Quorl::PressEscape();
    // Nothing on the bare layer takes the letter, so it ends up at the missed-key list.
    Quorl::PressKey(L'f');
    EXPECT_EQ("enter escape key", Ran());
    // An empty name stores an empty pointer, after which the same key press runs nothing.
    Run(R"(<set_escape_actions action_list=""/>)", garden);
    Quorl::PressEscape();
    EXPECT_EQ("", Ran());
}

TEST_F(KeyLists, AHeldListOutlivesItsLayerAndATransitionEmptiesAllFour)
{
    auto* const garden = new Layer("garden");
    Layer::AddLayer(garden);
    // The second layer is needed so that garden remains when the dialog goes; removing the last
    // layer would be a different case.
    auto* const dialog = new Layer("dialog");
    Layer::AddLayer(dialog);
    dialog->SetActionList("ok", Calls("ok"));
    for (char const* tag : {"set_enter_actions", "set_escape_actions", "set_exit_request_actions",
                            "set_missed_key_actions"})
        Run(std::string("<") + tag + " action_list=\"ok\"/>", dialog);
    // The static pointers share ownership of the list, so it can still run after the layer that
    // defined it is gone.
    Layer::RemoveTopLayer(Layer::s_layers); // the dialog alone: no transition
    Quorl::PressEnter();
    EXPECT_EQ("ok", Ran());

    Layer::RemoveAllLayers(); // a layer transition
    EXPECT_FALSE(Quorl::s_enterActions);
    EXPECT_FALSE(Quorl::s_escapeActions);
    EXPECT_FALSE(Quorl::s_exitRequestActions);
    EXPECT_FALSE(Quorl::s_missedKeyActions);
}

// --- With the real shell ----------------------------------------------------------------------

// A layer that counts its draws.
class DrawCounter : public Layer
{
public:
    using Layer::Layer;
    void Draw() override { ++draws; }
    int draws = 0;
};

// Adds a created and launched QuorlView to the key-list fixture, so that the actions work on a
// real window. Actions run on a layer that counts its draws, a listener counts the display size
// events, and the tests drive frames by calling TickTimer.
class WindowActions : public KeyLists
{
protected:
    void SetUp() override
    {
        KeyLists::SetUp();
        ASSERT_TRUE(m_view.Create()) << m_view.Error();
        m_view.Launch();
        // The listener captures this fixture, so its id is kept for TearDown to remove it.
        m_sizeListener = DisplaySizeEvent::AddListener(
            [this](EventUpdateDisplaySizeArgListType const&) { ++displaySizeEvents; });
        m_screen = new DrawCounter("screen");
        Layer::AddLayer(m_screen);
        m_screen->SetActionList("yes", Calls("yes"));
    }
    void TearDown() override
    {
        DisplaySizeEvent::RemoveListener(m_sizeListener);
        // Terminates the shell only while a view still exists, since some tests have already made
        // it exit.
        if (QuorlView::view())
            m_view.Terminate();
        KeyLists::TearDown();
    }
    // Hides the two-argument Run of the base, which is why the call has to name KeyLists.
    void Run(std::string const& actions) { KeyLists::Run(actions, m_screen); }
    static std::pair<unsigned, unsigned> WindowedSize()
    {
        unsigned w = 0;
        unsigned h = 0;
        Quorl::GetWindowedSize(w, h);
        return {w, h};
    }
    // Gives the tag both branches and returns the name of the one that ran, so
    // Branch("if_fullscreen") is "false" in a window. A result of "true false" or an empty one
    // would also show up as an error.
    std::string Branch(std::string const& tag, std::string const& attributes = "")
    {
        Run("<" + tag + " " + attributes +
            "><true><test_call name=\"true\"/></true>"
            "<false><test_call name=\"false\"/></false></" +
            tag + ">");
        return Ran();
    }

    QuorlView m_view;
    DrawCounter* m_screen = nullptr;
    int displaySizeEvents = 0;
    unsigned m_sizeListener = 0;
};

TEST_F(WindowActions, FullScreenSwitchesOnceAndTheBranchFollows)
{
    EXPECT_EQ("false", Branch("if_fullscreen"));
    // The window is already windowed, so this must send no display size event.
    Run("<set_windowed/>");
    EXPECT_EQ(0, displaySizeEvents);
    Run("<set_fullscreen/>");
    ASSERT_TRUE(Quorl::GetFullScreen()); // granted by the offscreen driver, at once
    // How many events one switch sends is left open; the count is noted, and the repeated
    // set_fullscreen must not raise it.
    int const afterFirst = displaySizeEvents;
    EXPECT_GT(afterFirst, 0);
    Run("<set_fullscreen/>");
    EXPECT_EQ(afterFirst, displaySizeEvents);
    EXPECT_EQ("true", Branch("if_fullscreen"));
    Run("<set_windowed/>");
    EXPECT_FALSE(Quorl::GetFullScreen());
    EXPECT_EQ("false", Branch("if_fullscreen"));
    // The implicit true branch.
    Run("<if_fullscreen><test_call name=\"implicit\"/></if_fullscreen>");
    // The game is windowed again, so the direct child, taken as the true branch, must not run.
    EXPECT_EQ("", Ran());
}

TEST_F(WindowActions, SetWindowSizeIsQueuedAndFollowedAtTheNextDraw)
{
    ASSERT_EQ(std::make_pair(800u, 600u), WindowedSize());
    EXPECT_EQ("true", Branch("if_window_size", R"(width="800" height="600")"));
    // Without a width and height the test fails, whatever the window size is.
    EXPECT_EQ("false", Branch("if_window_size"));
    Run(R"(<set_window_size width="1024" height="768"/>)");
    EXPECT_EQ(std::make_pair(800u, 600u), WindowedSize()); // nothing in the tick it runs
    m_view.TickTimer();                                    // applied, then drawn
    EXPECT_EQ(std::make_pair(1024u, 768u), WindowedSize());
    EXPECT_EQ("true", Branch("if_window_size", R"(width="1024" height="768")"));

    // Noted after the real change, so that the request for the same size can be shown to send no
    // further event.
    int const events = displaySizeEvents;
    Run(R"(<set_window_size width="1024" height="768"/>)"); // the current size: nothing
    m_view.TickTimer();
    EXPECT_EQ(events, displaySizeEvents);
    EXPECT_EQ(std::make_pair(1024u, 768u), WindowedSize());
}

TEST_F(WindowActions, InFullScreenTheSizeIsStoredForTheBranch)
{
    Run("<set_fullscreen/>");
    ASSERT_TRUE(Quorl::GetFullScreen());
    Run(R"(<set_window_size width="640" height="480"/>)");
    // The size is queued in full screen as well: the branch does not see it until the next tick,
    // and the game stays in full screen then.
    EXPECT_EQ("false", Branch("if_window_size", R"(width="640" height="480")"));
    m_view.TickTimer();
    EXPECT_EQ("true", Branch("if_window_size", R"(width="640" height="480")"));
    EXPECT_TRUE(Quorl::GetFullScreen());
}

TEST_F(WindowActions, SizesOfZeroOrBeyondAWindowsSideAreIgnored)
{
    // The first entry has no attributes at all. The others break one side at a time, with 0 or
    // 16385, while the other side is acceptable, so each side has to be checked by itself.
    char const* const sizes[] = {"", R"(width="0" height="480")", R"(width="640" height="0")",
                                 R"(width="16385" height="480")", R"(width="640" height="16385")"};
    // Windowed and full-screen sizes are applied in different ways, so the same values are tried
    // in both states.
    for (bool fullScreen : {false, true})
    {
        Quorl::SetFullScreen(fullScreen);
        ASSERT_EQ(fullScreen, Quorl::GetFullScreen());
        for (char const* size : sizes)
        {
            SCOPED_TRACE(std::string(size) + (fullScreen ? " full screen" : " windowed"));
            Run(std::string("<set_window_size ") + size + "/>");
            // A size is applied in the tick after its action, so without this tick the check below
            // would pass even for an accepted size.
            m_view.TickTimer();
            EXPECT_EQ(std::make_pair(800u, 600u), WindowedSize());
        }
    }
}

TEST_F(WindowActions, ExitGameLetsTheListFinishAndExitsInTheNextTicksEventStep)
{
    int const before = m_screen->draws;
    // Proves first that a normal tick draws; otherwise the unchanged draw count at the end would
    // say nothing.
    m_view.TickTimer();
    ASSERT_GT(m_screen->draws, before) << "a running frame draws";
    // A second exit_game in the same list must do no harm, and the action behind both still runs.
    Run(R"(<exit_game/><exit_game/><test_call name="after"/>)");
    EXPECT_EQ("after", Ran());
    EXPECT_FALSE(m_view.IsExiting());
    int const draws = m_screen->draws;
    m_view.TickTimer();
    EXPECT_TRUE(m_view.IsExiting());
    EXPECT_EQ(draws, m_screen->draws); // the frame ends without a draw
}

TEST_F(WindowActions, AnExitRequestWithoutAListExitsAtOnceAndWithAListTheListDecides)
{
    // This list holds no exit action, so the request is answered by running it and the game stays
    // open.
    Run(R"(<set_exit_request_actions action_list="yes"/>)");
    Quorl::ExitRequest();
    EXPECT_EQ("yes", Ran());
    EXPECT_FALSE(m_view.IsExiting());
    m_screen->SetActionList("bye", ParseList("<l><exit_game/></l>", false));
    Run(R"(<set_exit_request_actions action_list="bye"/>)");
    // The list runs at once, but its exit_game takes effect in the next tick, so the view is not
    // exiting yet.
    Quorl::ExitRequest();
    EXPECT_FALSE(m_view.IsExiting());
    m_view.TickTimer();
    EXPECT_TRUE(m_view.IsExiting());
}

TEST_F(WindowActions, AnEmptyExitRequestListClosesAtOnce)
{
    // Puts a list in place first, so the test shows that an empty name removes it. ExitRequest
    // then exits without waiting for a tick.
    Quorl::s_exitRequestActions = Calls("previous");
    Run(R"(<set_exit_request_actions action_list=""/>)");
    Quorl::ExitRequest();
    EXPECT_EQ("", Ran());
    EXPECT_TRUE(m_view.IsExiting());
}

} // namespace
