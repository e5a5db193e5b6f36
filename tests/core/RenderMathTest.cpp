// The renderer's arithmetic, without GL.
#include "core/RenderMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorl;
using namespace quorl::render;

namespace
{

// Where the matrix takes the unit-quad point (u, v).
QuorlPoint<float> Apply(Matrix4 const& m, float u, float v)
{
    // The matrix is column by column: elements 0 and 1 are the x axis, 4 and 5 the y axis, 12 and
    // 13 the translation. Depth is left out because the quad is flat.
    return QuorlPoint<float>(m.m[0] * u + m.m[4] * v + m.m[12], m.m[1] * u + m.m[5] * v + m.m[13]);
}

// The area the unit quad (−0.5…0.5 in both directions) covers: left, right, top, bottom.
QuorlRect<float> Covered(Matrix4 const& m)
{
    // Two opposite corners are enough while the sides stay parallel to the axes, as with scaling
    // and quarter turns; another angle would need all four. The minimum and maximum put the edges
    // in order when a turn swaps them.
    QuorlPoint<float> const a = Apply(m, -0.5f, -0.5f);
    QuorlPoint<float> const b = Apply(m, 0.5f, 0.5f);
    return QuorlRect<float>(std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y),
                            std::fmax(a.y, b.y));
}

} // namespace

TEST(RenderMath, LayerProjectionMapsTheLayerOntoTheDisplayArea)
{
    struct Case
    {
        unsigned w, h;
        QuorlRect<unsigned> bounds;
        // The planes are window edges in layer units. With equal bars they are -bounds.left and
        // bounds.right times layer width / display width: 400 / 800 = 0.5 turns 100 and 900 into
        // -50 and 450. Vertically, 768 / 600 = 1.28 turns 50 and 650 into -64 and 832. Bottom
        // exceeds top because y grows downwards.
        double left, right, bottom, top;
    };
    Case const cases[] = {
        {200, 150, {0, 200, 0, 150}, 0, 200, 150, 0},      // one to one
        {800, 600, {100, 900, 0, 600}, -100, 900, 600, 0}, // bars left and right
        {400, 300, {100, 900, 0, 600}, -50, 450, 300, 0},  // half-size layer
        {800, 600, {0, 800, 50, 650}, 0, 800, 650, -50},   // bars above and below
        {1024, 768, {0, 800, 50, 650}, 0, 1024, 832, -64}, // larger layer
    };
    for (Case const& c : cases)
    {
        Ortho const o = LayerProjection(c.w, c.h, c.bounds);
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " in " << c.bounds.left << "," << c.bounds.right << ","
                     << c.bounds.top << "," << c.bounds.bottom);
        ASSERT_TRUE(o.valid);
        EXPECT_NEAR(c.left, o.left, 1e-3);
        EXPECT_NEAR(c.right, o.right, 1e-3);
        EXPECT_NEAR(c.bottom, o.bottom, 1e-3);
        EXPECT_NEAR(c.top, o.top, 1e-3);
        EXPECT_EQ(0.0, o.zNear);
        EXPECT_EQ(10.0, o.zFar);
    }
}

TEST(RenderMath, NoProjectionForAZeroSizedLayerOrDisplay)
{
    // A display without width or height leaves no ratio to scale by, and a layer without one would
    // make two opposite planes coincide. The five calls cover both at once, then each side alone.
    EXPECT_FALSE(LayerProjection(800, 600, QuorlRect<unsigned>(0, 0, 0, 0)).valid);
    EXPECT_FALSE(LayerProjection(800, 600, QuorlRect<unsigned>(0, 800, 300, 300)).valid);
    EXPECT_FALSE(LayerProjection(800, 600, QuorlRect<unsigned>(100, 100, 0, 600)).valid);
    EXPECT_FALSE(LayerProjection(0, 600, QuorlRect<unsigned>(0, 800, 0, 600)).valid);
    EXPECT_FALSE(LayerProjection(800, 0, QuorlRect<unsigned>(0, 800, 0, 600)).valid);
}

TEST(RenderMath, RectangleCoversItsInclusiveEdgesWithTheCentreHalvedInIntegers)
{
    struct Case
    {
        QuorlRect<int> r;
        // The size is right - left + 1, and the centre is the integer half of the edge sum plus
        // 0.5. For 0 to 9 that is a size of 10 around 4 + 0.5, hence -0.5 to 9.5; for -5 to -2 it
        // is a size of 4 around -3 + 0.5, hence -4.5 to -0.5.
        QuorlRect<float> covered;
    };
    Case const cases[] = {
        {{10, 10, 20, 20}, {10, 11, 20, 21}},         // one pixel
        {{0, 10, 0, 10}, {0, 11, 0, 11}},             // 11 × 11
        {{0, 9, 0, 9}, {-0.5f, 9.5f, -0.5f, 9.5f}},   // odd edge sums: the centre truncates
        {{-5, -2, 3, 4}, {-4.5f, -0.5f, 2.5f, 4.5f}}, // (−7) / 2 truncates toward zero
        {{800, 920, -10, 610}, {800, 921, -10, 611}}, // the right-hand letterbox bar
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.r.left << "," << c.r.right << "," << c.r.top << "," << c.r.bottom);
        QuorlRect<float> const got = Covered(RectMatrix(c.r));
        EXPECT_FLOAT_EQ(c.covered.left, got.left);
        EXPECT_FLOAT_EQ(c.covered.right, got.right);
        EXPECT_FLOAT_EQ(c.covered.top, got.top);
        EXPECT_FLOAT_EQ(c.covered.bottom, got.bottom);
    }
}

TEST(RenderMath, TextureMatrixCoversTheSourceTexelsThroughTheirFarEdges)
{
    // Texels 16…31 × 8…15 of a 64 × 32 texture.
    Matrix4 const m = TextureMatrix(QuorlRect<int>(16, 31, 8, 15), 1.0f / 64, 1.0f / 32);
    // Texture coordinates run from 0 to 1, unlike the centred quad, so (0, 0) and (1, 1) are the
    // corners here.
    QuorlPoint<float> const first = Apply(m, 0, 0);
    QuorlPoint<float> const last = Apply(m, 1, 1);
    EXPECT_FLOAT_EQ(16.0f / 64, first.x);
    EXPECT_FLOAT_EQ(8.0f / 32, first.y);
    // The last texel, 31, is included, so the far edge is 32 / 64; stopping at 31 would cut off a
    // column.
    EXPECT_FLOAT_EQ(32.0f / 64, last.x);
    EXPECT_FLOAT_EQ(16.0f / 32, last.y);
}

TEST(RenderMath, SpriteMatrixScalesStretchesAndTurnsAboutItsCentre)
{
    SpriteDrawData d;
    d.sourceRect = QuorlRect<int>(0, 9, 0, 9);
    d.position = QuorlPoint<float>(50, 50);
    // Sine and cosine carry the scale as well as the angle. The 10-unit source becomes 20 wide
    // around 50.5, the half being the same pixel offset that RectMatrix adds.
    d.cosine = 2.0f; // scale 2, angle 0
    QuorlRect<float> const scaled = Covered(SpriteMatrix(d));
    EXPECT_FLOAT_EQ(40.5f, scaled.left);
    EXPECT_FLOAT_EQ(60.5f, scaled.right);
    EXPECT_FLOAT_EQ(40.5f, scaled.top);
    EXPECT_FLOAT_EQ(60.5f, scaled.bottom);

    // A 20 × 10 source stretched by 2 and turned a quarter: the stretch applies to the width
    // before the turn, so the 40-unit side ends up vertical; the quad's right edge (u = 0.5)
    // goes down (y grows downwards).
    d.sourceRect = QuorlRect<int>(0, 19, 0, 9);
    d.stretch = 2.0f;
    // Sine 1 with cosine 0 means scale 1, so only the stretch enlarges the sprite: 40 by 10 before
    // the turn.
    d.sine = 1.0f;
    d.cosine = 0.0f;
    Matrix4 const turned = SpriteMatrix(d);
    QuorlRect<float> const box = Covered(turned);
    EXPECT_FLOAT_EQ(45.5f, box.left);
    EXPECT_FLOAT_EQ(55.5f, box.right);
    EXPECT_FLOAT_EQ(30.5f, box.top);
    EXPECT_FLOAT_EQ(70.5f, box.bottom);
    // The covered box is the same for a quarter turn either way. Following one edge settles the
    // direction: the other turn would put this point at y = 30.5.
    QuorlPoint<float> const rightEdge = Apply(turned, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(50.5f, rightEdge.x);
    EXPECT_FLOAT_EQ(70.5f, rightEdge.y);
}

TEST(RenderMath, ColourModulationShiftsEachChannelProduct)
{
    struct Case
    {
        unsigned color, modifier, expected;
    };
    // Each byte is multiplied by its counterpart and shifted right by 8, so a full modifier is not
    // neutral: 0x40 × 255 = 16320, and 16320 >> 8 = 63 = 0x3F. A nonzero channel loses one step,
    // and zero stays zero.
    Case const cases[] = {
        {0xFFFFFFFF, 0x80FFFFFF, 0x7FFEFEFE}, // alpha 128 halves alpha: 255 × 128 >> 8 = 127
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFEFEFEFE}, // 255 × 255 gives 254
        {0x80402010, 0xFFFFFFFF, 0x7F3F1F0F},
        {0xFF00FF00, 0x00FFFFFF, 0x0000FE00}, // channels stay apart
        {0x12345678, 0x00000000, 0x00000000},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, ModulateColor(c.color, c.modifier)) << std::hex << c.color;
}

TEST(RenderMath, RenderModeStates)
{
    struct Case
    {
        int mode;
        bool changes, texturing;
        Blend blend;
    };
    Case const cases[] = {
        {0, true, true, Blend::Alpha},  {1, true, true, Blend::Additive},
        {2, true, true, Blend::Off},    {3, true, false, Blend::Alpha},
        {4, true, true, Blend::Alpha},  {5, false, false, Blend::Off},
        {-1, false, false, Blend::Off},
    };
    for (Case const& c : cases)
    {
        ModeState const s = RenderModeState(c.mode);
        EXPECT_EQ(c.changes, s.changes) << c.mode;
        // In rows that change nothing, the texturing and blend values are fillers and are not
        // compared.
        if (!c.changes)
            continue;
        EXPECT_EQ(c.texturing, s.texturing) << c.mode;
        EXPECT_EQ(c.blend, s.blend) << c.mode;
    }
}
