// The demo's own firefly page file (objects/fireflies.xml in the built Resources) drawn page
// by page through the real GL context: each page shows its frame of the sheet moved by the
// page's anchor, pixel for pixel what a static of that frame shows at the flipbook's centre
// plus the anchor, and away from where an unanchored page would be.
//
// A flipbook is drawn at its bounds' centre, which the 64-texel pages put half a unit above
// and left of its `x`, `y` (the stored right and bottom edges are one less); a static is drawn
// at its own `x`, `y`. The statics here are therefore placed at the flipbook's centre.
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Flipbook.h"
#include "scene/sprites/FlipbookPages.h"
#include "sdl/RenderTestSupport.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace quorl;
using namespace quorl::test;
using sprites::Flipbook;

namespace
{

constexpr int kPageSize = 64; // the sheet's frames, side by side

class DemoFireflyPages : public RenderFixture
{
protected:
    void SetUp() override
    {
        Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
        RenderFixture::SetUp();
        Resize(800, 600);
        RegisterSpriteClasses();
        Layer::Shutdown(); // the game's first screen: only the pages are drawn here
    }
    void TearDown() override
    {
        Layer::Shutdown();
        RenderFixture::TearDown();
    }

    // A layer of one unit per pixel holding one sprite of the element, in the objects folder.
    static Sprite* Push(std::string const& xml)
    {
        Layer* layer = new Layer("pages");
        layer->SetSize(800, 600);
        XmlDocument document(ParseXml(xml));
        Sprite* const sprite = Sprite::CreateSprite(layer, "objects", document.Get(), "", nullptr);
        layer->AddSprite(sprite);
        Layer::AddLayer(layer);
        return sprite;
    }
    void Draw()
    {
        for (int i = 0; i < 2; ++i)
        {
            Clear(0x000000);
            Quorl::Render();
        }
        ReadBack();
    }
    // The picture around a point: 96 × 96 pixels, row by row.
    std::vector<Rgb> Around(int cx, int cy) const
    {
        std::vector<Rgb> pixels;
        for (int y = cy - 48; y < cy + 48; ++y)
            for (int x = cx - 48; x < cx + 48; ++x)
                pixels.push_back(At(unsigned(x), unsigned(y)));
        return pixels;
    }
    // How far two pictures are apart: the largest channel difference.
    static int Distance(std::vector<Rgb> const& a, std::vector<Rgb> const& b)
    {
        int largest = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            largest = std::max({largest, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                                std::abs(a[i].b - b[i].b)});
        return largest;
    }
};

TEST_F(DemoFireflyPages, EachPageIsItsFrameMovedByItsAnchor)
{
    SharedPtr<FlipbookPages> const pages = FlipbookPages::Get("objects", "fireflies");
    ASSERT_EQ(4u, pages->GetNumPages()) << "the page file is read from the built Resources";
    bool moved = false;
    for (unsigned k = 0; k < pages->GetNumPages(); ++k)
    {
        FlipbookPages::PageData const& page = pages->GetPageData(k);
        ASSERT_EQ(unsigned(kPageSize) * k, page.sourceRect.left) << "page " << k;
        moved = moved || page.anchorX != 0 || page.anchorY != 0;

        // The flipbook, held on page k (nothing ticks here).
        auto* const book = static_cast<Flipbook*>(
            Push("<flipbook x=\"300\" y=\"300\" path=\"objects\" object=\"fireflies\" "
                 "mode=\"first\"/>"));
        book->GotoPage(k);
        ASSERT_EQ(k, book->GetPage());
        QuorlPoint<float> const centre = book->GetCenter();
        EXPECT_FLOAT_EQ(299.5f, centre.x);
        EXPECT_FLOAT_EQ(299.5f, centre.y);
        Draw();
        int const ax = int(centre.x + 0.5f) + page.anchorX;
        int const ay = int(centre.y + 0.5f) + page.anchorY;
        std::vector<Rgb> const shown = Around(ax, ay);
        std::vector<Rgb> const unanchored = Around(300, 300);
        Layer::Shutdown();

        // A static of the same frame at the flipbook's centre plus the anchor.
        std::ostringstream xml;
        xml << "<static image=\"fireflies\" x=\"" << centre.x + float(page.anchorX) << "\" y=\""
            << centre.y + float(page.anchorY) << "\" left=\"" << kPageSize * int(k)
            << "\" right=\"" << kPageSize * int(k + 1) << "\" top=\"0\" bottom=\"" << kPageSize
            << "\"/>";
        Push(xml.str());
        Draw();
        std::vector<Rgb> const expected = Around(ax, ay);
        Layer::Shutdown();

        EXPECT_LE(Distance(expected, shown), 2) << "page " << k << ", anchor (" << page.anchorX
                                                 << ", " << page.anchorY << ")";
        if (page.anchorX != 0 || page.anchorY != 0)
            EXPECT_GT(Distance(expected, unanchored), 40) << "page " << k << " is not moved";
        else
            EXPECT_LE(Distance(expected, unanchored), 2) << "page " << k;
    }
    EXPECT_TRUE(moved) << "the swarm drifts";
}

} // namespace
