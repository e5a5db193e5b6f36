// The demo played from its built Resources through the real shell: the pointer's entry
// points of the core class, frames of Quorl::Tick and Quorl::Render under a fake clock, and
// the picture read back where the demo's map gives this walk its regions: the garden's gate,
// the lane, the notice over it, and the garden again.
#include "DemoPlay.h"
#include "game/Screen.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A colour under the layer colour modifier `hover` of the game data (255, 236, 176).
Rgb Hovered(unsigned rgb)
{
    Rgb const c = Colour(rgb);
    return Rgb{c.r, c.g * 236 / 255, c.b * 176 / 255};
}

// What the art paints where this walk reads.
constexpr unsigned kPlank = 0x8A6239;      // a plank of either garden gate
constexpr unsigned kBoardPaper = 0xE8DFC4; // the notice board's paper
constexpr unsigned kNotePaper = 0xF7F0DC;  // the notice's paper

class DemoWalk : public DemoPlay
{
protected:
    void ExpectTheLane()
    {
        ASSERT_EQ(std::vector<std::string>{"lane"}, Stack());
        EXPECT_NE(nullptr, dynamic_cast<Screen*>(Layer::s_layers[0]));
        for (int x : {20, 120, 220, 600, 700, 780})
            for (int y : {100, 175, 250})
                EXPECT_TRUE(Paints(LaneSky(y), x, y)) << x << ", " << y;
        for (int x : {150, 300, 450})
            for (int y : {490, 535, 580})
                EXPECT_TRUE(Paints(LaneGround(y), x, y)) << x << ", " << y;
    }
    // Through a garden gate whose click shows the loading screen: frames until the lane has
    // loaded and the loading screen is gone.
    void ClickIntoTheLane(int x, int y)
    {
        Press(x, y);
        EXPECT_TRUE(FramesUntil({"lane"})) << ::testing::PrintToString(Stack());
    }
};

} // namespace

TEST_F(DemoWalk, FromTheGardenToTheLaneAndItsNoticeAndBack)
{
    // The start actions played the walk: the garden first.
    EnterGarden();
    ASSERT_EQ(std::vector<std::string>{"garden"}, Stack());
    // A plank of the garden gate (x 352–448, y 372–460), which brightens with the pointer
    // over it and goes back when it leaves.
    EXPECT_TRUE(Paints(Colour(kPlank), 393, 422));
    MoveTo(400, 416);
    EXPECT_TRUE(Paints(Hovered(kPlank), 393, 422));
    MoveTo(300, 300);
    EXPECT_TRUE(Paints(Colour(kPlank), 393, 422));

    // Through the gate and the loading screen: the lane; the pointer rests on its background.
    ClickIntoTheLane(400, 416);
    ExpectTheLane();
    EXPECT_TRUE(Paints(Colour(kPlank), 83, 390));       // the lane's garden gate
    EXPECT_TRUE(Paints(Colour(kBoardPaper), 182, 370)); // the notice board
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());

    // The notice board adds the notice and locks it.
    Click(210, 370);
    ASSERT_EQ((std::vector<std::string>{"lane", "locked notice"}), Stack());
    EXPECT_TRUE(Paints(Colour(kNotePaper), 400, 260));
    EXPECT_TRUE(Paints(Colour(kNotePaper), 270, 160));
    // The lane below no longer reacts: neither its gate's tint nor its click.
    MoveTo(90, 390);
    EXPECT_TRUE(Paints(Colour(kPlank), 83, 390));
    Click(90, 390);
    EXPECT_EQ((std::vector<std::string>{"lane", "locked notice"}), Stack());

    // A click on the notice takes it down: the lane shows through again.
    Click(400, 260);
    ExpectTheLane();
    EXPECT_TRUE(Paints(LaneSky(260), 400, 260));
    EXPECT_TRUE(Paints(LaneSky(160), 270, 160));

    // The lane's garden gate plays the walk again: the garden, whose gate moves on again.
    Click(90, 390);
    ASSERT_EQ(std::vector<std::string>{"garden"}, Stack());
    EXPECT_TRUE(Paints(Colour(kPlank), 393, 422));
    ClickIntoTheLane(400, 416);
    ExpectTheLane();
}
