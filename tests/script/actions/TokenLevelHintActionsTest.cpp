// The token, level and hint actions on real profiles in a temporary user folder: token
// arithmetic at its bounds, the level start and completion against a loaded level table and
// the game clock, the hint counter actions, and the table entries of the tags.
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "game/Profile.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/String.h"
#include "script/Action.h"
#include "script/ActionTestSupport.h"
#include "script/actions/HintActions.h"
#include "script/actions/LevelActions.h"
#include "script/actions/TokenActions.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::profileSections::Hints;
using quorl::profileSections::Levels;
using quorl::profileSections::Tokens;
using quorl::test::ParseList;
using quorl::test::Probes;

namespace
{

// Runs XML action lists against the process-wide state that the actions share: the active
// profile's sections, the level table, the game clock and the system time. Because that state
// outlives a test, TearDown puts it back and SetUp clears the level table once more before the
// profiles start.
class RuleActions : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        Levels::ClearLevelData();
        Profile::Init();
    }
    void TearDown() override
    {
        ActionTest::TearDown();
        Profile::Shutdown();
        Levels::ClearLevelData();
        // A test that needs a clock allocates it and leaves it here to be freed; for the others
        // the pointer is null and delete does nothing. Resetting it to null matters beyond the
        // leak, since the fail test expects a time of 0 from having no clock.
        delete Quorl::s_gameClock;
        Quorl::s_gameClock = nullptr;
        Quorl::s_systemTime = 0;
    }

    static void Run(std::string const& xml, Layer* layer = nullptr, Sprite* sprite = nullptr)
    {
        ActionList::Execute(ParseList(xml), layer, sprite);
    }
    // Returns a reference into the active section, so the tests both set and read the count
    // through it. It dereferences GetActive at once and therefore needs running profiles.
    static unsigned& Amount() { return Tokens::GetActive()->m_amount; }
    static void LoadLevels(std::string const& xml)
    {
        XmlDocument const document(test::ParseXml(xml));
        // A fatal assertion returns from this helper only; the calling test goes on, then with no
        // levels loaded.
        ASSERT_TRUE(document);
        // The parsed document ends with this function, while the lists of the levels run later in
        // the tests, so the table must not depend on it.
        Levels::LoadLevelData(document.Get());
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the temporary
    // folder is there for both Profile::Init and Profile::Shutdown.
    test::TempFolders m_folders;
};

TEST_F(RuleActions, TokenArithmeticAtItsBounds)
{
    struct Row
    {
        unsigned before;
        char const* list;
        unsigned after;
    };
    // An amount of -1 acts as the largest unsigned value, 4294967295. Added to 3 it would wrap to
    // 2, and 4294967290 + 6 would wrap to 0; both must stop at 4294967295. In the same way 5 - 9
    // and 5 less the largest value stop at 0. Without an amount the count stays as it is.
    Row const rows[] = {
        {0, "<l><add_tokens amount=\"5\"/></l>", 5},
        {7, "<l><add_tokens/></l>", 7},
        {3, "<l><add_tokens amount=\"-1\"/></l>", 4294967295u},
        {4294967290u, "<l><add_tokens amount=\"6\"/></l>", 4294967295u},
        {5, "<l><remove_tokens amount=\"2\"/></l>", 3},
        {5, "<l><remove_tokens amount=\"9\"/></l>", 0},
        {5, "<l><remove_tokens amount=\"-1\"/></l>", 0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.list);
        // Each row sets its own start, so the rows do not depend on their order.
        Amount() = row.before;
        Run(row.list);
        EXPECT_EQ(row.after, Amount());
    }
}

TEST_F(RuleActions, IfHasTokensTestsAtLeast)
{
    // Holding exactly 3 makes amount 3 the edge case: equal passes, 4 fails. The third action has
    // neither an amount nor a true element; it passes, and its direct child is taken as the true
    // branch. An x in the trace would mean that a wrong branch ran.
    Amount() = 3;
    Run("<l><if_has_tokens amount=\"3\"><true><t_log id=\"a\"/></true>"
        "<false><t_log id=\"x\"/></false></if_has_tokens>"
        "<if_has_tokens amount=\"4\"><true><t_log id=\"x\"/></true>"
        "<false><t_log id=\"b\"/></false></if_has_tokens>"
        "<if_has_tokens><t_log id=\"c\"/></if_has_tokens></l>");
    EXPECT_EQ("0:a/nolayer 0:b/nolayer 0:c/nolayer", Probes::Trace());
}

TEST_F(RuleActions, WithoutProfilesTheTokenActionsDoNothing)
{
    // TearDown calls Shutdown again after this, so a second call has to be harmless.
    Profile::Shutdown();
    Run("<l><add_tokens amount=\"2\"/><remove_tokens amount=\"1\"/>"
        "<if_has_tokens><false><t_log id=\"f\"/></false></if_has_tokens>"
        "<start_level/><complete_level passed=\"1\"/></l>");
    // Only the false branch leaves a mark: without a profile even a test with no amount fails,
    // although it passes for a profile that holds 3 tokens.
    EXPECT_EQ("0:f/nolayer", Probes::Trace());
}

// The limits are in seconds, while the clock reports milliseconds. Level one, index 0, has a wait
// in its pass list so that a test can see whether the caller is held up. Level two, index 1, has a
// reward of -1, which acts as the largest unsigned value. Index 2 is the first one past the table.
char const* const kLevels =
    "<level_data>"
    "<level name=\"one\" time_limit=\"60\" fast_time=\"20\" reward=\"10\" fast_reward=\"4\">"
    "<pass_actions><t_log id=\"pass\"/><t_wait id=\"w\" n=\"1\"/><t_log id=\"after\"/>"
    "</pass_actions><fail_actions><t_log id=\"fail\"/></fail_actions></level>"
    "<level name=\"two\" reward=\"-1\"><pass_actions><t_log id=\"pass2\"/></pass_actions></level>"
    "</level_data>";

TEST_F(RuleActions, StartLevelStartsTheClockAndNotesTheTokens)
{
    LoadLevels(kLevels);
    // A start other than 0 tells elapsed time from absolute time: at 1700 the clock must show 1700
    // - 500 = 1200.
    Quorl::s_systemTime = 500;
    Quorl::s_gameClock = new GameClock();
    Amount() = 6;
    Run("<l><start_level/></l>");
    EXPECT_EQ(60000u, Quorl::s_gameClock->GetTotalTime());
    EXPECT_EQ(20000u, Quorl::s_gameClock->GetFastTime());
    // The noted count is what set_number_tokens later subtracts when it is given no total.
    EXPECT_EQ(6u, Tokens::GetActive()->m_amountAtLevelStart);
    Quorl::s_systemTime = 1700;
    Quorl::s_gameClock->Tick();
    EXPECT_EQ(1200u, Quorl::s_gameClock->GetTime());
}

TEST_F(RuleActions, APassAddsTheRewardStoresTheTimeAndRunsThePassListDetached)
{
    LoadLevels(kLevels);
    Quorl::s_systemTime = 1000;
    Quorl::s_gameClock = new GameClock();
    Run("<l><start_level/></l>");
    // The level then took 5321 - 1000 = 4321 ms, far below the fast time of 20000. A fast reward
    // would thus show up in the count as 1 + 10 + 4 = 15 instead of 11.
    Quorl::s_systemTime = 5321;
    Quorl::s_gameClock->Tick();
    Amount() = 1;
    test::TestLayer layer("L");
    Run("<l><complete_level passed=\"1\"/><t_log id=\"next\"/></l>", &layer);
    EXPECT_EQ(11u, Amount()); // the reward, not the fast reward
    Levels::LevelScore const* const score = Levels::GetActive()->GetScore(0);
    ASSERT_NE(nullptr, score);
    EXPECT_TRUE(score->passed);
    EXPECT_EQ(4321u, score->time);
    // This holds a level index, so 0 means that the first level was passed.
    EXPECT_EQ(0, Levels::GetActive()->m_highestPassed);
    // The pass list waits on its own; the action went on at once.
    EXPECT_EQ("0:pass 0:next", Probes::Trace());
    // One pass uses up the wait of n="1", and the rest of the pass list follows in the same pass.
    // The entries carry no /nolayer mark, as the pass list was given the layer of the action.
    Pass();
    EXPECT_EQ("0:pass 0:next 0:w. 0:after", Probes::Trace());
}

// Leaving out the passed attribute counts as a fail. A score is still stored for the level, but it
// is not marked as passed.
TEST_F(RuleActions, AFailRunsTheFailListAndAddsNothing)
{
    LoadLevels(kLevels);
    Amount() = 1;
    Run("<l><complete_level/></l>");
    EXPECT_EQ(1u, Amount());
    EXPECT_EQ("0:fail/nolayer", Probes::Trace());
    ASSERT_NE(nullptr, Levels::GetActive()->GetScore(0));
    EXPECT_FALSE(Levels::GetActive()->HasPassed(0));
    EXPECT_EQ(0u, Levels::GetActive()->GetScore(0)->time); // no game clock
}

TEST_F(RuleActions, ARewardSaturatesTheTokens)
{
    LoadLevels(kLevels);
    // Selects level two by its zero-based index. Its reward of -1 added to 2 would wrap to 1, so
    // the count must stop at 4294967295 instead.
    Levels::GetActive()->m_currentLevel = 1;
    Amount() = 2;
    Run("<l><complete_level passed=\"1\"/></l>");
    EXPECT_EQ(4294967295u, Amount());
    EXPECT_EQ("0:pass2/nolayer", Probes::Trace());
}

// Checks both ways of being past the table: index 0 while no levels are loaded, and index 2 with
// two levels loaded.
TEST_F(RuleActions, LevelActionsPastTheTableDoNothing)
{
    Quorl::s_gameClock = new GameClock();
    // With a count other than 0, a start amount that was noted by mistake would differ from the 0
    // expected below.
    Amount() = 4;
    Run("<l><start_level/><complete_level passed=\"1\"/></l>");
    EXPECT_EQ(0u, Tokens::GetActive()->m_amountAtLevelStart);
    EXPECT_EQ(0u, Quorl::s_gameClock->GetTotalTime());
    EXPECT_TRUE(Levels::GetActive()->m_scores.empty());
    LoadLevels(kLevels);
    Levels::GetActive()->m_currentLevel = 2;
    Run("<l><start_level/><complete_level passed=\"1\"/></l>");
    EXPECT_EQ(4u, Amount());
    EXPECT_TRUE(Levels::GetActive()->m_scores.empty());
}

TEST_F(RuleActions, HintCounterActions)
{
    Hints* const hints = Hints::GetActive();
    Run("<l><set_hints number=\"1\" max=\"2\"/></l>");
    EXPECT_EQ(1u, hints->GetNumber());
    EXPECT_EQ(2u, hints->GetMax());
    // Starting from 1 of 2, the first add_hint reaches 2 and takes its true branch; the second
    // finds the counter full, takes the false branch and leaves the number at 2.
    Run("<l><add_hint><true><t_log id=\"added\"/></true><false><t_log id=\"full\"/></false>"
        "</add_hint><add_hint><true><t_log id=\"added\"/></true>"
        "<false><t_log id=\"full\"/></false></add_hint></l>");
    EXPECT_EQ("0:added/nolayer 0:full/nolayer", Probes::Trace());
    EXPECT_EQ(2u, hints->GetNumber());
}

TEST_F(RuleActions, UpdateHintListsAreStoredPerCountAndRunForTheCurrentOne)
{
    auto* const layer = new test::TestLayer("L");
    Layer::AddLayer(layer); // the stack owns it
    // The setters look the lists up by name, so the lists must be on the layer that is passed to
    // Run.
    layer->SetActionList("show1", ParseList("<l><t_log id=\"one\"/></l>"));
    layer->SetActionList("show2", ParseList("<l><t_log id=\"two\"/></l>"));
    Run("<l><set_hints number=\"1\" max=\"5\" update_display=\"0\"/>"
        "<set_update_hint_actions action_list=\"show2\" number=\"2\"/>"
        "<set_update_hint_actions action_list=\"show1\" number=\"1\"/></l>",
        layer);
    // The list for 2 is stored first and stays silent, because the count is 1. The /nolayer mark
    // shows that a stored list runs without a layer, even though the action had one.
    EXPECT_EQ("0:one/nolayer", Probes::Trace()); // the current count's list ran at once
    Probes::trace.clear();
    // The first action repeats the list for 1; add_hint then moves the count to 2 and runs the
    // list for that.
    Run("<l><update_hint_display/><add_hint/></l>", layer);
    EXPECT_EQ("0:one/nolayer 0:two/nolayer", Probes::Trace());
    Probes::trace.clear();
    // An empty name and an unresolved one both remove the count's list.
    Run("<l><set_update_hint_actions number=\"2\"/>"
        "<set_update_hint_actions action_list=\"nowhere\" number=\"1\"/>"
        "<update_hint_display/><set_hints number=\"1\" max=\"5\"/></l>",
        layer);
    // The count is 2 at update_hint_display and 1 after set_hints, so both numbers come up and
    // neither list is left to run.
    EXPECT_EQ("", Probes::Trace());
}

// Adds a String sprite named n to a layer called room, so that set_number_tokens has a target and
// its result can be read back from the suffix.
class NumberTokens : public RuleActions
{
protected:
    void SetUp() override
    {
        RuleActions::SetUp();
        RegisterSpriteClasses();
        room = new test::TestLayer("room");
        Layer::AddLayer(room);
        XmlDocument document(test::ParseXml("<string key=\"k\"/>"));
        Sprite* const sprite = Sprite::CreateSprite(room, "room", document.Get(), "n", nullptr);
        // Must come before the static_cast below, which does no check of its own and relies on the
        // string element creating a sprites::String.
        ASSERT_TRUE(sprite);
        room->AddSprite(sprite);
        string = static_cast<sprites::String*>(sprite);
    }
    // The suffix after the list ran on the room.
    std::string Shown(std::string const& actions)
    {
        Run("<l>" + actions + "</l>", room);
        std::wstring const& suffix = string->GetLiteralSuffix();
        // Narrows character by character, which is enough for the digits expected here. The suffix
        // stays on the sprite between calls, so an action that changes nothing returns the earlier
        // text.
        return std::string(suffix.begin(), suffix.end());
    }

    test::TestLayer* room = nullptr;
    sprites::String* string = nullptr;
};

// No slot has been created, so the 4 tokens belong to the global profile and give no number. The
// two calls differ in append alone: with it the String keeps showing its text, without it the text
// is switched off.
TEST_F(NumberTokens, OnlyTheGlobalProfileShowsNoNumber)
{
    Amount() = 4;
    EXPECT_EQ("", Shown("<set_number_tokens string=\"n\" total=\"1\" append=\"1\"/>"));
    EXPECT_TRUE(string->GetShowText());
    EXPECT_EQ("", Shown("<set_number_tokens string=\"n\" total=\"1\"/>"));
    EXPECT_FALSE(string->GetShowText());
}

TEST_F(NumberTokens, SlotsAndTheAmountSinceLevelStart)
{
    ASSERT_TRUE(Profile::CreateProfile(0, L"a"));
    ASSERT_TRUE(Profile::CreateProfile(1, L"b"));
    Profile::s_activeSlot = 0;
    // Slots count from 0 in the code but from 1 in the slot attribute, so slot="2" reads the 8
    // stored here for index 1. Without the attribute the active slot counts, and a slot with no
    // profile gives an empty suffix.
    Tokens::GetSection(0)->m_amount = 3;
    Tokens::GetSection(1)->m_amount = 8;
    EXPECT_EQ("3", Shown("<set_number_tokens string=\"n\" total=\"1\"/>"));
    EXPECT_EQ("8", Shown("<set_number_tokens string=\"n\" slot=\"2\" total=\"1\"/>"));
    EXPECT_EQ("3", Shown("<set_number_tokens string=\"n\" slot=\"1\" total=\"1\"/>"));
    EXPECT_EQ("", Shown("<set_number_tokens string=\"n\" slot=\"7\" total=\"1\"/>"));
    LoadLevels(kLevels);
    // start_level notes the current 3, so the difference is 0. Adding 5 makes 8 and shows 8 - 3 =
    // 5; removing 7 leaves 1, which is below the noted 3 and shows 0 rather than a wrapped number.
    EXPECT_EQ("0", Shown("<start_level/><set_number_tokens string=\"n\"/>"));
    EXPECT_EQ("5", Shown("<add_tokens amount=\"5\"/><set_number_tokens string=\"n\"/>"));
    EXPECT_EQ("0", Shown("<remove_tokens amount=\"7\"/><set_number_tokens string=\"n\"/>"));
    // An unresolved String changes nothing.
    EXPECT_EQ("0", Shown("<set_number_tokens string=\"nowhere\" total=\"1\"/>"));
}

TEST(RuleActionTags, TheTagsHoldTheirFactoriesAtTheirIds)
{
    // Must run before the loop, which reads the class ids through the pointers and creates actions
    // by tag.
    quorl::RegisterAll();
    struct Row
    {
        char const* tag;
        unsigned id;
        unsigned* classId;
    };
    Row const rows[] = {
        {"add_hint", 104, &actions::AddHint::s_classID},
        {"add_tokens", 108, &actions::AddTokens::s_classID},
        {"complete_level", 118, &actions::CompleteLevel::s_classID},
        {"hint_item", 137, &actions::HintItem::s_classID},
        {"if_has_tokens", 148, &actions::IfHasTokens::s_classID},
        {"remove_tokens", 175, &actions::RemoveTokens::s_classID},
        {"select_level", 185, &actions::SelectLevel::s_classID},
        {"set_hints", 206, &actions::SetHints::s_classID},
        {"set_number_tokens", 217, &actions::SetNumberTokens::s_classID},
        {"set_update_hint_actions", 230, &actions::SetUpdateHintActions::s_classID},
        {"start_level", 246, &actions::StartLevel::s_classID},
        {"update_hint_display", 252, &actions::UpdateHintDisplay::s_classID},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(row.id, *row.classId);
        XmlDocument const document(test::ParseXml(std::string("<") + row.tag + "/>"));
        // The element has no attributes or children, so each factory must return an action from a
        // bare tag. The caller owns the result and deletes it.
        Action* const action = Action::CreateAction(document.Get());
        ASSERT_NE(nullptr, action);
        delete action;
    }
}

} // namespace
