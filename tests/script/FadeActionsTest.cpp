// The fades and moves: a table of values over time, the angle rules with hostile values, the
// set forms, clocks, moves through the mover's layer, and the two layer fades.
#include "script/SpriteActionTestSupport.h"

#include "core/Clock.h"
#include "scene/SpriteSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace quorl;
using quorl::test::Probes;
using quorl::test::SpriteActionTest;
using quorl::test::SetLayer;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

constexpr float kPi = 3.14159265f;
// The open upper end of the range in which a finished angle fade must leave the sprite.
constexpr float kTwoPi = 2.0f * kPi;

float Degrees(float d)
{
    return d * kPi / 180.0f;
}

// A layer that sets the time of every move itself, as a walking character's layer does.
class WalkLayer : public TestLayer
{
public:
    using TestLayer::TestLayer;
    // The base layer still works out the delta, but its time is dropped in favour of walkMs. A
    // duration given in the xml therefore has no effect on a mover in this layer.
    unsigned CalculateMovement(Sprite* mover, Sprite* target, Layer* targetLayer, unsigned ms,
                               QuorlPoint<float>& delta) override
    {
        Layer::CalculateMovement(mover, target, targetLayer, ms, delta);
        return walkMs;
    }
    // The time of the next move in ms; 0 places the mover in the start step.
    unsigned walkMs = 2000;
};

struct ValueRow
{
    // Names the row in failure output through PrintTo.
    char const* what;
    char const* xml;                    // on sprite "s"
    std::function<void(Sprite*)> setup; // its state before the run
    unsigned elapsed;                   // ms after the start step, then one pass
    // Reads the property as a double so that floats and colours fit one table. A 32-bit colour is
    // held exactly by a double.
    std::function<double(Sprite const*)> read;
    double expected;
};

void PrintTo(ValueRow const& row, std::ostream* os)
{
    *os << row.what;
}

class FadeValue : public SpriteActionTest, public ::testing::WithParamInterface<ValueRow>
{
};

// Run performs the start step, then time jumps once and a single Tick follows, so a row checks one
// point of the curve. Even a fade without a duration must leave the value alone until that Tick.
TEST_P(FadeValue, AfterElapsed)
{
    ValueRow const& row = GetParam();
    row.setup(sprite);
    double const before = row.read(sprite);
    Run(std::string("<l>") + row.xml + "</l>");
    EXPECT_EQ(before, row.read(sprite)) << "the start step changes nothing";
    Quorl::s_systemTime += row.elapsed;
    Tick();
    // The tolerance is there for the float properties; an alpha or a colour that is off by one
    // still fails.
    EXPECT_NEAR(row.expected, row.read(sprite), 1e-4);
    // Rows that stop at half time leave a fade running, which must not reach the next test.
    ActionList::TerminateAll();
}

// The top 8 bits of the colour. From 0 to 255 over 1000 ms, 500 ms gives 127.5, read as 127, and
// 999 ms gives 254.7, read as 254. A target of 300 is 0x12C, whose low 8 bits are 0x2C, or 44.
double Alpha(Sprite const* s)
{
    return s->GetColor() >> 24;
}
// The whole packed colour, to show each channel moving by itself. A quarter of the way from
// 0xFF000000 to 0x00FFFFFF, alpha is 191.25, or 0xBF, and the others are 63.75, or 0x3F.
double Color(Sprite const* s)
{
    return s->GetColor();
}
// With no colour attributes the glow heads for white with alpha 0. The row that gives red, green
// and blue but no alpha heads for alpha 255 instead: half way, 200, 100, 0 and 255 read 0x64,
// 0x32, 0x00 and 0x7F.
double Glow(Sprite const* s)
{
    return s->GetGlowColor();
}
// A sprite starts at scale 1, so a quarter of the way to 3 reads 1.5.
double Scale(Sprite const* s)
{
    return s->GetScale();
}
double Aspect(Sprite const* s)
{
    return s->GetAspect();
}
// The angle is in radians, while the xml gives degrees. An unsigned value is a heading: 350 to 10
// turns forward, reads 360 degrees half way, and is wrapped to 10 at the end. A signed value is a
// turn from the start: +720 has added one whole turn at half time and ends where it began.
double Angle(Sprite const* s)
{
    return s->GetAngle();
}
// The lambda captures the colour by value, because it is stored in the row and called long after
// this function has returned.
auto SetColor(unsigned c)
{
    return [c](Sprite* s) { s->SetColor(c); };
}
auto SetAngle(float a)
{
    return [a](Sprite* s) { s->SetAngle(a); };
}
// AfterElapsed calls setup without checking it, and an empty std::function would throw, so rows
// that need no preparation pass this.
void Nothing(Sprite*) {}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FadeValue, ::testing::Values(
    ValueRow{"alpha 0 to 255 reads 127 at half time", R"(<fade_alpha sprite="s" alpha="255" duration="1"/>)",
        SetColor(0x00FFFFFF), 500, Alpha, 127},
    ValueRow{"alpha just before the end is truncated", R"(<fade_alpha sprite="s" alpha="255" duration="1"/>)",
        SetColor(0x00FFFFFF), 999, Alpha, 254},
    ValueRow{"alpha is exact at the end", R"(<fade_alpha sprite="s" alpha="255" duration="1"/>)",
        SetColor(0x00FFFFFF), 1000, Alpha, 255},
    ValueRow{"alpha past the end stays exact", R"(<fade_alpha sprite="s" alpha="255" duration="1"/>)",
        SetColor(0x00FFFFFF), 5000, Alpha, 255},
    ValueRow{"alpha falling truncates toward zero", R"(<fade_alpha sprite="s" alpha="0" duration="1"/>)",
        SetColor(0xFF000000), 500, Alpha, 127},
    ValueRow{"alpha 300 keeps its low 8 bits", R"(<fade_alpha sprite="s" alpha="300"/>)",
        SetColor(0xFFFFFFFF), 0, Alpha, 44},
    ValueRow{"non-numeric alpha reads 0", R"(<fade_alpha sprite="s" alpha="lots"/>)",
        SetColor(0xFFFFFFFF), 0, Alpha, 0},
    ValueRow{"fade_alpha leaves the other channels", R"(<fade_alpha sprite="s" alpha="255" duration="1"/>)",
        SetColor(0x00123456), 500, Color, 0x7F123456},
    ValueRow{"fade_color moves every channel on its own", R"(<fade_color sprite="s" red="255" green="255" blue="255" alpha="0" duration="1"/>)",
        SetColor(0xFF000000), 250, Color, 0xBF3F3F3F},
    ValueRow{"fade_color ends exactly", R"(<fade_color sprite="s" red="255" green="255" blue="255" alpha="0" duration="1"/>)",
        SetColor(0xFF000000), 1000, Color, 0x00FFFFFF},
    ValueRow{"fade_color defaults to opaque white", R"(<fade_color sprite="s"/>)",
        SetColor(0x10203040), 0, Color, 0xFFFFFFFF},
    ValueRow{"fade_glow defaults to white with alpha 0", R"(<fade_glow sprite="s" duration="1"/>)",
        Nothing, 500, Glow, 0x007F7F7F},
    ValueRow{"fade_glow to a colour", R"(<fade_glow sprite="s" red="200" green="100" blue="0" duration="2"/>)",
        Nothing, 1000, Glow, 0x7F643200},
    ValueRow{"fade_scale is a float", R"(<fade_scale sprite="s" scale="3" duration="1"/>)",
        Nothing, 250, Scale, 1.5},
    ValueRow{"fade_aspect is a float", R"(<fade_aspect sprite="s" aspect="0.5" duration="1"/>)",
        Nothing, 500, Aspect, 0.75},
    ValueRow{"no duration ends at the first step", R"(<fade_scale sprite="s" scale="2"/>)",
        Nothing, 0, Scale, 2},
    ValueRow{"a negative duration ends at the first step", R"(<fade_scale sprite="s" scale="2" duration="-3"/>)",
        Nothing, 0, Scale, 2},
    ValueRow{"a scale that is not finite takes the default", R"(<fade_scale sprite="s" scale="inf"/>)",
        [](Sprite* s) { s->SetScale(4.0f); }, 0, Scale, 1},
    ValueRow{"an aspect that is not finite takes the default", R"(<fade_aspect sprite="s" aspect="nan"/>)",
        [](Sprite* s) { s->SetAspect(4.0f); }, 0, Aspect, 1},
    ValueRow{"350 to 10 degrees turns forward", R"(<fade_angle sprite="s" angle="10" duration="1"/>)",
        SetAngle(Degrees(350)), 500, Angle, Degrees(360)},
    ValueRow{"350 to 10 degrees ends at 10 degrees", R"(<fade_angle sprite="s" angle="10" duration="1"/>)",
        SetAngle(Degrees(350)), 1000, Angle, Degrees(10)},
    ValueRow{"-90 turns a quarter backwards", R"(<fade_angle sprite="s" angle="-90" duration="1"/>)",
        SetAngle(0.5f), 500, Angle, 0.5f - Degrees(45)},
    ValueRow{"-90 ends wrapped into the circle", R"(<fade_angle sprite="s" angle="-90" duration="1"/>)",
        SetAngle(0.5f), 1000, Angle, 0.5f - Degrees(90) + kTwoPi},
    ValueRow{"+720 makes a whole turn by half time", R"(<fade_angle sprite="s" angle="+720" duration="1"/>)",
        SetAngle(1.0f), 500, Angle, 1.0f + kTwoPi},
    ValueRow{"+720 ends where it began", R"(<fade_angle sprite="s" angle="+720" duration="1"/>)",
        SetAngle(1.0f), 1000, Angle, 1.0f}
));
// clang-format on

// Hostile angles finish, end inside [0, 2π), and never hang.
TEST_F(SpriteActionTest, HostileAnglesFinishInsideTheCircle)
{
    struct Row
    {
        char const* angle;
        float start;
    };
    float const inf = std::numeric_limits<float>::infinity();
    // The rows pair huge, infinite and NaN targets with ordinary starts, and ordinary targets with
    // huge or infinite starts. At 1e30 a float is too coarse for one turn to change it, so
    // wrapping by repeated subtraction would not end.
    for (Row const row : {Row{"1e30", 0.0f}, Row{"-1e30", 0.0f}, Row{"inf", 2.0f}, Row{"nan", 2.0f},
                          Row{"+inf", 2.0f}, Row{"10", 1e30f}, Row{"+10", 1e30f}, Row{"10", inf},
                          Row{"1e37", -1e37f}})
    {
        sprite->SetAngle(row.start);
        Run(std::string("<l><fade_angle sprite=\"s\" duration=\"1\" angle=\"") + row.angle +
            "\"/></l>");
        // Two half-second steps exercise both the value in mid fade and the wrapped value at the
        // end.
        Quorl::s_systemTime += 500;
        Tick();
        Quorl::s_systemTime += 500;
        Tick();
        float const end = sprite->GetAngle();
        // Both comparisons are false for NaN, so this also fails if the angle ends up as no
        // number.
        EXPECT_TRUE(end >= 0.0f && end < kTwoPi) << row.angle << " from " << row.start;
        EXPECT_EQ(0u, actions::FadeAngle::s_fadeDataPool.Live());
    }
    // A value that is not finite reads as 0, relative or not.
    sprite->SetAngle(2.0f);
    // Here +inf becomes a relative turn of 0, so the sprite keeps its 2.0.
    Run("<l><fade_angle sprite=\"s\" angle=\"+inf\"/></l>");
    Tick();
    EXPECT_FLOAT_EQ(2.0f, sprite->GetAngle());
}

// Neither fade has force, so the second waits for the first instead of fighting over the alpha.
// The turns take 1000 ms each: 127 and 255 on the way up, then 127 and 0 on the way down.
TEST_F(SpriteActionTest, TwoDefaultFadesTakeTheirTurns)
{
    sprite->SetColor(0x00FFFFFF);
    Run(R"(<l><fade_alpha sprite="s" alpha="255" duration="1"/><fade_alpha sprite="s" alpha="0" duration="1"/></l>)");
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(127u, sprite->GetColor() >> 24);
    Quorl::s_systemTime += 500;
    Tick(); // the first ends and the second starts from 255
    EXPECT_EQ(255u, sprite->GetColor() >> 24);
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(127u, sprite->GetColor() >> 24);
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(0u, sprite->GetColor() >> 24);
    EXPECT_EQ(0u, actions::FadeAlpha::s_fadeDataPool.Live());
}

// The fade runs on the clock of its sprite, not on system time. A quarter of the way to 255 is
// 63.75, read as 63, and that value must survive a full second of pause.
TEST_F(SpriteActionTest, APausedSpriteClockHoldsTheFadeWhereItStands)
{
    Clock* const clock = Clock::Get("sprite clock");
    auto* const timed = new TestSprite(clock);
    timed->SetName("timed");
    timed->SetColor(0x00FFFFFF);
    screen->AddSprite(timed);
    Run(R"(<l><fade_alpha sprite="timed" alpha="255" duration="1"/></l>)");
    Quorl::s_systemTime += 250;
    Tick();
    EXPECT_EQ(63u, timed->GetColor() >> 24);
    clock->Pause();
    Quorl::s_systemTime += 1000;
    Tick();
    EXPECT_EQ(63u, timed->GetColor() >> 24);
    // The paused second is not made up after Resume(false): 250 ms more bring the fade to 500 ms
    // and 127. Had the pause counted, the fade would be over at 255.
    clock->Resume(false);
    Quorl::s_systemTime += 250;
    Tick();
    EXPECT_EQ(127u, timed->GetColor() >> 24);

    // Without a duration the fade ends at its first step, paused or not.
    clock->Pause();
    // The earlier fade is still half done on a stopped clock, so without force this one would wait
    // behind it.
    Run(R"(<l><fade_alpha sprite="timed" alpha="7" force="1"/></l>)");
    Tick();
    EXPECT_EQ(7u, timed->GetColor() >> 24);
}

// The parsed action is shared, so start values and start times must live in a record per run. The
// second run begins 500 ms later from alpha 100; when the first reaches 200, the second is half
// way at 150 and its record is the one still live.
TEST_F(SpriteActionTest, OneParsedFadeRunsTwiceWithTwoRecords)
{
    TestSprite* const second = AddSprite(screen, "second");
    sprite->SetColor(0x00FFFFFF);
    second->SetColor(0x64FFFFFF);
    SharedPtr<ActionList> const list =
        test::ParseList(R"(<l><fade_alpha alpha="200" duration="1"/></l>)");
    ActionList::Execute(list, screen, sprite);
    Quorl::s_systemTime += 500;
    ActionList::Execute(list, screen, second);
    EXPECT_EQ(2u, actions::FadeAlpha::s_fadeDataPool.Live());
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(200u, sprite->GetColor() >> 24);
    EXPECT_EQ(150u, second->GetColor() >> 24);
    EXPECT_EQ(1u, actions::FadeAlpha::s_fadeDataPool.Live());
}

// Half way from 1 to 3 is 2. Terminating neither jumps to the target nor returns to the start, and
// it gives the record back.
TEST_F(SpriteActionTest, ATerminatedFadeLeavesThePropertyWhereItsLastStepPutIt)
{
    Run(R"(<l><fade_scale sprite="s" scale="3" duration="1"/></l>)");
    Quorl::s_systemTime += 500;
    Tick();
    ActionList::TerminateAll();
    Quorl::s_systemTime += 5000;
    Tick();
    EXPECT_FLOAT_EQ(2.0f, sprite->GetScale());
    EXPECT_EQ(0u, actions::FadeScale::s_fadeDataPool.Live());
}

// --- Sets -----------------------------------------------------------------------------------

class SetFade : public SpriteActionTest
{
protected:
    // "other" is pushed last and so is the top layer, which lets a test delete "far" by removing
    // that layer. The alphas differ, 0 for "lead" and "first" and 100 for "far", to show that
    // members keep their own starting points.
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        sets = PushLayer(new SetLayer("sets"));
        lead = AddSprite(sets, "lead");
        first = AddSprite(sets, "first");
        auto* const other = PushLayer(new TestLayer("other"));
        far = AddSprite(other, "far"); // a member in another layer
        lead->SetColor(0x00FFFFFF);
        first->SetColor(0x00FFFFFF);
        far->SetColor(0x64FFFFFF);
        sets->sets["group"].AddSprite(first);
        sets->sets["group"].AddSprite(far);
    }
    // Runs in the "sets" layer, where "group" is looked up. By default there is no acting sprite,
    // so an action has to name its own.
    int RunOnSets(std::string const& xml, Sprite* acting = nullptr)
    {
        return Run("<l>" + xml + "</l>", sets, acting);
    }

    SetLayer* sets = nullptr;
    TestSprite* lead = nullptr;
    TestSprite* first = nullptr;
    // Gone once "other" has been removed; a test that does so must not read this pointer
    // afterwards.
    TestSprite* far = nullptr;
};

// Half way to 200, the two that started at 0 read 100 and "far", which started at 100, reads 150.
// They meet at 200 at the end.
TEST_F(SetFade, AlphaChangesTheSpriteAndEveryMemberFromItsOwnStart)
{
    RunOnSets(R"(<fade_alpha sprite="lead" set="group" alpha="200" duration="1"/>)");
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(100u, lead->GetColor() >> 24);
    EXPECT_EQ(100u, first->GetColor() >> 24);
    EXPECT_EQ(150u, far->GetColor() >> 24);
    Quorl::s_systemTime += 500;
    Tick();
    for (Sprite const* s :
         {static_cast<Sprite*>(lead), static_cast<Sprite*>(first), static_cast<Sprite*>(far)})
        EXPECT_EQ(200u, s->GetColor() >> 24);
}

// Only "first" starts with a glow alpha of 255, so half way to 0 it reads 0x7F, while the other
// two stay at 0. The colour fade comes first in the list, and the glow takes its turn after it.
TEST_F(SetFade, ColorAndGlowChangeTheMembersToo)
{
    first->SetGlowColor(0xFF000000);
    RunOnSets(R"(<fade_color sprite="lead" set="group" red="0" green="0" blue="0" alpha="255"/>
                 <fade_glow sprite="lead" set="group" duration="1"/>)");
    Tick(); // the colour ends; the glow starts
    EXPECT_EQ(0xFF000000u, first->GetColor());
    EXPECT_EQ(0xFF000000u, far->GetColor());
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(0x7F7F7F7Fu, first->GetGlowColor());
    EXPECT_EQ(0x007F7F7Fu, far->GetGlowColor());
    EXPECT_EQ(0x007F7F7Fu, lead->GetGlowColor());
}

// The member disappears between two steps, so the fade must notice on its next step and still
// bring the remaining sprites to their exact end.
TEST_F(SetFade, AMemberDeletedMidFadeIsSkipped)
{
    RunOnSets(R"(<fade_alpha sprite="lead" set="group" alpha="200" duration="1"/>)");
    Quorl::s_systemTime += 500;
    Tick();
    Layer::RemoveTopLayer(Layer::s_layers); // "other" goes, and "far" with it
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(200u, lead->GetColor() >> 24);
    EXPECT_EQ(200u, first->GetColor() >> 24);
}

// One action names no sprite and the run has no acting sprite; the other names one that does not
// exist. The set itself resolves in both, yet its members must stay as they are.
TEST_F(SetFade, ASetWithoutAResolvableSpriteChangesNothing)
{
    RunOnSets(R"(<fade_alpha set="group" alpha="200"/><fade_color sprite="nobody" set="group"/>)");
    Ticks(2);
    EXPECT_EQ(0u, first->GetColor() >> 24);
    EXPECT_EQ(0x64FFFFFFu, far->GetColor());
}

// The reverse case: a set name that is not found does not cancel the fade of the sprite.
TEST_F(SetFade, AnUnresolvedSetLeavesOnlyTheSprite)
{
    RunOnSets(R"(<fade_alpha sprite="lead" set="nothing" alpha="200"/>)");
    Tick();
    EXPECT_EQ(200u, lead->GetColor() >> 24);
    EXPECT_EQ(0u, first->GetColor() >> 24);
}

// --- Moves ----------------------------------------------------------------------------------

class Move : public SpriteActionTest
{
protected:
    // The way from (10, 10) to (31, 17) is (21, 7). Both parts are odd, so half way gives
    // fractions that show where truncation happens.
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        destination = AddSprite(screen, "d");
        sprite->SetLocation(QuorlPoint<int>(10, 10));
        destination->SetLocation(QuorlPoint<int>(31, 17));
    }
    TestSprite* destination = nullptr;
};

// With no time to spend, the move finishes inside Run: the list goes on without a Tick and no
// record is left. The fades of a sprite differ here, as they need one Tick even without a
// duration.
TEST_F(Move, WithoutADurationThePlainLayerPlacesTheSpriteInTheStartStep)
{
    Run(R"(<l><move_to sprite="s" target="d"/><t_log id="after"/></l>)");
    EXPECT_EQ(QuorlPoint<float>(31, 17), sprite->GetCenter());
    EXPECT_EQ(destination->GetBounds(), sprite->GetBounds()); // the bounds follow
    EXPECT_EQ("0:after", Probes::Trace());
    EXPECT_EQ(0u, actions::MoveTo::s_moveDataPool.Live());
}

// The wait has nothing to wait for when there is no target, so it must not hold the list.
TEST_F(Move, AnUnresolvedTargetCompletesAtOnceWithoutMoving)
{
    Run(R"(<l><move_to sprite="s" target="nobody" duration="1" wait="1"/><t_log id="after"/></l>)");
    EXPECT_EQ(QuorlPoint<float>(10, 10), sprite->GetCenter());
    EXPECT_EQ("0:after", Probes::Trace());
}

// The destination is read once, at the start. Half of (21, 7) added to (10, 10) gives (20.5,
// 13.5), and the end is the old place of "d", not (500, 500).
TEST_F(Move, ADestinationMovedAfterTheStartIsNotFollowed)
{
    Run(R"(<l><move_to sprite="s" target="d" duration="1"/></l>)");
    destination->SetLocation(QuorlPoint<int>(500, 500));
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(QuorlPoint<float>(20.5f, 13.5f), sprite->GetCenter());
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(QuorlPoint<float>(31, 17), sprite->GetCenter());
}

TEST_F(Move, ASetKeepsEachMembersOffsetUpToTruncation)
{
    auto* const sets = PushLayer(new SetLayer("sets"));
    TestSprite* const a = AddSprite(sets, "a");
    TestSprite* const b = AddSprite(sets, "b");
    a->SetLocation(QuorlPoint<int>(0, 0));
    b->SetLocation(QuorlPoint<int>(5, -5));
    sets->sets["group"].AddSprite(a);
    sets->sets["group"].AddSprite(b);
    // The run's layer is "sets", so the mover and the target need the "screen:" prefix while the
    // set is found without one.
    Run(R"(<l><move_to sprite="screen:s" target="screen:d" set="group" duration="1"/></l>)", sets);
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(QuorlPoint<float>(10, 3), a->GetCenter()); // offset (10.5, 3.5) truncated
    // The offset is truncated before it is added: -5 + 3 is -2. Truncating the sum, -1.5, would
    // give -1.
    EXPECT_EQ(QuorlPoint<float>(15, -2), b->GetCenter());
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(QuorlPoint<float>(21, 7), a->GetCenter());
    EXPECT_EQ(QuorlPoint<float>(26, 2), b->GetCenter());
}

// The first move has no duration but takes the 2000 ms of its layer, so after 1000 ms it stands at
// 50 of 100.
TEST_F(Move, TheMoversLayerSetsTheTime)
{
    auto* const walk = PushLayer(new WalkLayer("walk"));
    TestSprite* const walker = AddSprite(walk, "w");
    walker->SetLocation(QuorlPoint<int>(0, 0));
    TestSprite* const goal = AddSprite(walk, "g");
    goal->SetLocation(QuorlPoint<int>(100, 0));
    Run(R"(<l><move_to sprite="walk:w" target="walk:g"/></l>)");
    EXPECT_EQ(QuorlPoint<float>(0, 0), walker->GetCenter()); // 2 s, not at once
    Quorl::s_systemTime += 1000;
    Tick();
    EXPECT_EQ(QuorlPoint<float>(50, 0), walker->GetCenter());
    walk->walkMs = 0; // the next move is placed at once
    goal->SetLocation(QuorlPoint<int>(0, 40));
    // walkMs wins over duration="5", so the sprite arrives inside Run. The first move is only half
    // done, and force keeps this one from waiting for it.
    Run(R"(<l><move_to sprite="walk:w" target="walk:g" duration="5" force="1"/></l>)");
    EXPECT_EQ(QuorlPoint<float>(0, 40), walker->GetCenter());
}

// The point (200, 100) in the screen is (100, 50) in a layer whose unit covers two display pixels.
// Copying the numbers unchanged would put the mover twice as far out.
TEST_F(Move, TheDestinationIsCarriedFromItsLayerIntoTheMovers)
{
    auto* const half = PushLayer(new TestLayer("half"));
    half->SetSize(400, 300); // two display pixels per unit
    TestSprite* const mover = AddSprite(half, "m");
    mover->SetLocation(QuorlPoint<int>(0, 0));
    destination->SetLocation(QuorlPoint<int>(200, 100));
    Run(R"(<l><move_to sprite="half:m" target="screen:d"/></l>)");
    EXPECT_EQ(QuorlPoint<float>(100, 50), mover->GetCenter());
}

TEST_F(Move, AMoverWhoseLayerDiedBeforeItsStartDoesNotMove)
{
    auto* const top = PushLayer(new TestLayer("top"));
    // The acting sprite lives in the screen; the run's current layer is "top", where the
    // mover's empty name was resolved.
    Run(R"(<l><t_sprite id="first" steps="1" sprite="screen:s"/><move_to target="screen:d"/></l>)",
        top, sprite);
    // No Tick has run yet, so t_sprite still holds back move_to and the layer is gone before the
    // move starts.
    Layer::RemoveTopLayer(Layer::s_layers);
    // Enough ticks for the move to get its turn, so the unchanged place means it was refused and
    // not merely late.
    Ticks(3);
    EXPECT_EQ(QuorlPoint<float>(10, 10), sprite->GetCenter());
    EXPECT_EQ(0u, actions::MoveTo::s_moveDataPool.Live());
}

// --- Layer fades ----------------------------------------------------------------------------

TEST_F(SpriteActionTest, ALayerFadeHoldsItsListAndEndsExactlyInTheCallThatGoesOn)
{
    screen->SetColor(0xFFFFFFFF);
    screen->SetBackgroundColor(0x00000000);
    EXPECT_EQ(
        0,
        Run(R"(<l><fade_layer_color red="0" green="0" blue="0" duration="1"/><t_log id="after"/></l>)"));
    EXPECT_EQ(0xFFFFFFFFu, screen->GetColor());
    Quorl::s_systemTime += 500;
    Tick();
    // The alpha target defaults to 255, so that channel stays at 0xFF while the others pass 127.5,
    // read as 0x7F.
    EXPECT_EQ(0xFF7F7F7Fu, screen->GetColor());
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(0xFF000000u, screen->GetColor());
    // The exact end and the log entry fall in the same Tick, the second one, so the list loses no
    // frame after the fade.
    EXPECT_EQ("1:after", Probes::Trace());

    Probes::trace.clear();
    // With no colours given the target is opaque black, unlike fade_color on a sprite, which
    // defaults to opaque white.
    Run(R"(<l><fade_layer_background layer="screen"/><t_log id="background"/></l>)");
    EXPECT_EQ(0x00000000u, screen->GetBackgroundColor()); // even without a duration
    Tick();
    EXPECT_EQ(0xFF000000u, screen->GetBackgroundColor());
    EXPECT_EQ("2:background", Probes::Trace());
}

TEST_F(SpriteActionTest, ALayerFadeRunsOnTheNamedClockOrElseOnTheLayers)
{
    Clock* const own = Clock::Get("layer clock");
    screen->SetClock(own);
    screen->SetColor(0xFF000000);
    screen->SetBackgroundColor(0xFF000000);
    // Two separate runs are needed, because a layer fade holds its list and the second fade would
    // not start behind the first.
    Run(R"(<l><fade_layer_color clock="" blue="255" duration="1"/></l>)");
    Run(R"(<l><fade_layer_background blue="255" duration="1"/></l>)");
    // Paused after both fades have started. The colour fade names a clock, even if an empty one,
    // and goes on; the background fade names none and stops with the layer's clock.
    own->Pause();
    Quorl::s_systemTime += 500;
    Tick();
    EXPECT_EQ(0xFF00007Fu, screen->GetColor());           // the default clock runs
    EXPECT_EQ(0xFF000000u, screen->GetBackgroundColor()); // the layer's clock is paused
    // The background fade stands on a paused clock and would not finish by itself.
    ActionList::TerminateAll();
}

// A layer that is not found ends the fade inside Run, before any Tick. For a layer that disappears
// during the fade, the next step ends it.
TEST_F(SpriteActionTest, ALayerFadeOnALayerThatIsNotThereOrGoneLetsTheListGoOn)
{
    Run(R"(<l><fade_layer_color layer="nowhere" duration="1"/><t_log id="at once"/></l>)");
    EXPECT_EQ("0:at once", Probes::Trace());
    Probes::trace.clear();
    PushLayer(new TestLayer("other"));
    Run(R"(<l><fade_layer_color layer="other" duration="1"/><t_log id="after"/></l>)");
    Layer::RemoveTopLayer(Layer::s_layers);
    // Time has not moved, so it is the loss of the layer and not the duration that releases the
    // list.
    Tick();
    EXPECT_EQ("0:after", Probes::Trace());
}

} // namespace
