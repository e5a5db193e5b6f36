// The game cursor drawn through the real GL context under the offscreen driver, checked by
// reading the pixels back: at the pointer over the layers, in a stretched drawing space
// inside letterbox bars, with its glow, and pickup cursors over their hosts or carried.
#include "scene/Cursor.h"

#include "CursorTestSupport.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SpriteFactory.h"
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

class CursorDraw : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        Quorl::s_hasFocus = true;
        // 16 × 16 images: one covers its centre − 8 … centre + 7.
        for (auto [name, argb] : {std::pair{"red", 0xFFFF0000u}, {"green", 0xFF00FF00u}})
        {
            m_folders.WriteResource(std::string("cursors/") + name + ".dds",
                                    SolidTexture(DdsFormat::Dxt1, 16, 16, argb));
            m_folders.WriteResource(std::string("cursors/") + name + ".qrm",
                                    ClickMask(16, 16, [](unsigned, unsigned) { return true; }));
        }
        m_folders.WriteResource("L/blue.dds", SolidTexture(DdsFormat::Dxt1, 16, 16, 0xFF0000FF));
    }
    void TearDown() override
    {
        // Images go while the context still exists.
        Cursor::Shutdown();
        Layer::Shutdown();
        RenderFixture::TearDown();
    }

    void WriteCursor(std::string const& name, std::string const& attributes,
                     std::string const& image)
    {
        WriteCursorFile(m_folders, name,
                        "<cursor " + attributes + "><static image=\"" + image +
                            "\" right=\"16\" bottom=\"16\"/></cursor>");
    }

    // A layer of the display's size with a grey background and, when asked, one blue
    // sprite at (x, y).
    Sprite* PushLayer(int x = -1, int y = -1)
    {
        Layer* layer = new Layer("L");
        layer->SetSize(kWidth, kHeight);
        layer->SetBackgroundColor(0xFF808080);
        Sprite* sprite = nullptr;
        if (x >= 0)
        {
            XmlDocument document(ParseXml("<static image=\"blue\" x=\"" + std::to_string(x) +
                                          "\" y=\"" + std::to_string(y) +
                                          "\" right=\"16\" bottom=\"16\"/>"));
            sprite = Sprite::CreateSprite(layer, "L", document.Get(), "host", nullptr);
            layer->AddSprite(sprite);
        }
        Layer::AddLayer(layer);
        return sprite;
    }

    void DrawFrame()
    {
        Clear(0x000000);
        Quorl::Render();
        ReadBack();
    }

    static constexpr Rgb kGrey{128, 128, 128};
    TempFolders m_folders;
};

} // namespace

TEST_F(CursorDraw, AtThePointerOverTheLayersUntilThePointerLeaves)
{
    PushLayer();
    WriteCursor("red", "anchorX=\"10\" anchorY=\"-5\"", "red");
    Cursor::GetInstance()->SetMode("red", nullptr, nullptr);
    DrawFrame();
    EXPECT_TRUE(Is(kGrey, 60, 35, 4)); // no move yet: not visible

    Quorl::MouseMove(QuorlPoint<int>(50, 40)); // image centred at (60, 35)
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 60, 35));
    EXPECT_TRUE(Is(kRed, 52, 28));
    EXPECT_TRUE(Is(kRed, 67, 42));
    EXPECT_TRUE(Is(kGrey, 51, 35, 4));
    EXPECT_TRUE(Is(kGrey, 68, 35, 4));
    EXPECT_TRUE(Is(kGrey, 60, 26, 4));

    Quorl::MouseOut();
    DrawFrame();
    EXPECT_TRUE(Is(kGrey, 60, 35, 4));
}

TEST_F(CursorDraw, GlowAroundTheImage)
{
    WriteCursor("red", "", "red");
    Cursor::GetInstance()->SetMode("red", nullptr, nullptr);
    Cursor::GetInstance()->SetGlow(0xFF00FF00);
    Quorl::MouseMove(QuorlPoint<int>(100, 75)); // covers 92 … 107
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 100, 75));
    EXPECT_GT(At(91, 75).g, 80) << At(91, 75);
    EXPECT_GT(At(108, 75).g, 80) << At(108, 75);
    EXPECT_TRUE(Is(kBlack, 85, 75));

    Cursor::GetInstance()->SetGlow(0);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 91, 75));
}

TEST_F(CursorDraw, AStretchedDrawingSpaceInsideTheBars)
{
    // A 200 × 150 display area with 25-pixel bars left and right; the cursor draws in a
    // 100 × 75 space, so its 16 units are 32 pixels.
    Resize(250, 150);
    WriteCursor("big", "layer_width=\"100\" layer_height=\"75\"", "red");
    Cursor::GetInstance()->SetMode("big", nullptr, nullptr);
    // The drawing-area point (125, 60) is the display point (100, 60), the space's
    // (50, 30), and back on screen the pixel (125, 60).
    Quorl::MouseMove(QuorlPoint<int>(125, 60));
    EXPECT_EQ(QuorlPoint<int>(100, 60), Cursor::GetInstance()->GetPosition());
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 125, 60));
    EXPECT_TRUE(Is(kRed, 110, 45));
    EXPECT_TRUE(Is(kRed, 140, 74));
    EXPECT_TRUE(Is(kBlack, 106, 60));
    EXPECT_TRUE(Is(kBlack, 144, 60));

    // Near the edge the cursor is drawn over the bar, which comes before it.
    Quorl::MouseMove(QuorlPoint<int>(30, 60));
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 20, 60));
}

TEST_F(CursorDraw, APickupOverItsHostBecomesThePointerWhilePressed)
{
    Sprite* host = PushLayer(150, 100);
    WriteCursor("red", "", "red");
    WriteCursor("grab", "anchorY=\"-20\"", "green");
    Cursor& cursor = *Cursor::GetInstance();
    cursor.SetMode("red", nullptr, nullptr);
    cursor.SetPickupCursor("grab", nullptr, host);
    Quorl::MouseMove(QuorlPoint<int>(50, 40));
    DrawFrame();
    EXPECT_TRUE(Is(kGreen, 150, 80)); // over the host, 20 units up
    EXPECT_TRUE(Is(kBlue, 150, 100));
    EXPECT_TRUE(Is(kRed, 50, 40));

    cursor.Pickup(host); // the button goes down on the host
    DrawFrame();
    EXPECT_TRUE(Is(kGrey, 150, 80, 4));
    EXPECT_TRUE(Is(kGreen, 50, 20));   // the pointer, with the pickup's anchor
    EXPECT_TRUE(Is(kGrey, 50, 40, 4)); // the mode's image is not drawn meanwhile

    cursor.Pickup(nullptr); // and up
    DrawFrame();
    EXPECT_TRUE(Is(kGreen, 150, 80));
    EXPECT_TRUE(Is(kRed, 50, 40));

    cursor.Pickup(host);
    Layer::Shutdown(); // the host goes: the mode's image comes back at once
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 50, 40));
    EXPECT_TRUE(Is(kBlack, 50, 20));
}
