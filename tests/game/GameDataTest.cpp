// The game data file: what it stores, how names reach it, its start actions, and its faults.
#include "game/GameData.h"

#include "core/Audio.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "support/CallbackAction.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;

namespace
{

using NextScreenEvent = Event<EventSetNextScreenArgListType, Dispatcher>;

// Gives each test a game data file in its own temporary folder and puts the global state back
// afterwards. Tests call Read with the elements they need and work on the instance it returns.
class GameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAll();
        test::RegisterCallbackAction();
        test::Callbacks().clear();
    }
    void TearDown() override
    {
        // Running lists are ended before the layers and the game data, because their actions are
        // handed layers and sprites that would otherwise be gone.
        ActionList::TerminateAll();
        Layer::Shutdown();
        GameData::Shutdown();
        Clock::Shutdown(); // the layers' default clock
        // The callbacks capture local variables of the finished test by reference, so none may
        // stay in the table for the next one.
        test::Callbacks().clear();
        // Checked after everything is shut down: a document left open by any reader shows up here.
        EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    }

    // Writes the file and reads it through a fresh instance.
    GameData* Read(std::string const& body)
    {
        m_folders.WriteEncipheredResource("gamedata.xml", "<gamedata>" + body + "</gamedata>");
        // Drops any earlier instance, since GetInstance would otherwise hand back the data of the
        // previous file. The pointer returned below is good until the next GameData::Shutdown.
        GameData::Shutdown();
        return GameData::GetInstance();
    }

    // As a member it is made before SetUp and destroyed after TearDown, so the files exist for the
    // whole test.
    test::TempFolders m_folders;
};

// The colour of a `color` attribute as every colour reader sees it.
unsigned ReadNamedColor(std::string const& attributes)
{
    XmlDocument document(test::ParseXml("<e " + attributes + "/>"));
    // The last argument is a value that no row expects, so a result taken from it would stand out.
    return Utilities::ParseColor(document.Get(), nullptr, nullptr, 0x12345678);
}

} // namespace

// --- The colour table ----------------------------------------------------------------------

TEST_F(GameDataTest, ColoursTakeTheLowEightBitsOfEachChannel)
{
    struct Row
    {
        char const* attributes;
        // Packed with alpha in the top byte, then red, green and blue: red 1, green 2, blue 3
        // without alpha gives 0xFF010203.
        unsigned color;
    };
    Row const rows[] = {
        {R"(red="300")", 0xFF2C0000},                                  // 300 modulo 256 = 44
        {R"(red="1" green="2" blue="3")", 0xFF010203},                 // no alpha: opaque
        {R"(red="255" green="255" blue="255" alpha="0")", 0x00FFFFFF}, // transparent
        {"", 0xFF000000},                                              // a name alone: opaque black
        {R"(alpha="128" blue="-1")", 0x800000FF}, // the saturating read, then 8 bits
        {R"(green="99999999999")", 0xFF00FF00},   // saturates at 4294967295
        {R"(red="12" shade="7")", 0xFF0C0000},    // unknown attributes are skipped
    };
    std::string body = "<colors>";
    for (unsigned i = 0; i < std::size(rows); ++i)
        body += "<c name=\"c" + std::to_string(i) + "\" " + rows[i].attributes + "/>";
    body += "<c red=\"9\"/></colors>"; // without a name: skipped
    GameData* const data = Read(body);
    ASSERT_TRUE(data->WasRead());
    for (unsigned i = 0; i < std::size(rows); ++i)
    {
        std::string const name = "c" + std::to_string(i);
        EXPECT_TRUE(data->HasColor(name)) << rows[i].attributes;
        EXPECT_EQ(rows[i].color, data->GetColor(name)) << rows[i].attributes;
        // The colour readers of every data file find the same value by name.
        EXPECT_EQ(rows[i].color, ReadNamedColor("color=\"" + name + "\"")) << rows[i].attributes;
    }
    // A colour without a name is dropped, unlike lists, sets and sequences, which are stored under
    // the empty name.
    EXPECT_FALSE(data->HasColor(""));
    EXPECT_FALSE(data->HasColor("missing"));
    // An unknown colour reads as 0, the same value as a stored black with alpha 0, so HasColor is
    // needed to tell them apart.
    EXPECT_EQ(0u, data->GetColor("missing"));
    // A name that is given but unknown yields 0 and not the last argument passed to ParseColor.
    EXPECT_EQ(0u, ReadNamedColor(R"(color="missing")"));
    // The channels given beside a name modify the table's colour.
    EXPECT_EQ(0x802C0000u, ReadNamedColor(R"(color="c0" alpha="128")"));
}

TEST_F(GameDataTest, TheFirstColourNameReadMakesTheGameData)
{
    // The root element is called g here, so the file is accepted whatever its root is named.
    m_folders.WriteEncipheredResource(
        "gamedata.xml", R"(<g><colors><c name="hover" red="255" green="236"/></colors></g>)");
    GameData::Shutdown();
    // PeekInstance reports the instance without making one, which is how the test can see who
    // creates it.
    ASSERT_EQ(nullptr, GameData::PeekInstance());
    // Resolving the name loads the file on demand. Green 236 is 0xEC, the missing blue counts as 0
    // and the missing alpha as 255.
    EXPECT_EQ(0xFFFFEC00u, ReadNamedColor(R"(color="hover")"));
    ASSERT_NE(nullptr, GameData::PeekInstance());
    EXPECT_TRUE(GameData::PeekInstance()->WasRead());
}

// --- Lists, sets, start actions ----------------------------------------------------------

TEST_F(GameDataTest, ALaterEntryOfTheSameNameWins)
{
    // The two entries of each pair differ in size or value, so the counts below tell which one was
    // kept and would also reveal a merge, for example three actions instead of two.
    GameData* const data = Read(R"(<action_list name="l"><test_call/></action_list>)"
                                R"(<colors><c name="c" red="1"/></colors>)"
                                R"(<action_list name="l"><test_call/><test_call/></action_list>)"
                                R"(<colors><c name="c" red="2"/></colors>)"
                                R"(<action_set name="s"><e/></action_set>)"
                                R"(<action_set name="s"><e/><e/></action_set>)"
                                R"(<screen_sequence name="q"><g/></screen_sequence>)"
                                R"(<screen_sequence name="q"><g/><g/><g/></screen_sequence>)"
                                R"(<start_actions><test_call name="first"/></start_actions>)"
                                R"(<start_actions><test_call name="second"/></start_actions>)");
    ASSERT_TRUE(data->GetActionList("l"));
    EXPECT_EQ(2u, data->GetActionList("l")->GetNumActions());
    EXPECT_EQ(0xFF020000u, data->GetColor("c"));
    ASSERT_TRUE(data->GetActionSet("s"));
    EXPECT_EQ(2u, data->GetActionSet("s")->GetEntries().size());
    data->PlayScreenSequence("q");
    ASSERT_NE(nullptr, data->GetCurrentSequence());
    EXPECT_EQ(3u, data->GetCurrentSequence()->size());

    std::vector<std::string> ran;
    // The callbacks enter the table after the file was read; they need to be there only when the
    // list runs.
    test::Callbacks()["first"] = [&](Layer*, Sprite*) { ran.push_back("first"); };
    test::Callbacks()["second"] = [&](Layer*, Sprite*) { ran.push_back("second"); };
    data->RunStartActions();
    // A later start_actions element replaces the earlier one as a whole; its actions are not added
    // to it.
    EXPECT_EQ(std::vector<std::string>{"second"}, ran);
}

TEST_F(GameDataTest, StartActionsRunOnceWithNoLayerAndNoSprite)
{
    GameData* const data = Read(R"(<start_actions><test_call name="probe"/></start_actions>)");
    int runs = 0;
    test::Callbacks()["probe"] = [&](Layer* layer, Sprite* sprite)
    {
        ++runs;
        EXPECT_EQ(nullptr, layer);
        EXPECT_EQ(nullptr, sprite);
        // The list is out of its field while it runs: running the start actions again from
        // inside them starts nothing.
        GameData::GetInstance()->RunStartActions();
    };
    data->RunStartActions();
    EXPECT_EQ(1, runs);
    // The first run used the list up, so a second call finds nothing to start.
    data->RunStartActions();
    EXPECT_EQ(1, runs);
}

TEST_F(GameDataTest, NamesMissingTheirNameAttributeAreStoredUnderTheEmptyName)
{
    // Besides the nameless entries, the file holds an unknown element and one that differs from
    // action_list only in case. Both are passed over without spoiling the rest.
    GameData* const data = Read(R"(<action_list><test_call/></action_list>)"
                                R"(<action_set><e/></action_set>)"
                                R"(<screen_sequence><g><s/><s name="a"/></g></screen_sequence>)"
                                R"(<unknown name="x"/><Action_List name="y"/>)");
    EXPECT_TRUE(data->GetActionList(""));
    EXPECT_TRUE(data->GetActionSet(""));
    EXPECT_FALSE(data->GetActionList("y")); // names are compared exactly
    data->PlayScreenSequence("");
    ASSERT_NE(nullptr, data->GetCurrentSequence());
    // The group entry without a name is skipped.
    EXPECT_EQ(std::vector<std::string>{"a"}, data->GetCurrentSequence()->front());
}

TEST_F(GameDataTest, NameLookupsEndInTheGameData)
{
    GameData* const data = Read(R"(<action_list name="shared"><test_call/></action_list>)"
                                R"(<action_set name="shared"><e/></action_set>)");
    Layer* const screen = new Layer("screen");
    Layer::AddLayer(screen);
    // Starts as a real layer so that the null expected below proves the lookup wrote to it.
    Layer* found = screen;
    SharedPtr<ActionList> const list = Layer::FindActionList("shared", screen, &found);
    // The lookup hands out the very list the game data holds, not a copy.
    EXPECT_EQ(data->GetActionList("shared").get(), list.get());
    EXPECT_EQ(nullptr, found); // no layer had it
    found = screen;
    EXPECT_EQ(data->GetActionSet("shared").get(),
              Layer::FindResourceActionSet("shared", &found).get());
    EXPECT_EQ(nullptr, found);
    // Neither a starting layer nor a place for the found layer is required.
    EXPECT_FALSE(Layer::FindActionList("other", nullptr, nullptr));

    // A resource layer's entry of the same name comes first.
    Layer* const resources = new Layer("resources");
    Layer::AddResourceLayer(resources);
    SharedPtr<ActionList> own = test::MakeCallList("x");
    resources->SetActionList("shared", own);
    // Resource layers are searched before the game data, so an entry there hides one of the same
    // name, and found now names the layer that had it.
    EXPECT_EQ(own.get(), Layer::FindActionList("shared", screen, &found).get());
    EXPECT_EQ(resources, found);
}

TEST_F(GameDataTest, StreamsAndWavesBelongToNoLayer)
{
    Read(R"(<stream name="music" file="night.ogg" loop="1"/><wave name="click" file="c.wav"/>)");
    ASSERT_NE(nullptr, Audio::FindStream("music"));
    // A null owner marks a sound as belonging to no layer, which is what lets it outlive the
    // layers below.
    EXPECT_EQ(nullptr, Audio::FindStream("music")->owner);
    ASSERT_NE(nullptr, Audio::FindWave("click"));
    EXPECT_EQ(nullptr, Audio::FindWave("click")->owner);
    // A layer that goes takes nothing of the game data's with it.
    Layer* const layer = new Layer("screen");
    Layer::AddLayer(layer);
    Layer::Shutdown();
    EXPECT_NE(nullptr, Audio::FindStream("music"));
    EXPECT_NE(nullptr, Audio::FindWave("click"));
    Audio::Shutdown(); // the registry lets go of its sounds before the caches go at exit
}

// --- Sequences without screens -------------------------------------------------------------

TEST_F(GameDataTest, PlayingAnUnknownSequenceChangesNothingAndRaisesNothing)
{
    GameData* const data = Read(R"(<screen_sequence name="walk"><g/></screen_sequence>)"
                                R"(<screen_sequence name="empty"/>)");
    int raised = 0;
    // Counts every next-screen event, so the test can tell a sequence that starts from one that is
    // refused.
    unsigned const id =
        NextScreenEvent::AddListener([&](EventSetNextScreenArgListType const&) { ++raised; });
    data->PlayScreenSequence("nowhere");
    EXPECT_EQ(nullptr, data->GetCurrentSequence());
    EXPECT_EQ(0, raised);
    data->PlayScreenSequence("walk");
    EXPECT_EQ(1, raised); // at once, not queued
    data->PlayScreenSequence("nowhere");
    EXPECT_EQ(1, raised);
    ASSERT_NE(nullptr, data->GetCurrentSequence());
    // The size of 1 shows that "walk" is still current after the unknown name.
    EXPECT_EQ(1u, data->GetCurrentSequence()->size());
    // A sequence without groups becomes current and changes no screen.
    data->PlayScreenSequence("empty");
    ASSERT_NE(nullptr, data->GetCurrentSequence());
    EXPECT_TRUE(data->GetCurrentSequence()->empty());
    EXPECT_EQ(nullptr, Layer::GetTopLayer());
    // The listener refers to a local variable, so it must be gone before the test returns.
    NextScreenEvent::RemoveListener(id);
}

TEST_F(GameDataTest, ASetNextScreenBeforeAnySequenceDoesNothing)
{
    GameData* const data =
        Read(R"(<screen_sequence name="walk"><g><s name="a"/></g></screen_sequence>)");
    // The file has a sequence, but none was played: the event must not start one by itself.
    NextScreenEvent::Dispatch(EventSetNextScreenArgListType());
    EXPECT_EQ(nullptr, data->GetCurrentSequence());
    EXPECT_EQ(nullptr, Layer::GetTopLayer());
}

// --- Faults --------------------------------------------------------------------------------

TEST_F(GameDataTest, AMissingOrMalformedFileGivesAnEmptyGameData)
{
    struct Row
    {
        char const* what;
        char const* text; // null: no file
        bool encipher;
    };
    // The last row is well-formed XML stored as plain text. It fails because the game data is
    // deciphered before it is parsed, which turns plain text into something else.
    Row const rows[] = {
        {"missing", nullptr, true},
        {"not XML", "this is not a document", true},
        {"unclosed", "<gamedata><colors>", true},
        {"not enciphered", R"(<gamedata><colors><c name="x"/></colors></gamedata>)", false},
    };
    for (Row const& row : rows)
    {
        // New folders for each row keep the file of one row from being found by the next; they
        // also hide the fixture's own.
        test::TempFolders folders;
        if (row.text)
        {
            if (row.encipher)
                folders.WriteEncipheredResource("gamedata.xml", row.text);
            else
                folders.WriteResource("gamedata.xml", row.text);
        }
        GameData::Shutdown();
        // Even without a usable file there is an instance, so callers need no null check and only
        // WasRead tells the difference.
        GameData* const data = GameData::GetInstance();
        EXPECT_FALSE(data->WasRead()) << row.what;
        EXPECT_FALSE(data->HasColor("x")) << row.what;
        data->RunStartActions(); // nothing to run
        data->PlayScreenSequence("walk");
        EXPECT_EQ(nullptr, data->GetCurrentSequence()) << row.what;
        // A failed parse must close its document as well.
        EXPECT_EQ(0u, XmlNode::GetNumOpenFiles()) << row.what;
    }
}

TEST_F(GameDataTest, ShutdownEndsTheInstanceAndAListStillRunningKeepsItsList)
{
    GameData* const data = Read(R"(<action_list name="l"><test_call name="x"/></action_list>)");
    // The shared pointer is a second owner, so the list outlives the game data. The raw data
    // pointer does not and must not be used after the shutdown.
    SharedPtr<ActionList> const held = data->GetActionList("l");
    GameData::Shutdown();
    EXPECT_EQ(nullptr, GameData::PeekInstance());
    ASSERT_TRUE(held);
    EXPECT_EQ(1u, held->GetNumActions());
    GameData::Shutdown(); // a second time does nothing
}
