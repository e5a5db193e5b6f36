// The level display on a real screen with string and marker sprites: the slot choice around
// the highest passed level (passed, shown and locked levels skipped, the random spread, the
// placeholders), the filling of the named sprites, selection through select_level at the
// next tick, and the display's end with its screen.
#include "game/LevelDisplay.h"

#include "ScreenTestSupport.h"
#include "core/EventQueue.h"
#include "core/RandNum.h"
#include "game/Profile.h"
#include "game/Screen.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Levels.h"
#include "scene/sprites/Marker.h"
#include "scene/sprites/String.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::profileSections::Flags;
using quorl::profileSections::Levels;
using quorl::test::ParseXml;
using quorl::test::ScreenJournal;

namespace
{

// Copies each wide character into one char, so it suits only ASCII text such as the digits and
// separators compared in these tests.
std::string Narrow(std::wstring const& text)
{
    return std::string(text.begin(), text.end());
}

// Six levels l0 to l5, and the placeholders p0 and p1.
char const* const kLevels = "<level_data>"
                            "<level name=\"l0\" time_limit=\"125.4\" reward=\"10\" display=\"pic\">"
                            "<select_actions><note id=\"sel0\"/></select_actions></level>"
                            "<level name=\"l1\"><note id=\"sel1\"/></level>"
                            "<level name=\"l2\"/><level name=\"l3\"/><level name=\"l4\"/>"
                            "<level name=\"l5\"/><soon name=\"p0\"/><soon name=\"p1\"/>"
                            "</level_data>";

class LevelDisplayTest : public test::ScreenFixture
{
protected:
    // The level table is emptied before the profiles start, so a test begins without levels and
    // with a profile whose level results Levels::GetActive() can reach.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Levels::ClearLevelData();
        Profile::Init();
    }
    // The layers go first, because removing a screen also ends the display that hangs on it. The
    // profiles and the level table go after that, and the base fixture last, the reverse of SetUp.
    void TearDown() override
    {
        Layer::RemoveAllLayers();
        Profile::Shutdown();
        Levels::ClearLevelData();
        ScreenFixture::TearDown();
    }
    // The assertion returns from this helper only, not from the calling test. After text that does
    // not parse, the test goes on with an empty level table.
    static void LoadLevels(std::string const& xml)
    {
        XmlDocument const document(ParseXml(xml));
        ASSERT_TRUE(document);
        Levels::LoadLevelData(document.Get());
    }
    // A screen "S" with four slots' sprites: title nK, picture mK, time tK, reward rK,
    // and the picture `pic`; `more` goes into its logic file.
    Screen* LoadScreen(std::string const& name = "S", std::string const& more = "")
    {
        // "pic" is the sprite that the display attribute of level l0 names. "loose" belongs to no
        // slot and serves as a sprite that must select nothing.
        std::string sprites = "<sprites><t_sprite name=\"pic\"/><t_sprite name=\"loose\"/>";
        for (int k = 0; k < 4; ++k)
        {
            std::string const n = std::to_string(k);
            // The title's key "x" is there to be replaced. The time's ":" and the reward's "
            // tokens" stay, and the display puts its values around them.
            sprites += "<string name=\"n" + n + "\" key=\"x\"/><marker name=\"m" + n +
                       "\"/><string name=\"t" + n + "\" key=\":\"/><string name=\"r" + n +
                       "\" key=\" tokens\"/>";
        }
        WriteLayer(name, sprites + "</sprites>", "<screen>" + more + "</screen>");
        // The layer file must be written before this call. The cast below relies on the new screen
        // being the top layer.
        Screen::SetScreen(name);
        return static_cast<Screen*>(Layer::GetTopLayer());
    }
    // The display of slots with the given offsets (and ranges), made on the screen.
    static LevelDisplay* MakeDisplay(Layer* screen, std::vector<int> const& offsets,
                                     unsigned range = 0)
    {
        std::string xml = "<level_display>";
        for (std::size_t k = 0; k < offsets.size(); ++k)
        {
            // The same digit joins slot k to the sprites nK, mK, tK and rK that LoadScreen makes.
            // A screen has these for k from 0 to 3, so up to four offsets find a full set.
            std::string const n = std::to_string(k);
            xml += "<slot offset=\"" + std::to_string(offsets[k]) + "\" range=\"" +
                   std::to_string(range) + "\" name=\"n" + n + "\" display=\"m" + n +
                   "\" time_limit=\"t" + n + "\" reward=\"r" + n + "\"/>";
        }
        XmlDocument const document(ParseXml(xml + "</level_display>"));
        return new LevelDisplay(screen, document.Get()); // owns itself
    }
    // Lists the chosen levels in slot order. A slot that found no level to show, and so holds a
    // placeholder or nothing, appears as -1.
    static std::vector<int> Indices(LevelDisplay const* display)
    {
        std::vector<int> out;
        for (LevelDisplay::SlotData const& slot : display->GetSlots())
            out.push_back(slot.levelIndex);
        return out;
    }
    // Passes levels 0 to upTo - 1, each with a time of 1000 ms and a score of 0. With 5 the
    // highest passed level is 4; with 0 nothing is passed and it stays at -1.
    static void Pass(unsigned upTo)
    {
        for (unsigned i = 0; i < upTo; ++i)
            Levels::GetActive()->UpdateScore({i, true, 1000, 0});
    }
    // The cast is unchecked, so the name must be that of a string sprite such as nK, tK or rK, not
    // of a marker mK.
    static sprites::String* StringOf(Layer* screen, std::string const& name)
    {
        return static_cast<sprites::String*>(screen->GetSprite(name));
    }
};

// A slot aims at the highest passed level + 1 + its offset. With five levels passed, offset 0
// gives 4 + 1 + 0 = 5, while offset -2 gives 3, which is passed, and the search goes 2, 1, 0 and
// off the table to -1. Offset 1 searches upwards instead, so three such slots take 1, 2 and 3.
TEST_F(LevelDisplayTest, SlotChoice)
{
    struct Row
    {
        char const* what;
        char const* levels;
        unsigned passed;
        std::vector<int> offsets;
        unsigned range;
        std::vector<int> expected;
    };
    // Level 1 asks for the flag "open", which nothing in this test sets, so it stays locked and
    // offset 1 moves on to level 2.
    char const* const lockedOne =
        "<level_data><level name=\"l0\"/><level name=\"l1\"><requirements>"
        "<flag_set flag=\"open\" this_level_only=\"1\"/></requirements></level>"
        "<level name=\"l2\"/><soon name=\"p\"/></level_data>";
    // The only level is locked. Offset 0 searches downwards from it and leaves the table at once,
    // so the slot ends with -1.
    char const* const lockedZero =
        "<level_data><level name=\"l0\"><requirements><flag_set flag=\"open\"/>"
        "</requirements></level><soon name=\"p\"/></level_data>";
    // In the row with range 2 the draw is taken modulo twice the range: 16807 mod 4 is 3, and 3 -
    // 2 moves the slot by 1, from level 0 to level 1. Doubling 2^31 in 32 bits would give 0 as the
    // divisor, which is why the last row uses a larger range than that.
    Row const rows[] = {
        {"a fresh profile", kLevels, 0, {0, 1, 2}, 0, {0, 1, 2}},
        {"shown levels are skipped", kLevels, 0, {1, 1, 1}, 0, {1, 2, 3}},
        {"past the highest passed; down through passed levels off the table", kLevels, 5,
         {0, -2}, 0, {5, -1}},
        {"a locked level is skipped", lockedOne, 0, {0, 1}, 0, {0, 2}},
        {"offset 0 on a locked level 0 searches down", lockedZero, 0, {0}, 0, {-1}},
        {"a large offset", kLevels, 0, {100}, 0, {-1}},
        {"range 2 at state 1: 16807 mod 4 - 2 = 1", kLevels, 0, {0}, 2, {1}},
        {"a range of 2^31 or more does not divide by zero", kLevels, 0, {0}, 3000000000u, {0}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each row needs a new profile as well as a new table; the five levels passed in the third
        // row would otherwise move the starting point of the rows after it.
        Levels::ClearLevelData();
        Profile::Shutdown();
        Profile::Init();
        LoadLevels(row.levels);
        Pass(row.passed);
        Screen* const screen = LoadScreen();
        // Set right before the display is made, so that its first draw is 16807 whatever was drawn
        // earlier.
        RandNum::GetDefault()->SetState(1);
        EXPECT_EQ(row.expected, Indices(MakeDisplay(screen, row.offsets, row.range)));
    }
}

// Offset 100 lies beyond the six levels, so both slots fall back to placeholders. The generator's
// final state, 16807 * 16807 = 282475249, shows exactly two draws, and both slots may show the
// same placeholder.
TEST_F(LevelDisplayTest, PlaceholdersAreDrawnAndWithoutAnyTheSlotIsEmpty)
{
    LoadLevels(kLevels);
    Screen* const screen = LoadScreen();
    // One draw per placeholder slot: 16807 mod 2 = 1, then 282475249 mod 2 = 1.
    RandNum::GetDefault()->SetState(1);
    MakeDisplay(screen, {100, 100});
    EXPECT_EQ("p1", StringOf(screen, "n0")->GetKey());
    EXPECT_EQ("p1", StringOf(screen, "n1")->GetKey());
    EXPECT_EQ(282475249u, RandNum::GetDefault()->GetState());

    // The second half has one level and no placeholder. Offset 5 is off the table, so the title
    // loses its text, title and picture are disabled, and time and reward are hidden.
    Levels::ClearLevelData();
    LoadLevels("<level_data><level name=\"only\"/></level_data>");
    Screen* const other = LoadScreen("T");
    RandNum::GetDefault()->SetState(1);
    LevelDisplay const* const display = MakeDisplay(other, {5});
    EXPECT_EQ(std::vector<int>{-1}, Indices(display));
    EXPECT_EQ(1u, RandNum::GetDefault()->GetState()) << "no draw without placeholders";
    EXPECT_EQ("", StringOf(other, "n0")->GetKey());
    EXPECT_FALSE(other->GetSprite("n0")->IsEnabled());
    EXPECT_FALSE(other->GetSprite("m0")->IsEnabled());
    EXPECT_FALSE(StringOf(other, "t0")->IsVisible());
    EXPECT_FALSE(StringOf(other, "r0")->IsVisible());
}

// Milliseconds round to the nearest second before they are split: 59500 becomes 60 s and so "1"
// and "00", while 59499 stays at 59 s. Seconds are padded to two digits; minutes are not, and they
// run on past 59 instead of turning into hours.
TEST_F(LevelDisplayTest, TimeFormatting)
{
    struct Row
    {
        unsigned ms;
        char const* minutes;
        char const* seconds;
    };
    Row const rows[] = {
        {125400, "2", "05"}, {59500, "1", "00"}, {59499, "0", "59"}, {3600000, "60", "00"},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.ms);
        std::wstring minutes;
        std::wstring seconds;
        LevelDisplay::FormatTime(row.ms, minutes, seconds);
        EXPECT_EQ(row.minutes, Narrow(minutes));
        EXPECT_EQ(row.seconds, Narrow(seconds));
    }
}

TEST_F(LevelDisplayTest, FillingALevelAndAPlaceholder)
{
    LoadLevels("<level_data><level name=\"a\" time_limit=\"125.4\" reward=\"10\""
               " display=\"pic\"/><level name=\"b\" reward=\"-1\"/><soon name=\"p\"/>"
               "</level_data>");
    Screen* const screen = LoadScreen();
    // Set before the display fills the string, so the checks on r0 below look at a string that
    // already carried a suffix.
    StringOf(screen, "r0")->SetSuffix(std::string("key_suffix"));
    RandNum::GetDefault()->SetState(1);
    // Slot 0 shows level a and slot 1 level b. Offset 5 is past both and gives slot 2 the
    // placeholder, and with just one of them the draw cannot change which.
    MakeDisplay(screen, {0, 1, 5});
    sprites::String* const time = StringOf(screen, "t0");
    // The limit of 125.4 s is 125400 ms, which rounds to 125 s, or 2 minutes and 5 seconds.
    // Prefix, key and suffix together read "2:05".
    EXPECT_EQ("2", Narrow(time->GetLiteralPrefix()));
    EXPECT_EQ("05", Narrow(time->GetLiteralSuffix()));
    EXPECT_EQ(":", time->GetKey()) << "the key's text stands between them";
    sprites::String* const reward = StringOf(screen, "r0");
    EXPECT_EQ("10", Narrow(reward->GetLiteralPrefix()));
    EXPECT_EQ("", reward->GetPrefixKey());
    EXPECT_EQ("", Narrow(reward->GetLiteralSuffix()));
    auto* const marker = static_cast<sprites::Marker*>(screen->GetSprite("m0"));
    EXPECT_NE(nullptr, marker->GetShownSprite());
    EXPECT_TRUE(marker->IsEnabled());
    // b: no time (hidden), the reward unsigned.
    EXPECT_FALSE(StringOf(screen, "t1")->IsVisible());
    // The reward of -1 is held as an unsigned 32-bit number, so it shows as 2^32 - 1. It is not
    // zero and therefore is not hidden.
    EXPECT_EQ("4294967295", Narrow(StringOf(screen, "r1")->GetLiteralPrefix()));
    EXPECT_EQ(nullptr, static_cast<sprites::Marker*>(screen->GetSprite("m1"))->GetShownSprite());
    // The placeholder: disabled, its zero values hidden.
    EXPECT_EQ("p", StringOf(screen, "n2")->GetKey());
    for (char const* name : {"n2", "m2", "t2", "r2"})
        EXPECT_FALSE(screen->GetSprite(name)->IsEnabled()) << name;
    EXPECT_FALSE(StringOf(screen, "r2")->IsVisible());
    for (char const* name : {"n0", "m0", "t0", "r0", "n1"})
        EXPECT_TRUE(screen->GetSprite(name)->IsEnabled()) << name;
}

// A string that counts the mouse-state updates it is asked for.
class CountingString : public sprites::String
{
public:
    CountingString(Layer* layer, XmlNode const* node) : String(layer, "", node, nullptr) {}
    // Counts and then passes the call on, so the sprite behaves as an ordinary string would.
    void UpdateMouseState() override
    {
        ++updates;
        String::UpdateMouseState();
    }
    int updates = 0;
};

// The display should ask for a mouse-state update when it flips the enabled flag, and leave the
// sprite alone when the flag already has the right value. Offset 9 is past the single level and so
// brings up the placeholder, which disables the sprite.
TEST_F(LevelDisplayTest, TheMouseStateIsUpdatedOnlyWhenTheEnabledFlagChanges)
{
    LoadLevels("<level_data><level name=\"a\"/><soon name=\"p\"/></level_data>");
    struct Row
    {
        char const* what;
        int offset;
        bool enabledBefore;
        bool enabledAfter;
        int updates;
    };
    Row const rows[] = {
        {"a level on an enabled sprite", 0, true, true, 0},
        {"a level on a disabled sprite", 0, false, true, 1},
        {"a placeholder on an enabled sprite", 9, true, false, 1},
        {"a placeholder on a disabled sprite", 9, false, false, 0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto* const layer = new test::TestLayer("room");
        Layer::AddLayer(layer); // the stack owns it
        XmlDocument const node(ParseXml("<string key=\"x\"/>"));
        auto* const title = new CountingString(layer, node.Get());
        title->SetName("n0");
        // The rows that expect 0 updates cover both values given here, so preparing the sprite
        // adds nothing to the count.
        title->SetEnabled(row.enabledBefore);
        layer->AddSprite(title);
        XmlDocument const element(ParseXml("<level_display><slot offset=\"" +
                                           std::to_string(row.offset) +
                                           "\" name=\"n0\"/></level_display>"));
        // The slot finds its sprite by name, so the title must be named and on the layer by now.
        // The pointer is not kept, because the display ends with the layer.
        new LevelDisplay(layer, element.Get());
        EXPECT_EQ(row.enabledAfter, title->IsEnabled());
        EXPECT_EQ(row.updates, title->updates);
        // Ends the layer and the display on it before the next row; the title must be read before
        // this.
        Layer::RemoveAllLayers();
    }
}

class LevelSelection : public LevelDisplayTest
{
protected:
    // The note stands after select_level in the list, so "after" in the journal shows that the
    // list ran to its end, even where nothing gets selected.
    static void Select(Layer* layer, std::string const& sprite)
    {
        XmlDocument const document(
            ParseXml("<l><select_level sprite=\"" + sprite + "\"/><note id=\"after\"/></l>"));
        ActionList::Execute(ActionList::Create(document.Get(), true), layer, nullptr);
    }
    // The selection made by select_level waits in the event queue until this runs it.
    static void NextTick() { EventQueue::GetInstance()->RunEvents(); }
};

// The offsets are swapped so that slot 0 holds level 1. Mixing up slot and level numbers would
// select level 0 and fail. The current level starts at 4, which neither slot shows, so that the
// change at the tick is visible.
TEST_F(LevelSelection, ARealLevelIsSelectedAtTheNextTick)
{
    LoadLevels(kLevels);
    Screen* const screen = LoadScreen();
    MakeDisplay(screen, {1, 0});
    Levels::GetActive()->m_currentLevel = 4;
    Select(screen, "m0"); // the picture of slot 0, level 1
    EXPECT_EQ("after@S", ScreenJournal::Text()) << "select_level runs nothing itself";
    EXPECT_EQ(4u, Levels::GetActive()->m_currentLevel);
    NextTick();
    EXPECT_EQ(1u, Levels::GetActive()->m_currentLevel);
    EXPECT_EQ("after@S sel1@S", ScreenJournal::Text()) << "the select list runs on the layer";
}

// The three sprites are the title of a placeholder slot, a sprite in no slot and a name the screen
// lacks. Level 0 is both the current level and the one slot 0 shows, so it is the journal without
// "sel0" that proves nothing was selected.
TEST_F(LevelSelection, WhatSelectsNothing)
{
    LoadLevels(kLevels);
    Screen* const screen = LoadScreen();
    MakeDisplay(screen, {0, 100}); // slot 1 shows a placeholder
    for (char const* sprite : {"n1", "loose", "nobody"})
    {
        SCOPED_TRACE(sprite);
        Select(screen, sprite);
        NextTick();
    }
    // An argument that names no sprite, dispatched directly instead of through the queue, must be
    // ignored as well.
    EventSelectLevelArgListType none;
    Event<EventSelectLevelArgListType, SafeDispatcher>::Dispatch(none);
    EXPECT_EQ("after@S after@S after@S", ScreenJournal::Text());
    EXPECT_EQ(0u, Levels::GetActive()->m_currentLevel);
}

// Both layers have a sprite named n0 and both displays are alive, since AddScreen puts T on top of
// S. Level 1 and the note on T show that the sprite itself decides, not its name. T also lacks m0,
// t0 and r0, so a slot may name sprites that do not exist.
TEST_F(LevelSelection, OnlyTheDisplayHoldingTheSpriteActs)
{
    LoadLevels(kLevels);
    Screen* const screen = LoadScreen();
    MakeDisplay(screen, {0}); // S's n0: level 0
    WriteLayer("T", "<sprites><string name=\"n0\" key=\"x\"/></sprites>", "<screen/>");
    ASSERT_TRUE(Screen::AddScreen("T"));
    Layer* const other = Layer::GetTopLayer();
    MakeDisplay(other, {1}); // T's n0: level 1
    Select(other, "n0");
    NextTick();
    EXPECT_EQ(1u, Levels::GetActive()->m_currentLevel);
    EXPECT_EQ("after@T sel1@T", ScreenJournal::Text());
}

TEST_F(LevelSelection, AScreenChangeQueuedFirstLeavesNothingToSelect)
{
    LoadLevels(kLevels);
    Screen* const screen = LoadScreen();
    MakeDisplay(screen, {0});
    // Neither display would pick 3: the one on S shows level 0 and the later one on T shows level
    // 1. Any selection would therefore change this value.
    Levels::GetActive()->m_currentLevel = 3;
    // Written before the list runs, because the queued screen change needs the file at the tick.
    WriteLayer("T", "<sprites><string name=\"n0\" key=\"x\"/></sprites>", "<screen/>");
    XmlDocument const document(ParseXml("<l><set_screen screen=\"T\"/>"
                                        "<select_level sprite=\"n0\"/></l>"));
    ActionList::Execute(ActionList::Create(document.Get(), true), screen, nullptr);
    NextTick();
    ASSERT_EQ("T", Layer::GetTopLayer()->GetName());
    // A display of the new screen whose sprite may sit at the freed address.
    MakeDisplay(Layer::GetTopLayer(), {1});
    // A second tick, now with a display on T, catches a selection that might still be waiting from
    // the first. The journal stays empty because this list has no note of its own.
    NextTick();
    EXPECT_EQ(3u, Levels::GetActive()->m_currentLevel);
    EXPECT_EQ("", ScreenJournal::Text());
}

// The end of a layer that is not the display's own must leave the display working, which the later
// selection of level 0 proves. Its note comes from a select_actions element, while level 1 holds
// its note directly; both forms run on selection.
TEST_F(LevelSelection, TheDisplayEndsWithItsScreenOnly)
{
    LoadLevels(kLevels);
    Screen* const screen = LoadScreen();
    MakeDisplay(screen, {0});
    Layer::DestroyLayer(new test::TestLayer("bystander")); // not its screen: it stays
    Select(screen, "n0");
    NextTick();
    EXPECT_EQ("after@S sel0@S", ScreenJournal::Text());
    // The screen's end takes the display with it (LeakSanitizer watches).
}

} // namespace
