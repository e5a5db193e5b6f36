// Screens: the logic file's top-level vocabulary in parse order, loading at once and in
// stages under a fake raw clock, the four ways of changing screens with their failure paths,
// and scripts that replace the stack while a screen loads.
#include "game/Screen.h"

#include "ScreenTestSupport.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "game/ResourceLayer.h"
#include "scene/AttachedObject.h"
#include "scene/Sprite.h"
#include "script/TargetActionList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorl;
using quorl::test::ScreenJournal;

namespace
{

using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;
using DestroyingEvent = Event<EventDestroyingLayerArgListType, SafeDispatcher>;
using TopmostEvent = Event<EventSetTopmostScreenArgListType, SafeDispatcher>;

// One named sprite is enough for the sprite file to read, so these tests differ in their logic
// file alone. The name matters where a sprite is looked up, as in the game time display test.
std::string const kSprites = "<sprites><t_sprite name=\"s\"/></sprites>";

// Joins the copies without a separator, so the element has to be complete in itself. A count of 0
// gives the empty string.
std::string Repeat(std::string const& element, unsigned count)
{
    std::string text;
    for (unsigned i = 0; i < count; ++i)
        text += element;
    return text;
}

// Counts the layer transitions and names the layers announced as destroyed, while it lives.
class EventLog
{
public:
    // Both listeners capture `this`, so the object has to stay where it was built. A copy would
    // hold the same listener numbers and remove them a second time.
    EventLog()
        : m_transition(TransitionEvent::AddListener([this](EventLayerTransitionArgListType const&)
                                                    { ++transitions; })),
          m_destroying(DestroyingEvent::AddListener([this](EventDestroyingLayerArgListType const& e)
                                                    { destroyed.push_back(e.layer->GetName()); }))
    {
    }
    // The listeners have to go before the members they write to. An event raised after the end of
    // this object's scope, such as when the fixture takes the layers down, would otherwise reach a
    // dead object.
    ~EventLog()
    {
        TransitionEvent::RemoveListener(m_transition);
        DestroyingEvent::RemoveListener(m_destroying);
    }
    int transitions = 0;
    // Names in the order of the announcements. They are copied as strings because the layers are
    // gone by the time a test compares them.
    std::vector<std::string> destroyed;

private:
    // The numbers that AddListener handed out. RemoveListener needs them back in the destructor.
    unsigned m_transition;
    unsigned m_destroying;
};

class ScreenTest : public test::ScreenFixture
{
protected:
    // Drives a staged load to its end (at most `limit` calls, a tick of 100 ms between them);
    // the number of calls, or limit + 1 when it did not end.
    unsigned LoadInStages(Screen* screen, unsigned limit = 50)
    {
        // A screen's own actions can delete it during ContinueLoading, which leaves `screen`
        // dangling. The live pointer is asked before each further call, so the raw pointer is used
        // only while the layer exists.
        LivePtr<Layer> const live(screen);
        for (unsigned calls = 1; calls <= limit; ++calls)
        {
            // Reached with a dead screen when the call before returned false and the screen went
            // during it. The result then counts this round too: a screen lost in call 2 gives 3.
            if (!live)
                return calls;
            if (screen->ContinueLoading())
                return calls;
            // The clock is a fake and stands still by itself. The tick gives the next call a later
            // time to start its budget from.
            m_time.Advance(100);
        }
        // With the default limit this is 51, which is why callers check that the result is below
        // 51.
        return limit + 1;
    }
};

// --- The vocabulary in parse order -------------------------------------------------------------

struct ParseCase
{
    // Printed by PrintTo when a case fails; it plays no part in the test itself.
    char const* what;
    char const* logic; // the children of the logic file's root
    char const* notes; // the journal once the screen has loaded
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing case would be shown as raw bytes.
void PrintTo(ParseCase const& c, std::ostream* os)
{
    *os << c.what;
}

// Runs one table through both ways of loading, so a row states a journal that has to come out the
// same at once and in stages.
class ParseOrder : public ScreenTest, public ::testing::WithParamInterface<ParseCase>
{
};

// A note is journalled as its id, an @ and the layer it ran on. Load actions run when the parser
// meets them, so a list defined further down is not found and the row ends at "load@S". Start
// actions are kept until the whole file is read, so the same layout gives "start@S later@S".
ParseCase const kParseCases[] = {
    {"load actions run on the screen without a sprite",
     "<load_actions><note id=\"load\"/></load_actions>", "load@S"},
    {"load actions cannot run a list defined later",
     "<load_actions><note id=\"load\"/><run_action_list action_list=\"later\"/></load_actions>"
     "<action_list name=\"later\"><note id=\"later\"/></action_list>",
     "load@S"},
    {"load actions run a list defined before them",
     "<action_list name=\"earlier\"><note id=\"earlier\"/></action_list>"
     "<load_actions><run_action_list action_list=\"earlier\"/></load_actions>",
     "earlier@S"},
    {"start actions run a list defined after them",
     "<start_actions><note id=\"start\"/><run_action_list action_list=\"later\"/></start_actions>"
     "<action_list name=\"later\"><note id=\"later\"/></action_list>",
     "start@S later@S"},
    {"the later of two start actions runs",
     "<start_actions><note id=\"first\"/></start_actions>"
     "<start_actions><note id=\"second\"/></start_actions>",
     "second@S"},
    {"load actions run while parsing, start actions after the last element",
     "<start_actions><note id=\"start\"/></start_actions>"
     "<load_actions><note id=\"load 1\"/></load_actions>"
     "<load_actions><note id=\"load 2\"/></load_actions>",
     "load 1@S load 2@S start@S"},
    {"start actions have the label end",
     "<start_actions><note id=\"a\"/><goto label=\"end\"/><note id=\"b\"/></start_actions>", "a@S"},
    {"an if element hands its branch to the vocabulary",
     "<if flag=\"never\"><true><load_actions><note id=\"raised\"/></load_actions></true>"
     "<false><load_actions><note id=\"clear\"/></load_actions></false></if>",
     "clear@S"},
    {"an unknown element is skipped with its children",
     "<mystery><load_actions><note id=\"inside\"/></load_actions></mystery>"
     "<load_actions><note id=\"after\"/></load_actions>",
     "after@S"},
    {"inside a solve state load actions are not read, and block start actions wait for a check",
     "<solve_state><load_actions><note id=\"in state\"/></load_actions>"
     "<solve_block><start_actions><note id=\"in block\"/></start_actions></solve_block>"
     "</solve_state><start_actions><note id=\"start\"/></start_actions>",
     "start@S"},
    {"a logic file without load or start actions",
     "<action_list name=\"x\"><note id=\"x\"/></action_list>", ""},
};

TEST_P(ParseOrder, AtOnce)
{
    ParseCase const& c = GetParam();
    WriteLayer("S", kSprites, std::string("<screen>") + c.logic + "</screen>");
    ASSERT_TRUE(Screen::SetScreen("S"));
    EXPECT_EQ(c.notes, ScreenJournal::Text());
    // The cast holds because SetScreen succeeded just above, so the top layer is the Screen it
    // created.
    Screen const* const screen = static_cast<Screen*>(Layer::GetTopLayer());
    // A load at once stays in the state in which it read the logic file. A staged load moves on to
    // kLogicRead, because it has to remember between calls that the start actions are still due.
    EXPECT_EQ(Screen::kReadingLogic, screen->GetLoadingState());
    EXPECT_FALSE(screen->HasStartActions()) << "start actions are released once run";
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_P(ParseOrder, InStages)
{
    ParseCase const& c = GetParam();
    WriteLayer("S", kSprites, std::string("<screen>") + c.logic + "</screen>");
    // Puts the screen on the stack and reads nothing yet. The work happens in the ContinueLoading
    // calls that LoadInStages makes.
    Screen* const screen = Screen::StartLoading("S");
    // LoadInStages answers 51 when 50 calls were not enough, so a smaller number means that the
    // load ended.
    EXPECT_GT(51u, LoadInStages(screen));
    EXPECT_EQ(c.notes, ScreenJournal::Text());
    // The staged counterpart of the check in AtOnce: the last state is kLogicRead, and it does not
    // change when the start actions run.
    EXPECT_EQ(Screen::kLogicRead, screen->GetLoadingState());
    EXPECT_FALSE(screen->HasStartActions());
    EXPECT_TRUE(DocumentsBalanced());
}

// Cases are named by their index because GoogleTest does not accept the spaces and commas of the
// descriptions in a test name. The first row is Table/ParseOrder.AtOnce/0.
INSTANTIATE_TEST_SUITE_P(Table, ParseOrder, ::testing::ValuesIn(kParseCases),
                         [](::testing::TestParamInfo<ParseCase> const& info)
                         { return std::to_string(info.index); });

TEST_F(ScreenTest, VocabularyTakesElementsThatOthersRegister)
{
    // How a later subsystem adds its element: the handler sees the screen and the folder.
    test::ScopedElement<Screen> const element(
        Screen::GetTopLevelVocabulary(), "t_element",
        [](Screen& screen, XmlNode const*, char const* folder)
        { ScreenJournal::notes.push_back("element@" + screen.GetName() + " in " + folder); });
    // `t_other` has no handler and is skipped, so the journal holds one entry. The folder passed
    // to the handler is the screen's name, hence "element@S in S".
    WriteLayer("S", kSprites, "<screen><t_element/><t_other/></screen>");
    ASSERT_TRUE(Screen::SetScreen("S"));
    EXPECT_EQ("element@S in S", ScreenJournal::Text());
}

TEST_F(ScreenTest, SolveElementsNestOnlyAsTheirHandlersAllow)
{
    // Handlers shaped like the solve state's and block's, in their place for this test: the
    // block only in state 4. A block inside a block, and a state inside a state, reach no
    // handler and are skipped with their children, so the state never nests deeper.
    auto const state = [](Screen& screen, XmlNode const* node, char const* folder)
    {
        ScreenJournal::notes.push_back("state");
        // Reads the children under the given state and puts the former state back afterwards. The
        // expected journal depends on this: the item after the block reports 4 again, and the
        // screen ends in kReadingLogic.
        screen.LoadSubNodesInState(node, folder, Screen::kInSolveState);
    };
    auto const block = [](Screen& screen, XmlNode const* node, char const* folder)
    {
        // In a state other than kInSolveState the handler returns before it writes a note or reads
        // children. This is what keeps a block from opening inside another block.
        if (screen.GetLoadingState() != Screen::kInSolveState)
            return;
        ScreenJournal::notes.push_back("block");
        screen.LoadSubNodesInState(node, folder, Screen::kInSolveBlock);
    };
    // Writes the loading state as a number, which makes the nesting visible in the journal: 3 at
    // the top level, 4 in the solve state, 5 in the block.
    auto const item = [](Screen& screen, XmlNode const*, char const*)
    { ScreenJournal::notes.push_back("item " + std::to_string(screen.GetLoadingState())); };
    // `t_item` is registered in both vocabularies so that it is heard inside and outside the solve
    // state. The state and the block are each registered in one, the place where they may occur.
    test::ScopedElement<Screen> const elements[] = {
        {Screen::GetTopLevelVocabulary(), "solve_state", state},
        {Screen::GetSolveVocabulary(), "solve_block", block},
        {Screen::GetSolveVocabulary(), "t_item", item},
        {Screen::GetTopLevelVocabulary(), "t_item", item},
    };
    WriteLayer("S", kSprites,
               "<screen><t_item/><solve_state><t_item/>"
               "<solve_block><t_item/><solve_block><t_item/></solve_block>"
               "<solve_state><t_item/></solve_state>"
               "<if flag=\"f\"><false><t_item/></false></if></solve_block>"
               "<t_item/></solve_state><load_actions><note id=\"top\"/></load_actions>"
               "</screen>");
    ASSERT_TRUE(Screen::SetScreen("S"));
    // Traced: the top item gives 3; the state opens and its item gives 4; the block opens and its
    // item gives 5. The inner block and the inner state add nothing. The branch of the `if` is
    // read in the block's state, so 5 again; the item after the block gives 4, and the load
    // actions follow at the top level.
    EXPECT_EQ("item 3 state item 4 block item 5 item 5 item 4 top@S", ScreenJournal::Text());
    EXPECT_EQ(Screen::kReadingLogic, static_cast<Screen*>(Layer::GetTopLayer())->GetLoadingState());
}

// --- Loading at once and in stages ---------------------------------------------------------

TEST_F(ScreenTest, StartActionsAtOnceSeeTheSystemTimeBroughtUpToDate)
{
    // The time when the start actions ran, at once and in stages.
    unsigned seen = 0;
    // Records the system time at the moment the start actions run, not after the load has
    // returned.
    test::Probes::hooks["time"] = [&](Layer*, Sprite*) { seen = Quorl::s_systemTime; };
    WriteLayer("S", kSprites,
               "<screen><start_actions><t_call name=\"time\"/></start_actions></screen>");
    // The first reading at 1000 becomes the base of the system time. When the clock stands at
    // 1500, a load that updates the time shows its start actions 1500 - 1000 = 500.
    m_time.Set(1000);
    Quorl::UpdateSystemTime(); // the first reading: 1
    m_time.Set(1500);
    ASSERT_TRUE(Screen::AddScreen("S"));
    EXPECT_EQ(500u, seen);

    // An update during the staged load would give 1500 or more. The expected 500 is the value left
    // by the AddScreen above.
    m_time.Set(2500);
    Screen* const staged = Screen::StartLoading("S");
    LoadInStages(staged);
    EXPECT_EQ(500u, seen) << "a staged load does not update the system time";
}

TEST_F(ScreenTest, StagedLoadStepsThroughItsStatesOnTheBudget)
{
    // The logic file's `t_cost` elements advance the fake clock.
    test::ScopedElement<Screen> const costly(Screen::GetTopLevelVocabulary(), "t_cost",
                                             [](Screen&, XmlNode const* node, char const*)
                                             {
                                                 // Set beforehand and given a default of 0 as well,
                                                 // so an element without the attribute costs no time.
                                                 unsigned cost = 0;
                                                 node->GetAttribute("cost", cost, 0u);
                                                 ScreenJournal::time->Advance(cost);
                                                 ScreenJournal::notes.push_back("cost");
                                             });
    // Sprites and logic elements cost 10 ms each, so the same budget splits both files in the same
    // way: two elements in one call and the third in the next.
    WriteLayer("S", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 3) + "</sprites>",
               "<screen><start_actions><note id=\"start\"/></start_actions>" +
                   Repeat("<t_cost cost=\"10\"/>", 3) + "</screen>");
    Screen* const screen = Screen::StartLoading("S");
    ASSERT_EQ(screen, Layer::GetTopLayer());
    EXPECT_EQ(Screen::kNothingRead, screen->GetLoadingState());
    EXPECT_TRUE(screen->GetSprites().empty());

    // What has to hold after one ContinueLoading call: its result, the state, the sprites so far
    // and the whole journal so far.
    struct Step
    {
        bool done;
        int state;
        std::size_t sprites;
        char const* notes;
    };
    // The budget of 16 ms is looked at between elements. After one sprite 10 ms are used and
    // another may begin; after two it is 20 ms and the call ends, leaving the third. Opening a
    // file takes a call of its own, and so do the start actions, which is why kLogicRead appears
    // twice, first with false and then with true.
    Step const steps[] = {
        {false, Screen::kReadingSprites, 0, ""},                 // the sprite file opens
        {false, Screen::kReadingSprites, 2, ""},                 // two sprites of 10 ms in 16 ms
        {false, Screen::kSpritesRead, 3, ""},                    // the last one
        {false, Screen::kReadingLogic, 3, ""},                   // the logic file opens
        {false, Screen::kReadingLogic, 3, "cost cost"},          // start_actions and two of 10 ms
        {false, Screen::kLogicRead, 3, "cost cost cost"},        // the last one: the file finished
        {true, Screen::kLogicRead, 3, "cost cost cost start@S"}, // the start actions
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        Step const& step = steps[i];
        EXPECT_EQ(step.done, screen->ContinueLoading()) << "call " << i + 1;
        EXPECT_EQ(step.state, screen->GetLoadingState()) << "call " << i + 1;
        EXPECT_EQ(step.sprites, screen->GetSprites().size()) << "call " << i + 1;
        // The journal is not cleared between calls, so a row repeats the notes of the rows before
        // it.
        EXPECT_EQ(step.notes, ScreenJournal::Text()) << "call " << i + 1;
        m_time.Advance(100);
    }
    // Done: further calls run nothing again.
    EXPECT_TRUE(screen->ContinueLoading());
    EXPECT_EQ("cost cost cost start@S", ScreenJournal::Text());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(ScreenTest, TwoOverlappingStagedLoadsFinishInEitherOrder)
{
    // Six sprites and six load actions of 10 ms need several calls for each file, two elements to
    // a call. The short screen has one element in each file and is done well before.
    WriteLayer("Long", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 6) + "</sprites>",
               "<screen><start_actions><note id=\"long\"/></start_actions>" +
                   Repeat("<load_actions><t_call name=\"cost\"/></load_actions>", 6) + "</screen>");
    WriteLayer("Short", "<sprites><t_sprite/></sprites>",
               "<screen><start_actions><note id=\"short\"/></start_actions></screen>");
    test::Probes::hooks["cost"] = [](Layer*, Sprite*) { ScreenJournal::time->Advance(10); };
    for (bool longFirst : {true, false})
    {
        SCOPED_TRACE(longFirst ? "the long one started first" : "the short one started first");
        ScreenJournal::notes.clear();
        Screen* const first = Screen::StartLoading(longFirst ? "Long" : "Short");
        Screen* const second = Screen::StartLoading(longFirst ? "Short" : "Long");
        // A load that has finished is not called again, so the remaining one gets the ticks to
        // itself.
        bool firstDone = false;
        bool secondDone = false;
        // The limit of 40 ticks turns a load that never ends into a failed check below instead of
        // a test that hangs.
        for (int tick = 0; tick < 40 && !(firstDone && secondDone); ++tick)
        {
            if (!firstDone)
                firstDone = first->ContinueLoading();
            if (!secondDone)
                secondDone = second->ContinueLoading();
            m_time.Advance(100);
        }
        EXPECT_TRUE(firstDone && secondDone);
        // The same order in both rounds: the amount of work decides who finishes first, not who
        // started first.
        EXPECT_EQ("short@Short long@Long", ScreenJournal::Text());
        // All six sprites are in their own screen although the two loads took turns, so one load
        // does not disturb what the other has open.
        EXPECT_EQ(6u, Layer::GetLayer("Long")->GetSprites().size());
        EXPECT_TRUE(DocumentsBalanced());
        // Clears both screens so that the second round starts with an empty stack and looks up its
        // own "Long", not the one from the first round.
        Layer::RemoveAllLayers();
    }
}

// --- Failure paths ------------------------------------------------------------------------------

struct FileCase
{
    char const* what;
    char const* name;
    char const* qrl; // null: no file
    char const* xml; // null: no file
    // Also the result expected from SetScreen and AddScreen. It depends on the sprite file alone:
    // the row without a logic file still has true.
    bool loads;      // the sprite file was read
    std::size_t sprites;
    char const* notes;
};

void PrintTo(FileCase const& c, std::ostream* os)
{
    *os << c.what;
}

char const kOneSprite[] = "<sprites><t_sprite/></sprites>";
// Its note shows that the logic file was read to the end, since start actions run after the last
// element.
char const kStartNote[] = "<screen><start_actions><note id=\"start\"/></start_actions></screen>";

// An empty sprite root counts as loaded with 0 sprites, while a missing or broken sprite file does
// not, and then the logic file is not run either. A logic file that breaks off inside
// `start_actions` runs nothing, but the sprite already read stays.
FileCase const kFileCases[] = {
    {"both files", "S", kOneSprite, kStartNote, true, 1, "start@S"},
    {"no sprite file", "S", nullptr, kStartNote, false, 0, ""},
    {"a sprite file that is no XML", "S", "not xml <", kStartNote, false, 0, ""},
    {"no logic file", "S", kOneSprite, nullptr, true, 1, ""},
    {"a logic file that is no XML", "S", kOneSprite, "<screen><start_actions>", true, 1, ""},
    {"an empty sprite file root", "S", "<sprites/>", kStartNote, true, 0, "start@S"},
    {"a name leaving the resource folder", "../outside", kOneSprite, kStartNote, false, 0, ""},
};

class ScreenFiles : public ScreenTest, public ::testing::WithParamInterface<FileCase>
{
protected:
    // Each file where the path that the screen forms from its name points, even outside
    // the resources folder.
    void Write(FileCase const& c)
    {
        // Made a string so that the path below can be joined with +, which does not work on two
        // plain character pointers.
        std::string const name = c.name;
        for (auto [ext, text] : {std::pair{".qrl", c.qrl}, std::pair{".xml", c.xml}})
        {
            if (!text)
                continue;
            // For "S" this is S/S.qrl under the resources folder. For "../outside" the path
            // resolves to outside.qrl next to that folder. The file really exists there, so the
            // failure expected in that row comes from the name and not from a missing file.
            std::string const path = m_folders.Resources() + "/./" + name + "/" + name + ext;
            // ASSERT_TRUE needs a function that returns void, and on failure it leaves Write
            // alone: the calling test records the failure and goes on.
            ASSERT_TRUE(test::TempFolders::WriteFile(path, text, true)) << path;
        }
    }
};

TEST_P(ScreenFiles, SetScreen)
{
    FileCase const& c = GetParam();
    Write(c);
    Layer::AddLayer(new Layer("below"));
    EventLog log;
    EXPECT_EQ(c.loads, Screen::SetScreen(c.name));
    // One transition whether or not the screen loads, because the old stack is taken down in both
    // cases.
    EXPECT_EQ(1, log.transitions);
    EXPECT_EQ(c.notes, ScreenJournal::Text());
    if (c.loads)
    {
        ASSERT_EQ(std::vector<std::string>{c.name}, StackNames());
        EXPECT_EQ(c.sprites, Layer::GetTopLayer()->GetSprites().size());
        EXPECT_EQ(std::vector<std::string>{"below"}, log.destroyed);
    }
    else
    {
        EXPECT_TRUE(Layer::s_layers.empty());
        // The old stack goes first. The new screen is then created, fails to read its sprite file
        // and is destroyed in turn, which leaves no layer at all.
        EXPECT_EQ((std::vector<std::string>{"below", c.name}), log.destroyed);
    }
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_P(ScreenFiles, AddScreen)
{
    FileCase const& c = GetParam();
    Write(c);
    Layer::AddLayer(new Layer("below"));
    EventLog log;
    EXPECT_EQ(c.loads, Screen::AddScreen(c.name));
    // Adding puts a layer on top and leaves the stack below as it was, so neither a transition nor
    // a destroyed layer is announced.
    EXPECT_EQ(0, log.transitions);
    EXPECT_TRUE(log.destroyed.empty());
    EXPECT_EQ(c.notes, ScreenJournal::Text());
    // A screen that did not load stays on top, empty.
    ASSERT_EQ((std::vector<std::string>{"below", c.name}), StackNames());
    EXPECT_EQ(c.sprites, Layer::GetTopLayer()->GetSprites().size());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_P(ScreenFiles, InStages)
{
    FileCase const& c = GetParam();
    Write(c);
    Screen* const screen = Screen::StartLoading(c.name);
    unsigned const calls = LoadInStages(screen);
    // Ends at once when the sprite file cannot be opened; a missing logic file ends the
    // load at state 2, without start actions.
    if (!c.loads)
    {
        // The first call is the one that opens the sprite file, so a failure there ends the load
        // before anything else is tried.
        EXPECT_EQ(1u, calls);
    }
    EXPECT_EQ(c.notes, ScreenJournal::Text());
    // As with AddScreen, a staged load that fails leaves its screen on the stack, empty.
    ASSERT_EQ(std::vector<std::string>{c.name}, StackNames());
    EXPECT_EQ(c.sprites, screen->GetSprites().size());
    EXPECT_TRUE(DocumentsBalanced());
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenFiles, ::testing::ValuesIn(kFileCases),
                         [](::testing::TestParamInfo<FileCase> const& info)
                         { return std::to_string(info.index); });

// --- The loading screen --------------------------------------------------------------------

TEST_F(ScreenTest, ReplacingALoadingScreenLeavesOneTopmostLayer)
{
    WriteLayer("loadA", kOneSprite, kStartNote);
    WriteLayer("loadB", kOneSprite, kStartNote);
    Layer::AddLayer(new Layer("stack 1"));
    Layer::AddLayer(new Layer("stack 2"));
    EventLog log;

    // The second argument names an action list to run; empty means none. The loading screen is
    // held in s_topmostLayer, apart from the stack, which is emptied.
    TopmostEvent::Dispatch(EventSetTopmostScreenArgListType("loadA", ""));
    ASSERT_NE(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("loadA", Layer::s_topmostLayer->GetName());
    EXPECT_TRUE(Layer::s_layers.empty());
    EXPECT_EQ(1, log.transitions);
    // The stack is taken down from the top, so the layer added last is announced first.
    EXPECT_EQ((std::vector<std::string>{"stack 2", "stack 1"}), log.destroyed);
    EXPECT_EQ("start@loadA", ScreenJournal::Text());

    Layer::AddLayer(new Layer("stack 3"));
    // Only the names are cleared. The transition count runs on, so the next replacement is
    // expected to bring it to 2.
    log.destroyed.clear();
    TopmostEvent::Dispatch(EventSetTopmostScreenArgListType("loadB", ""));
    ASSERT_NE(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("loadB", Layer::s_topmostLayer->GetName());
    EXPECT_TRUE(Layer::s_layers.empty());
    EXPECT_EQ(2, log.transitions);
    // The stack first, then the replaced loading screen.
    EXPECT_EQ((std::vector<std::string>{"stack 3", "loadA"}), log.destroyed);
    EXPECT_EQ("start@loadA start@loadB", ScreenJournal::Text());
    EXPECT_EQ(nullptr, Layer::GetLayer("loadA"));

    // One whose sprite file is missing stays installed, empty.
    TopmostEvent::Dispatch(EventSetTopmostScreenArgListType("missing", ""));
    ASSERT_NE(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("missing", Layer::s_topmostLayer->GetName());
    EXPECT_TRUE(Layer::s_topmostLayer->GetSprites().empty());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(ScreenTest, LoadingScreenListResolvesWithoutGlobalPlainNames)
{
    TargetActionList::s_allowDefaultGlobal = true; // must not make plain names global here
    // Both "res" and "loading" define "go", so the note tells which definition was found. "own"
    // exists in the loading screen alone and shows where a lookup reaches it.
    WriteLayer("res", "",
               "<resources><action_list name=\"go\"><note id=\"res\"/></action_list>"
               "</resources>");
    WriteLayer("loading", kOneSprite,
               "<screen><action_list name=\"go\"><note id=\"loading\"/></action_list>"
               "<action_list name=\"own\"><note id=\"own\"/></action_list></screen>");
    ResourceLayer::LoadResources("res");
    struct Case
    {
        char const* list;
        char const* notes;
    };
    // The notes end in "@-" because the list runs without a layer, even when it was found in the
    // loading screen. A prefix limits the search to that layer: "res:own" finds nothing although
    // "loading" has an "own".
    Case const cases[] = {
        {"go", "res@-"},             // a plain name: the resource layers (and the game data)
        {":go", "loading@-"},        // global: the new loading screen first
        {"loading:go", "loading@-"}, // that layer's own
        {"own", ""},                 // a plain name never searches the loading screen
        {":own", "own@-"},
        {"res:own", ""},
        {"", ""},
    };
    for (Case const& c : cases)
    {
        ScreenJournal::notes.clear();
        // Loads "loading" anew for each case, replacing the one from the case before. The lookup
        // therefore has to find the list in the new screen.
        TopmostEvent::Dispatch(EventSetTopmostScreenArgListType("loading", c.list));
        EXPECT_EQ(c.notes, ScreenJournal::Text()) << "list \"" << c.list << "\"";
    }
    // The flag is static and would change how later tests resolve names. The checks above are
    // EXPECTs, so this line is reached even when a case fails.
    TargetActionList::s_allowDefaultGlobal = false;
}

// --- Scripts that replace the stack while a screen loads ---------------------------------------

struct ReplaceCase
{
    char const* what;
    char const* logic; // the children of S's logic file
    int how;           // 0 SetScreen, 1 AddScreen, 2 staged, 3 as the loading screen
    char const* notes;
};

void PrintTo(ReplaceCase const& c, std::ostream* os)
{
    *os << c.what;
}

class StackReplaced : public ScreenTest, public ::testing::WithParamInterface<ReplaceCase>
{
};

// On the stack, S is gone after "replace": "after" runs without a layer, and neither "later load"
// nor "S start" appears. As the loading screen S survives, so the rest of the file is read and its
// notes follow with "@S".
char const kReplaceInLoad[] = "<load_actions><t_call name=\"replace\"/><note id=\"after\"/>"
                              "</load_actions><start_actions><note id=\"S start\"/></start_actions>"
                              "<load_actions><note id=\"later load\"/></load_actions>";
// The load actions stand after the start actions but run first, so the whole file has been read by
// the time the stack is replaced.
char const kReplaceInStart[] = "<start_actions><t_call name=\"replace\"/><note id=\"after\"/>"
                               "</start_actions><load_actions><note id=\"load\"/></load_actions>";

// The replaced screen's running list goes on detached (no layer); nothing more of its file
// is read and its start actions never run. A loading screen is no stack layer: its own
// load goes on, and its handler empties the stack after it.
ReplaceCase const kReplaceCases[] = {
    {"load actions, set screen", kReplaceInLoad, 0, "start@other after@-"},
    {"load actions, add screen", kReplaceInLoad, 1, "start@other after@-"},
    {"load actions, staged", kReplaceInLoad, 2, "start@other after@-"},
    {"load actions, loading screen", kReplaceInLoad, 3,
     "start@other after@S later load@S S start@S"},
    {"start actions, set screen", kReplaceInStart, 0, "load@S start@other after@-"},
    {"start actions, add screen", kReplaceInStart, 1, "load@S start@other after@-"},
    {"start actions, staged", kReplaceInStart, 2, "load@S start@other after@-"},
    {"start actions, loading screen", kReplaceInStart, 3, "load@S start@other after@S"},
};

TEST_P(StackReplaced, TheLoadStopsAndTouchesNothing)
{
    ReplaceCase const& c = GetParam();
    // The unknown element at the end gives the reader one more node after the actions, so a load
    // that went on with a deleted screen would have something to touch.
    WriteLayer("S", "<sprites>" + Repeat("<t_sprite/>", 3) + "</sprites>",
               std::string("<screen>") + c.logic + "<t_unknown/></screen>");
    WriteLayer("other", kOneSprite, kStartNote);
    // Runs inside S's own action list, so SetScreen takes down the stack, S included when it is on
    // it, while S's load is still in progress further up the call chain.
    test::Probes::hooks["replace"] = [](Layer*, Sprite*) { Screen::SetScreen("other"); };
    Layer::AddLayer(new Layer("below"));
    switch (c.how)
    {
    case 0:
        // True although S no longer exists when the call returns: the result says that its sprite
        // file was read, not that the screen is still there.
        EXPECT_TRUE(Screen::SetScreen("S"));
        break;
    case 1:
        EXPECT_TRUE(Screen::AddScreen("S"));
        break;
    case 2:
        // S dies during one of these calls, which is the case that the live pointer in
        // LoadInStages is for.
        EXPECT_GT(51u, LoadInStages(Screen::StartLoading("S")));
        break;
    default:
        TopmostEvent::Dispatch(EventSetTopmostScreenArgListType("S", ""));
        break;
    }
    EXPECT_EQ(c.notes, ScreenJournal::Text());
    if (c.how == 3)
    {
        ASSERT_NE(nullptr, Layer::s_topmostLayer);
        EXPECT_EQ("S", Layer::s_topmostLayer->GetName());
        // "below" went when the script set "other", and "other" went when the handler emptied the
        // stack after S had loaded.
        EXPECT_TRUE(Layer::s_layers.empty());
    }
    else
    {
        EXPECT_EQ(std::vector<std::string>{"other"}, StackNames());
    }
    EXPECT_TRUE(DocumentsBalanced());
}

INSTANTIATE_TEST_SUITE_P(Table, StackReplaced, ::testing::ValuesIn(kReplaceCases),
                         [](::testing::TestParamInfo<ReplaceCase> const& info)
                         { return std::to_string(info.index); });

TEST_F(ScreenTest, LoadActionsThatSetTheirOwnScreenEndAtTheNestingBound)
{
    // The note stands before the call that opens the next level, so each level that runs its list
    // leaves one entry and the journal's size gives the depth.
    WriteLayer("loop", kOneSprite,
               "<screen><load_actions><note id=\"in\"/><t_call name=\"again\"/></load_actions>"
               "</screen>");
    test::Probes::hooks["again"] = [](Layer*, Sprite*) { Screen::SetScreen("loop"); };
    EXPECT_TRUE(Screen::SetScreen("loop"));
    // However deep the nesting went, each SetScreen replaced the stack, so a single screen
    // remains.
    EXPECT_EQ(std::vector<std::string>{"loop"}, StackNames());
    // Every nesting level ran its load actions once, up to the engine's bound.
    EXPECT_GE(ActionList::kMaxDepth + 1, ScreenJournal::notes.size());
    // Together with the line above this accepts kMaxDepth - 1 to kMaxDepth + 1 entries, so the
    // test does not depend on whether the outermost list counts as a level.
    EXPECT_LE(ActionList::kMaxDepth - 1, ScreenJournal::notes.size());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(ScreenTest, LoadAndStartActionsThatNeverEndAreEndedByTheJumpBound)
{
    // Both lists jump back to their own beginning without waiting, so nothing in them would end
    // the run. The second `load_actions` shows that the bound ends the list and not the reading of
    // the file.
    WriteLayer("S", kOneSprite,
               "<screen><load_actions><goto label=\"start\"/></load_actions>"
               "<start_actions><goto label=\"start\"/></start_actions>"
               "<load_actions><note id=\"after\"/></load_actions></screen>");
    ASSERT_TRUE(Screen::SetScreen("S"));
    EXPECT_EQ("after@S", ScreenJournal::Text());
    EXPECT_EQ(std::vector<std::string>{"S"}, StackNames());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(ScreenTest, ScreenRemovedDuringItsStagedLoadEndsTheLoad)
{
    // Four sprites of 10 ms: the first call opens the file and the second reads two. Two are left,
    // so the sprite file is still open when the layer is removed.
    WriteLayer("S", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 4) + "</sprites>", kStartNote);
    Screen* const screen = Screen::StartLoading("S");
    LivePtr<Layer> const live(screen);
    EXPECT_FALSE(screen->ContinueLoading());
    EXPECT_FALSE(screen->ContinueLoading());
    ASSERT_TRUE(screen->IsLoading());
    Layer::RemoveTopLayer(Layer::s_layers); // the destructor closes the open sprite file
    // `screen` points to a deleted object from here on; only the live pointer may still be asked.
    EXPECT_FALSE(live);
    EXPECT_TRUE(DocumentsBalanced());
    // The logic file was not reached, so the start note must be missing.
    EXPECT_EQ("", ScreenJournal::Text());
}

} // namespace

TEST_F(ScreenTest, AGameTimeDisplayHangsOnItsSpritesUntilTheScreenGoes)
{
    // Both attributes name the same sprite, so the display hangs two objects on it, which is the
    // count of 2 checked below.
    WriteLayer("S", kSprites, "<screen><game_time_display analog=\"s\" fast_time=\"s\"/></screen>");
    ASSERT_TRUE(Screen::SetScreen("S"));
    Layer* const screen = Layer::GetLayer("S");
    ASSERT_TRUE(screen);
    Sprite* const sprite = screen->GetSprite("s");
    ASSERT_TRUE(sprite);
    ASSERT_EQ(2u, sprite->GetAttachedObjects().size());
    EXPECT_EQ("game_time_display", sprite->GetAttachedObjects()[0]->GetName());
    // Deletes the sprite while both objects are still attached to it, so their removal happens
    // inside the test. `screen` and `sprite` must not be used after this.
    Layer::RemoveAllLayers();
}
