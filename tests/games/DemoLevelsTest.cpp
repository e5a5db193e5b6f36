// The levels, played from the demo's built Resources: the menu's Levels row opens the level
// map, whose first slot offers the moon walk with its time, reward and picture and whose
// second shows the placeholder; choosing the moon walk starts its clock and shows the night
// walk, where a hint costs a token and finds an item; finding both passes the level, adds its
// reward and brings the map back, which then offers the lantern level. Pixels are read on the
// level map's first picture and the garden's moon.
#include "DemoPlay.h"
#include "core/Quorl.h"
#include "core/RandNum.h"
#include "game/GameClock.h"
#include "game/profileSections/ItemList.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"
#include "scene/Layer.h"
#include "scene/sprites/String.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;
using quorl::profileSections::ItemList;
using quorl::profileSections::Levels;
using quorl::profileSections::Tokens;

namespace
{

std::string ProfilesPath()
{
    return Utilities::GetUserPath("profiles.qrs");
}

// The first child of that element name (and, when given, that `name` attribute), or null.
XmlNode const* Child(XmlNode const* parent, char const* element, char const* name = nullptr)
{
    for (XmlNode const* child = parent ? parent->begin() : nullptr; child;
         child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), element) != 0)
            continue;
        std::string value;
        if (!name || (child->GetAttribute("name", value) && value == name))
            return child;
    }
    return nullptr;
}

class DemoLevels : public DemoPlay
{
protected:
    // One player, as the player chooser leaves the file, so that token counts are shown.
    void SetUp() override
    {
        ASSERT_TRUE(TempFolders::WriteFile(
            ProfilesPath(),
            "<profiles active=\"0\"><profile name=\"Player\" slot=\"0\"/></profiles>", true));
        DemoPlay::SetUp();
    }
    static sprites::String* StringOf(std::string const& name)
    {
        return static_cast<sprites::String*>(Layer::GetTopLayer()->GetSprite(name));
    }
    static std::string Shown(std::string const& name)
    {
        std::wstring text;
        StringOf(name)->GetDisplayedText(text);
        return std::string(text.begin(), text.end());
    }
    static unsigned FoundCount()
    {
        unsigned count = 0;
        return ItemList::GetActive()->GetNumFound(count);
    }
};

} // namespace

TEST_F(DemoLevels, TheMoonWalkIsChosenPlayedWithAHintAndPassed)
{
    // The file's one player goes on from the chooser: a new walk, into the garden.
    PlayFromTheChooser();
    ASSERT_TRUE(FramesUntil({"garden"})) << ::testing::PrintToString(Stack());
    Rgb const moon = Pixel(620, 90); // the garden's moon, the first level's picture
    Click(748, 24);                  // the menu button
    ASSERT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
    Click(610, 220); // the Levels row
    ASSERT_TRUE(FramesUntil({"levelmap"})) << ::testing::PrintToString(Stack());

    // The map at first: the moon walk, then the placeholder (the lantern is locked).
    EXPECT_EQ("lvl_moon", StringOf("title_0")->GetKey());
    EXPECT_EQ("1:00", Shown("time_0"));
    EXPECT_EQ("3 tokens", Shown("reward_0"));
    EXPECT_TRUE(Is(moon, unsigned(At(225, 230).x), unsigned(At(225, 230).y), kTolerance));
    EXPECT_EQ("lvl_soon", StringOf("title_1")->GetKey());
    for (char const* name : {"title_1", "picture_1", "time_1", "reward_1"})
        EXPECT_FALSE(Layer::GetTopLayer()->GetSprite(name)->IsEnabled()) << name;
    EXPECT_FALSE(StringOf("time_1")->IsVisible());
    EXPECT_FALSE(StringOf("reward_1")->IsVisible());
    ASSERT_NE(nullptr, Tokens::GetActive());
    EXPECT_EQ(2u, Tokens::GetActive()->m_amount) << "the welcome gift";
    EXPECT_EQ("Tokens: 2", Shown("tokens"));

    // Choosing the moon walk: its clock runs, then the night walk shows.
    Click(225, 110, 0);
    ASSERT_TRUE(FramesUntil({"nightwalk"})) << ::testing::PrintToString(Stack());
    EXPECT_EQ(0u, Levels::GetActive()->m_currentLevel);
    ASSERT_NE(nullptr, Quorl::s_gameClock);
    EXPECT_EQ(60000u, Quorl::s_gameClock->GetTotalTime());
    EXPECT_EQ(20000u, Quorl::s_gameClock->GetFastTime());

    // A hint: a token fewer, one item found (which one the generator decides).
    RandNum::GetDefault()->SetState(1);
    Click(620, 560);
    EXPECT_EQ(1u, Tokens::GetActive()->m_amount);
    EXPECT_EQ(1u, FoundCount());
    Layer* const walk = Layer::GetTopLayer();
    bool const flowerFound = ItemList::GetActive()->FoundItem(walk->GetSprite("flower"));
    EXPECT_NE(flowerFound, ItemList::GetActive()->FoundItem(walk->GetSprite("key")));
    // The found item no longer reacts: its click set is gone.
    EXPECT_FALSE(walk->GetSprite(flowerFound ? "flower" : "key")->GetActionSet());
    EXPECT_TRUE(walk->GetSprite(flowerFound ? "key" : "flower")->GetActionSet());

    // Five seconds of the level's clock.
    unsigned const elapsed = Quorl::s_gameClock->GetTime();
    ASSERT_LT(elapsed, 5000u - 17u);
    m_time.Advance(5000u - 17u - elapsed);
    Frames(1);
    EXPECT_EQ(5000u, Quorl::s_gameClock->GetTime());
    EXPECT_EQ("0:05", Shown("clock"));

    // Both items: the level is passed, its reward (not the fast reward) added.
    Click(300, 500);
    Click(470, 520, 0);
    ASSERT_TRUE(FramesUntil({"levelmap"})) << ::testing::PrintToString(Stack());
    Levels::LevelScore const* const score = Levels::GetActive()->GetScore(0);
    ASSERT_NE(nullptr, score);
    EXPECT_TRUE(score->passed);
    EXPECT_GE(score->time, 5000u);
    EXPECT_EQ(4u, Tokens::GetActive()->m_amount);

    // The pass list saved the profile: its levels section holds the result, its tokens 4.
    XmlDocument const saved(
        ParseXml(TempFolders::Encipher(TempFolders::ReadFile(ProfilesPath()))));
    ASSERT_TRUE(saved);
    XmlNode const* const player = Child(saved.Get(), "profile");
    XmlNode const* const result = Child(Child(player, "section", "levels"), "score");
    ASSERT_NE(nullptr, result);
    unsigned index = 9, time = 0, points = 9;
    bool passed = false;
    EXPECT_TRUE(result->GetAttribute("index", index, 9u));
    EXPECT_TRUE(result->GetBoolAttribute("passed", passed, false));
    EXPECT_TRUE(result->GetTimeAttribute("time", time, 0u));
    EXPECT_TRUE(result->GetAttribute("score", points, 9u));
    EXPECT_EQ(0u, index);
    EXPECT_TRUE(passed);
    EXPECT_EQ(score->time, time);
    EXPECT_EQ(0u, points);
    unsigned amount = 0;
    XmlNode const* const tokens = Child(player, "section", "tokens");
    ASSERT_NE(nullptr, tokens);
    EXPECT_TRUE(tokens->GetAttribute("amount", amount, 0u));
    EXPECT_EQ(4u, amount);

    // The map afterwards offers the lantern level: the moon walk passed and 4 >= 3 tokens.
    EXPECT_EQ("lvl_lantern", StringOf("title_0")->GetKey());
    EXPECT_EQ("lvl_soon", StringOf("title_1")->GetKey());
}
