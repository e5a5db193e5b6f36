// The menu, played from the demo's built Resources with the sound on the loopback device:
// its buttons' state images, their clicks told apart by pitch (the default click, the Add
// button's own chime), the star that Add puts into the frame enlarged and Remove takes away,
// the caption they change, and Back to the garden. Pixels are read in the menu's left half
// and on the garden's menu button.
#include "DemoPlayWithSound.h"
#include "scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

constexpr double kClickPitch = 1320.0;
constexpr double kChime = 880.0;

// What the art paints: the menu's mat inside the frame and the star (the buttons' state
// colours are shared with the other demo tests).
constexpr unsigned kMat = 0x3A3050;
constexpr unsigned kStar = 0xF2C84B;

struct Place
{
    int x, y;  // the button's centre
    int readX; // a point of its face clear of its sign
};
constexpr Place kMenuButton{748, 24, 714};
constexpr Place kAdd{110, 400, 50};
constexpr Place kRemove{300, 400, 240};
constexpr Place kBack{210, 500, 150};

class DemoMenu : public DemoPlayWithSound
{
protected:
    ::testing::AssertionResult Shows(Place const& b, unsigned colour) const
    {
        return Paints(Colour(colour), b.readX, b.y);
    }
    // Up, over while the pointer is over it, down while pressed; the release is left to the
    // caller, with the frames that follow.
    void ExpectStatesAndPress(Place const& b)
    {
        MoveTo(400, 570); // nothing there
        EXPECT_TRUE(Shows(b, kUp));
        MoveTo(b.x, b.y);
        EXPECT_TRUE(Shows(b, kOver));
        Quorl::MouseDown(At(b.x, b.y), kMouseButtonPrimary);
        FramesWithSound(1);
        EXPECT_TRUE(Shows(b, kDown));
    }
    void Release(Place const& b, int frames)
    {
        Quorl::MouseUp(At(b.x, b.y), kMouseButtonPrimary);
        FramesWithSound(frames);
    }
    // The caption's box, pixel by pixel.
    std::vector<Rgb> Caption() const
    {
        std::vector<Rgb> pixels;
        for (int y = 300; y < 340; ++y)
            for (int x = 30; x < 390; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // No click and no chime in the last block of sound.
    ::testing::AssertionResult Quiet() const
    {
        if (Power(kClickPitch) < 1.0 && Power(kChime) < 1.0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "click " << Power(kClickPitch) << ", chime " << Power(kChime);
    }
};

} // namespace

TEST_F(DemoMenu, ButtonsShowTheirStatesClickAndPutTheStarIntoTheFrame)
{
    // The garden's menu button, then the menu.
    ASSERT_EQ(std::vector<std::string>{"garden"}, Stack());
    ExpectStatesAndPress(kMenuButton);
    Release(kMenuButton, 12);
    ASSERT_EQ(std::vector<std::string>{"menu"}, Stack());
    EXPECT_GT(Power(kClickPitch), 100.0);
    FramesWithSound(30);
    EXPECT_TRUE(Quiet());

    std::vector<Rgb> const emptyCaption = Caption();
    EXPECT_TRUE(Paints(Colour(kMat), 210, 190));
    EXPECT_TRUE(Paints(Colour(kMat), 210, 162));

    // Remove starts disabled: a click on it changes nothing and sounds nothing.
    EXPECT_TRUE(Shows(kRemove, kDisabled));
    ClickWithSound(kRemove.x, kRemove.y, 12);
    EXPECT_TRUE(Shows(kRemove, kDisabled));
    EXPECT_TRUE(Quiet());
    EXPECT_TRUE(Caption() == emptyCaption);

    // Add chimes, its own click, on the release and not on the press.
    ExpectStatesAndPress(kAdd);
    FramesWithSound(6);
    EXPECT_TRUE(Quiet());
    Release(kAdd, 10);
    EXPECT_GT(Power(kChime), 100.0);
    EXPECT_LT(Power(kClickPitch), Power(kChime) / 20.0);
    // The star's copy, enlarged, at the frame's centre; the caption changed; Add disabled,
    // Remove up.
    EXPECT_TRUE(Paints(Colour(kStar), 210, 192));
    EXPECT_TRUE(Paints(Colour(kStar), 210, 162)); // beyond the star's own size
    EXPECT_FALSE(Caption() == emptyCaption);
    MoveTo(400, 570);
    EXPECT_TRUE(Shows(kAdd, kDisabled));
    EXPECT_TRUE(Shows(kRemove, kUp));
    FramesWithSound(40);

    // Remove sounds the default click, takes the star away and gives the first caption back.
    ExpectStatesAndPress(kRemove);
    Release(kRemove, 10);
    double const stillClick = Power(kClickPitch);
    EXPECT_GT(stillClick, 100.0);
    EXPECT_LT(Power(kChime), stillClick / 20.0);
    EXPECT_TRUE(Paints(Colour(kMat), 210, 190));
    EXPECT_TRUE(Paints(Colour(kMat), 210, 162));
    EXPECT_TRUE(Caption() == emptyCaption);
    MoveTo(400, 570);
    EXPECT_TRUE(Shows(kAdd, kUp));
    EXPECT_TRUE(Shows(kRemove, kDisabled));
    FramesWithSound(30);

    // Back: its click sounds its whole length across the change of screen, as loud as a click
    // that changes nothing, and the garden returns.
    ExpectStatesAndPress(kBack);
    Release(kBack, 10);
    EXPECT_EQ(std::vector<std::string>{"garden"}, Stack());
    EXPECT_NEAR(stillClick, Power(kClickPitch), stillClick * 0.1);
    EXPECT_TRUE(Shows(kMenuButton, kUp));
}
