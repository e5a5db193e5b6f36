// The old gate's puzzle of two blocks, played from the demo's built Resources: the bell must
// be rung and the vines cleared, and the gate opens once both are done, in either order. The
// picture is read back on the gate screen and its two overlays, outside the top band.
#include "DemoPlay.h"
#include "game/Screen.h"
#include "scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A colour under the layer colour modifier `warm` of the game data (255, 200, 140).
Rgb Warmed(unsigned rgb)
{
    Rgb const c = Colour(rgb);
    return Rgb{c.r, c.g * 200 / 255, c.b * 140 / 255};
}

// What the art paints where the puzzle is read.
constexpr unsigned kPost = 0x4A4A52;   // a post of the lane's old gate, read at (664, 293)
constexpr unsigned kSky = 0x1C2A4C;    // the gate screen's sky, read at (100, 150)
constexpr unsigned kBar = 0x5C5C66;    // a bar of the old gate, under the vines at (320, 340)
constexpr unsigned kStem = 0x3C7A32;   // a stem of the vines at (320, 340)
constexpr unsigned kOpened = 0xFFE6A0; // the lit garden through the opened gate at (400, 340)

class DemoGate : public DemoPlay
{
protected:
    // From the garden through the loading screen into the lane, and on through its old gate.
    void SetUp() override
    {
        DemoPlay::SetUp();
        EnterGarden();
        Press(400, 416);
        ASSERT_TRUE(FramesUntil({"lane"})) << ::testing::PrintToString(Stack());
        EXPECT_TRUE(Paints(Colour(kPost), 664, 293)); // a post of the lane's old gate
        Click(720, 380);
        ASSERT_EQ((std::vector<std::string>{"gate", "gate_vines"}), Stack());
        EXPECT_TRUE(Paints(Colour(kSky), 100, 150));
        EXPECT_TRUE(Paints(Colour(kStem), 320, 340));
        EXPECT_FALSE(Gate().GetSolveState().IsSolvedFlag());
    }
    static Screen& Gate() { return *dynamic_cast<Screen*>(Layer::s_layers.at(0)); }
    static bool VinesShow() { return Layer::s_layers.at(1)->IsVisible(); }
    // The gate has opened, once, and the gate screen reports solved.
    void ExpectOpened()
    {
        ASSERT_EQ((std::vector<std::string>{"gate", "gate_vines", "gate_open"}), Stack());
        EXPECT_FALSE(VinesShow());
        EXPECT_TRUE(Gate().GetSolveState().IsSolvedFlag());
        EXPECT_TRUE(Paints(Colour(kOpened), 400, 340));
        EXPECT_TRUE(Paints(Warmed(kSky), 100, 150));
    }
};

} // namespace

TEST_F(DemoGate, TheBellWarmsTheGateAndTintsTheVinesWhichThenOpenIt)
{
    Click(640, 275); // the bell
    ASSERT_EQ((std::vector<std::string>{"gate", "gate_vines"}), Stack());
    EXPECT_TRUE(Paints(Warmed(kSky), 100, 150));
    EXPECT_TRUE(Paints(Warmed(kStem), 320, 340));
    EXPECT_FALSE(Gate().GetSolveState().IsSolvedFlag());

    Click(450, 250); // the vines
    ExpectOpened();
    // Another check changes nothing: the gate opened once.
    Click(640, 275);
    ExpectOpened();

    // The path leads back to the lane.
    Click(100, 540);
    EXPECT_EQ(std::vector<std::string>{"lane"}, Stack());
    EXPECT_TRUE(Paints(LaneGround(540), 100, 540));
}

TEST_F(DemoGate, TheVinesFirstOpenNothingUntilTheBellOpensTheGateAtOnce)
{
    Click(450, 250); // the vines
    ASSERT_EQ((std::vector<std::string>{"gate", "gate_vines"}), Stack());
    EXPECT_FALSE(VinesShow());
    EXPECT_TRUE(Paints(Colour(kBar), 320, 340));
    EXPECT_TRUE(Paints(Colour(kSky), 100, 150));
    EXPECT_FALSE(Gate().GetSolveState().IsSolvedFlag());

    Click(640, 275); // the bell: both blocks pass in this one check
    ExpectOpened();

    // Through the opened gate, into the garden.
    Click(400, 340);
    EXPECT_EQ(std::vector<std::string>{"garden"}, Stack());
}
