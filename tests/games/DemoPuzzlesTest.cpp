// The two puzzle screens, played from the demo's built Resources: reached through the garden's
// menu button and the menu's Beams and Pipes rows. On beams, the mirrors are turned by clicks
// and the beams, the destinations' tints and the "solved" String are read back; on pipes, a
// fixed seed gives a known scramble, and clicking every piece to its solution solves it.
// Pixels are read only on the two puzzle screens, which this test owns whole.
#include "DemoPlay.h"
#include "core/RandNum.h"
#include "game/solveItems/RotateBlockPuzzle.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// The art's colours and the named colours of the game data.
constexpr unsigned kAmberLine = 0xFFB020;
constexpr unsigned kBlueLine = 0x4080FF;
constexpr unsigned kPlate = 0xE0E0E0; // a destination look's plate
constexpr unsigned kLit = 0xFFE68C;
constexpr unsigned kDim = 0x78788C;

// A white-based colour times a tint, channel by channel.
Rgb Tinted(unsigned colour, unsigned tint)
{
    Rgb const a = Colour(colour), b = Colour(tint);
    auto mul = [](int x, int y) { return (x * y + 127) / 255; };
    return Rgb{mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b)};
}

// Cell centres: beams 96-unit cells from (256, 168), pipes from (304, 200).
int BeamX(int column) { return 256 + 96 * column; }
int BeamY(int row) { return 168 + 96 * row; }
int PipeX(int column) { return 304 + 96 * column; }
int PipeY(int row) { return 200 + 96 * row; }

class DemoPuzzles : public DemoPlay
{
protected:
    void OpenMenu()
    {
        EnterGarden();
        Click(748, 24);
        ASSERT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
    }
    static Sprite* Get(char const* name)
    {
        Layer* const top = Layer::GetTopLayer();
        return top ? top->GetSprite(name) : nullptr;
    }
};

} // namespace

TEST_F(DemoPuzzles, BeamsFollowTheMirrorsAndLightTheirDestinations)
{
    OpenMenu();
    Click(495, 290);
    ASSERT_TRUE(FramesUntil({"beams"})) << ::testing::PrintToString(Stack());
    Frames(2);
    // At the start amber leaves its source, crosses (1,0) and stops at the mirror (2,0).
    EXPECT_TRUE(Paints(Colour(kAmberLine), BeamX(0) + 36, BeamY(0)));
    EXPECT_TRUE(Paints(Colour(kAmberLine), BeamX(1), BeamY(0)));
    EXPECT_TRUE(Paints(Colour(kAmberLine), BeamX(1) - 40, BeamY(0)));
    ASSERT_NE(nullptr, Get("c20"));
    EXPECT_TRUE(Get("c20")->GetAttachedObjects().empty());
    ASSERT_NE(nullptr, Get("solved"));
    EXPECT_FALSE(Get("solved")->IsVisible());
    Rgb const dimPlate = Tinted(kPlate, kDim);
    EXPECT_TRUE(Paints(dimPlate, BeamX(2) + 40, BeamY(2) + 40));

    // One quarter turn of (2,0): amber runs down through (2,1) into its destination, which
    // brightens.
    Click(BeamX(2), BeamY(0));
    EXPECT_TRUE(Paints(Colour(kAmberLine), BeamX(2), BeamY(1) - 30));
    EXPECT_TRUE(Paints(Colour(kAmberLine), BeamX(2), BeamY(2) - 30));
    EXPECT_TRUE(Paints(Tinted(kPlate, kLit), BeamX(2) + 40, BeamY(2) + 40));
    EXPECT_TRUE(Paints(dimPlate, BeamX(3) + 40, BeamY(0) + 40));
    EXPECT_FALSE(Get("solved")->IsVisible());

    // Two of (3,1): blue turns up into its destination; both lines are complete.
    Click(BeamX(3), BeamY(1));
    Click(BeamX(3), BeamY(1));
    EXPECT_TRUE(Get("solved")->IsVisible());
    EXPECT_TRUE(Paints(Colour(kBlueLine), BeamX(2), BeamY(1)));      // drawn last
    EXPECT_TRUE(Paints(Colour(kAmberLine), BeamX(2), BeamY(1) - 30)); // the vertical bar
    EXPECT_TRUE(Paints(Colour(kBlueLine), BeamX(3), BeamY(0) + 30));
    EXPECT_TRUE(Paints(Tinted(kPlate, kLit), BeamX(3) + 40, BeamY(0) + 40));

    // One more: the mirror faces left and blocks blue; its destination dims, "solved" hides.
    Click(BeamX(3), BeamY(1));
    EXPECT_FALSE(Get("solved")->IsVisible());
    EXPECT_TRUE(Paints(dimPlate, BeamX(3) + 40, BeamY(0) + 40));
    EXPECT_TRUE(Paints(Tinted(kPlate, kLit), BeamX(2) + 40, BeamY(2) + 40));

    // Back to the menu.
    Click(110, 540);
    EXPECT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
}

TEST_F(DemoPuzzles, PipesScrambleFromTheSeedAndSolveByClicks)
{
    OpenMenu();
    // Nothing else draws from the default generator between here and the set-up.
    RandNum::GetDefault()->SetState(1);
    Click(495, 360);
    ASSERT_TRUE(FramesUntil({"pipes"})) << ::testing::PrintToString(Stack());
    Frames(2);

    struct Piece
    {
        char const* name;
        int column, row;
        unsigned scrambled, solution;
    } const pieces[] = {
        {"p01", 0, 1, 3, 1}, {"p10", 1, 0, 1, 0}, {"p11", 1, 1, 3, 1},
        {"p12", 1, 2, 2, 3}, {"p20", 2, 0, 3, 1}, {"p22", 2, 2, 2, 1},
    };
    for (Piece const& p : pieces)
    {
        ASSERT_NE(nullptr, Get(p.name)) << p.name;
        EXPECT_EQ(p.scrambled,
                  solveItems::RotateBlockPuzzle::GetAngleTurn(Get(p.name)->GetAngle()))
            << p.name;
    }
    EXPECT_EQ("piece_source", Get("p01")->GetName());
    EXPECT_FALSE(Get("solved")->IsVisible());

    for (Piece const& p : pieces)
    {
        unsigned const now = solveItems::RotateBlockPuzzle::GetAngleTurn(Get(p.name)->GetAngle());
        ASSERT_LT(now, 4u) << p.name;
        for (unsigned n = (p.solution + 4 - now) % 4; n > 0; --n)
            Click(PipeX(p.column), PipeY(p.row));
        EXPECT_EQ(p.solution,
                  solveItems::RotateBlockPuzzle::GetAngleTurn(Get(p.name)->GetAngle()))
            << p.name;
    }
    EXPECT_TRUE(Get("solved")->IsVisible());
    for (Piece const& p : pieces)
    {
        EXPECT_FALSE(Get(p.name)->IsEnabled()) << p.name;
        EXPECT_TRUE(Paints(Colour(kLit), PipeX(p.column), PipeY(p.row))) << p.name;
    }
    // Disabled: one more click turns nothing.
    float const before = Get("p11")->GetAngle();
    Click(PipeX(1), PipeY(1));
    EXPECT_EQ(before, Get("p11")->GetAngle());

    Click(110, 540);
    EXPECT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
}
