// The demo's pieces of music as the build synthesises them: the same chords over drones of
// different pitch, so a listener (and a test) can tell the night, the dusk and the dawn apart.
#include "audiokit/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// The power at one frequency over the whole decoding, both channels mixed (Goertzel).
double Power(quorl::snd::Pcm const& pcm, double hz)
{
    double const w = 2.0 * 3.14159265358979323846 * hz / pcm.rate;
    double const c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i + 1 < pcm.samples.size(); i += pcm.channels)
    {
        double const x = (double(pcm.samples[i]) + double(pcm.samples[i + 1])) / 65536.0;
        double const s = x + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST(DemoMusic, NightAndDuskDronesDifferInPitch)
{
    std::string const folder = QUORL_GAME_DIR "/Resources/streams/";
    quorl::snd::Pcm const night = quorl::test::DecodeOggFile(folder + "night.ogg");
    quorl::snd::Pcm const dusk = quorl::test::DecodeOggFile(folder + "dusk.ogg");
    ASSERT_EQ(2u, night.channels);
    ASSERT_EQ(2u, dusk.channels);
    ASSERT_EQ(night.samples.size(), dusk.samples.size()) << "two loops of one length";
    double constexpr kNightDrone = 110.0;
    double constexpr kDuskDrone = 146.875; // 147 Hz with whole cycles over the loop
    EXPECT_GT(Power(night, kNightDrone), 20.0 * Power(night, kDuskDrone));
    EXPECT_GT(Power(dusk, kDuskDrone), 20.0 * Power(dusk, kNightDrone));
}

// The options' third loop, dawn, has a drone of its own beside the other two.
TEST(DemoMusic, TheDawnDroneDiffersInPitchFromBoth)
{
    std::string const folder = QUORL_GAME_DIR "/Resources/streams/";
    struct Loop
    {
        char const* name;
        double drone;
    };
    Loop const loops[] = {{"night", 110.0}, {"dusk", 146.875}, {"dawn", 82.375}};
    quorl::snd::Pcm const dawn = quorl::test::DecodeOggFile(folder + "dawn.ogg");
    ASSERT_EQ(2u, dawn.channels);
    for (Loop const& loop : loops)
    {
        quorl::snd::Pcm const pcm = quorl::test::DecodeOggFile(folder + loop.name + ".ogg");
        ASSERT_EQ(dawn.samples.size(), pcm.samples.size()) << "loops of one length";
        for (Loop const& other : loops)
        {
            if (other.drone != loop.drone)
            {
                EXPECT_GT(Power(pcm, loop.drone), 20.0 * Power(pcm, other.drone))
                    << loop.name << " against the drone of " << other.name;
            }
        }
    }
}

} // namespace
