// Flipbooks with real page images through the GL context under the offscreen driver: the
// masks that follow the page, hits where an anchored page is drawn, drawing read back.
#include "scene/sprites/Flipbook.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/Texture.h"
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
using sprites::Flipbook;

namespace
{

constexpr float kQuarterTurn = 1.5707964f;

// A sheet of four 16 × 16 pages side by side: red, green, blue, white. Their click masks:
// page 0 solid in its left half, page 1 in its right half, page 2 nowhere, page 3 all over.
std::string const kSheetPages = "<p image=\"sheet\" left=\"0\" right=\"16\" top=\"0\" bottom=\"16\"/>"
                                "<p image=\"sheet\" left=\"16\" right=\"32\" top=\"0\" bottom=\"16\"/>"
                                "<p image=\"sheet\" left=\"32\" right=\"48\" top=\"0\" bottom=\"16\"/>"
                                "<p image=\"sheet\" left=\"48\" right=\"64\" top=\"0\" bottom=\"16\"/>";

class FlipbookDraw : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        RegisterSpriteClasses();
        Quorl::s_frameCount = 0;
        unsigned const colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        m_folders.WriteResource(
            "objects/sheet.dds",
            BlockTexture(DdsFormat::Dxt1, 64, 16,
                         [&colours](unsigned bx, unsigned) { return colours[bx / 4]; }));
        m_folders.WriteResource("objects/sheet.qrm",
                                ClickMask(64, 16,
                                          [](unsigned x, unsigned)
                                          {
                                              unsigned const page = x / 16;
                                              unsigned const local = x % 16;
                                              return (page == 0 && local < 8) ||
                                                     (page == 1 && local >= 8) || page == 3;
                                          }));
        m_folders.WriteEncipheredResource("objects/sheet.xml", "<s>" + kSheetPages + "</s>");
        m_folders.WriteEncipheredResource(
            "objects/additive.xml", "<s render_mode=\"additive\">" + kSheetPages + "</s>");
        // Page 0 red, page 1 white, anchored.
        m_folders.WriteEncipheredResource(
            "objects/anchored.xml",
            "<s><p image=\"sheet\" left=\"0\" right=\"16\" top=\"0\" bottom=\"16\" anchorX=\"20\" "
            "anchorY=\"10\"/><p image=\"sheet\" left=\"48\" right=\"64\" top=\"0\" bottom=\"16\" "
            "anchorX=\"20\" anchorY=\"10\"/></s>");
    }
    void TearDown() override
    {
        // Textures go while the context still exists.
        Layer::Shutdown();
        Clock::Shutdown();
        RenderFixture::TearDown();
    }

    // A layer "L" of the display's size (one unit per pixel) holding one flipbook.
    Flipbook* Push(std::string const& attributes, Clock const* clock = nullptr)
    {
        Layer* layer = new Layer("L");
        layer->SetSize(kWidth, kHeight);
        XmlDocument document(ParseXml("<flipbook " + attributes + "/>"));
        auto* flipbook =
            static_cast<Flipbook*>(Sprite::CreateSprite(layer, "L", document.Get(), "", clock));
        layer->AddSprite(flipbook);
        Layer::AddLayer(layer);
        return flipbook;
    }

    void DrawFrame(unsigned clear = 0x000000)
    {
        Clear(clear);
        Quorl::Render();
        ReadBack();
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(FlipbookDraw, PagesShareTheirImagesAndKeepInsideTheResources)
{
    std::string const outside = m_folders.Root() + "/outside/sheet";
    TempFolders::WriteFile(outside + ".dds", SolidTexture(DdsFormat::Dxt1, 16, 16, 0xFFFFFFFF),
                           false);
    m_folders.WriteEncipheredResource(
        "objects/mixed.xml",
        "<s><p image=\"../../outside/sheet\" right=\"16\" bottom=\"16\"/>"
        "<p image=\"" + outside + "\" right=\"16\" bottom=\"16\"/>"
        "<p image=\"missing\" right=\"16\" bottom=\"16\"/>"
        "<p image=\"sheet\" right=\"16\" bottom=\"16\"/><p image=\"sheet\"/></s>");
    SharedPtr<FlipbookPages> const pages = FlipbookPages::Get("objects", "mixed");
    ASSERT_EQ(5u, pages->GetNumPages());
    EXPECT_FALSE(pages->GetPageData(0).texture);
    EXPECT_FALSE(pages->GetPageData(1).texture);
    EXPECT_FALSE(pages->GetPageData(2).texture);
    ASSERT_TRUE(pages->GetPageData(3).texture);
    EXPECT_EQ(pages->GetPageData(3).texture.get(), pages->GetPageData(4).texture.get());
    EXPECT_EQ(pages->GetPageData(3).texture.get(), Texture::Get("./objects/sheet").get());

    // A page that failed to load still counts and draws as an empty texture.
    Flipbook* flipbook = Push("x=\"100\" y=\"75\" path=\"objects\" object=\"mixed\" mode=\"first\"");
    SpriteDrawData data;
    EXPECT_TRUE(flipbook->GetCurrentDrawData(data));
    EXPECT_FALSE(data.texture);
    DrawFrame();
    EXPECT_TRUE(Is(kBlack, 100, 75));
}

TEST_F(FlipbookDraw, MasksFollowThePageByClickMode)
{
    // Bounds 92..107 about (100, 75); texel t of a page answers at x = 92 + t, so x 95 is
    // in the left half and x 104 in the right half.
    struct Case
    {
        char const* clickMode;
        unsigned page;
        int activeMask;
        bool left;
        bool right;
    } const cases[] = {
        {"pixel", 0, 0, true, false},     {"pixel", 1, 1, false, true},
        {"pixel", 2, 2, false, false},    {"pixel", 3, 3, true, true},
        {"first", 0, 0, true, false},     {"first", 1, -1, false, false},
        {"first", 3, -1, false, false},   {"last", 3, 0, true, true},
        {"last", 0, -1, false, false},    {"firstlast", 0, 0, true, false},
        {"firstlast", 3, 1, true, true},  {"firstlast", 1, -1, false, false},
        {"onion", 2, 0, true, true},      {"onion", 0, 0, true, true},
        {"bounds", 2, 0, true, true},     {"none", 3, 0, false, false},
    };
    for (Case const& c : cases)
    {
        Flipbook* flipbook = Push(std::string("x=\"100\" y=\"75\" path=\"objects\" "
                                              "object=\"sheet\" mode=\"first\" click_mode=\"") +
                                  c.clickMode + "\"");
        flipbook->GotoPage(c.page);
        EXPECT_EQ(c.activeMask, flipbook->GetActiveMask()) << c.clickMode << " " << c.page;
        EXPECT_EQ(c.left, flipbook->HitTest(QuorlPoint<int>(95, 75))) << c.clickMode << c.page;
        EXPECT_EQ(c.right, flipbook->HitTest(QuorlPoint<int>(104, 75))) << c.clickMode << c.page;
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(120, 75))) << c.clickMode << c.page;
        Layer::RemoveAllLayers();
    }

    // Stepping brings the mask along; GotoPage does it while the clock is paused too.
    Clock* const clock = Clock::Get("paused");
    Flipbook* flipbook = Push("x=\"100\" y=\"75\" path=\"objects\" object=\"sheet\" "
                              "click_mode=\"pixel\"",
                              clock);
    Quorl::s_frameCount = 1;
    flipbook->Tick();
    EXPECT_EQ(1, flipbook->GetActiveMask());
    EXPECT_TRUE(flipbook->HitTest(QuorlPoint<int>(104, 75)));
    clock->Pause();
    flipbook->GotoPage(0);
    EXPECT_EQ(0, flipbook->GetActiveMask());
    EXPECT_TRUE(flipbook->HitTest(QuorlPoint<int>(95, 75)));
    EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(104, 75)));
}

TEST_F(FlipbookDraw, AnAnchoredPageIsDrawnAndHitInTheSamePlace)
{
    struct Case
    {
        char const* what;
        float scale;
        float angle;
        int x, y;         // the page's centre on screen
        int halfSpan;     // half its drawn size
    } const cases[] = {
        {"scale 1", 1.0f, 0.0f, 120, 85, 8},
        {"scale 2", 2.0f, 0.0f, 140, 95, 16},
        // The anchor (20, 10) turned a quarter with the page: (-10, 20).
        {"a quarter turn", 1.0f, kQuarterTurn, 90, 95, 8},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Flipbook* flipbook = Push("x=\"100\" y=\"75\" path=\"objects\" object=\"anchored\" "
                                  "mode=\"first\" click_mode=\"pixel\"");
        flipbook->SetScale(c.scale);
        flipbook->SetAngle(c.angle);
        DrawFrame();
        int const inner = c.halfSpan - 2;
        for (auto [dx, dy] : {std::pair{0, 0}, {-inner, 0}, {inner, 0}, {0, -inner}, {0, inner}})
            EXPECT_TRUE(Is(kRed, unsigned(c.x + dx), unsigned(c.y + dy))) << dx << "," << dy;
        EXPECT_TRUE(Is(kBlack, unsigned(c.x + c.halfSpan + 2), unsigned(c.y)));
        EXPECT_TRUE(Is(kBlack, 100, 75));

        // Page 1 is solid all over: hit where it is drawn, not at the sprite's position.
        flipbook->GotoPage(1);
        EXPECT_TRUE(flipbook->HitTest(QuorlPoint<int>(c.x, c.y)));
        EXPECT_TRUE(flipbook->HitTest(QuorlPoint<int>(c.x - inner, c.y + inner)));
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(c.x + c.halfSpan + 3, c.y)));
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(100, 75)));
        // The hit offset is measured to the point itself: a drag does not move the page.
        ASSERT_TRUE(flipbook->HitTest(QuorlPoint<int>(c.x, c.y)));
        QuorlPoint<float> const before = flipbook->GetCenter();
        flipbook->SetDragRect(QuorlRect<int>(0, 199, 0, 149));
        flipbook->Drag(nullptr, QuorlPoint<int>(c.x, c.y));
        EXPECT_NEAR(before.x, flipbook->GetCenter().x, 1.0f);
        EXPECT_NEAR(before.y, flipbook->GetCenter().y, 1.0f);

        // Scale 0 hits nothing.
        flipbook->SetScale(0.0f);
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(c.x, c.y)));
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(100, 75)));
        Layer::RemoveAllLayers();
    }
}

TEST_F(FlipbookDraw, PagesOfASheetInTurnAndAdditively)
{
    Flipbook* flipbook = Push("x=\"100\" y=\"75\" path=\"objects\" object=\"sheet\"");
    Rgb const pages[] = {kRed, kGreen, kBlue, kWhite, kRed};
    for (unsigned frame = 1; frame <= 5; ++frame)
    {
        DrawFrame();
        EXPECT_TRUE(Is(pages[frame - 1], 100, 75)) << frame;
        EXPECT_TRUE(Is(pages[frame - 1], 94, 69)) << frame;
        EXPECT_TRUE(Is(kBlack, 110, 75)) << frame;
        Quorl::s_frameCount = frame;
        Layer::Tick();
    }
    Layer::RemoveAllLayers();

    // Additive: red over a blue ground is magenta.
    flipbook = Push("x=\"100\" y=\"75\" path=\"objects\" object=\"additive\" mode=\"first\"");
    EXPECT_EQ(SpriteDrawData::kAdditive, flipbook->GetRenderMode());
    DrawFrame(0x0000FF);
    EXPECT_TRUE(Is(Rgb{255, 0, 255}, 100, 75));
    EXPECT_TRUE(Is(kBlue, 120, 75));
}
