// The level tables read from `level_data` (kinds, attributes, lists, inheritance, bad input),
// the requirement rules against the active profile, and the score rules.
#include "game/InventoryDisplay.h"
#include "game/ProfileTestSupport.h"
#include "game/Registration.h"
#include "game/ResourceLayer.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Inventory.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::profileSections;
using quorl::test::ParseXml;
using quorl::test::ProfileTest;
using Level = Levels::LevelData;
using Requirement = Levels::RequirementData;

namespace
{

// The level tables are static and loading only appends to them, so both ends of a test clear them.
// An entry left by an earlier test would shift the indexes and sizes checked here.
class LevelData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quorl::RegisterAll();
        Levels::ClearLevelData();
    }
    void TearDown() override { Levels::ClearLevelData(); }
    static void Load(std::string const& xml)
    {
        // The document is local, so it is gone when this helper returns, and the level data
        // checked afterwards must not depend on its nodes.
        XmlDocument const document(ParseXml(xml));
        // A fatal assertion in a helper returns only from the helper and the calling test runs on.
        // The tests therefore assert the table sizes themselves before they index into them.
        ASSERT_NE(nullptr, document.Get());
        Levels::LoadLevelData(document.Get());
    }
};

// "type:name:amount" for each requirement, inherited first.
std::vector<std::string> Requirements(Level const& level)
{
    std::vector<std::string> out;
    Levels::ForEachRequirement(level, [&](Requirement const& r) {
        out.push_back(std::to_string(r.type) + ":" + r.name + ":" + std::to_string(r.amount));
        // Returning true lets the walk go on to the next requirement.
        return true;
    });
    return out;
}

TEST_F(LevelData, KindsAndAttributes)
{
    // Times are given in seconds and kept in milliseconds: 60 becomes 60000 and 20.5 becomes
    // 20500. Bad values do not reject the level: a negative time limit gives 0, the reward -1
    // wraps to 4294967295, a word gives 0, and 1e10 seconds, too large once in milliseconds, stops
    // at 4294967295.
    Load("<level_data>"
         "<level name=\"a\" display=\"l:pic\" description=\"d\" replayable=\"1\" time_limit=\"60\""
         " reward=\"3\" fast_time=\"20.5\" fast_reward=\"1\"/>"
         "<soon name=\"p\"/>"
         "<level/>"
         "<level name=\"bad\" time_limit=\"-3\" reward=\"-1\" fast_reward=\"many\" fast_time=\"1e10\"/>"
         "</level_data>");
    ASSERT_EQ(3u, Levels::s_levels.size());
    ASSERT_EQ(1u, Levels::s_placeholders.size());
    Level const& a = Levels::s_levels[0];
    EXPECT_EQ("a", a.name);
    EXPECT_EQ("l:pic", a.display);
    EXPECT_EQ("d", a.description);
    EXPECT_TRUE(a.replayable);
    EXPECT_EQ(60000u, a.timeLimit);
    EXPECT_EQ(3u, a.reward);
    EXPECT_EQ(20500u, a.fastTime);
    EXPECT_EQ(1u, a.fastReward);
    EXPECT_EQ("p", Levels::s_placeholders[0].name);
    // An element without a name still makes a level and takes an index. The placeholder before it
    // goes into its own table, so this level has index 1 and not 2.
    EXPECT_EQ("", Levels::s_levels[1].name);
    Level const& bad = Levels::s_levels[2];
    EXPECT_EQ(0u, bad.timeLimit);
    EXPECT_EQ(4294967295u, bad.reward);
    EXPECT_EQ(0u, bad.fastReward);
    EXPECT_EQ(4294967295u, bad.fastTime);
    EXPECT_EQ(1, Levels::GetLevelIndex(""));
    EXPECT_EQ(-1, Levels::GetLevelIndex("p")); // placeholders have no index
    EXPECT_EQ(-1, Levels::GetLevelIndex("none"));
}

TEST_F(LevelData, DuplicatesAndRepeatedLoadsAppend)
{
    std::string const xml = "<level_data><level name=\"x\"/><level name=\"x\"/></level_data>";
    Load(xml);
    Load(xml);
    // Two loads of two levels give four entries, as neither a repeated name nor a second load
    // replaces anything. The lookup by name then returns the first match, index 0.
    EXPECT_EQ(4u, Levels::s_levels.size());
    EXPECT_EQ(0, Levels::GetLevelIndex("x"));
}

TEST_F(LevelData, ListsComeFromTheFirstNamedChildOrTheElementItself)
{
    // In "lists" the second select_actions and the unknown element add nothing. "self" has no list
    // element, so its own three children become the select actions. In "req" the requirements
    // child is enough to stop that, and the set_flag beside it is not counted.
    Load("<level_data>"
         "<level name=\"lists\"><select_actions><set_flag/><set_flag/></select_actions>"
         "<select_actions><set_flag/></select_actions><pass_actions><set_flag/></pass_actions>"
         "<other><set_flag/></other></level>"
         "<level name=\"self\"><set_flag/><set_flag/><set_flag/></level>"
         "<level name=\"req\"><requirements/><set_flag/></level>"
         "<level name=\"none\"/>"
         "</level_data>");
    ASSERT_EQ(4u, Levels::s_levels.size());
    struct Case
    {
        std::size_t select, pass, fail;
    };
    Case const cases[] = {{2, 1, 0}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        Level const& level = Levels::s_levels[i];
        SCOPED_TRACE(level.name);
        // Even a level without children has all three list objects, only empty ones, so a missing
        // list shows as a count of 0 and not as a null pointer.
        ASSERT_TRUE(level.selectActions && level.passActions && level.failActions);
        EXPECT_EQ(cases[i].select, level.selectActions->GetNumActions());
        EXPECT_EQ(cases[i].pass, level.passActions->GetNumActions());
        EXPECT_EQ(cases[i].fail, level.failActions->GetNumActions());
    }
}

TEST_F(LevelData, RequirementsAreInheritedUnlessForThisLevelOnly)
{
    // Requirements pass down in document order, from placeholders too: "key" is declared in the
    // soon element and reaches "two" and "three". Entries without a usable name and the unnamed
    // level element are dropped, while tokens without an amount stay, with the amount 0.
    Load("<level_data>"
         "<level name=\"one\"><requirements><flag_set flag=\"A\"/></requirements></level>"
         "<soon><requirements><tokens amount=\"4\" this_level_only=\"1\"/>"
         "<inventory_item item=\"key\"/></requirements></soon>"
         "<level name=\"two\"><requirements>"
         "<flag_cleared flag=\"B\" this_level_only=\"1\"/><inventory_group group=\"g\"/>"
         "<passed name=\"one\"/><tokens/>"
         "<flag_set/><flag_set flag=\"\"/><inventory_item/><inventory_group/><level/>"
         "</requirements></level>"
         "<level name=\"three\"/>"
         "</level_data>");
    ASSERT_EQ(3u, Levels::s_levels.size());
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"2:A:0"}), Requirements(Levels::s_levels[0]));
    // The token entry applies here alone and is missing from the next level's list, although it
    // stands before the inherited key.
    EXPECT_EQ((V{"2:A:0", "4::4", "0:key:0"}), Requirements(Levels::s_placeholders[0]));
    EXPECT_EQ((V{"2:A:0", "0:key:0", "3:B:0", "1:g:0", "5:one:0", "4::0"}),
              Requirements(Levels::s_levels[1]));
    EXPECT_EQ((V{"2:A:0", "0:key:0", "1:g:0", "5:one:0", "4::0"}),
              Requirements(Levels::s_levels[2]));
    // Inheritance is stored once, not copied per level.
    EXPECT_EQ(5u, Levels::s_requirements.size());
    EXPECT_EQ(0u, Levels::s_levels[2].requirements.size());
}

TEST_F(LevelData, TheResourceVocabularyReadsLevelData)
{
    quorl::RegisterAll();
    EXPECT_TRUE(ResourceLayer::GetVocabulary().Contains("level_data"));
}

class LevelRules : public ProfileTest
{
protected:
    // The base fixture has to be set up first, and the tables are emptied before Profile::Init.
    void SetUp() override
    {
        ProfileTest::SetUp();
        Levels::ClearLevelData();
        // The test below creates no profile of its own, so it relies on the sections being active
        // after this call.
        Profile::Init();
    }
    // Level tables and display records are static, so they are released here, before the base
    // fixture tears down.
    void TearDown() override
    {
        Levels::ClearLevelData();
        InventoryDisplay::Shutdown();
        ProfileTest::TearDown();
    }
};

TEST_F(LevelRules, RequirementsAgainstTheActiveProfile)
{
    XmlDocument const document(
        ParseXml("<level_data><level name=\"one\"/><level name=\"two\"/></level_data>"));
    Levels::LoadLevelData(document.Get());
    ASSERT_EQ(2u, Levels::s_levels.size());
    // Display records: the key lies in the group "garden", the shell in "pond"; the coin
    // has a record with no group, the lily none at all.
    XmlDocument const records(ParseXml("<r><inventory_item name=\"key\" group=\"garden\"/>"
                                       "<inventory_item name=\"shell\" group=\"pond\"/>"
                                       "<inventory_item name=\"coin\"/></r>"));
    for (XmlNode const* child = records.Get()->begin(); child;
         child = child->GetNextSibling())
        InventoryDisplay::AddDisplayData(nullptr, child);
    ASSERT_TRUE(Flags::GetActive() && Inventory::GetActive() && Tokens::GetActive() &&
                Levels::GetActive());
    Flags::GetActive()->m_flags.insert("up");
    // The lily comes first on purpose: a group check must pass over held items that have no record
    // to reach the key. Stopping at the first held item would make "garden" fail.
    Inventory::GetActive()->AddItem("lily");
    Inventory::GetActive()->AddItem("key");
    Inventory::GetActive()->AddItem("coin");
    Inventory::GetActive()->AddItem("jar");
    Inventory::GetActive()->RemoveItem("jar", false); // held with the count 0
    Tokens::GetActive()->m_amount = 3;
    // Fields are level index, passed, time and score. Index 1 is "two", which is passed, and index
    // 0 is "one", which has a failed attempt only.
    Levels::GetActive()->UpdateScore({1, true, 100, 0});
    Levels::GetActive()->UpdateScore({0, false, 100, 0});
    struct Case
    {
        int type;
        char const* name;
        unsigned amount;
        bool met;
    };
    // The token amount is a minimum: with 3 held, 3 is met and 4 is not. A level requirement names
    // a level while scores are kept by index, so an unknown name must count as not passed.
    Case const cases[] = {
        {Requirement::kInventoryItem, "key", 0, true},
        {Requirement::kInventoryItem, "shell", 0, false},
        {Requirement::kInventoryItem, "jar", 0, true},
        {Requirement::kInventoryGroup, "garden", 0, true}, // through the key, not the first
        {Requirement::kInventoryGroup, "pond", 0, false},  // a record, but the shell not held
        {Requirement::kInventoryGroup, "nowhere", 0, false},
        {Requirement::kFlagSet, "up", 0, true},
        {Requirement::kFlagSet, "down", 0, false},
        {Requirement::kFlagCleared, "up", 0, false},
        {Requirement::kFlagCleared, "down", 0, true},
        {Requirement::kTokens, "", 3, true},
        {Requirement::kTokens, "", 4, false},
        {Requirement::kLevelPassed, "two", 0, true},
        {Requirement::kLevelPassed, "one", 0, false}, // failed only
        {Requirement::kLevelPassed, "nowhere", 0, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + c.name + std::to_string(c.amount));
        Requirement r;
        r.type = c.type;
        r.name = c.name;
        r.amount = c.amount;
        EXPECT_EQ(c.met, Levels::IsMet(r));
    }
}

// A pass beats a fail whatever the time or score. Between two results of the same kind the higher
// score wins even when slower, as 900 with score 2 replaces 500 with score 1. At equal scores the
// shorter time wins, and a full tie keeps the stored result.
TEST(LevelScores, UpdateScoreTable)
{
    using S = Levels::LevelScore;
    struct Case
    {
        char const* what;
        S stored;
        S next;
        // The expected return value of the second UpdateScore, true when the new result was taken.
        bool storedAfter;
        S result;
    };
    Case const cases[] = {
        {"pass replaces fail", {2, false, 100, 0}, {2, true, 500, 0}, true, {2, true, 500, 0}},
        {"faster fail kept out by a pass", {2, true, 500, 0}, {2, false, 100, 9}, false,
         {2, true, 500, 0}},
        {"faster pass replaces", {2, true, 500, 0}, {2, true, 400, 0}, true, {2, true, 400, 0}},
        {"slower pass dropped", {2, true, 500, 0}, {2, true, 600, 0}, false, {2, true, 500, 0}},
        {"equal pass dropped", {2, true, 500, 0}, {2, true, 500, 0}, false, {2, true, 500, 0}},
        {"higher score replaces", {2, true, 500, 1}, {2, true, 900, 2}, true, {2, true, 900, 2}},
        {"faster fail replaces fail", {2, false, 500, 0}, {2, false, 300, 0}, true,
         {2, false, 300, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Levels levels;
        // The first result for an index is accepted even when it is a fail, so this call must
        // return true before the second one is judged.
        ASSERT_TRUE(levels.UpdateScore(c.stored));
        EXPECT_EQ(c.storedAfter, levels.UpdateScore(c.next));
        // A level keeps one record, which is replaced in place of adding another.
        ASSERT_EQ(1u, levels.m_scores.size());
        S const* s = levels.GetScore(2);
        ASSERT_TRUE(s);
        EXPECT_EQ(c.result.passed, s->passed);
        EXPECT_EQ(c.result.time, s->time);
        EXPECT_EQ(c.result.score, s->score);
        EXPECT_EQ(c.result.passed, levels.HasPassed(2));
    }
}

TEST(LevelScores, HighestPassedIndex)
{
    Levels levels;
    EXPECT_EQ(nullptr, levels.GetScore(0));
    EXPECT_FALSE(levels.HasPassed(0));
    levels.UpdateScore({0, true, 10, 0});
    EXPECT_EQ(0, levels.m_highestPassed);
    levels.UpdateScore({5, true, 10, 0});
    levels.UpdateScore({3, true, 10, 0});
    // The index is a maximum and not the latest pass, so passing 3 after 5 leaves it at 5. The
    // fail at 7 below does not raise it either.
    EXPECT_EQ(5, levels.m_highestPassed);
    levels.UpdateScore({7, false, 10, 0});
    EXPECT_EQ(5, levels.m_highestPassed);
    // A pass that is not stored still raises the index.
    levels.UpdateScore({9, true, 10, 0});
    // Lowering the index by hand makes the next effect visible: the pass with time 20 is refused
    // against the stored 10, yet the index goes back to 9.
    levels.m_highestPassed = 2;
    EXPECT_FALSE(levels.UpdateScore({9, true, 20, 0}));
    EXPECT_EQ(9, levels.m_highestPassed);
    // One record each for the indexes 0, 5, 3, 7 and 9; the failed level counts and the refused
    // pass adds nothing.
    EXPECT_EQ(5u, levels.m_scores.size());
}

} // namespace
