// Background and static sprites made from XML and drawn through the real GL context under
// the offscreen driver, checked by reading the pixels back.
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Static.h"
#include "sdl/RenderTestSupport.h"
#include "support/DdsFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using namespace quorl::test;

namespace
{

class SpriteDraw : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        RegisterSpriteClasses();
    }
    void TearDown() override
    {
        // Textures go while the context still exists.
        Layer::Shutdown();
        RenderFixture::TearDown();
    }

    // "./L/<name>.dds" of one colour, with a click mask where `solid` says when given.
    void WriteTexture(std::string const& name, unsigned w, unsigned h, unsigned argb,
                      std::function<bool(unsigned, unsigned)> const& solid = nullptr)
    {
        m_folders.WriteResource("L/" + name + ".dds", SolidTexture(DdsFormat::Dxt1, w, h, argb));
        if (solid)
            m_folders.WriteResource("L/" + name + ".qrm", ClickMask(w, h, solid));
    }

    // A layer "L" of the display's size (one unit per pixel) on the stack, with the sprites
    // of the elements in `xml` (children of one root).
    Layer* PushLayer(std::string const& xml)
    {
        Layer* layer = new Layer("L");
        layer->SetSize(kWidth, kHeight);
        XmlDocument document(ParseXml(xml));
        EXPECT_TRUE(document);
        for (XmlNode const* node = document->begin(); node; node = node->GetNextSibling())
        {
            Sprite* sprite = Sprite::CreateSprite(layer, "L", node, "", nullptr);
            EXPECT_NE(nullptr, sprite) << node->GetName();
            layer->AddSprite(sprite);
        }
        Layer::AddLayer(layer);
        return layer;
    }

    void DrawFrame()
    {
        Clear(0x000000);
        Quorl::Render();
        ReadBack();
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(SpriteDraw, BackgroundGivesTheLayerItsSizeAndFillsIt)
{
    WriteTexture("bg", 256, 256, 0xFFFFFFFF);
    // 201 × 151 texels make a layer of 200 × 150 units: one unit per pixel.
    Layer* layer = PushLayer(
        "<l><background image=\"bg\" right=\"201\" bottom=\"151\" red=\"0\" green=\"255\" "
        "blue=\"0\"/></l>");
    EXPECT_EQ(200u, layer->GetWidth());
    EXPECT_EQ(150u, layer->GetHeight());
    EXPECT_TRUE(layer->GetSprites()[0]->IsVisible());
    DrawFrame();
    for (auto [x, y] : {std::pair{0u, 0u}, {199u, 0u}, {0u, 149u}, {199u, 149u}, {100u, 75u}})
        EXPECT_TRUE(Is(kGreen, x, y)) << x << "," << y;
}

TEST_F(SpriteDraw, StaticAtItsPositionAndScale)
{
    WriteTexture("blue", 16, 16, 0xFF0000FF);
    Layer* layer = PushLayer("<l><static image=\"blue\" x=\"50\" y=\"40\" right=\"16\" "
                             "bottom=\"16\"/></l>");
    Sprite* sprite = layer->GetSprites()[0];
    // 16 × 16 texels centred on (50, 40): the quad runs from 42.5 to 58.5 and 32.5 to
    // 48.5, its edges on pixel centres.
    DrawFrame();
    EXPECT_TRUE(Is(kBlue, 43, 33));
    EXPECT_TRUE(Is(kBlue, 57, 47));
    EXPECT_TRUE(Is(kBlack, 41, 40));
    EXPECT_TRUE(Is(kBlack, 59, 40));
    EXPECT_TRUE(Is(kBlack, 50, 31));
    EXPECT_TRUE(Is(kBlack, 50, 49));

    // Twice the size about the same centre: 34.5 to 66.5 and 24.5 to 56.5.
    sprite->SetScale(2.0f);
    DrawFrame();
    EXPECT_TRUE(Is(kBlue, 36, 26));
    EXPECT_TRUE(Is(kBlue, 65, 55));
    EXPECT_TRUE(Is(kBlack, 33, 40));
    EXPECT_TRUE(Is(kBlack, 67, 40));
    EXPECT_TRUE(Is(kBlack, 50, 23));

    sprite->SetVisible(false);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 50, 40));
}

TEST_F(SpriteDraw, StaticTurnedByItsAngle)
{
    WriteTexture("blue", 16, 16, 0xFF0000FF);
    // 16 × 4 texels at (100, 75), a quarter turn: 4 wide and 16 tall.
    PushLayer("<l><static image=\"blue\" x=\"100\" y=\"75\" right=\"16\" bottom=\"4\" "
              "angle=\"90\"/></l>");
    DrawFrame();
    EXPECT_TRUE(Is(kBlue, 100, 69));
    EXPECT_TRUE(Is(kBlue, 99, 81));
    EXPECT_TRUE(Is(kBlue, 101, 75));
    EXPECT_TRUE(Is(kBlack, 95, 75));
    EXPECT_TRUE(Is(kBlack, 105, 75));
    EXPECT_TRUE(Is(kBlack, 100, 65));
    EXPECT_TRUE(Is(kBlack, 100, 85));
}

TEST_F(SpriteDraw, ColourLayerModifierAndBackgroundColour)
{
    WriteTexture("white", 16, 16, 0xFFFFFFFF);
    Layer* layer = PushLayer(
        "<l><static image=\"white\" x=\"50\" y=\"40\" right=\"16\" bottom=\"16\" red=\"255\" "
        "green=\"0\" blue=\"0\"/><static image=\"white\" x=\"150\" y=\"40\" right=\"16\" "
        "bottom=\"16\"/></l>");
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 50, 40));
    EXPECT_TRUE(Is(kWhite, 150, 40));

    // The layer's colour multiplies into every sprite; its background fills behind them.
    layer->SetColor(0xFF00FF00);
    layer->SetBackgroundColor(0xFF0000FF);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 50, 40));
    EXPECT_TRUE(Is(kGreen, 150, 40));
    EXPECT_TRUE(Is(kBlue, 100, 100));
    EXPECT_TRUE(Is(kBlue, 0, 0));
    EXPECT_TRUE(Is(kBlue, 199, 149));

    // A background colour of alpha 0 draws nothing, whatever its channels.
    layer->SetBackgroundColor(0x00FF0000);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 100, 100));

    // A layer of width 0 is not drawn.
    layer->SetSize(0, 150);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 150, 40));
}

TEST_F(SpriteDraw, StaticMaskComesFromTheImage)
{
    // Solid in the left half only.
    WriteTexture("half", 16, 16, 0xFFFFFFFF, [](unsigned x, unsigned) { return x < 8; });
    Layer* layer =
        PushLayer("<l><static image=\"half\" x=\"50\" y=\"40\" right=\"17\" bottom=\"17\"/>"
                  "<static image=\"half\" x=\"50\" y=\"40\" right=\"17\" bottom=\"17\" "
                  "click_mode=\"bounds\"/></l>");
    Sprite* onion = layer->GetSprites()[0];
    Sprite* bounds = layer->GetSprites()[1];
    ASSERT_EQ(1u, onion->GetNumMasks());
    EXPECT_TRUE(onion->HitTest(QuorlPoint<int>(45, 40)));
    EXPECT_FALSE(onion->HitTest(QuorlPoint<int>(55, 40)));
    EXPECT_TRUE(bounds->HitTest(QuorlPoint<int>(55, 40)));
}

TEST_F(SpriteDraw, GlowRingsAroundTheImageAndIsRebuiltOnlyWhenNeeded)
{
    WriteTexture("solid", 16, 16, 0xFFFFFFFF, [](unsigned, unsigned) { return true; });
    Layer* layer = PushLayer("<l><static image=\"solid\" x=\"100\" y=\"75\" right=\"16\" "
                             "bottom=\"16\"/></l>");
    Sprite* sprite = layer->GetSprites()[0];
    DrawFrame();
    EXPECT_EQ(0u, Sprite::GetGlowBuildCount());
    EXPECT_EQ(0u, sprite->GetGlowRegion());
    EXPECT_TRUE(Is(kBlack, 90, 75));

    sprite->SetGlowColor(0xFFFFFF00);
    DrawFrame();
    EXPECT_EQ(1u, Sprite::GetGlowBuildCount());
    EXPECT_NE(0u, sprite->GetGlowRegion());
    // The image covers 92 … 107; the glow's rings fade out over the four pixels beyond.
    EXPECT_TRUE(Is(kWhite, 100, 75));
    Rgb const nearRing = At(91, 75);
    Rgb const farRing = At(89, 75);
    EXPECT_GT(nearRing.r, 80) << nearRing;
    EXPECT_GT(nearRing.g, 80) << nearRing;
    EXPECT_LT(nearRing.b, 20) << nearRing;
    EXPECT_GT(nearRing.r, farRing.r) << nearRing << farRing;
    EXPECT_GT(At(108, 75).g, 80) << At(108, 75);
    EXPECT_GT(At(100, 66).g, 80) << At(100, 66);
    EXPECT_TRUE(Is(kBlack, 85, 75));
    EXPECT_TRUE(Is(kBlack, 115, 75));

    // Nothing changed: the map is not built again.
    DrawFrame();
    sprite->SetGlowColor(0xFF00FFFF);
    DrawFrame();
    EXPECT_EQ(1u, Sprite::GetGlowBuildCount());
    // The solid flag changed, then the region was recycled: built again each time.
    sprite->SetSolidGlow(false);
    DrawFrame();
    EXPECT_EQ(2u, Sprite::GetGlowBuildCount());
    Quorl::ResetTextureRegions();
    DrawFrame();
    EXPECT_EQ(3u, Sprite::GetGlowBuildCount());
    DrawFrame();
    EXPECT_EQ(3u, Sprite::GetGlowBuildCount());

    // Without glow alpha nothing of the glow is drawn.
    sprite->SetGlowColor(0x00FFFF00);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 90, 75));
    EXPECT_EQ(3u, Sprite::GetGlowBuildCount());
}

TEST_F(SpriteDraw, AGlowLargerThan512IsNotDrawnButTheSpriteIs)
{
    WriteTexture("wide", 1024, 16, 0xFFFFFFFF, [](unsigned, unsigned) { return true; });
    // 504 texels: a map 513 wide.
    Layer* layer = PushLayer("<l><static image=\"wide\" x=\"100\" y=\"75\" right=\"504\" "
                             "bottom=\"16\"/></l>");
    Sprite* sprite = layer->GetSprites()[0];
    sprite->SetGlowColor(0xFFFFFF00);
    DrawFrame();
    EXPECT_EQ(1u, Sprite::GetGlowBuildCount());
    EXPECT_EQ(0u, sprite->GetGlowRegion());
    EXPECT_TRUE(Is(kWhite, 100, 75));
    EXPECT_TRUE(Is(kBlack, 100, 64));
}

TEST_F(SpriteDraw, ImageNamesStayInsideTheResourceFolder)
{
    std::string const dds = SolidTexture(DdsFormat::Dxt1, 16, 16, 0xFFFFFFFF);
    // One image beside the resources folder, one in a sibling folder inside it.
    ASSERT_TRUE(TempFolders::WriteFile(m_folders.Root() + "/outside.dds", dds, false));
    m_folders.WriteResource("shared/inside.dds", dds);
    m_folders.WriteResource("L/own.dds", dds); // the layer's folder exists
    Layer* layer = PushLayer("<l><static image=\"../../outside\" right=\"16\" bottom=\"16\"/>"
                             "<static image=\"../shared/inside\" right=\"16\" bottom=\"16\"/>"
                             "<background image=\"/etc/passwd\" right=\"16\" bottom=\"16\"/></l>");
    auto image = [&](std::size_t i) -> Sprite::TextureData const&
    { return static_cast<sprites::Static&>(*layer->GetSprites()[i]).GetImage(); };
    EXPECT_FALSE(image(0).texture);
    EXPECT_TRUE(image(1).texture);
    EXPECT_FALSE(layer->GetSprites()[2]->IsVisible());
}
