/*
 * Exercises Quorl through its static functions and fields: the letterbox area and its bars, the
 * two time readings, the frame tick, the language code and the mouse point. Those fields outlive a
 * test, so tests set the ones they depend on first, and some put a plain value back at the end.
 * Time never comes from the real clock in the time and tick tests: a FakeTime is set or advanced
 * by hand, then an update or Tick reads it. Init must come before a Tick that is meant to count,
 * and Shutdown removes the game clock again.
 */
#include "core/Clock.h"
#include "core/Quorl.h"
#include "game/GameClock.h"
#include "support/FakeTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quorl::Quorl;
using quorl::QuorlRect;

TEST(QuorlLetterbox, DisplayBoundsTable)
{
    struct Case
    {
        float aw, ah;
        unsigned W, H;
        // Left, right, top, bottom, with right and bottom one past the last pixel: 100 to 900 is
        // 800 wide.
        QuorlRect<unsigned> expected;
    };
    Case const cases[] = {
        {4, 3, 1000, 600, {100, 900, 0, 600}}, // bars left and right (800.5 → 800)
        {4, 3, 800, 700, {0, 800, 50, 650}},   // 933.8 > 800: h = 600.5 → 600, bars above/below
        {4, 3, 800, 600, {0, 800, 0, 600}},    // exact fit
        {16, 9, 1280, 720, {0, 1280, 0, 720}},
        {4, 3, 1001, 600, {100, 900, 0, 600}}, // odd remainder: left = 201 >> 1
        {4, 3, 800, 701, {0, 800, 50, 650}},   // odd remainder above and below
        {9, 16, 800, 600, {231, 569, 0, 600}}, // portrait ratio: w = 337.5 + 0.5 → 338
        {1, 1, 0, 0, {0, 0, 0, 0}},            // empty drawing area
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.expected, Quorl::ComputeDisplayBounds(c.W, c.H, c.aw, c.ah))
            << c.aw << ":" << c.ah << " in " << c.W << "x" << c.H;
    }
}

TEST(QuorlLetterbox, UnusableAspectKeepsThePreviousOne)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    Quorl::s_aspectWidth = 16.0f;
    Quorl::s_aspectHeight = 10.0f;
    Quorl::UpdateWindowSize(); // without a window the drawing area reads 800 × 600
    QuorlRect<unsigned> const good = Quorl::s_displayBounds;
    // 16:10 at 800 wide needs a height of 500, so the 100 spare rows split into 50 above and 50
    // below.
    EXPECT_EQ(QuorlRect<unsigned>(0, 800, 50, 550), good);
    // Each pair spoils one side: zero, negative, NaN, then infinite.
    for (auto ratio : {std::pair<float, float>{0.0f, 3.0f}, {4.0f, -1.0f}, {nan, 3.0f}, {4.0f, inf}})
    {
        Quorl::s_aspectWidth = ratio.first;
        Quorl::s_aspectHeight = ratio.second;
        Quorl::UpdateWindowSize();
        EXPECT_EQ(good, Quorl::s_displayBounds);
        // The fields themselves go back to the last usable pair, not just the bounds, so each
        // round starts from 16:10 again.
        EXPECT_EQ(16.0f, Quorl::s_aspectWidth);
        EXPECT_EQ(10.0f, Quorl::s_aspectHeight);
    }
}

TEST(QuorlLetterbox, BarRectangles)
{
    Quorl::Bars none = Quorl::ComputeBars(QuorlRect<unsigned>(0, 800, 0, 600));
    EXPECT_EQ(0, none.count);

    Quorl::Bars sides = Quorl::ComputeBars(QuorlRect<unsigned>(100, 900, 0, 600));
    ASSERT_EQ(2, sides.count);
    EXPECT_EQ(800u, sides.layerWidth);
    EXPECT_EQ(600u, sides.layerHeight);
    // Bars are in layer coordinates, whose origin is the display area's corner. The window's left
    // edge is therefore at -100, and the bar reaches 10 further out; its inclusive right edge, -1,
    // touches column 0.
    EXPECT_EQ(QuorlRect<int>(-110, -1, -10, 610), sides.rects[0]);
    EXPECT_EQ(QuorlRect<int>(800, 920, -10, 610), sides.rects[1]);

    Quorl::Bars rows = Quorl::ComputeBars(QuorlRect<unsigned>(0, 800, 50, 650));
    ASSERT_EQ(2, rows.count);
    EXPECT_EQ(800u, rows.layerWidth);
    EXPECT_EQ(600u, rows.layerHeight);
    EXPECT_EQ(QuorlRect<int>(-10, 810, -60, -1), rows.rects[0]);
    // The lower bar starts on the first row past the layer and ends at 600 + 50 + 20, beyond the
    // window's edge.
    EXPECT_EQ(QuorlRect<int>(-10, 810, 600, 670), rows.rects[1]);
}

TEST(QuorlTime, SystemTimeStartsAtOneAndIsNeverZero)
{
    quorl::test::FakeTime time;
    time.Set(5000.25);
    Quorl::UpdateSystemTime();
    // The first update takes its own reading as the start, and the zero difference is raised to 1.
    EXPECT_EQ(1u, Quorl::s_systemTime);
    time.Set(5000.9); // within the first millisecond
    Quorl::UpdateSystemTime();
    EXPECT_EQ(1u, Quorl::s_systemTime);
    time.Set(4000.0); // a clock reading before the start
    Quorl::UpdateSystemTime();
    EXPECT_EQ(1u, Quorl::s_systemTime);
    time.Set(5017.5);
    Quorl::UpdateSystemTime();
    // 5017.5 - 5000.25 = 17.25, with the fraction dropped.
    EXPECT_EQ(17u, Quorl::s_systemTime);
    time.Set(5000.25 + 5e12); // clamped to 32 bits
    Quorl::UpdateSystemTime();
    EXPECT_EQ(4294967295u, Quorl::s_systemTime);
}

TEST(QuorlTime, RawTimeWrapsAt32Bits)
{
    quorl::test::FakeTime time;
    time.Set(4294967296.0 + 7.0);
    // Raw time keeps the low 32 bits, where the system time stops at the maximum.
    EXPECT_EQ(7u, Quorl::GetRawTime());
    time.Set(780000000000.5);
    EXPECT_EQ(unsigned(780000000000ull & 0xFFFFFFFFull), Quorl::GetRawTime());
}

TEST(QuorlTick, NothingBeforeInitThenClockStepsInOrder)
{
    quorl::test::FakeTime time;
    // The counter is static, so the exact counts below need it zeroed.
    Quorl::s_frameCount = 0;
    Quorl::Tick();
    EXPECT_EQ(0u, Quorl::s_frameCount);
    EXPECT_EQ(0u, Quorl::s_systemTime);

    Quorl::Init();
    ASSERT_NE(nullptr, Quorl::s_gameClock);
    Quorl::Tick(); // first frame: system time 1
    EXPECT_EQ(1u, Quorl::s_frameCount);
    EXPECT_EQ(1u, Quorl::s_systemTime);
    Quorl::s_gameClock->SetTotalTime(100, 0, nullptr, true);
    time.Advance(250);
    // The system time is brought up to date before the game clock ticks, so the clock
    // stops at its limit in this very tick.
    Quorl::Tick();
    EXPECT_EQ(2u, Quorl::s_frameCount);
    // 250 and not 251: the first frame's 1 is a floor, not an offset added to later readings.
    EXPECT_EQ(250u, Quorl::s_systemTime);
    EXPECT_EQ(100u, Quorl::s_gameClock->GetTime());
    Quorl::Shutdown();
    EXPECT_EQ(nullptr, Quorl::s_gameClock);
}

TEST(QuorlLanguage, OnlyTwoLetterCodesReplaceIt)
{
    struct Case
    {
        char const* code;
        char const* expected;
    };
    // The rows depend on their order: "fr" is stored first, the four refused codes must leave it
    // in place, and "de" then replaces it.
    Case const cases[] = {{"fr", "fr"}, {nullptr, "fr"}, {"d", "fr"}, {"deu", "fr"},
                          {"", "fr"},   {"de", "de"}};
    for (Case const& c : cases)
    {
        Quorl::SetLanguageCode(c.code);
        EXPECT_STREQ(c.expected, Quorl::GetLanguageCode());
    }
    Quorl::SetLanguageCode("en");
}

TEST(QuorlMouse, PointsBecomeDisplayPoints)
{
    Quorl::s_displayBounds = QuorlRect<unsigned>(100, 900, 0, 600);
    Quorl::MouseMove(quorl::QuorlPoint<int>(150, 20));
    EXPECT_EQ(quorl::QuorlPoint<int>(50, 20), Quorl::s_mouseDisplayPoint);
    EXPECT_TRUE(Quorl::s_mouseOverWindow);
    Quorl::MouseDown(quorl::QuorlPoint<int>(90, 5), quorl::kMouseButtonPrimary);
    // Presses move the point too, and a press on the left bar gives 90 - 100 = -10, unclamped, so
    // the point has to stay signed.
    EXPECT_EQ(quorl::QuorlPoint<int>(-10, 5), Quorl::s_mouseDisplayPoint);
    Quorl::MouseOut();
    EXPECT_FALSE(Quorl::s_mouseOverWindow);
    Quorl::s_displayBounds = QuorlRect<unsigned>();
}
