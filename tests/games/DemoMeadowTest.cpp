// The meadow at dusk, played from the demo's built Resources with the sound on the loopback
// device: the night music from the garden into the lane, the cross-fade into the meadow's
// own music, the fade in from black, the dandelion clocks, the bell's glow and chime, the
// kite's flight and the way back. Sounds are told apart by their pitch; pixels are read in
// the meadow outside its top band.
#include "DemoPlayWithSound.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

constexpr double kNightDrone = 110.0;
constexpr double kDuskDrone = 146.875;
constexpr double kChime = 880.0;

// What the art paints where the meadow is read.
constexpr unsigned kSky = 0x8A5A7A;       // the meadow's sky, read at (100, 200)
constexpr unsigned kGrass = 0x4A6A30;     // its grass
constexpr unsigned kDandelion = 0xF4F4F0; // a dandelion's puff
constexpr unsigned kKite = 0xD83A3A;      // the kite's cloth

class DemoMeadow : public DemoPlayWithSound
{
protected:
    ::testing::AssertionResult Near(Rgb const& expected, int x, int y, int tolerance) const
    {
        Rgb const got = Pixel(x, y);
        if (test::Near(expected, got, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << got << ", expected " << expected;
    }
    // Only the night music sounds, or only the dusk music.
    ::testing::AssertionResult OnlyTheDrone(double hz, double other) const
    {
        double const p = Power(hz);
        double const q = Power(other);
        if (p > 20.0 * q)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the drone at " << hz << " Hz has " << p
                                             << ", the one at " << other << " Hz " << q;
    }
    int Brightness(int x, int y) const
    {
        Rgb const p = Pixel(x, y);
        return p.r + p.g + p.b;
    }
    // The pixels of the kite's cloth within 60 units of a point.
    int KitePixels(int cx, int cy) const
    {
        int count = 0;
        for (int y = cy - 60; y <= cy + 60; ++y)
            for (int x = cx - 60; x <= cx + 60; ++x)
                count += test::Near(Colour(kKite), Pixel(x, y), 24) ? 1 : 0;
        return count;
    }
    static Sprite& Kite() { return *Layer::s_layers.at(0)->GetSprite("kite"); }
};

// A colour part of the way from one to another.
Rgb Between(Rgb const& from, Rgb const& to, float t)
{
    auto mix = [t](int a, int b) { return int(float(a) + (float(b) - float(a)) * t + 0.5f); };
    return Rgb{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

constexpr float kDegree = 3.14159265f / 180.0f;

} // namespace

TEST_F(DemoMeadow, DuskFallsWithItsOwnMusicAndTheWayBackBringsTheNightAgain)
{
    // The night music sounds in the garden and goes on in the lane.
    FramesWithSound(20);
    EXPECT_TRUE(OnlyTheDrone(kNightDrone, kDuskDrone));
    Press(400, 416);
    ASSERT_TRUE(FramesWithSoundUntil({"lane"}));
    FramesWithSound(20);
    EXPECT_TRUE(OnlyTheDrone(kNightDrone, kDuskDrone));

    // The meadow sign: the meadow starts black and is fully bright after 1 s. Frame k is
    // drawn 17 k ms after the meadow's start actions ran.
    ClickWithSound(560, 310, 0);
    ASSERT_TRUE(FramesWithSoundUntil({"meadow"}));
    StartCounting();
    Rgb const sky = Colour(kSky);
    Rgb const grass = Colour(kGrass);
    Rgb const puff = Colour(kDandelion);
    EXPECT_TRUE(Near(kBlack, 100, 200, 3));
    std::vector<double> night{Power(kNightDrone)};
    std::vector<double> dusk{Power(kDuskDrone)};
    FramesTo(30);
    EXPECT_TRUE(Near(Between(kBlack, sky, 0.51f), 100, 200, 8));
    night.push_back(Power(kNightDrone));
    dusk.push_back(Power(kDuskDrone));
    FramesTo(59);
    EXPECT_TRUE(Near(sky, 100, 200, kTolerance));
    night.push_back(Power(kNightDrone));
    dusk.push_back(Power(kDuskDrone));

    // Each dandelion clock reads the meadow behind it before its fade, about halfway at half
    // its fade, and the dandelion after it. The first starts as the meadow is bright, the
    // others 0.5 s after the one before.
    struct Dandelion
    {
        int x, y, start;
    };
    Dandelion const dandelions[] = {{120, 458, 59}, {200, 488, 89}, {280, 458, 119}};
    for (Dandelion const& d : dandelions)
    {
        SCOPED_TRACE(d.x);
        EXPECT_TRUE(Near(grass, d.x, d.y, kTolerance));
        FramesTo(d.start + 15);
        EXPECT_TRUE(Near(Between(grass, puff, 0.51f), d.x, d.y, 20));
        if (&d != &dandelions[2])
        {
            EXPECT_TRUE(Near(grass, (&d)[1].x, (&d)[1].y, kTolerance)) << "the next one waits";
        }
        FramesTo(d.start + 30);
        EXPECT_TRUE(Near(puff, d.x, d.y, kTolerance));
        if (d.start == 59)
        {
            night.push_back(Power(kNightDrone));
            dusk.push_back(Power(kDuskDrone));
        }
    }

    // Across the 2 s cross-fade (measured at 0, 0.5, 1 and 1.5 s) the night drone falls while
    // the dusk drone rises, until only the dusk drone remains (at 2.5 s).
    for (std::size_t i = 1; i < night.size(); ++i)
    {
        EXPECT_LT(night[i], night[i - 1]) << i;
        EXPECT_GT(dusk[i], dusk[i - 1]) << i;
    }
    EXPECT_TRUE(OnlyTheDrone(kDuskDrone, kNightDrone));

    // The bell glows while the pointer is over it: a pixel just outside its shape brightens,
    // then darkens once the pointer leaves. A hover of 0.1 s never reaches the full glow.
    int const unlit = Brightness(716, 330);
    MoveTo(700, 330);
    FramesWithSound(20);
    int const glowing = Brightness(716, 330);
    EXPECT_GT(glowing, unlit + 60);
    MoveTo(600, 330);
    FramesWithSound(20);
    EXPECT_NEAR(unlit, Brightness(716, 330), 6);
    MoveTo(700, 330);
    int brightest = 0;
    for (int i = 0; i < 5; ++i)
    {
        FramesWithSound(1);
        brightest = std::max(brightest, Brightness(716, 330));
    }
    MoveTo(600, 330);
    for (int i = 0; i < 20; ++i)
    {
        FramesWithSound(1);
        brightest = std::max(brightest, Brightness(716, 330));
    }
    EXPECT_LT(brightest, glowing - 30);
    EXPECT_GT(brightest, unlit);

    // A click on the bell plays the chime.
    FramesWithSound(30);
    double const quiet = Power(kChime);
    ClickWithSound(700, 330, 6);
    EXPECT_GT(Power(kChime), 20.0 * quiet);
    MoveTo(600, 330);

    // The kite: still at the start just after the click, halfway and half turned after
    // 0.75 s, at its perch and turned by 30 degrees from 1.5 s on. A point 8 units right of
    // and 2 above its centre lies on its cloth whatever its turn.
    EXPECT_TRUE(Near(Colour(kKite), 428, 398, 24));
    int const atRest = KitePixels(420, 400);
    ClickWithSound(420, 400, 0);
    StartCounting();
    FramesTo(2);
    EXPECT_TRUE(Near(Colour(kKite), 428, 398, 24));
    FramesTo(44);
    EXPECT_NEAR(520.0f, Kite().GetCenter().x, 4.0f);
    EXPECT_NEAR(300.0f, Kite().GetCenter().y, 4.0f);
    EXPECT_NEAR(15.0f * kDegree, Kite().GetAngle(), 1.5f * kDegree);
    EXPECT_TRUE(
        Near(Colour(kKite), int(Kite().GetCenter().x) + 8, int(Kite().GetCenter().y) - 2, 24));
    EXPECT_TRUE(Near(grass, 428, 398, kTolerance));
    FramesTo(89);
    EXPECT_NEAR(620.0f, Kite().GetCenter().x, 0.5f);
    EXPECT_NEAR(200.0f, Kite().GetCenter().y, 0.5f);
    EXPECT_NEAR(30.0f * kDegree, Kite().GetAngle(), 0.01f);
    EXPECT_TRUE(Near(Colour(kKite), 628, 198, 24));
    // For a moment after it arrives, it covers more than its usual outline.
    int largest = 0;
    for (int i = 0; i < 30; ++i)
    {
        FramesWithSound(1);
        largest = std::max(largest, KitePixels(620, 200));
    }
    FramesWithSound(10);
    EXPECT_FLOAT_EQ(1.0f, Kite().GetScale());
    EXPECT_NEAR(atRest, KitePixels(620, 200), atRest / 20);
    EXPECT_GT(largest, atRest * 13 / 10);

    // The path back: the meadow darkens over 0.5 s, then the lane returns with the night.
    ClickWithSound(100, 560, 0);
    StartCounting();
    FramesTo(15);
    EXPECT_TRUE(Near(Between(sky, kBlack, 0.51f), 100, 200, 12));
    ASSERT_TRUE(FramesWithSoundUntil({"lane"}));
    EXPECT_TRUE(Near(LaneSky(175), 120, 175, kTolerance));
    double const nightBack = Power(kNightDrone);
    FramesWithSound(60);
    EXPECT_GT(Power(kNightDrone), nightBack);
    FramesWithSound(90);
    EXPECT_TRUE(OnlyTheDrone(kNightDrone, kDuskDrone));
}
