// The cursor actions on the real cursor, real layers and lists parsed from text: the mode a
// visit names, the branch on the permanent mode, the glow, pickup cursors and the cursor-mode
// limit of a sprite's hit test.
#include "script/actions/CursorActions.h"

#include "core/Utilities.h"
#include "scene/Cursor.h"
#include "scene/CursorTestSupport.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionTestSupport.h"
#include "support/CallbackAction.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// Every test gets a layer "garden" holding one sprite "apple", and a cursor file for each name the
// tests give cursors. Run parses action text and executes it with the garden as acting layer.
// Effects are read back from the shared cursor, from the sprite, or through Ran, which reports the
// test_call elements that were visited.
class CursorActions : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        test::RegisterCallbackAction();
        // The lambda captures this fixture, so TearDown has to clear the callback before the
        // fixture is destroyed.
        test::FallbackCallback() = [this](std::string const& name, Layer*, Sprite*)
        { ran.push_back(name); };
        m_garden = new TestLayer("garden");
        m_garden->SetSize(100, 100);
        Layer::AddLayer(m_garden);
        m_apple = AddSprite("apple");
        m_apple->SetBounds(QuorlRect<int>(10, 20, 10, 20), 0);
        m_apple->SetClickMode(Sprite::kClickBounds);
        for (char const* name : {"pointer", "look", "grab", "apple", "hand"})
            test::WriteCursorFile(m_folders, name, "<cursor/>");
    }
    void TearDown() override
    {
        // The cursor is a single shared instance. Shutting it down here keeps the mode, glow and
        // pickup cursors of one test out of the next.
        Cursor::Shutdown();
        test::FallbackCallback() = nullptr;
        ActionTest::TearDown();
    }

    // The layer is handed a raw pointer and nothing here deletes it; the returned pointer is for
    // looking at the sprite while its layer lives.
    TestSprite* AddSprite(std::string const& name)
    {
        auto* const sprite = new TestSprite();
        sprite->SetName(name);
        m_garden->AddSprite(sprite);
        return sprite;
    }
    // The root element is added here, so a test can pass several actions in a row. A null sprite
    // means that the list has no acting sprite.
    void Run(std::string const& actions, Sprite* sprite = nullptr)
    {
        ActionList::Execute(ParseList("<l>" + actions + "</l>"), m_garden, sprite);
    }
    // Joins the names in the order they ran and empties the record, so each call covers just the
    // runs since the previous one. An empty result means that no test_call was visited.
    std::string Ran()
    {
        std::string text;
        for (std::string const& r : ran)
            text += (text.empty() ? "" : " ") + r;
        ran.clear();
        return text;
    }
    static Cursor& C() { return *Cursor::GetInstance(); }

    std::vector<std::string> ran;
    test::TempFolders m_folders;
    TestLayer* m_garden = nullptr;
    TestSprite* m_apple = nullptr;
};

// A set moves both the current and the permanent mode, a temporary one just the current mode.
// Without a mode, or with an empty one, the acting sprite's name is taken, and with no sprite
// either, nothing changes. The name "garden" works although no cursor file was written for it.
TEST_F(CursorActions, SetModeAndTempModeChooseTheirName)
{
    struct Case
    {
        char const* list;
        bool withSprite;
        char const* mode;      // the cursor's mode afterwards
        char const* permanent; // its permanent mode
    };
    Case const cases[] = {
        {R"(<set_cursor_mode mode="look"/>)", false, "look", "look"},
        {R"(<set_cursor_mode/>)", true, "apple", "apple"}, // the acting sprite's name
        {R"(<set_cursor_mode mode=""/>)", true, "apple", "apple"},
        {R"(<set_cursor_mode/>)", false, "pointer", "pointer"}, // no sprite: nothing
        {R"(<set_temp_cursor_mode mode="grab"/>)", false, "grab", "pointer"},
        {R"(<set_temp_cursor_mode/>)", true, "apple", "pointer"},
        {R"(<set_temp_cursor_mode/>)", false, "pointer", "pointer"},
        {R"~(<set_cursor_mode mode="(layer)"/>)~", false, "garden", "garden"},
        {R"(<set_temp_cursor_mode mode="grab"/><restore_cursor_mode/>)", false, "pointer",
         "pointer"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.list);
        // Each row starts from "pointer", so finding "pointer" afterwards shows that the action
        // left that mode alone.
        C().SetMode("pointer", nullptr, nullptr);
        Run(c.list, c.withSprite ? m_apple : nullptr);
        EXPECT_EQ(c.mode, C().GetMode().name);
        EXPECT_EQ(c.permanent, C().GetPermanentModeName());
        C().RestoreMode();
    }
}

TEST_F(CursorActions, ATokenInModeResolvesAtEachVisit)
{
    // The raw string needs its own delimiter because the text contains a closing bracket followed
    // by a quote. The list is parsed once and run twice: were the token resolved at parsing or
    // kept from the first visit, the second run could not give "hand".
    SharedPtr<ActionList> const list = ParseList(R"~(<l><set_cursor_mode mode="(sprite)"/></l>)~");
    TestSprite* const hand = AddSprite("hand");
    ActionList::Execute(list, m_garden, m_apple);
    EXPECT_EQ("apple", C().GetMode().name);
    ActionList::Execute(list, m_garden, hand);
    EXPECT_EQ("hand", C().GetMode().name);
}

TEST_F(CursorActions, IfCursorModeComparesThePermanentModeExactly)
{
    C().SetMode("pointer", nullptr, nullptr);
    std::string const branch =
        R"(<true><test_call name="yes"/></true><false><test_call name="no"/></false>)";
    Run(R"(<set_temp_cursor_mode mode="look"/><if_cursor_mode mode="look">)" + branch +
        "</if_cursor_mode>");
    EXPECT_EQ("no", Ran()); // the saved mode still counts
    Run(R"(<if_cursor_mode mode="pointer">)" + branch + "</if_cursor_mode>");
    EXPECT_EQ("yes", Ran());
    Run(R"(<if_cursor_mode mode="Pointer">)" + branch + "</if_cursor_mode>");
    EXPECT_EQ("no", Ran());
    // Children without a true or false element are the true branch. The token gives "garden" while
    // the permanent mode is still "pointer", so nothing runs until the mode is set to "garden"
    // below.
    Run(R"~(<if_cursor_mode mode="(layer)"><test_call name="implicit"/></if_cursor_mode>)~");
    EXPECT_EQ("", Ran());
    C().SetMode("garden", nullptr, nullptr);
    Run(R"~(<if_cursor_mode mode="(layer)"><test_call name="implicit"/></if_cursor_mode>)~");
    EXPECT_EQ("implicit", Ran());
}

TEST_F(CursorActions, SetCursorGlowReadsItsColourWhenTheListIsParsed)
{
    // A start value other than 0 makes it visible that an element without colour attributes writes
    // 0.
    C().SetGlow(0x12345678);
    Run("<set_cursor_glow/>");
    EXPECT_EQ(0u, C().GetGlow());

    Utilities::SetColorLookup(
        [](std::string const& name, unsigned& color)
        {
            if (name != "moon")
                return false;
            color = 0xFFCCDDEE;
            return true;
        });
    SharedPtr<ActionList> const list = ParseList(R"(<l><set_cursor_glow color="moon"/></l>)");
    Utilities::SetColorLookup(nullptr); // read already
    ActionList::Execute(list, m_garden, nullptr);
    EXPECT_EQ(0xFFCCDDEEu, C().GetGlow());
    // Alpha is the top byte and red the next: 128 is 0x80 and 255 is 0xFF, and the channels left
    // out are 0, which gives 0x80FF0000.
    Run(R"(<set_cursor_glow red="255" alpha="128"/>)");
    EXPECT_EQ(0x80FF0000u, C().GetGlow());
}

TEST_F(CursorActions, SetPickupCursorGivesAndTakesAway)
{
    Run(R"(<set_pickup_cursor cursor=""/>)", m_apple); // none to take: nothing
    EXPECT_EQ(nullptr, C().GetPickupCursor(m_apple));
    // The second cursor replaces the first in the same record, so the sprite has one attached
    // object and not two.
    Run(R"(<set_pickup_cursor cursor="hand"/><set_pickup_cursor cursor="grab"/>)", m_apple);
    ASSERT_NE(nullptr, C().GetPickupCursor(m_apple));
    EXPECT_EQ("grab", C().GetPickupCursor(m_apple)->name);
    EXPECT_EQ(1u, m_apple->GetAttachedObjects().size()) << "one record on the sprite";
    Run(R"(<set_pickup_cursor sprite="garden:apple" cursor=""/>)");
    EXPECT_EQ(nullptr, C().GetPickupCursor(m_apple));
    // A token in the name is resolved; one resolving to nothing still is not "written empty".
    Run(R"~(<set_pickup_cursor sprite="apple" cursor="(sprite)"/>)~", m_apple);
    ASSERT_NE(nullptr, C().GetPickupCursor(m_apple));
    EXPECT_EQ("apple", C().GetPickupCursor(m_apple)->name);
    // A target that does not resolve: nothing.
    Run(R"(<set_pickup_cursor sprite="pear" cursor=""/>)");
    Run(R"(<set_pickup_cursor cursor=""/>)"); // no acting sprite
    // The sprite still has the cursor "apple" from the step above, so neither of the two calls
    // fell back on it.
    EXPECT_NE(nullptr, C().GetPickupCursor(m_apple));
}

// With the filter "look" the sprite is hit in that mode and missed in "pointer", at the same
// point. Leaving out cursor_mode clears the filter, after which every mode tried hits again.
TEST_F(CursorActions, LimitToCursorModeLimitsTheHitTestAndEmptyLiftsIt)
{
    C().SetMode("pointer", nullptr, nullptr);
    QuorlPoint<int> const inside(15, 15);
    Run(R"(<limit_to_cursor_mode cursor_mode="look"/>)", m_apple);
    EXPECT_EQ("look", m_apple->GetCursorModeFilter());
    EXPECT_FALSE(m_apple->HitTest(inside));
    C().SetMode("look", nullptr, nullptr);
    EXPECT_TRUE(m_apple->HitTest(inside));
    C().SetMode("pointer", nullptr, nullptr);
    Run(R"(<limit_to_cursor_mode sprite="apple"/>)");
    EXPECT_EQ("", m_apple->GetCursorModeFilter());
    for (char const* mode : {"pointer", "look", "grab"})
    {
        C().SetMode(mode, nullptr, nullptr);
        EXPECT_TRUE(m_apple->HitTest(inside)) << mode;
    }
    Run(R"(<limit_to_cursor_mode sprite="pear" cursor_mode="look"/>)");
    Run(R"(<limit_to_cursor_mode cursor_mode="look"/>)"); // no acting sprite
    // The filter was lifted before these two runs, so "look" here would mean that one of them had
    // reached the apple without being given it.
    EXPECT_EQ("", m_apple->GetCursorModeFilter());
}

} // namespace
