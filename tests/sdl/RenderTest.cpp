// The GL renderer drawn for real under SDL's offscreen driver and read back.
#include "sdl/Render.h"

#include "core/SpriteDrawData.h"
#include "core/Texture.h"
#include "sdl/RenderTestSupport.h"
#include "support/DdsFiles.h"
#include "support/TempFolders.h"

#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

class RenderTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        Quorl::SetLayerSize(kWidth, kHeight); // one unit per pixel
    }

    // Writes a texture into the resources and loads it.
    SharedPtr<Texture> MakeTexture(std::string const& name, std::string const& dds)
    {
        m_resources.WriteResource(name + ".dds", dds);
        return Texture::Get(name);
    }

    // A draw of the whole texture with its edges on pixel edges: a texture of even size
    // centred at (x + w/2, y + h/2) − 0.5 covers pixels x…x + w − 1, one texel each.
    static SpriteDrawData Aligned(SharedPtr<Texture> const& t, int x, int y)
    {
        SpriteDrawData d;
        d.texture = t;
        d.sourceRect = QuorlRect<int>(0, int(t->GetWidth()) - 1, 0, int(t->GetHeight()) - 1);
        d.position = QuorlPoint<float>(float(x) + float(t->GetWidth()) / 2 - 0.5f,
                                       float(y) + float(t->GetHeight()) / 2 - 0.5f);
        return d;
    }

    TempFolders m_resources;
};

} // namespace

TEST_F(RenderTest, RectanglesCoverTheirInclusiveEdges)
{
    Clear(0x000000);
    Quorl::DrawRect(QuorlRect<int>(10, 10, 20, 20), 0xFFFF0000);
    Quorl::DrawRect(QuorlRect<int>(40, 50, 60, 70), 0xFF00FF00);
    Quorl::DrawRect(QuorlRect<int>(100, 109, 100, 109), 0xFF0000FF); // odd edge sums
    ReadBack();
    EXPECT_TRUE(Is(kRed, 10, 20));
    for (auto [x, y] : {std::pair{9, 20}, {11, 20}, {10, 19}, {10, 21}})
        EXPECT_TRUE(Is(kBlack, x, y)) << x << "," << y;

    EXPECT_TRUE(Is(kGreen, 40, 60));
    EXPECT_TRUE(Is(kGreen, 50, 70));
    EXPECT_TRUE(Is(kBlack, 39, 60));
    EXPECT_TRUE(Is(kBlack, 51, 70));
    EXPECT_TRUE(Is(kBlack, 50, 71));
    EXPECT_TRUE(Is(kBlack, 40, 59));

    // The centre halved in integers moves the 10 × 10 square half a pixel up and left.
    EXPECT_TRUE(Is(kBlue, 100, 100));
    EXPECT_TRUE(Is(kBlue, 108, 108));
    EXPECT_TRUE(Is(kBlack, 110, 108));
    EXPECT_TRUE(Is(kBlack, 108, 110));
}

TEST_F(RenderTest, ProjectionScalesTheLayerOntoTheDisplayArea)
{
    Clear(0x000000);
    Quorl::SetLayerSize(kWidth / 2, kHeight / 2);                // two pixels per unit
    Quorl::DrawRect(QuorlRect<int>(10, 20, 10, 20), 0xFFFFFFFF); // units 10…21: pixels 20…41
    ReadBack();
    EXPECT_TRUE(Is(kWhite, 20, 20, 0));
    EXPECT_TRUE(Is(kWhite, 41, 41, 0));
    EXPECT_TRUE(Is(kBlack, 19, 30, 0));
    EXPECT_TRUE(Is(kBlack, 42, 30, 0));
    EXPECT_TRUE(Is(kBlack, 30, 42, 0));
    unsigned w = 0, h = 0;
    Quorl::GetLayerSize(w, h);
    EXPECT_EQ(kWidth / 2, w);
    EXPECT_EQ(kHeight / 2, h);
}

TEST_F(RenderTest, NothingIsDrawnWhileTheDisplayAreaIsEmpty)
{
    Clear(0x000000);
    QuorlRect<unsigned> const bounds = Quorl::s_displayBounds;
    Quorl::s_displayBounds = QuorlRect<unsigned>(0, 0, 0, 0);
    Quorl::SetLayerSize(800, 600);
    Quorl::DrawRect(QuorlRect<int>(0, 799, 0, 599), 0xFFFFFFFF);
    SharedPtr<Texture> const t =
        MakeTexture("white", SolidTexture(DdsFormat::Dxt1, 8, 8, 0xFFFFFFFF));
    Quorl::DrawSprite(Aligned(t, 0, 0));
    ReadBack();
    EXPECT_TRUE(Is(kBlack, 4, 4));
    EXPECT_TRUE(Is(kBlack, kWidth / 2, kHeight / 2));

    // The next valid layer size draws again.
    Quorl::s_displayBounds = bounds;
    Quorl::SetLayerSize(kWidth, kHeight);
    Quorl::DrawRect(QuorlRect<int>(0, 9, 0, 9), 0xFFFFFFFF);
    ReadBack();
    EXPECT_TRUE(Is(kWhite, 4, 4));
}

TEST_F(RenderTest, Dxt1TextureDrawsUprightWithItsColours)
{
    // 8 × 8: red, green over blue, white, one colour per 4 × 4 block.
    unsigned const colours[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    SharedPtr<Texture> const t = MakeTexture("quads", BlockTexture(DdsFormat::Dxt1, 8, 8,
                                                                   [&](unsigned bx, unsigned by)
                                                                   { return colours[by][bx]; }));
    ASSERT_TRUE(t);
    Clear(0x000000);
    Quorl::DrawSprite(Aligned(t, 20, 30));
    ReadBack();
    EXPECT_TRUE(Is(kRed, 20, 30));
    EXPECT_TRUE(Is(kRed, 23, 33));
    EXPECT_TRUE(Is(kGreen, 24, 30));
    EXPECT_TRUE(Is(kGreen, 27, 33));
    EXPECT_TRUE(Is(kBlue, 20, 34));
    EXPECT_TRUE(Is(kWhite, 27, 37));
    EXPECT_TRUE(Is(kBlack, 19, 30));
    EXPECT_TRUE(Is(kBlack, 28, 37));
    EXPECT_TRUE(Is(kBlack, 27, 38));

    // A source rectangle picks texels: the green block alone.
    SpriteDrawData d = Aligned(t, 60, 30);
    d.sourceRect = QuorlRect<int>(4, 7, 0, 3);
    d.position = QuorlPoint<float>(61.5f, 31.5f);
    Quorl::DrawSprite(d);
    ReadBack();
    EXPECT_TRUE(Is(kGreen, 60, 30));
    EXPECT_TRUE(Is(kGreen, 63, 33));
    EXPECT_TRUE(Is(kBlack, 64, 33));
}

TEST_F(RenderTest, TurnedSpriteKeepsItsOrientation)
{
    // Left half red, right half blue; a quarter turn puts red on top (y grows downwards).
    SharedPtr<Texture> const t = MakeTexture(
        "halves", BlockTexture(DdsFormat::Dxt1, 8, 4,
                               [](unsigned bx, unsigned) { return bx ? 0xFF0000FF : 0xFFFF0000; }));
    ASSERT_TRUE(t);
    Clear(0x000000);
    SpriteDrawData d = Aligned(t, 0, 0);
    d.position = QuorlPoint<float>(49.5f, 49.5f); // 4 × 8 after the turn: x 48…51, y 46…53
    d.sine = 1.0f;
    d.cosine = 0.0f;
    Quorl::DrawSprite(d);
    ReadBack();
    EXPECT_TRUE(Is(kRed, 49, 47));
    EXPECT_TRUE(Is(kBlue, 49, 52));
    EXPECT_TRUE(Is(kBlack, 47, 49));
    EXPECT_TRUE(Is(kBlack, 52, 49));
}

// Each render mode over a white background, drawing red with alpha 128, or blue with
// alpha 128 for the additive mode.
TEST_F(RenderTest, RenderModesBlendAsTheirTableSays)
{
    SharedPtr<Texture> const red =
        MakeTexture("red", SolidTexture(DdsFormat::Dxt5, 8, 8, 0x80FF0000));
    SharedPtr<Texture> const blue =
        MakeTexture("blue", SolidTexture(DdsFormat::Dxt5, 8, 8, 0x800000FF));
    ASSERT_TRUE(red && blue);
    struct Case
    {
        SpriteDrawData::RenderMode mode;
        unsigned background;
        SharedPtr<Texture> texture;
        unsigned color;
        Rgb expected;
    };
    Case const cases[] = {
        {SpriteDrawData::kNormal, 0xFFFFFF, red, 0xFFFFFFFF, {255, 127, 127}},
        {SpriteDrawData::kAdditive, 0xFF0000, blue, 0xFFFFFFFF, {255, 0, 128}},
        {SpriteDrawData::kNoBlend, 0xFFFFFF, red, 0xFFFFFFFF, {255, 0, 0}},
        // Untextured: the tint alone, half transparent.
        {SpriteDrawData::kUntextured, 0xFFFFFF, SharedPtr<Texture>(), 0x8000FF00, {127, 255, 127}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        Clear(c.background);
        SpriteDrawData d;
        d.texture = c.texture;
        d.sourceRect = QuorlRect<int>(0, 7, 0, 7);
        d.position = QuorlPoint<float>(49.5f, 49.5f);
        d.color = c.color;
        d.renderMode = c.mode;
        Quorl::DrawSprite(d);
        ReadBack();
        EXPECT_TRUE(Is(c.expected, 48, 48));
        EXPECT_EQ(c.mode, Render::s_currentRenderMode);
    }
}

TEST_F(RenderTest, TintAndColourModifierMultiplyIntoSpritesButNotRectangles)
{
    SharedPtr<Texture> const t =
        MakeTexture("white", SolidTexture(DdsFormat::Dxt1, 8, 8, 0xFFFFFFFF));
    ASSERT_TRUE(t);
    Clear(0x000000);
    Quorl::SetColorModifier(0x80FFFFFF);
    SpriteDrawData d = Aligned(t, 10, 10);
    d.color = 0xFFFF00FF; // magenta tint
    Quorl::DrawSprite(d);
    Quorl::DrawRect(QuorlRect<int>(40, 49, 10, 19), 0xFFFFFFFF);
    Quorl::SetColorModifier(0xFFFFFFFF);
    ReadBack();
    // Alpha 255 × 128 >> 8 = 127 over black; the tint's channels are 254 after the modifier.
    EXPECT_TRUE(Is(Rgb{127, 0, 127}, 12, 12));
    EXPECT_TRUE(Is(kWhite, 44, 14));
}

TEST_F(RenderTest, SpritesWithoutATextureDrawNothing)
{
    Clear(0x000000);
    for (auto mode : {SpriteDrawData::kNormal, SpriteDrawData::kAdditive, SpriteDrawData::kNoBlend})
    {
        SpriteDrawData d;
        d.sourceRect = QuorlRect<int>(0, 9, 0, 9);
        d.position = QuorlPoint<float>(20, 20);
        d.renderMode = mode;
        Quorl::DrawSprite(d);
    }
    ReadBack();
    EXPECT_TRUE(Is(kBlack, 20, 20));
}

// A second draw in the same mode does not set the blend function again: tampering with it
// between the draws shows through.
TEST_F(RenderTest, RenderModeChangesOnlyWhenTheModeDiffers)
{
    SharedPtr<Texture> const t =
        MakeTexture("white", SolidTexture(DdsFormat::Dxt1, 8, 8, 0xFFFFFFFF));
    ASSERT_TRUE(t);
    SpriteDrawData d = Aligned(t, 10, 10);
    d.renderMode = SpriteDrawData::kAdditive;
    Quorl::DrawSprite(d);
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE, dst);
    glBlendFunc(GL_ONE, GL_ZERO);
    Quorl::DrawSprite(d);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ZERO, dst);
    d.renderMode = SpriteDrawData::kNormal;
    Quorl::DrawSprite(d);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
}

TEST_F(RenderTest, TemporaryRegionsDrawTheirCoverageAndLeaveOtherTexturesAlone)
{
    SharedPtr<Texture> const t =
        MakeTexture("green", SolidTexture(DdsFormat::Dxt1, 8, 8, 0xFF00FF00));
    ASSERT_TRUE(t);
    Clear(0x000000);
    Quorl::DrawSprite(Aligned(t, 0, 0)); // leaves the DDS texture bound

    // A 6 × 4 image: opaque in the left half, clear in the right half.
    std::vector<unsigned char> alpha(6 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            alpha[y * 6 + x] = 255;
    SpriteDrawData d;
    unsigned const handle = Quorl::UpdateTempTextureRegionAlpha(0, d, alpha.data(), 6, 4);
    ASSERT_NE(0u, handle);
    EXPECT_TRUE(Quorl::IsTempTextureRegionValid(handle, d));
    EXPECT_EQ(SpriteDrawData::kTempRegion, d.renderMode);
    d.position = QuorlPoint<float>(52.5f, 51.5f); // pixels 50…55 × 50…53
    d.color = 0xFFFF0000;
    Quorl::DrawSprite(d);
    Quorl::DrawSprite(Aligned(t, 20, 0));
    ReadBack();
    EXPECT_TRUE(Is(kRed, 50, 50));
    EXPECT_TRUE(Is(kRed, 52, 53));
    EXPECT_TRUE(Is(kBlack, 53, 50));
    EXPECT_TRUE(Is(kBlack, 55, 53));
    EXPECT_TRUE(Is(kGreen, 4, 4));
    EXPECT_TRUE(Is(kGreen, 24, 4)); // drawn after the region's upload

    // A refused size writes and draws nothing.
    SpriteDrawData refused;
    EXPECT_EQ(0u, Quorl::UpdateTempTextureRegionAlpha(0, refused, alpha.data(), 0, 4));
    EXPECT_EQ(0u, Quorl::UpdateTempTextureRegionAlpha(0, refused, alpha.data(), 2000, 4));
}

TEST_F(RenderTest, LetterboxBarsAreBlack)
{
    struct Case
    {
        unsigned w, h;
        std::vector<std::pair<unsigned, unsigned>> black, inside;
    };
    // Samples keep a pixel away from the display area's edges, where a bar whose edge sum
    // is odd ends on pixel centres.
    Case const cases[] = {
        // 4 : 3 in 250 × 150: display 25…224 across.
        {250, 150, {{0, 75}, {23, 0}, {23, 149}, {226, 75}, {249, 149}}, {{26, 75}, {222, 75}}},
        // 4 : 3 in 200 × 170: display 10…159 down.
        {200, 170, {{100, 0}, {0, 8}, {100, 161}, {199, 169}}, {{100, 11}, {100, 158}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Resize(c.w, c.h);
        Clear(0xFFFFFF);
        Quorl::Render();
        ReadBack();
        for (auto [x, y] : c.black)
            EXPECT_TRUE(Is(kBlack, x, y)) << x << "," << y;
        for (auto [x, y] : c.inside)
            EXPECT_TRUE(Is(kWhite, x, y)) << x << "," << y;
    }
}

TEST_F(RenderTest, LostFocusOverlayCoversTheDisplayAreaWhileInactive)
{
    Quorl::s_lostFocusColor = 0x800000FF;
    Quorl::s_hasFocus = true;
    Clear(0xFFFFFF);
    Quorl::Render();
    ReadBack();
    EXPECT_TRUE(Is(kWhite, 100, 75));

    Quorl::s_hasFocus = false;
    Clear(0xFFFFFF);
    Quorl::Render();
    ReadBack();
    EXPECT_TRUE(Is(Rgb{127, 127, 255}, 0, 0));
    EXPECT_TRUE(Is(Rgb{127, 127, 255}, 199, 149));

    Quorl::s_lostFocusColor = 0x00FF0000; // transparent: no overlay
    Clear(0xFFFFFF);
    Quorl::Render();
    ReadBack();
    EXPECT_TRUE(Is(kWhite, 100, 75));
}
