// The things a player carries and the options, played from the demo's built Resources: the
// key and the flower picked up in the garden, the lily and the shell by the pond, the
// inventory bar in the top band showing them a page at a time, screens visited again not
// offering them twice; then the options screen's music buttons told apart by the pitch of
// the loop each one plays, its volume sliders dragged and pressed, and the volumes kept for
// the next start. Pixels are read in the top band, on the pick-ups and on the options screen.
#include "DemoPlayWithSound.h"
#include "core/Audio.h"
#include "core/Utilities.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// What the art paints: the middle of each item's picture, an empty slot's well, the bar's
// buttons in their states, the options' background and a slider's tick.
constexpr unsigned kKey = 0xE8C050;
constexpr unsigned kFlower = 0xE070A0;
constexpr unsigned kLily = 0xF4F0DC;
constexpr unsigned kShell = 0xF0A070;
constexpr unsigned kWell = 0x283850;
constexpr unsigned kOptionsBackground = 0x162434;
constexpr unsigned kTick = 0xF0D060;
constexpr unsigned kGardenKey = 0xD9A93A; // the key as the garden shows it

// The bar's three slots and its buttons (a point of each button's face clear of its sign).
constexpr int kSlotX[3] = {320, 392, 464};
constexpr int kSlotY = 40;
struct Point
{
    int x, y;
};
constexpr Point kPrevious{256, 40};
constexpr Point kNext{528, 40};
constexpr int kButtonFaceY = 14;

class DemoInventory : public DemoPlay
{
protected:
    void SetUp() override
    {
        // One player, so that the inventory has somewhere to keep what is picked up.
        Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
        ASSERT_TRUE(TempFolders::WriteFile(
            Utilities::GetUserPath("profiles.qrs"),
            "<profiles active=\"0\"><profile name=\"Player\" slot=\"0\"/></profiles>", true));
        DemoPlay::SetUp();
        EnterGarden();
    }
    // The colours in the three slots, each the middle of an item's picture or the empty well.
    ::testing::AssertionResult Slots(std::vector<unsigned> const& colours) const
    {
        for (int i = 0; i < 3; ++i)
            if (!Paints(Colour(colours[std::size_t(i)]), kSlotX[i], kSlotY))
                return ::testing::AssertionFailure()
                       << "slot " << i << " shows " << Pixel(kSlotX[i], kSlotY);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Button(Point const& b, unsigned colour) const
    {
        return Paints(Colour(colour), b.x, kButtonFaceY);
    }
    // The pointer away from everything of the bar, so the buttons show their own state.
    void PointerAway() { MoveTo(392, 300); }
    bool Shows(unsigned colour, int x, int y) const { return Paints(Colour(colour), x, y); }
};

} // namespace

TEST_F(DemoInventory, PickedUpItemsFillTheBarAPageAtATimeAndAreNotOfferedTwice)
{
    // The garden: an empty bar, both its buttons disabled.
    ASSERT_TRUE(Layer::s_layers.back()->GetName() == "inventory");
    EXPECT_TRUE(Slots({kWell, kWell, kWell}));
    EXPECT_TRUE(Button(kPrevious, kDisabled));
    EXPECT_TRUE(Button(kNext, kDisabled));

    // The key, then the flower: each leaves the garden and takes the next slot.
    EXPECT_TRUE(Shows(kGardenKey, 480, 520));
    Click(480, 520);
    EXPECT_FALSE(Shows(kGardenKey, 480, 520));
    EXPECT_TRUE(Slots({kKey, kWell, kWell}));
    Click(300, 500);
    PointerAway();
    EXPECT_TRUE(Slots({kKey, kFlower, kWell}));
    EXPECT_TRUE(Button(kNext, kDisabled));

    // Through the lane to the pond: the bar comes along.
    Press(400, 416);
    ASSERT_TRUE(FramesUntil({"lane"}));
    EXPECT_TRUE(Slots({kKey, kFlower, kWell}));
    Click(560, 365);
    ASSERT_TRUE(FramesUntil({"pond"}));
    EXPECT_TRUE(Shows(kLily, 120, 525));
    EXPECT_TRUE(Shows(kShell, 670, 545));
    Click(120, 525);
    EXPECT_FALSE(Shows(kLily, 120, 525));
    PointerAway();
    EXPECT_TRUE(Slots({kKey, kFlower, kLily}));
    EXPECT_TRUE(Button(kNext, kDisabled));

    // The fourth item finds no slot on the first page: the next button turns enabled.
    Click(670, 545);
    EXPECT_FALSE(Shows(kShell, 670, 545));
    PointerAway();
    EXPECT_TRUE(Slots({kKey, kFlower, kLily}));
    EXPECT_TRUE(Button(kNext, kUp));
    EXPECT_TRUE(Button(kPrevious, kDisabled));

    // The next page: the fourth item in the first slot, the others empty; previous enabled.
    Click(kNext.x, kNext.y);
    PointerAway();
    EXPECT_TRUE(Slots({kShell, kWell, kWell}));
    EXPECT_TRUE(Button(kNext, kDisabled));
    EXPECT_TRUE(Button(kPrevious, kUp));
    // And back to the first.
    Click(kPrevious.x, kPrevious.y);
    PointerAway();
    EXPECT_TRUE(Slots({kKey, kFlower, kLily}));
    EXPECT_TRUE(Button(kNext, kUp));
    EXPECT_TRUE(Button(kPrevious, kDisabled));

    // The pond again, by the lane: the lily and the shell are not there any more.
    Click(400, 575);
    ASSERT_TRUE(FramesUntil({"lane"}));
    Click(560, 365);
    ASSERT_TRUE(FramesUntil({"pond"}));
    EXPECT_FALSE(Shows(kLily, 120, 525));
    EXPECT_FALSE(Shows(kShell, 670, 545));
    EXPECT_TRUE(Slots({kKey, kFlower, kLily}));

    // Nor are the key and the flower in the garden.
    Click(400, 575);
    ASSERT_TRUE(FramesUntil({"lane"}));
    Click(90, 390);
    ASSERT_TRUE(FramesUntil({"garden"}));
    Frames(2);
    EXPECT_FALSE(Shows(kGardenKey, 480, 520));
    EXPECT_FALSE(Layer::s_layers.front()->GetSprite("flower")->IsVisible());
    EXPECT_FALSE(Layer::s_layers.front()->GetSprite("key")->IsVisible());
    EXPECT_TRUE(Slots({kKey, kFlower, kLily}));
}

namespace
{

constexpr double kNightDrone = 110.0;
constexpr double kDuskDrone = 146.875;
constexpr double kDawnDrone = 82.375; // 82.41 Hz with whole cycles over the loop

// The options' music buttons (a point of each clear of its caption) and sliders.
constexpr Point kNight{150, 160};
constexpr Point kDawn{550, 160};
constexpr int kTrackLeft = 200; // the tracks' box, right edge not included
constexpr int kTrackRight = 599;
constexpr int kMusicY = 320;
constexpr int kSoundY = 430;

// The volume a tick centred at x gives: its share of the track, of 255, truncated.
unsigned VolumeAt(float x)
{
    return unsigned((x - float(kTrackLeft)) / float(kTrackRight - kTrackLeft) * 255.0f);
}

class DemoOptions : public DemoPlayWithSound
{
protected:
    void ToTheOptions()
    {
        Click(748, 24);
        ASSERT_TRUE(FramesUntil({"menu"}));
        Click(490, 80);
        ASSERT_TRUE(FramesUntil({"options"}));
    }
    static Sprite& Find(char const* name) { return *Layer::s_layers.at(0)->GetSprite(name); }
    // Frames with sound until only the drone at hz sounds of the three (at most 3 s).
    ::testing::AssertionResult SoundsOnly(double hz)
    {
        double const drones[3] = {kNightDrone, kDuskDrone, kDawnDrone};
        auto only = [&]
        {
            for (double other : drones)
                if (other != hz && !(Power(hz) > 20.0 * Power(other)))
                    return false;
            return true;
        };
        for (int i = 0; i < 180 && !only(); ++i)
            FramesWithSound(1);
        if (only())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at " << hz << " Hz " << Power(hz) << "; night " << Power(kNightDrone)
               << ", dusk " << Power(kDuskDrone) << ", dawn " << Power(kDawnDrone);
    }
    // The tick drawn centred at x on its track's line, and not at the other place.
    ::testing::AssertionResult TickAt(int x, int y, int notX) const
    {
        if (!Paints(Colour(kTick), x, y - 15))
            return ::testing::AssertionFailure() << "no tick at " << x << ": " << Pixel(x, y - 15);
        if (!Paints(Colour(kOptionsBackground), notX, y - 15))
            return ::testing::AssertionFailure() << "still a tick at " << notX;
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(DemoOptions, MusicButtonsPlayTheirLoopsAndTheSlidersSetVolumesKeptForTheNextStart)
{
    ToTheOptions();
    Sprite& musicTick = Find("music_tick");
    Sprite& soundTick = Find("sound_tick");
    // The music at full volume puts its tick at the right end.
    EXPECT_EQ(float(kTrackRight), musicTick.GetCenter().x);
    unsigned const streamBefore = Audio::s_streamVolume;

    // A music button plays its loop and shows its down image; another switches both.
    ClickWithSound(kNight.x + 50, kNight.y + 10, 1);
    EXPECT_TRUE(SoundsOnly(kNightDrone));
    MoveTo(400, 580);
    EXPECT_TRUE(Paints(Colour(kDown), kNight.x, kNight.y));
    EXPECT_TRUE(Paints(Colour(kUp), kDawn.x, kDawn.y));
    ClickWithSound(kDawn.x + 50, kDawn.y + 10, 1);
    EXPECT_TRUE(SoundsOnly(kDawnDrone));
    MoveTo(400, 580);
    EXPECT_TRUE(Paints(Colour(kUp), kNight.x, kNight.y));
    EXPECT_TRUE(Paints(Colour(kDown), kDawn.x, kDawn.y));

    // The music tick dragged to a quarter of its track.
    Quorl::MouseMove(At(kTrackRight, kMusicY));
    Frames(1);
    Quorl::MouseDown(At(kTrackRight, kMusicY), kMouseButtonPrimary);
    Frames(1);
    for (int x = kTrackRight; x > 300;)
    {
        x = std::max(300, x - 20);
        Quorl::MouseMove(At(x, kMusicY));
        Frames(1);
    }
    Quorl::MouseUp(At(300, kMusicY), kMouseButtonPrimary);
    Frames(2);
    float const musicX = musicTick.GetCenter().x;
    EXPECT_NEAR(300.0f, musicX, 2.0f); // the pointer's moves rounded to window pixels
    EXPECT_EQ(VolumeAt(musicX), unsigned(Audio::s_loopedStreamVolume));
    EXPECT_EQ(streamBefore, unsigned(Audio::s_streamVolume));
    EXPECT_TRUE(TickAt(300, kMusicY, kTrackRight - 4));

    // The sound track pressed at three quarters: its tick jumps there, streams and waves
    // follow.
    Click(500, kSoundY, 4);
    float const soundX = soundTick.GetCenter().x;
    EXPECT_NEAR(500.0f, soundX, 2.0f);
    EXPECT_EQ(VolumeAt(soundX), unsigned(Audio::s_streamVolume));
    EXPECT_EQ(VolumeAt(soundX), unsigned(Audio::s_waveVolume));
    EXPECT_EQ(VolumeAt(musicX), unsigned(Audio::s_loopedStreamVolume));
    EXPECT_TRUE(TickAt(500, kSoundY, kTrackRight - 4));
    unsigned const looped = Audio::s_loopedStreamVolume;
    unsigned const stream = Audio::s_streamVolume;

    // The exit writes the volumes to the configuration.
    Quorl::PreShutdown();
    std::string const config = TempFolders::ReadFile(Utilities::GetUserPath("config.xml"));
    EXPECT_NE(std::string::npos, config.find("\"" + std::to_string(looped) + "\""));
    EXPECT_NE(std::string::npos, config.find("\"" + std::to_string(stream) + "\""));

    // The next start reads them: the ticks are where they were left, to the volumes' steps.
    DemoPlayWithSound::TearDown();
    Audio::SetLoopedStreamVolume(255);
    Audio::SetStreamVolume(255);
    Audio::SetWaveVolume(255);
    DemoPlay::SetUp();
    EnterGarden();
    EXPECT_EQ(looped, unsigned(Audio::s_loopedStreamVolume));
    EXPECT_EQ(stream, unsigned(Audio::s_streamVolume));
    EXPECT_EQ(stream, unsigned(Audio::s_waveVolume));
    ToTheOptions();
    EXPECT_NEAR(musicX, Find("music_tick").GetCenter().x, 2.0f);
    EXPECT_NEAR(soundX, Find("sound_tick").GetCenter().x, 2.0f);
    EXPECT_TRUE(TickAt(int(musicX + 0.5f), kMusicY, kTrackRight - 4));
    EXPECT_TRUE(TickAt(int(soundX + 0.5f), kSoundY, kTrackRight - 4));
}
