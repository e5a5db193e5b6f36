// Solve displays: flipbooks whose page the layer stack sets from the solve counters after
// every full check, per layer and summed over the stack. Headless.
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Flipbook.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using namespace quorl::test;
using sprites::Flipbook;

namespace
{

// Base setup and teardown enclose the fixture's own steps: the display area is set before the
// pages are written, and the static global display is reset before the layers are shut down.
class SolveDisplays : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterSpriteClasses();
        Quorl::s_frameCount = 0;
        // Five page files make pages 0 to 4, so a full share lands on page 4 and the expected
        // pages below are reckoned from that last page.
        WritePageSet(m_folders, "objects", "progress", 5);
    }
    void TearDown() override
    {
        Layer::s_solveDisplay.Reset();
        SceneTest::TearDown();
    }

    // A progress flipbook (5 pages, stopped on the first) added to the layer.
    static Flipbook* AddDisplay(Layer* layer)
    {
        XmlDocument document(
            ParseXml("<flipbook path=\"objects\" object=\"progress\" mode=\"first\"/>"));
        auto* flipbook = static_cast<Flipbook*>(
            Sprite::CreateSprite(layer, "L", document.Get(), "display", nullptr));
        layer->AddSprite(flipbook);
        return flipbook;
    }

    // Returns the page before the first tick and after each one, so count ticks give count + 1
    // numbers.
    static std::string Ticks(Flipbook& flipbook, unsigned count)
    {
        std::string pages = std::to_string(flipbook.GetPage());
        for (unsigned i = 0; i < count; ++i)
        {
            // The frame count moves on before each tick, so that no two ticks fall in the same
            // frame.
            ++Quorl::s_frameCount;
            flipbook.Tick();
            pages += " " + std::to_string(flipbook.GetPage());
        }
        return pages;
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(SolveDisplays, ALayersDisplayShowsItsCounts)
{
    // With an initial count of 0 the target is the last page times solved over total, cut to a
    // whole page: 1 of 3 gives 4 / 3, page 1. A display already on its target, or a layer with no
    // initial count or with all items solved from the start, gets its page at once and stays in
    // kPage; the others play one page per tick.
    struct Case
    {
        char const* what;
        unsigned start; // the page shown before the check
        unsigned total, solved, initially;
        unsigned mode; // after the check
        std::string pages;
    } const cases[] = {
        {"no initial count", 3, 4, 2, 0xFFFFFFFF, Flipbook::kPage, "0 0"},
        {"initially all solved", 0, 4, 1, 4, Flipbook::kPage, "4 4"},
        {"half way from 0", 0, 4, 2, 0, Flipbook::kPlayToPage, "0 1 2 2"},
        {"all solved", 1, 4, 4, 0, Flipbook::kPlayToPage, "1 2 3 4 4"},
        {"a share truncated", 0, 3, 1, 0, Flipbook::kPlayToPage, "0 1 1"},
        {"back when an item is unsolved", 4, 4, 3, 0, Flipbook::kPlayToPage, "4 3 3"},
        {"below the initial count", 3, 4, 0, 1, Flipbook::kPlayToPage, "3 2 1 0 0"},
        {"at the page already", 2, 4, 2, 0, Flipbook::kPage, "2 2"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* layer = new TestLayer("L");
        Layer::AddLayer(layer);
        Flipbook* const display = AddDisplay(layer);
        layer->SetSolveDisplay(display);
        EXPECT_EQ(display, layer->GetSolveDisplay());
        display->GotoPage(c.start);
        layer->total = c.total;
        layer->numSolved = c.solved;
        layer->initially = c.initially;
        Layer::CheckAllSolveStates();
        EXPECT_EQ(c.mode, display->GetMode());
        // Pages have one digit, so "0 1 2 2" has 7 characters and 7 / 2 = 3 ticks, which yield its
        // 4 pages. A page of two digits would break this count.
        EXPECT_EQ(c.pages, Ticks(*display, unsigned(c.pages.size() / 2)));
        Layer::RemoveAllLayers();
    }
}

TEST_F(SolveDisplays, TheGlobalDisplaySumsTheLayersWithAnInitialCount)
{
    auto* a = new TestLayer("A");
    auto* b = new TestLayer("B");
    auto* c = new TestLayer("C");
    Layer::AddLayer(a);
    Layer::AddLayer(b);
    Layer::AddLayer(c);
    a->total = 2;
    a->numSolved = 2;
    a->initially = 0;
    b->total = 2;
    b->numSolved = 0;
    b->initially = 0;
    // Without an initial count a layer does not count.
    c->total = 10;
    // Layer c keeps its default initial count of 0xFFFFFFFF. Were it summed too, 12 of 14 would
    // give 48 / 14, page 3 instead of 2.
    c->numSolved = 10;
    Flipbook* const display = AddDisplay(c);
    Layer::s_solveDisplay = LivePtr<Flipbook>(display);
    Layer::CheckAllSolveStates();
    // 2 of 4: half of the last page, page 2.
    EXPECT_EQ(2u, display->GetTargetPage());
    EXPECT_EQ(unsigned(Flipbook::kPlayToPage), display->GetMode());

    // A layer's own display and the global one are moved alike.
    Flipbook* const own = AddDisplay(a);
    a->SetSolveDisplay(own);
    Layer::CheckAllSolveStates();
    EXPECT_EQ(unsigned(Flipbook::kPlayToPage), own->GetMode());
    // Layer a alone has 2 of 2 solved, so its own display aims at the last page.
    EXPECT_EQ(4u, own->GetTargetPage());
    a->SetSolveDisplay(nullptr);
    EXPECT_EQ(nullptr, a->GetSolveDisplay());

    // Gone with its layer: the next checks find no display.
    Layer::RemoveAllLayers();
    EXPECT_EQ(nullptr, Layer::s_solveDisplay.Get());
    auto* next = new TestLayer("N");
    Layer::AddLayer(next);
    next->total = 1;
    next->initially = 0;
    // The counters say 0 of 1, yet the result is true: it follows CheckSolveState, where solved is
    // true by default, and not the counts.
    EXPECT_TRUE(Layer::CheckAllSolveStates());
}

TEST_F(SolveDisplays, ADisplayWithoutPagesIsLeftAlone)
{
    auto* layer = new TestLayer("L");
    Layer::AddLayer(layer);
    // No pages were written for the object "none". With pages, 1 of 3 solved would move the
    // display and change its mode.
    XmlDocument document(ParseXml("<flipbook path=\"objects\" object=\"none\" mode=\"last\"/>"));
    auto* flipbook =
        static_cast<Flipbook*>(Sprite::CreateSprite(layer, "L", document.Get(), "", nullptr));
    layer->AddSprite(flipbook);
    layer->SetSolveDisplay(flipbook);
    layer->total = 3;
    layer->numSolved = 1;
    layer->initially = 0;
    Layer::CheckAllSolveStates();
    EXPECT_EQ(unsigned(Flipbook::kLast), flipbook->GetMode());
    EXPECT_EQ(0u, flipbook->GetPage());
}
