// The layer loader: sprite and logic files read from a temporary resources folder at once
// and in stages under a fake raw clock, the logic file's root attributes and elements, and
// the stack of open documents when layers die while they load.
#include "scene/Layer.h"

#include "SceneTestSupport.h"
#include "core/Audio.h"
#include "core/Clock.h"
#include "core/XmlNode.h"
#include "game/Profile.h"
#include "game/Registration.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/SectionRegistration.h"
#include "scene/Sprite.h"
#include "scene/SpriteFactory.h"
#include "script/Action.h"
#include "script/ActionList.h"
#include "script/ActionRegistration.h"
#include "script/ActionSet.h"
#include "support/DocumentMark.h"
#include "support/FakeTime.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TempFolders;
using quorl::test::TestSprite;

namespace
{

// What the loading layers saw; kept outside them, since some elements delete their layer.
struct Journal
{
    // Runs parallel to folders: ProcessNode appends one entry to each, so index i in both belongs
    // to the same element.
    std::vector<std::string> names;
    std::vector<std::string> folders;
};

// Points at the running fixture's m_time between SetUp and TearDown and is null otherwise. It is
// global because MakeSlow is a plain function and cannot reach the fixture, and its users test it
// for null first.
test::FakeTime* s_time = nullptr;
std::vector<TestSprite*> s_slowSprites;

// A layer that records every element handed to ProcessNode. Elements with `cost` advance the
// fake clock by that many ms; `page` opens and closes a document of its own; `remove` takes
// the top layer (this one) off the stack and deletes it.
class LoadingLayer : public Layer
{
public:
    // The journal is borrowed, not owned. It has to outlive the layer, as tests read it after the
    // layer has been deleted.
    LoadingLayer(std::string const& name, Journal* journal) : Layer(name), m_journal(journal) {}

    // The order matters: the element is recorded first, then its cost is charged, and the removal
    // comes last because it destroys this object. A null folder is stored as an empty string.
    bool ProcessNode(XmlNode const* node, char const* folder) override
    {
        Journal* const journal = m_journal;
        journal->names.push_back(node->GetName());
        journal->folders.push_back(folder ? folder : "");
        unsigned cost = 0;
        if (node->GetAttribute("cost", cost, 0u) && s_time)
            s_time->Advance(cost);
        if (std::strcmp(node->GetName(), "page") == 0)
        {
            // The document closes at the end of this block, before control returns to the loader.
            // The loader's own file is therefore the newest open document again when it moves to
            // the next element.
            XmlDocument page(test::ParseXml("<page><frame/></page>"));
            EXPECT_TRUE(page);
        }
        if (std::strcmp(node->GetName(), "remove") == 0)
            Layer::RemoveTopLayer(Layer::s_layers);
        // After a `remove` element the object no longer exists, so nothing from here on may touch
        // a member.
        return true;
    }

private:
    Journal* m_journal;
};

// A sprite type of the tests: each element costs its `cost` ms of the fake clock.
Sprite* MakeSlow(Layer*, char const*, XmlNode const* node, Clock const* clock)
{
    // Stays 0 when the element has no `cost`, so a bare `<slow/>` takes no time.
    unsigned cost = 0;
    node->GetAttribute("cost", cost, 0u);
    if (s_time)
        s_time->Advance(cost);
    TestSprite* const sprite = new TestSprite(clock);
    s_slowSprites.push_back(sprite);
    return sprite;
}

// Counts its draws.
class CountingSprite : public TestSprite
{
public:
    using TestSprite::TestSprite;
    bool GetCurrentDrawData(SpriteDrawData& data) override
    {
        // Counts the request and leaves the answer to the base class, so counting does not change
        // what is drawn.
        ++draws;
        return TestSprite::GetCurrentDrawData(data);
    }
    int draws = 0;
};

// Ignores the element itself, but passes on the clock the loader chose, which lets a test check
// that choice through GetClock.
Sprite* MakeCounting(Layer*, char const*, XmlNode const*, Clock const* clock)
{
    return new CountingSprite(clock);
}

// Joins `count` copies with nothing between them: "<e/>" and 3 give "<e/><e/><e/>", and a count of
// 0 gives an empty string.
std::string Repeat(std::string const& element, unsigned count)
{
    std::string text;
    for (unsigned i = 0; i < count; ++i)
        text += element;
    return text;
}

} // namespace

// Shared ground for the loader tests. A test writes its files into m_folders, pushes a layer,
// drives the loader while m_time stands in for the clock, and then checks m_journal and the
// balance of open documents.
class LayerLoading : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterSpriteClasses();
        // The element names `slow` and `counting` become sprite types only through these calls; a
        // sprite file element of an unregistered type is skipped.
        Sprite::RegisterSpriteClass("slow", &MakeSlow);
        Sprite::RegisterSpriteClass("counting", &MakeCounting);
        s_time = &m_time;
        s_slowSprites.clear();
        // Taken last, so that DocumentsBalanced compares against the state in which the test body
        // begins.
        m_documents.Reset();
    }
    void TearDown() override
    {
        // m_time dies with the fixture, so the global pointer must not be left aimed at it.
        s_time = nullptr;
        SceneTest::TearDown();
    }

    // The layer's sprite file and logic file (in its own folder), enciphered.
    void WriteQrl(std::string const& layer, std::string const& xml)
    {
        // The layer's name serves as both folder and file name: "L" gives "L/L.qrl".
        m_folders.WriteEncipheredResource(layer + "/" + layer + ".qrl", xml);
    }
    void WriteXml(std::string const& folder, std::string const& layer, std::string const& xml)
    {
        // Here folder and file name are separate: "characters" and "hero" give
        // "characters/hero.xml".
        m_folders.WriteEncipheredResource(folder + "/" + layer + ".xml", xml);
    }

    // A loading layer on top of the stack.
    LoadingLayer* Push(std::string const& name)
    {
        // The stack takes over the layer, and RemoveTopLayer deletes it. The returned pointer is
        // good only until then.
        LoadingLayer* const layer = new LoadingLayer(name, &m_journal);
        Layer::AddLayer(layer);
        return layer;
    }

    // Every document the test opened is closed and the arena is back at its mark.
    ::testing::AssertionResult DocumentsBalanced() const { return m_documents.Balanced(); }

    TempFolders m_folders;
    test::FakeTime m_time;
    Journal m_journal;
    // Also supplies the baseline count: with one file of the layer open, the number of open files
    // is OpenFiles() + 1.
    test::DocumentMark m_documents;
};

// --- The budget ----------------------------------------------------------------------------

struct BudgetCase
{
    char const* what;
    unsigned budget;                  // ms per call
    unsigned cost;                    // ms per element
    unsigned elements;                // in the file
    double start;                     // raw time of the first call
    std::vector<std::size_t> perCall; // elements handled by each call; the last returns true
};

// GoogleTest finds this overload by its name and signature and uses it to show the case in failure
// messages instead of the bytes of the struct.
void PrintTo(BudgetCase const& c, std::ostream* os)
{
    *os << c.what;
}

class LoadBudget : public LayerLoading, public ::testing::WithParamInterface<BudgetCase>
{
};

TEST_P(LoadBudget, ElementsPerCall)
{
    BudgetCase const& c = GetParam();
    // With a cost of 10 and 5 elements the file is a `<screen>` holding five `<e cost="10"/>`,
    // each of which moves the fake clock on by 10 ms inside ProcessNode.
    WriteXml("L", "L",
             "<screen>" + Repeat("<e cost=\"" + std::to_string(c.cost) + "\"/>", c.elements) +
                 "</screen>");
    LoadingLayer* const layer = Push("L");
    m_time.Set(c.start);
    ASSERT_TRUE(layer->StartLoadingXml("L", false, false, false));
    std::vector<std::size_t> perCall;
    bool done = false;
    // The limit of 20 calls turns a load that never finishes into a failed comparison instead of
    // an endless loop.
    while (!done && perCall.size() < 20)
    {
        // The journal only grows during the load, so the difference in its length is the number of
        // elements this call handled.
        std::size_t const before = m_journal.names.size();
        done = layer->ContinueLoadingXml(c.budget);
        perCall.push_back(m_journal.names.size() - before);
        // A tick passes between two calls: each call measures its own window.
        m_time.Advance(100);
    }
    // Comparing whole vectors checks the number of calls as well as the share of each. An extra
    // call that merely reported the end would add a 0 and fail.
    EXPECT_EQ(c.perCall, perCall);
    EXPECT_FALSE(layer->IsLoading());
    EXPECT_TRUE(DocumentsBalanced());
}

// 2 to the power of 32, where the raw millisecond count starts again from 0.
constexpr double kWrap = 4294967296.0;

// An element is begun while less than the budget has passed since the window opened. With 16 ms
// and elements of 10, they begin at 0 and 10, and the test at 20 stops the call: two per call.
// With 8 ms the test falls on exactly 16, which is already too late. Starting 17 ms before the
// wrap, the window ends at 4294967295 while the clock goes on to 3, so comparing the two values
// directly would let further elements in. Starting 5 ms before it, the end is 11, below the
// starting time.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadBudget,
    ::testing::Values(
        BudgetCase{"no limit", 0, 10, 5, 1000, {5}},
        BudgetCase{"two of 10 ms in 16", 16, 10, 5, 1000, {2, 2, 1}},
        BudgetCase{"the window ends at exactly 16", 16, 8, 5, 1000, {2, 2, 1}},
        BudgetCase{"four of 5 ms in 16", 16, 5, 7, 1000, {4, 3}},
        BudgetCase{"one per call however slow", 1, 10, 3, 1000, {1, 1, 1}},
        BudgetCase{"an element longer than the budget", 16, 40, 2, 1000, {1, 1}},
        BudgetCase{"a clock that stands still", 16, 0, 4, 1000, {4}},
        BudgetCase{"a window opening at raw time 0", 16, 10, 5, 0, {2, 2, 1}},
        BudgetCase{"now wraps but the window end does not", 16, 10, 5, kWrap - 17, {2, 2, 1}},
        BudgetCase{"the window end wraps", 16, 10, 5, kWrap - 5, {2, 2, 1}}),
    [](::testing::TestParamInfo<BudgetCase> const& info) { return std::to_string(info.index); });

TEST_F(LayerLoading, SpriteFileInStagesAndAtOnce)
{
    // Three elements of 10 ms against a 16 ms budget: the first call begins sprites at 0 and 10 ms
    // and stops at 20, which leaves one for the second call.
    WriteQrl("L", "<sprites>" + Repeat("<slow cost=\"10\"/>", 3) + "</sprites>");
    Layer* const staged = Push("L");
    ASSERT_TRUE(staged->StartLoadingQrl(nullptr));
    // Starting opens the file and reads its root, but makes no sprite yet.
    EXPECT_TRUE(staged->GetSprites().empty());
    EXPECT_FALSE(staged->ContinueLoadingQrl(16));
    EXPECT_EQ(2u, staged->GetSprites().size());
    // The call that handles the last element also reports the end, even though it has no element
    // left to test the time for.
    EXPECT_TRUE(staged->ContinueLoadingQrl(16));
    EXPECT_EQ(3u, staged->GetSprites().size());
    EXPECT_TRUE(DocumentsBalanced());

    // A second layer of the same name has a sprite list of its own. Loading at once ignores the
    // cost of the elements and makes all three in one call.
    Layer* const atOnce = Push("L");
    EXPECT_TRUE(atOnce->LoadQrl(nullptr));
    EXPECT_EQ(3u, atOnce->GetSprites().size());
    EXPECT_FALSE(atOnce->IsLoading());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, CheckLoadTimeOpensItsWindowOnTheFirstTest)
{
    // The window belongs to the layer and needs no open file, so a layer that is neither loading
    // nor on the stack is enough here.
    Layer layer("L");
    m_time.Set(kWrap - 3);
    // The first test opens the window at 3 ms before the wrap, so it ends at raw time 13.
    EXPECT_TRUE(layer.CheckLoadTime(16));
    m_time.Set(kWrap + 12); // 15 ms later, raw time 12
    EXPECT_TRUE(layer.CheckLoadTime(16));
    // Exactly 16 ms have now passed. The end of the window is not part of it.
    m_time.Set(kWrap + 13);
    EXPECT_FALSE(layer.CheckLoadTime(16));
    // A budget of 0 means no limit, so it passes even though the window has just run out.
    EXPECT_TRUE(layer.CheckLoadTime(0));
    layer.ClearLoadTime();
    EXPECT_TRUE(layer.CheckLoadTime(16)); // a new window from now
    m_time.Advance(15);
    // The new window opened at raw time 13 and ends at 29; the clock reads 28, its last
    // millisecond.
    EXPECT_TRUE(layer.CheckLoadTime(16));
}

// --- The sprite file -------------------------------------------------------------------------

TEST_F(LayerLoading, SpriteFileMakesItsSpritesInDocumentOrder)
{
    // The root's clock becomes the layer's and is handed to each sprite that names none. Of the
    // four elements only the one of unknown type makes no sprite, and the rest of the file still
    // loads.
    WriteQrl("L", "<sprites clock=\"layer\">"
                  "<counting name=\"twin\"/>"
                  "<unknown name=\"skipped\"/>"
                  "<counting name=\"twin\" clock=\"own\"/>"
                  "<counting/>"
                  "</sprites>");
    Layer* const layer = Push("L");
    ASSERT_TRUE(layer->LoadQrl(nullptr));
    Clock const* const layerClock = Clock::Get("layer");
    EXPECT_EQ(layerClock, layer->GetClock());
    std::vector<Sprite*> const& sprites = layer->GetSprites();
    ASSERT_EQ(3u, sprites.size());
    EXPECT_EQ(layerClock, sprites[0]->GetClock());
    EXPECT_EQ(Clock::Get("own"), sprites[1]->GetClock());
    EXPECT_EQ(layerClock, sprites[2]->GetClock());
    EXPECT_EQ("", sprites[2]->GetName());
    // Two sprites of one name: the later holds the name, and both draw.
    EXPECT_EQ(sprites[1], layer->GetSprite("twin"));
    EXPECT_EQ(nullptr, layer->GetSprite("skipped"));
    // A layer of zero size is not drawn, and this one got no size from its file.
    layer->SetSize(100, 100);
    layer->Draw();
    // The cast holds because `counting` is the one registered type in this file, so each sprite in
    // the list came from MakeCounting.
    for (Sprite* sprite : sprites)
        EXPECT_EQ(1, static_cast<CountingSprite*>(sprite)->draws);
}

TEST_F(LayerLoading, SpriteFileWithoutAClockUsesTheDefaultClock)
{
    WriteQrl("L", "<sprites/>");
    Layer* const layer = Push("L");
    // Set beforehand to tell a replaced clock from one left alone. The sprite file replaces the
    // clock even when its root names none, whereas the logic file then keeps the old one.
    layer->SetClock(Clock::Get("earlier"));
    ASSERT_TRUE(layer->StartLoadingQrl(nullptr));
    EXPECT_EQ(Clock::Get(""), layer->GetClock());
    // No element: the first continue call finishes and closes the file.
    EXPECT_TRUE(layer->ContinueLoadingQrl(16));
    EXPECT_FALSE(layer->IsLoading());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, UnreadableFilesFailToStartAndLeaveNothingOpen)
{
    m_folders.WriteResource("E/E.qrl", "");                                 // empty
    m_folders.WriteEncipheredResource("B/B.qrl", "<sprites><a></sprites>"); // malformed
    m_folders.WriteResource("P/P.qrl", "<sprites/>");                       // not enciphered
    for (char const* name : {"E", "B", "P", "Missing"})
    {
        // Named after its folder, so the calls with a null argument look for the matching .qrl
        // file. None of these folders holds a logic file, so LoadXml fails on a missing file in
        // each round.
        Layer layer(name);
        EXPECT_FALSE(layer.StartLoadingQrl(nullptr)) << name;
        EXPECT_FALSE(layer.LoadQrl(nullptr)) << name;
        EXPECT_FALSE(layer.LoadXml(name, true, true, true)) << name;
        // A failed start must not leave the layer in its loading state, or a caller would go on to
        // continue a load that has no document.
        EXPECT_FALSE(layer.IsLoading()) << name;
        EXPECT_TRUE(DocumentsBalanced()) << name;
    }
}

TEST_F(LayerLoading, NamesThatLeaveTheResourceFolderReadAsMissing)
{
    // Real files where the climbing names would lead.
    std::string const xml = TempFolders::Encipher("<sprites><counting/></sprites>");
    // Creates the folder `outside`. The climbing layer's path runs through it, as
    // "../outside/../outside.qrl", and on some systems such a path resolves only if the folder
    // exists.
    ASSERT_TRUE(TempFolders::WriteFile(m_folders.Root() + "/outside/keep", "", false));
    ASSERT_TRUE(TempFolders::WriteFile(m_folders.Root() + "/outside.qrl", xml, false));
    // The contents are well formed and enciphered, so a refusal can come only from the name and
    // not from the file.
    ASSERT_TRUE(TempFolders::WriteFile(m_folders.Root() + "/up/L.xml", xml, false));
    Layer climbing("../outside");
    EXPECT_FALSE(climbing.LoadQrl(nullptr));
    Layer layer("L");
    EXPECT_FALSE(layer.LoadXml("../up", false, false, false));
    EXPECT_TRUE(DocumentsBalanced());

    // A long name is no problem: paths are not cut short.
    std::string const longName(200, 'n');
    // The name is used twice, so the relative path has 200 + 1 + 200 + 4 = 405 characters.
    WriteQrl(longName, "<sprites><counting/></sprites>");
    Layer longLayer(longName);
    EXPECT_TRUE(longLayer.LoadQrl(nullptr));
    EXPECT_EQ(1u, longLayer.GetSprites().size());
}

// --- The logic file --------------------------------------------------------------------------

TEST_F(LayerLoading, LogicRootAttributes)
{
    // One root element, the two switches passed to StartLoadingXml, and the state expected of the
    // layer afterwards. A size of 7 by 5 or the clock "before" means the preset value was left
    // alone.
    struct Case
    {
        char const* root;
        bool readSize;
        bool readClock;
        bool blockMouse;
        unsigned width;
        unsigned height;
        char const* clock;
        unsigned background;
    };
    // Size and clock are taken only when their switch is on, while mouse blocking and background
    // are set either way. The background packs alpha, red, green and blue from the top byte down:
    // 1, 2, 3 with alpha 4 give 0x04010203. Without an alpha, red 255 gives 0xFFFF0000, fully
    // opaque. With no colour at all the result is 0.
    Case const cases[] = {
        {"<l block_mouse=\"1\"/>", false, false, true, 7, 5, "before", 0},
        {"<l block_mouse=\"true\"/>", false, false, false, 7, 5, "before", 0},
        {"<l block_mouse=\"0\"/>", false, false, false, 7, 5, "before", 0},
        // Absent: cleared, whatever the layer had.
        {"<l/>", false, false, false, 7, 5, "before", 0},
        {"<l width=\"640\" height=\"480\"/>", false, false, false, 7, 5, "before", 0},
        {"<l width=\"640\" height=\"480\"/>", true, false, false, 640, 480, "before", 0},
        // Without width the layer becomes 0 wide, so it is not drawn.
        {"<l height=\"480\"/>", true, false, false, 0, 480, "before", 0},
        {"<l clock=\"walk\"/>", false, false, false, 7, 5, "before", 0},
        {"<l clock=\"walk\"/>", false, true, false, 7, 5, "walk", 0},
        {"<l/>", false, true, false, 7, 5, "before", 0},
        {"<l red=\"255\" green=\"0\" blue=\"0\"/>", false, false, false, 7, 5, "before",
         0xFFFF0000},
        {"<l red=\"1\" green=\"2\" blue=\"3\" alpha=\"4\"/>", false, false, false, 7, 5, "before",
         0x04010203},
    };
    for (Case const& c : cases)
    {
        WriteXml("F", "L", c.root);
        Layer layer("L");
        // The presets differ from what the files set, so a value that was kept, cleared or read
        // can be told apart in the checks below.
        layer.SetSize(7, 5);
        layer.SetClock(Clock::Get("before"));
        layer.SetBlockMouse(true);
        layer.SetBackgroundColor(0x12345678);
        ASSERT_TRUE(layer.StartLoadingXml("F", false, c.readSize, c.readClock)) << c.root;
        // The root is read by the start call, so the layer has its size, clock and colour before
        // the first element is handled.
        EXPECT_EQ(c.blockMouse, layer.IsBlockingMouse()) << c.root;
        EXPECT_EQ(c.width, layer.GetWidth()) << c.root;
        EXPECT_EQ(c.height, layer.GetHeight()) << c.root;
        EXPECT_EQ(Clock::Get(c.clock), layer.GetClock()) << c.root;
        EXPECT_EQ(c.background, layer.GetBackgroundColor()) << c.root;
        EXPECT_TRUE(layer.ContinueLoadingXml(0));
    }
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, LogicElementsGoToProcessNodeWithTheLayerNameAsFolder)
{
    // The folder of the file may differ from the layer's name (characters); the elements
    // get the layer's name.
    WriteXml("characters", "hero",
             "<character><walk/><action_list name=\"a\"/><action_set name=\"s\"/>"
             "<sprite name=\"x\"/><talk/></character>");
    LoadingLayer* const layer = Push("hero");
    ASSERT_TRUE(layer->LoadXml("characters", true, true, false));
    // The action list, the action set and the sprite element are dealt with by the loader itself,
    // so only the two elements it does not know arrive here.
    EXPECT_EQ((std::vector<std::string>{"walk", "talk"}), m_journal.names);
    EXPECT_EQ((std::vector<std::string>{"hero", "hero"}), m_journal.folders);
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, IfTakesItsFalseBranchWhileNoFlagIsRaised)
{
    // No profile is set up here, so no flag counts as raised. The children of a taken branch are
    // handled in place: f1, then the inner `if` giving f2, then f3, in document order.
    WriteXml("L", "L",
             "<screen>"
             "<if flag=\"seen_door\">"
             "<true><t1/></true>"
             "<false><f1/><if flag=\"other\"><true><t2/></true><false><f2/></false></if>"
             "<f3/></false>"
             "</if>"
             "<if><false><noflag/></false></if>"      // no flag: false
             "<if flag=\"x\"><true><t3/></true></if>" // no false branch: nothing
             "<if flag=\"x\"/>"
             "<after/>"
             "</screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->LoadXml("L", false, false, false));
    EXPECT_EQ((std::vector<std::string>{"f1", "f2", "f3", "noflag", "after"}), m_journal.names);
}

TEST_F(LayerLoading, IfFollowsTheActiveProfilesFlags)
{
    WriteXml("L", "L",
             "<screen>"
             "<if flag=\"seen_door\">"
             "<true><t1/><if flag=\"other\"><true><t2/></true><false><f2/></false></if></true>"
             "<false><f1/></false>"
             "</if>"
             "<if flag=\"other\"><true><t3/></true><false><f3/></false></if>"
             "<if><true><noflag_true/></true><false><noflag/></false></if>"
             "<if flag=\"\"><true><empty_true/></true></if>"
             // resolved against the loading layer: "L_lamp"
             "<if flag=\"(layer)_lamp\"><true><lamp/></true><false><no_lamp/></false></if>"
             "</screen>");
    RegisterProfileSections();
    Profile::Init();
    profileSections::Flags* const flags = profileSections::Flags::GetActive();
    ASSERT_NE(nullptr, flags);
    // With these flags the first `if` gives t1, and its inner one gives f2 because `other` is not
    // raised. The later `if` on `other` gives f3, the one without a flag gives noflag, and
    // "(layer)_lamp" turns into "L_lamp" and gives lamp.
    flags->m_flags = {"seen_door", "", "L_lamp"};
    ASSERT_TRUE(Push("L")->LoadXml("L", false, false, false));
    EXPECT_EQ((std::vector<std::string>{"t1", "f2", "f3", "noflag", "lamp"}), m_journal.names);

    // A flag raised in a profile that is not active does not count.
    m_journal = Journal();
    ASSERT_TRUE(Profile::CreateProfile(0, L"p"));
    // Switching the active slot changes which flags are consulted. The ones raised above belong to
    // the section that was active before.
    Profile::s_activeSlot = 0;
    ASSERT_TRUE(Push("L")->LoadXml("L", false, false, false));
    // An untaken branch is not entered at all: the inner `if` sat in the true branch, so neither
    // t2 nor f2 appears.
    EXPECT_EQ((std::vector<std::string>{"f1", "f3", "noflag", "no_lamp"}), m_journal.names);
    Profile::Shutdown();
}

TEST_F(LayerLoading, ActionListsAreStoredByNameWithStartAndEnd)
{
    // Without this the children of the lists would be unknown elements, which are left out of a
    // list.
    RegisterActionClasses();
    WriteXml("L", "L",
             "<screen>"
             "<action_list name=\"a\"><delay/><label name=\"x\"/><goto label=\"x\"/></action_list>"
             "<action_list><delay/></action_list>" // no name: the empty name
             "<action_list name=\"b\"><delay/></action_list>"
             "<action_list name=\"b\"><delay/><delay/><unknown/></action_list>" // replaces
             "</screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->LoadXml("L", false, false, false));
    SharedPtr<ActionList> const a = layer->GetActionList("a");
    ASSERT_TRUE(a);
    // A label is a position and not an action. The delay is action 0 and the goto action 1, so
    // `x`, standing between them, marks position 1.
    EXPECT_EQ(2u, a->GetNumActions());
    std::size_t position = 0;
    EXPECT_TRUE(a->FindLabel("x", position));
    EXPECT_EQ(1u, position);
    EXPECT_TRUE(a->FindLabel("end", position));
    // The built-in `end` label lies one past the last action, so its position equals the number of
    // actions.
    EXPECT_EQ(2u, position);
    ASSERT_TRUE(layer->GetActionList(""));
    EXPECT_EQ(1u, layer->GetActionList("")->GetNumActions());
    ASSERT_TRUE(layer->GetActionList("b"));
    // The two delays of the second list. Appending to the first would give 3, and keeping the
    // first would give 1.
    EXPECT_EQ(2u, layer->GetActionList("b")->GetNumActions());
    EXPECT_TRUE(m_journal.names.empty());
    EXPECT_TRUE(DocumentsBalanced());
}

// The name of the set's first entry, or "none".
std::string FirstEntry(Sprite const* sprite)
{
    // Tells three states apart: no set at all gives "none", a set without entries gives "empty",
    // and otherwise the first entry's name is returned.
    SharedPtr<ActionSet> const& set = sprite->GetActionSet();
    if (!set)
        return "none";
    return set->GetEntries().empty() ? "empty" : set->GetEntries()[0]->name;
}

TEST_F(LayerLoading, ActionSetsAreStoredByNameAndGivenToSprites)
{
    RegisterAll();
    // Pushed first, so it lies under L and its sets can be found from there.
    Layer* const below = Push("below");
    {
        XmlDocument set(test::ParseXml("<action_set><e name=\"from_below\"/></action_set>"));
        below->SetActionSet("below_set", ActionSet::Create(set.Get()));
    }
    WriteQrl("L", "<sprites><counting name=\"a\"/><counting name=\"b\"/>"
                  "<counting name=\"c\"/><counting name=\"d\"/><counting name=\"e\"/>"
                  "<counting name=\"f\"/></sprites>");
    WriteXml("L", "L",
             "<screen>"
             "<action_set name=\"shared\"><e name=\"first\"/></action_set>"
             "<action_set name=\"shared\"><e name=\"second\"/><e/></action_set>" // replaces
             "<action_set><e name=\"unnamed\"/></action_set>" // no name: the empty name
             "<sprite name=\"a\" action_set=\"shared\"><e name=\"unused\"/></sprite>"
             "<sprite name=\"b\" action_set=\"below_set\"/>" // a lower layer's
             "<sprite name=\"c\" action_set=\"nowhere\"><e name=\"own_c\"/></sprite>"
             "<sprite name=\"d\" action_set=\"later\"><e name=\"own_d\"/></sprite>"
             "<sprite name=\"e\"><e name=\"own_e\"/><e name=\"second_e\"/></sprite>"
             "<sprite name=\"f\"/>"                           // an empty set of its own
             "<sprite name=\"ghost\" action_set=\"shared\"/>" // no such sprite: skipped
             "<action_set name=\"later\"><e name=\"late\"/></action_set>"
             "</screen>");
    LoadingLayer* const layer = Push("L");
    // The sprites have to exist before the logic file is read, because a `sprite` element looks
    // its sprite up and is skipped when there is none, as `ghost` shows.
    ASSERT_TRUE(layer->LoadQrl(nullptr));
    ASSERT_TRUE(layer->LoadXml("L", false, false, false));

    SharedPtr<ActionSet> const shared = layer->GetActionSet("shared");
    ASSERT_TRUE(shared);
    // The second definition takes the place of the first. Merging the two would give 3 entries,
    // with "first" in front.
    EXPECT_EQ(2u, shared->GetEntries().size());
    EXPECT_EQ("second", shared->GetEntries()[0]->name);
    ASSERT_TRUE(layer->GetActionSet(""));
    EXPECT_EQ("unnamed", layer->GetActionSet("")->GetEntries()[0]->name);

    // A set found by name is shared, not copied.
    Sprite* const a = layer->GetSprite("a");
    // Compares addresses, not contents: a copy with equal entries would fail here.
    EXPECT_EQ(shared.operator->(), a->GetActionSet().operator->());
    Sprite* const b = layer->GetSprite("b");
    EXPECT_EQ(below->GetActionSet("below_set").operator->(), b->GetActionSet().operator->());
    // Otherwise the element's children are the entries; a set defined later is not found.
    EXPECT_EQ("own_c", FirstEntry(layer->GetSprite("c")));
    // The elements are handled from top to bottom, so `later` does not exist yet when sprite d
    // asks for it, and d falls back to its own child.
    EXPECT_EQ("own_d", FirstEntry(layer->GetSprite("d")));
    EXPECT_EQ("own_e", FirstEntry(layer->GetSprite("e")));
    EXPECT_EQ(2u, layer->GetSprite("e")->GetActionSet()->GetEntries().size());
    // With neither a known set nor children the sprite still gets a set, one without entries, and
    // not a null pointer.
    EXPECT_EQ("empty", FirstEntry(layer->GetSprite("f")));
    EXPECT_TRUE(m_journal.names.empty());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, ALaterSpriteElementReplacesTheSpritesSet)
{
    RegisterAll();
    WriteQrl("L", "<sprites><counting name=\"a\"/></sprites>");
    WriteXml("L", "L",
             "<screen>"
             "<sprite name=\"a\"><e name=\"earlier\"/></sprite>"
             "<sprite name=\"a\"><e name=\"later\"/></sprite>"
             "<sprite name=\"L:a\" action_set=\"\"><e name=\"by_layer\"/></sprite>"
             "</screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->LoadQrl(nullptr));
    ASSERT_TRUE(layer->LoadXml("L", false, false, false));
    // All three elements reach the same sprite, the last by its full name "L:a". Each replaces the
    // set given before, so the last one in the file wins.
    EXPECT_EQ("by_layer", FirstEntry(layer->GetSprite("a")));
}

TEST_F(LayerLoading, StreamsAndWavesBelongToTheLayer)
{
    WriteXml("L", "L",
             "<screen><stream name=\"music\" file=\"m.ogg\" loop=\"1\"/>"
             "<wave name=\"ding\" file=\"d.wav\" limit=\"2\"/></screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->LoadXml("L", false, false, false));
    // The loader registers sounds itself and does not pass them to ProcessNode.
    EXPECT_TRUE(m_journal.names.empty());
    ASSERT_NE(nullptr, Audio::FindStream("music"));
    EXPECT_EQ(layer, Audio::FindStream("music")->owner);
    ASSERT_NE(nullptr, Audio::FindWave("ding"));
    EXPECT_EQ(layer, Audio::FindWave("ding")->owner);
    EXPECT_EQ(2u, Audio::FindWave("ding")->limit);
    // Deleting the owner takes its sounds with it, so a pointer from FindStream or FindWave must
    // not be kept beyond the layer's life.
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, Audio::FindStream("music"));
    EXPECT_EQ(nullptr, Audio::FindWave("ding"));
}

// --- Open documents --------------------------------------------------------------------------

TEST_F(LayerLoading, StagedLoadKeepsTheDocumentStackBalanced)
{
    // With a 16 ms budget the calls take two, two and one of these five elements. Each of the
    // first two calls ends just after a `page`, which opened and closed its document on top of the
    // layer's.
    WriteXml("L", "L",
             "<screen><e cost=\"10\"/><page cost=\"10\"/><e cost=\"10\"/><page cost=\"10\"/>"
             "<e/></screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->StartLoadingXml("L", false, false, false));
    EXPECT_EQ(m_documents.OpenFiles() + 1, XmlNode::GetNumOpenFiles());
    int calls = 0;
    bool done = false;
    while (!done && calls < 10)
    {
        done = layer->ContinueLoadingXml(16);
        ++calls;
        // Between two steps other documents come and go (a cursor file, say).
        XmlDocument other(test::ParseXml("<cursor><image/></cursor>"));
        // The document is closed at the end of each round, before the next continue call, so the
        // layer's file is on top again when it is read.
        ASSERT_TRUE(other);
    }
    EXPECT_EQ(3, calls);
    EXPECT_EQ(5u, m_journal.names.size());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, ALayerDeletedBetweenStepsClosesItsFile)
{
    WriteXml("L", "L", "<screen>" + Repeat("<e cost=\"10\"/>", 6) + "</screen>");
    WriteQrl("Q", "<sprites>" + Repeat("<slow cost=\"10\"/>", 6) + "</sprites>");
    LoadingLayer* const logic = Push("L");
    ASSERT_TRUE(logic->StartLoadingXml("L", false, false, false));
    // False means that elements are left, so the file is still open when the layer is deleted on
    // the next line.
    EXPECT_FALSE(logic->ContinueLoadingXml(16));
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_TRUE(DocumentsBalanced());

    // The same again with a sprite file, whose load is cut off with sprites already made.
    Layer* const sprites = Push("Q");
    ASSERT_TRUE(sprites->StartLoadingQrl(nullptr));
    EXPECT_FALSE(sprites->ContinueLoadingQrl(16));
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, ALayerDeletedBelowANewerDocumentClosesItsFileWhenThatCloses)
{
    WriteXml("L", "L", "<screen>" + Repeat("<e cost=\"10\"/>", 6) + "</screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->StartLoadingXml("L", false, false, false));
    EXPECT_FALSE(layer->ContinueLoadingXml(16));
    // Held as a bare node and not in an XmlDocument, because the test has to choose the moment it
    // closes.
    XmlNode const* const newer = test::ParseXml("<page><frame/></page>");
    ASSERT_NE(nullptr, newer);
    // Documents are released from the top of their stack. The layer's file lies under the newer
    // one, so it cannot be released yet although its layer is gone.
    Layer::RemoveTopLayer(Layer::s_layers);
    // The layer's document waits below the newer one, which is still usable.
    EXPECT_EQ(m_documents.OpenFiles() + 2, XmlNode::GetNumOpenFiles());
    EXPECT_STREQ("frame", newer->begin()->GetName());
    // Closing the newer document uncovers the waiting one, and both are released in this one call.
    XmlNode::CloseFile(newer);
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, AnElementThatDeletesItsLayerEndsTheLoad)
{
    struct Case
    {
        char const* what;
        std::string body;
        std::vector<std::string> seen;
    };
    // In the second case the load has to stop at both depths: `b` inside the branch and `c` after
    // the `if` must stay unhandled. Going on at either depth would use the deleted layer.
    Case const cases[] = {
        {"top level", "<a/><remove/><b/><c/>", {"a", "remove"}},
        {"inside an if",
         "<if flag=\"x\"><false><a/><remove/><b/></false></if><c/>",
         {"a", "remove"}},
    };
    for (Case const& c : cases)
        for (unsigned budget : {0u, 16u})
        {
            m_journal = Journal();
            WriteXml("L", "L", "<screen>" + c.body + "</screen>");
            LoadingLayer* const layer = Push("L");
            // Watches the layer without keeping it alive and turns false once it is deleted. The
            // bare pointer cannot tell.
            LivePtr<Layer> const live(layer);
            ASSERT_TRUE(layer->StartLoadingXml("L", false, false, false));
            // The call that deletes the layer reports the load over.
            EXPECT_TRUE(layer->ContinueLoadingXml(budget)) << c.what;
            EXPECT_FALSE(live) << c.what;
            EXPECT_EQ(c.seen, m_journal.names) << c.what;
            EXPECT_TRUE(DocumentsBalanced()) << c.what;
        }

    // Loaded at once, the same.
    m_journal = Journal();
    WriteXml("L", "L", "<screen><a/><remove/><b/></screen>");
    LoadingLayer* const layer = Push("L");
    EXPECT_TRUE(layer->LoadXml("L", false, false, false));
    // The layer pointer is dangling by now, so the outcome is read from the stack and the journal
    // instead.
    EXPECT_TRUE(Layer::s_layers.empty());
    EXPECT_EQ((std::vector<std::string>{"a", "remove"}), m_journal.names);
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(LayerLoading, StartingAgainClosesTheOpenFile)
{
    WriteQrl("L", "<sprites><slow cost=\"10\"/><slow cost=\"10\"/><slow/></sprites>");
    WriteXml("L", "L", "<screen><e/></screen>");
    LoadingLayer* const layer = Push("L");
    ASSERT_TRUE(layer->StartLoadingQrl(nullptr));
    // With a budget of 1 ms the first sprite, at 10 ms, uses up the call. Two elements are left
    // and the sprite file stays open.
    EXPECT_FALSE(layer->ContinueLoadingQrl(1));
    ASSERT_TRUE(layer->StartLoadingXml("L", false, false, false));
    // One file more than the baseline, not two: the start call closed the half-read sprite file
    // before opening the logic file.
    EXPECT_EQ(m_documents.OpenFiles() + 1, XmlNode::GetNumOpenFiles());
    EXPECT_TRUE(layer->ContinueLoadingXml(0));
    // The sprite made before the restart stays with the layer, and the two unread elements are
    // never made.
    EXPECT_EQ(1u, layer->GetSprites().size());
    EXPECT_TRUE(DocumentsBalanced());
}
