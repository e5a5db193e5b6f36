// The pond played from the built Resources through the real shell, reached as a player
// reaches it (the garden gate, the lane's pond sign): the fireflies turn their pages on the
// frames the page speed gives, clicks light the lanterns through their pixel masks and move
// the moon's reflection phase by phase to the sparkle of the solved pond, and the jar shows
// its own tinted copy of the swarm once the fireflies are clicked; the solved pond's chime is
// heard by its pitch.
#include "DemoPlay.h"
#include "DemoPlayWithSound.h"
#include "scene/AttachedObject.h"
#include "scene/sprites/Flipbook.h"
#include "scene/sprites/Marker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;
using sprites::Flipbook;

namespace
{

// What the art paints where this test reads.
constexpr unsigned kDarkGlass = 0x2A2A30; // an unlit lantern's glass
constexpr unsigned kLitGlass = 0xFFD27A;  // a lit one's
constexpr unsigned kMoon = 0xF2F0DC;      // the lit part of the reflection

class DemoPond : public DemoPlay
{
protected:
    void SetUp() override
    {
        DemoPlay::SetUp();
        EnterGarden();
        Click(400, 416); // the garden gate
        ASSERT_EQ(std::vector<std::string>{"lane"}, Stack());
        Click(560, 365); // the sign to the pond
        ASSERT_EQ(std::vector<std::string>{"pond"}, Stack());
        pond = Layer::s_layers[0];
    }

    Flipbook* Book(char const* name) const
    {
        Sprite* const sprite = pond->GetSprite(name);
        EXPECT_TRUE(sprite && sprite->GetType() == Flipbook::s_classID) << name;
        return static_cast<Flipbook*>(sprite);
    }
    // The pixels of a layer rectangle, row by row.
    std::vector<Rgb> Region(int left, int right, int top, int bottom) const
    {
        std::vector<Rgb> pixels;
        for (int y = top; y <= bottom; y += 2)
            for (int x = left; x <= right; x += 2)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    std::vector<Rgb> Swarm() const { return Region(580, 670, 130, 210); }
    std::vector<Rgb> Jar() const { return Region(112, 188, 348, 424); }

    Layer* pond = nullptr;
};

TEST_F(DemoPond, TheFirefliesTurnAPageOnEveryFourthFrameAndLoop)
{
    std::vector<std::vector<Rgb>> pictures{Swarm()};
    std::vector<unsigned> frames{Quorl::s_frameCount};
    for (int i = 0; i < 17; ++i)
    {
        Frames(1);
        pictures.push_back(Swarm());
        frames.push_back(Quorl::s_frameCount);
    }
    for (std::size_t i = 1; i < pictures.size(); ++i)
        EXPECT_EQ(frames[i] % 4 == 0, pictures[i] != pictures[i - 1]) << "frame " << frames[i];
    // Four pages later the swarm shows its first picture again.
    for (std::size_t i = 0; i + 16 < pictures.size(); ++i)
        EXPECT_TRUE(pictures[i] == pictures[i + 16]) << "frame " << frames[i];
}

TEST_F(DemoPond, LanternsLightOneByOneAndTheReflectionFillsToTheSparkle)
{
    Flipbook* const reflection = Book("reflection");
    ASSERT_EQ(reflection, pond->GetSolveDisplay());
    EXPECT_EQ(0u, reflection->GetPage());
    EXPECT_TRUE(Paints(Colour(kDarkGlass), 250, 280));

    // Beside the unlit lantern its page is transparent: nothing happens.
    Click(375, 300);
    EXPECT_EQ(unsigned(Flipbook::kFirst), Book("lantern_2")->GetMode());

    // A click on the body plays it to its lit page, turning a page on every third frame.
    Click(250, 280, 0);
    Flipbook* const lantern = Book("lantern_1");
    std::string pages = std::to_string(lantern->GetPage());
    for (int i = 0; i < 40 && lantern->GetMode() != Flipbook::kLast; ++i)
    {
        unsigned const before = lantern->GetPage();
        Frames(1);
        if (lantern->GetPage() != before)
        {
            EXPECT_EQ(0u, Quorl::s_frameCount % 3) << "frame " << Quorl::s_frameCount;
            pages += std::to_string(lantern->GetPage());
        }
    }
    EXPECT_EQ("01234", pages);
    EXPECT_EQ(unsigned(Flipbook::kLast), lantern->GetMode());
    Frames(30);
    EXPECT_TRUE(Paints(Colour(kLitGlass), 250, 280));
    EXPECT_EQ(1u, reflection->GetPage());
    EXPECT_TRUE(Paints(Colour(kMoon), 400, 440));

    // A lit lantern stays as it is.
    Click(250, 280);
    EXPECT_EQ(unsigned(Flipbook::kLast), Book("lantern_1")->GetMode());
    EXPECT_EQ(1u, reflection->GetPage());
    EXPECT_EQ(nullptr, reflection->GetAttachedObject("sparkle"));

    Click(400, 280);
    EXPECT_EQ(2u, reflection->GetPage());
    Click(550, 280);
    EXPECT_EQ(3u, reflection->GetPage());
    // The full moon, off the sparkle's arms (its larger page crosses (420, 440)), which
    // page shows depending on how many frames came before.
    EXPECT_TRUE(Paints(Colour(kMoon), 424, 446));
    EXPECT_NE(nullptr, reflection->GetAttachedObject("sparkle"));
}

TEST_F(DemoPond, TheJarShowsItsOwnTintedSwarmOnceTheFirefliesAreClicked)
{
    std::vector<Rgb> const empty = Jar();
    Frames(8);
    EXPECT_TRUE(empty == Jar()); // nothing moves in an empty jar
    Click(620, 170);
    auto* const jar = static_cast<sprites::Marker*>(pond->GetSprite("jar"));
    ASSERT_NE(nullptr, jar->GetShownSprite());
    std::vector<Rgb> const shown = Jar();
    EXPECT_FALSE(empty == shown);
    Frames(4);
    EXPECT_FALSE(shown == Jar()); // the copy turns its own pages
    // The flies' yellow-green under the jar's pink tint comes out orange.
    bool tinted = false;
    for (Rgb const& c : Jar())
        tinted = tinted || (c.r > 180 && c.g < c.r - 50);
    EXPECT_TRUE(tinted);
    // The path leads back to the lane.
    Click(400, 575);
    EXPECT_EQ(std::vector<std::string>{"lane"}, Stack());
}

// The pond with its sound rendered frame by frame: the chime of the solved pond, told by
// its pitch (880 Hz) from the rest of what sounds.
class DemoPondChime : public DemoPlayWithSound
{
};

TEST_F(DemoPondChime, TheThirdLanternBringsTheChime)
{
    constexpr double kChime = 880.0;
    constexpr double kOther = 660.0; // no partial of the chime, nor of the music
    ClickWithSound(400, 416, 0); // the garden gate
    ASSERT_TRUE(FramesWithSoundUntil({"lane"}));
    ClickWithSound(560, 365, 0); // the sign to the pond
    ASSERT_TRUE(FramesWithSoundUntil({"pond"}));
    Layer* const pond = Layer::s_layers[0];
    auto* const reflection = static_cast<Flipbook*>(pond->GetSprite("reflection"));
    ASSERT_NE(nullptr, reflection);
    ClickWithSound(250, 280, 40);
    ClickWithSound(400, 280, 40);
    ASSERT_EQ(2u, reflection->GetPage());
    FramesWithSound(20);
    double const quiet = Power(kChime);
    ClickWithSound(550, 280, 0);
    for (int i = 0; i < 60 && !reflection->GetAttachedObject("sparkle"); ++i)
        FramesWithSound(1);
    ASSERT_NE(nullptr, reflection->GetAttachedObject("sparkle"));
    FramesWithSound(6);
    EXPECT_GT(Power(kChime), 20.0 * quiet);
    EXPECT_GT(Power(kChime), 20.0 * Power(kOther));
}

} // namespace

