// The game-time display on a test screen with the real game clock on the default clock and
// the system time moved by hand: the digit and angle tables, the lists run once on the right
// sprite, and the display's and its sprites' lifetimes in either order.
#include "game/GameTimeDisplay.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "game/Registration.h"
#include "scene/AttachedObject.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/String.h"
#include "script/ActionTestSupport.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace quorl;
using quorl::sprites::String;
using quorl::test::Probes;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// A full turn in radians, in single precision; the angles below are expected as fractions of it.
constexpr float kTurn = 6.2831855f;

// The screen "room" with the string sprite "digits" and the probes "hand" and "mark", the
// lists "fast" and "over" logging the acting sprite's name, and the game clock.
class GameTimeDisplayTest : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        RegisterAll();
        // Set before any clock is started, so elapsed times in these tests count from 1000 unless
        // a frame has moved the time on: system time 40000 means 39000 ms.
        Quorl::s_systemTime = 1000;
        Quorl::s_gameClock = new GameClock();
        room = new TestLayer("room");
        Layer::AddLayer(room);
        XmlDocument document(test::ParseXml("<string key=\"colon\"/>"));
        // The unchecked cast is right only while the string element yields a String sprite.
        digits = static_cast<String*>(
            Sprite::CreateSprite(room, "room", document.Get(), "digits", nullptr));
        ASSERT_TRUE(digits);
        room->AddSprite(digits);
        hand = Add(room, "hand");
        mark = Add(room, "mark");
        room->SetActionList("fast", test::ParseList(R"~(<l><t_log id="fast"/></l>)~"));
        room->SetActionList("over", test::ParseList(R"~(<l><t_log id="over"/></l>)~"));
    }
    void TearDown() override
    {
        ActionTest::TearDown();
        delete Quorl::s_gameClock;
        // Null is how Frame and the display recognise that there is no game clock, so the pointer
        // must not be left dangling.
        Quorl::s_gameClock = nullptr;
        Quorl::s_systemTime = 0;
    }
    static TestSprite* Add(TestLayer* layer, std::string const& name)
    {
        auto* const sprite = new TestSprite();
        sprite->SetName(name);
        // From here the layer owns the sprite; the tests remove layers but never delete a sprite
        // themselves.
        layer->AddSprite(sprite);
        return sprite;
    }
    GameTimeDisplay* Make(std::string const& attributes, Layer* layer = nullptr)
    {
        XmlDocument document(test::ParseXml("<game_time_display " + attributes + "/>"));
        // The display belongs to its layer and goes with it, so a test may ignore the returned
        // pointer. It may also delete the display earlier, while the layer lives.
        return new GameTimeDisplay(layer ? layer : room, document.Get());
    }
    // One frame: the clock's tick, then each sprite ticks and draws (invisible: the
    // callbacks run, nothing is drawn).
    void Frame(unsigned systemTime)
    {
        Quorl::s_systemTime = systemTime;
        // The clock ticks before the sprites so that they show the time of this frame; one test
        // removes the clock altogether.
        if (Quorl::s_gameClock)
            Quorl::s_gameClock->Tick();
        for (Sprite* const sprite :
             {static_cast<Sprite*>(digits), static_cast<Sprite*>(hand), static_cast<Sprite*>(mark)})
        {
            sprite->SetVisible(false);
            sprite->Tick();
            sprite->Draw();
        }
    }
    static std::wstring Prefix(String const& s) { return s.GetLiteralPrefix(); }

    TestLayer* room = nullptr;
    String* digits = nullptr;
    TestSprite* hand = nullptr;
    TestSprite* mark = nullptr;
};

} // namespace

TEST_F(GameTimeDisplayTest, TheDigitsAreMinutesAndTwoDigitSeconds)
{
    struct Row
    {
        unsigned t;
        wchar_t const* minutes;
        wchar_t const* seconds;
    };
    // Seconds are cut, not rounded, so 59999 is still 0:59, and minutes never carry into hours.
    // For 65432 the 65 whole seconds make 1 minute and 05. The largest value gives 4294967
    // seconds, which is 71582 minutes and 47.
    Row const rows[] = {
        {0, L"0", L"00"},
        {999, L"0", L"00"},
        {59999, L"0", L"59"},
        {65432, L"1", L"05"},
        {600000, L"10", L"00"},
        {36000000, L"600", L"00"},
        {4294967295u, L"71582", L"47"},
    };
    for (Row const& row : rows)
    {
        std::wstring minutes;
        std::wstring seconds;
        GameTimeDisplay::FormatTime(row.t, minutes, seconds);
        EXPECT_EQ(row.minutes, minutes) << row.t;
        EXPECT_EQ(row.seconds, seconds) << row.t;
    }
    // Every second of ten hours; the largest product, 36000000, fits easily in 32 bits.
    for (unsigned s = 0; s <= 36000; ++s)
    {
        std::wstring minutes;
        std::wstring seconds;
        GameTimeDisplay::FormatTime(s * 1000, minutes, seconds);
        ASSERT_EQ(std::to_wstring(s / 60), minutes) << s;
        // The units digit may use s directly because 60 is a multiple of 10: 125 gives tens 125 %
        // 60 / 10 = 0 and units 5, so "05".
        ASSERT_EQ(std::to_wstring(s % 60 / 10) + std::to_wstring(s % 10), seconds) << s;
    }
}

TEST_F(GameTimeDisplayTest, TheAnglesTurnOnceForTheWholeLimit)
{
    // Without a limit there is nothing to divide by, and the hand stays at zero.
    EXPECT_EQ(0.0f, GameTimeDisplay::HandAngle(5000, 0));
    EXPECT_EQ(0.0f, GameTimeDisplay::HandAngle(0, 90000));
    EXPECT_FLOAT_EQ(kTurn / 2, GameTimeDisplay::HandAngle(45000, 90000));
    // Time past the limit is held at one full turn, so the hand does not go round again.
    EXPECT_FLOAT_EQ(kTurn, GameTimeDisplay::HandAngle(200000, 90000));
    // The mark stands where the hand will be at the fast time: 30000 of 90000 is a third of a
    // turn.
    EXPECT_FLOAT_EQ(kTurn / 3, GameTimeDisplay::MarkAngle(30000, 90000));
    EXPECT_EQ(0.0f, GameTimeDisplay::MarkAngle(0, 90000));
    EXPECT_EQ(0.0f, GameTimeDisplay::MarkAngle(30000, 0));
}

TEST_F(GameTimeDisplayTest, ShowsTheClockAndRunsEachListOnceOnTheHand)
{
    Make(
        R"~(digital="digits" analog="hand" fast_time="mark" time_expired_actions="over" fast_time_expired_actions="fast")~");
    // The game clock has not been started yet, so time and limit both read 0 and every part shows
    // its zero position.
    Frame(1000);
    EXPECT_EQ(L"0", Prefix(*digits));
    EXPECT_EQ(L"00", digits->GetLiteralSuffix());
    EXPECT_EQ(0.0f, hand->GetAngle());
    EXPECT_EQ(0.0f, mark->GetAngle());
    // Starts at system time 1000, so the frame at 66400 shows 65400 ms: 1:05 and 65.4 ninetieths
    // of a turn.
    Quorl::s_gameClock->SetTotalTime(90000, 30000, nullptr, true);
    Frame(66400);
    EXPECT_EQ(L"1", Prefix(*digits));
    EXPECT_EQ(L"05", digits->GetLiteralSuffix());
    EXPECT_FLOAT_EQ(65.4f / 90.0f * kTurn, hand->GetAngle());
    EXPECT_FLOAT_EQ(kTurn / 3, mark->GetAngle());
    Frame(80000);
    EXPECT_EQ("0:fast", Probes::Trace()) << "once, though three sprites tick";
    Frame(96000);
    // Both this frame and the one before lie past the limit, 94000 and beyond counted as 90000, so
    // the display rests at 1:30 and the list must not run again.
    Frame(120000);
    EXPECT_EQ("0:fast 0:over", Probes::Trace());
    EXPECT_EQ(L"1", Prefix(*digits));
    EXPECT_EQ(L"30", digits->GetLiteralSuffix());
    EXPECT_FLOAT_EQ(kTurn, hand->GetAngle());
}

TEST_F(GameTimeDisplayTest, WithoutALimitTheTimeExpiredListNeverRuns)
{
    Make(R"~(analog="hand" time_expired_actions="over" fast_time_expired_actions="fast")~");
    Quorl::s_gameClock->SetTotalTime(0, 0, nullptr, true);
    // Far beyond any real limit, yet a total of 0 means no limit, so no list runs and the hand
    // does not move.
    Frame(1000000);
    EXPECT_EQ("", Probes::Trace());
    EXPECT_EQ(0.0f, hand->GetAngle());
}

TEST_F(GameTimeDisplayTest, TheListsRunOnTheDigitsWithoutAHandAndOnNoSpriteWithOnlyAMark)
{
    room->SetActionList("who", test::ParseList(R"~(<l><t_call name="who"/></l>)~"));
    // Records which sprite and layer the list was given, or "none" when there is no sprite.
    Probes::hooks["who"] = [](Layer* layer, Sprite* sprite)
    {
        Probes::trace.push_back((sprite ? sprite->GetName() : std::string("none")) + "/" +
                                (layer ? layer->GetName() : std::string("nolayer")));
    };
    GameTimeDisplay* const first = Make(R"~(digital="digits" fast_time_expired_actions="who")~");
    Quorl::s_gameClock->SetTotalTime(90000, 30000, nullptr, true);
    Frame(40000);
    EXPECT_EQ("digits/room", Probes::Trace());
    // Removed so that only the next display can produce the next trace.
    delete first;
    Probes::trace.clear();
    Make(R"~(fast_time="mark" fast_time_expired_actions="who")~");
    // The run-once state belongs to each display: the new one has not run its list, and 49000 ms
    // is already past the fast time, so it runs in its first frame.
    Frame(50000);
    EXPECT_EQ("none/room", Probes::Trace());
    Probes::trace.clear();
    // Without sprites nothing ever calls it.
    Make(R"~(time_expired_actions="over" fast_time_expired_actions="fast")~");
    // The mark-only display is still alive, but its fast-time list has run already and it names no
    // time-expired list, so it adds nothing even past the limit.
    Frame(200000);
    EXPECT_EQ("", Probes::Trace());
}

TEST_F(GameTimeDisplayTest, NamesThatDoNotResolveLeaveTheirPartsEmpty)
{
    // Three ways to miss: a sprite of the wrong type, an unknown sprite and an unknown layer
    // before the colon.
    GameTimeDisplay* const display = Make(
        R"~(digital="hand" analog="nobody" fast_time="other:mark" time_expired_actions="none")~");
    EXPECT_EQ(nullptr, display->GetDigital()) << "digital takes string sprites only";
    EXPECT_EQ(nullptr, display->GetAnalog());
    EXPECT_EQ(nullptr, display->GetFastTime());
    // The name did lead to this sprite, but since it was refused for its type nothing may stay
    // attached to it.
    EXPECT_TRUE(hand->GetAttachedObjects().empty());
    delete display;
}

TEST_F(GameTimeDisplayTest, ASpriteDestroyedFirstIsForgotten)
{
    TestLayer* const side = new TestLayer("side");
    Layer::AddLayer(side);
    TestSprite* const dial = Add(side, "dial");
    // The display lives on "room" while its dial lives on "side", so the dial can go first.
    GameTimeDisplay* const display =
        Make(R"~(digital="digits" analog="side:dial" fast_time="side:dial")~");
    ASSERT_EQ(2u, dial->GetAttachedObjects().size()) << "once per role";
    EXPECT_EQ(GameTimeDisplay::s_attachType, dial->GetAttachedObjects()[0]->GetType());
    EXPECT_EQ("game_time_display", dial->GetAttachedObjects()[0]->GetName());
    // RemoveTopLayer takes whatever is last, so this makes sure it is the layer meant.
    ASSERT_EQ(side, Layer::s_layers.back());
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, display->GetAnalog());
    EXPECT_EQ(nullptr, display->GetFastTime());
    // A record detached from a sprite is forgotten as well.
    ASSERT_TRUE(digits->DetachObject("game_time_display"));
    EXPECT_EQ(nullptr, display->GetDigital());
    Frame(5000);
    // The dial is long gone; deleting the display works because both pointers to it were cleared.
    delete display;
}

TEST_F(GameTimeDisplayTest, TheScreenDestroyedFirstDetachesFromAnotherLayersSprite)
{
    TestLayer* const hall = new TestLayer("hall");
    Layer::AddLayer(hall);
    // The reverse case: the display's own layer goes first while the sprites it uses live on in
    // another.
    Make(R"~(analog="room:hand" digital="room:digits")~", hall);
    ASSERT_EQ(1u, hand->GetAttachedObjects().size());
    ASSERT_EQ(hall, Layer::s_layers.back());
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_TRUE(hand->GetAttachedObjects().empty());
    EXPECT_TRUE(digits->GetAttachedObjects().empty());
    // The sprites tick once more, which would reach the deleted display if a record had been left
    // on them.
    Frame(2000);
}

TEST_F(GameTimeDisplayTest, ADisplayDeletedInsideItsOwnTickStopsThere)
{
    TestLayer* const hall = new TestLayer("hall");
    Layer::AddLayer(hall);
    TestSprite* const far = Add(hall, "far");
    // The fast-time list destroys the display's screen at once; the hand still walks its
    // records when that happens.
    hall->SetActionList("gone",
                        test::ParseList(R"~(<l><t_log id="gone"/><t_call name="call"/></l>)~"));
    Probes::hooks["call"] = [hall](Layer*, Sprite*)
    {
        ASSERT_EQ(hall, Layer::s_layers.back());
        Layer::RemoveTopLayer(Layer::s_layers);
    };
    // The hand plays two roles and so carries two records. The first one's tick destroys the
    // display, and the second must not call into it afterwards.
    Make(
        R"~(analog="room:hand" fast_time="room:hand" time_expired_actions="over" fast_time_expired_actions="gone")~",
        hall);
    (void)far;
    // In the next frame 4000 ms have passed, so both the fast time and the limit are due in one
    // tick. The fast-time list runs first and ends the display before the other gets its turn.
    Quorl::s_gameClock->SetTotalTime(1000, 500, nullptr, true);
    Frame(5000);
    EXPECT_EQ("0:gone", Probes::Trace()) << "the time-expired list no longer runs";
    EXPECT_TRUE(hand->GetAttachedObjects().empty());
    Frame(6000);
}

TEST_F(GameTimeDisplayTest, PausingTheDefaultClockHoldsTheDisplay)
{
    Make(R"~(digital="digits")~");
    Quorl::s_gameClock->SetTotalTime(0, 0, nullptr, true);
    Frame(11000);
    Clock::Get("")->Pause();
    // 39 more seconds of system time pass, but the display stays at the 10 seconds reached before
    // the pause.
    Frame(50000);
    EXPECT_EQ(L"0", Prefix(*digits));
    EXPECT_EQ(L"10", digits->GetLiteralSuffix());
}

TEST_F(GameTimeDisplayTest, WithoutAGameClockTheTimeReadsZero)
{
    Make(R"~(digital="digits" analog="hand" fast_time_expired_actions="fast")~");
    // Deleted after the display was made, so the display has to look the clock up as it updates
    // instead of keeping a pointer to it.
    delete Quorl::s_gameClock;
    Quorl::s_gameClock = nullptr;
    Frame(90000);
    EXPECT_EQ(L"0", Prefix(*digits));
    EXPECT_EQ(L"00", digits->GetLiteralSuffix());
    EXPECT_EQ("", Probes::Trace());
}
