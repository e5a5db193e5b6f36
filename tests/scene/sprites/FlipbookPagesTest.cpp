// Page files read into page sets, and the weak cache that shares them.
#include "scene/sprites/FlipbookPages.h"

#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Flipbook.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using namespace quorl::test;
using sprites::Flipbook;

namespace
{

// Each test writes page files into its own temporary folders, then reads them either directly
// through FlipbookPages::Get or through flipbooks built by Make. What ties the tests together is
// ownership: a set stays in the cache only while a handle or a flipbook holds it, so the order in
// which a test makes and drops these decides whether a file is read again.
class PageFiles : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Make creates its flipbooks through Sprite::CreateSprite, so the sprite classes are
        // registered before a test body runs.
        RegisterSpriteClasses();
    }

    // A flipbook made from its element, the document closed again.
    static std::unique_ptr<Flipbook> Make(std::string const& attributes)
    {
        // The document lives only until Make returns, so the flipbook has to take what it needs
        // from the element while it is being created.
        XmlDocument document(ParseXml("<flipbook " + attributes + "/>"));
        EXPECT_TRUE(document);
        Sprite* sprite = Sprite::CreateSprite(nullptr, "L", document.Get(), "", nullptr);
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value.
        EXPECT_NE(nullptr, sprite);
        return std::unique_ptr<Flipbook>(static_cast<Flipbook*>(sprite));
    }

    // gtest builds a new fixture for each test, so files written by one test are not found by the
    // next.
    TempFolders m_folders;
};

// Three children with three different element names give three pages: the count goes by children,
// not by their tag. The last has no attributes at all and still counts.
std::string const kNormal = "<set speed=\"2\" render_mode=\"additive\">"
                            "<p image=\"a\" left=\"0\" right=\"16\" top=\"0\" bottom=\"8\" "
                            "anchorX=\"3\" anchorY=\"-2\"/>"
                            "<q left=\"16\" right=\"32\" top=\"4\" bottom=\"8\"/>"
                            "<r/></set>";

} // namespace

TEST_F(PageFiles, ReadAsTheyStandOrAsASetWithoutPages)
{
    std::string const outside = m_folders.Root() + "/outside";
    // This is a readable, enciphered set of three pages. The cases that point at it expect 0
    // pages, which shows the path was refused; if the file were not there they would pass merely
    // because it was missing, hence the ASSERT.
    ASSERT_TRUE(TempFolders::WriteFile(outside + "/x.xml", kNormal, true));
    // Longer than 255 together, each part within what a file name may be.
    std::string const longPath = std::string(120, 'f') + "/" + std::string(120, 'g');
    // The folder has 120 + 1 + 120 = 241 characters; with a slash and this name the whole comes to
    // 442.
    std::string const longName(200, 'n');
    struct Case
    {
        char const* what;
        std::string xml;   // empty: no file is written
        // False writes the XML as plain text, which reads as a set without pages.
        bool encipher;
        std::string path;  // the `path` and `object` attributes
        std::string object;
        unsigned pages;
        // An absent, zero or non-numeric speed reads as 1, while -1 wraps to 4294967295. A set
        // without children still keeps its speed, as the 5 shows.
        unsigned speed;
        // An absent or empty render_mode gives kNormal, but an unknown word gives kUntextured.
        SpriteDrawData::RenderMode renderMode;
    } const cases[] = {
        {"normal", kNormal, true, "objects", "set", 3, 2, SpriteDrawData::kAdditive},
        {"missing", "", true, "objects", "nothing", 0, 1, SpriteDrawData::kNormal},
        {"not parsing", "<set><p></set>", true, "objects", "bad", 0, 1, SpriteDrawData::kNormal},
        {"not enciphered", kNormal, false, "objects", "plain", 0, 1, SpriteDrawData::kNormal},
        {"no children", "<set speed=\"5\"/>", true, "objects", "empty", 0, 5,
         SpriteDrawData::kNormal},
        {"no image", "<set><p right=\"4\" bottom=\"4\"/></set>", true, "objects", "noimage", 1, 1,
         SpriteDrawData::kNormal},
        {"path climbs out", "", true, "../outside", "x", 0, 1, SpriteDrawData::kNormal},
        {"object climbs out", "", true, "objects", "../../outside/x", 0, 1,
         SpriteDrawData::kNormal},
        {"absolute path", "", true, outside, "x", 0, 1, SpriteDrawData::kNormal},
        {"backslashes", kNormal, true, "objects\\sub", "set", 3, 2, SpriteDrawData::kAdditive},
        {"speed 0", "<s speed=\"0\"><p/></s>", true, "objects", "s0", 1, 1,
         SpriteDrawData::kNormal},
        {"speed absent", "<s><p/></s>", true, "objects", "sabsent", 1, 1, SpriteDrawData::kNormal},
        {"speed -1", "<s speed=\"-1\"><p/></s>", true, "objects", "sminus", 1, 4294967295u,
         SpriteDrawData::kNormal},
        {"speed abc", "<s speed=\"abc\"><p/></s>", true, "objects", "sabc", 1, 1,
         SpriteDrawData::kNormal},
        {"unknown render mode", "<s render_mode=\"glow\"><p/></s>", true, "objects", "rglow", 1,
         1, SpriteDrawData::kUntextured},
        {"empty render mode", "<s render_mode=\"\"><p/></s>", true, "objects", "rempty", 1, 1,
         SpriteDrawData::kNormal},
        {"long names", kNormal, true, longPath, longName, 3, 2, SpriteDrawData::kAdditive},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.xml.empty())
        {
            // Only the name on disk gets forward slashes. Get is still handed the backslashes, so
            // the case shows that it finds objects/sub/set.xml by itself.
            std::string file = c.path + "/" + c.object + ".xml";
            for (char& ch : file)
                if (ch == '\\')
                    ch = '/';
            TempFolders::WriteFile(m_folders.Resources() + "/" + file, c.xml, c.encipher);
        }
        // This handle keeps the set alive for the whole case, so the flipbook made below must
        // receive the same object instead of a second reading.
        SharedPtr<FlipbookPages> const pages = FlipbookPages::Get(c.path, c.object);
        // Even a missing or refused file yields a set, never null; its page count tells the
        // difference.
        ASSERT_TRUE(pages);
        EXPECT_EQ(c.pages, pages->GetNumPages());
        EXPECT_EQ(c.speed, pages->GetSpeed());
        EXPECT_EQ(c.renderMode, pages->GetRenderMode());
        // The folder comes back as it was asked for, backslashes included.
        EXPECT_EQ(c.path, pages->GetFolder());
        EXPECT_EQ(c.object, pages->GetName());

        // A flipbook of the set stays where its element puts it, takes the set's render
        // mode and, without pages, never draws.
        std::unique_ptr<Flipbook> flipbook =
            Make("x=\"50\" y=\"40\" path=\"" + c.path + "\" object=\"" + c.object + "\"");
        EXPECT_EQ(pages.get(), flipbook->GetPages().get());
        EXPECT_NEAR(50.0f, flipbook->GetCenter().x, 0.5f);
        EXPECT_NEAR(40.0f, flipbook->GetCenter().y, 0.5f);
        EXPECT_EQ(c.renderMode, flipbook->GetRenderMode());
        SpriteDrawData data;
        // What counts is having a page, not an image: the "no image" case has one page and still
        // returns true.
        EXPECT_EQ(c.pages != 0, flipbook->GetCurrentDrawData(data));
    }
    EXPECT_EQ("objects/set", FlipbookPages::MakePagesNameString("objects", "set"));
}

TEST_F(PageFiles, PagesKeepTheirRectsAndAnchors)
{
    m_folders.WriteEncipheredResource("objects/set.xml", kNormal);
    SharedPtr<FlipbookPages> const pages = FlipbookPages::Get("objects", "set");
    // The loop below asks for pages 0 to 2, so a wrong count has to stop the test here.
    ASSERT_EQ(3u, pages->GetNumPages());
    struct Row
    {
        // In order left, right, top, bottom. The file's right and bottom lie one past the last
        // texel, so left 16 and right 32 are kept as 16 to 31.
        QuorlRect<unsigned> rect;
        QuorlPoint<int> anchor;
    } const rows[] = {
        {{0, 15, 0, 7}, {3, -2}},
        {{16, 31, 4, 7}, {0, 0}},
        // No rect: right and bottom read as absent, as static sprites keep them.
        {{0, 4294967295u, 0, 4294967295u}, {0, 0}},
    };
    for (unsigned i = 0; i < 3; ++i)
    {
        QuorlRect<unsigned> rect;
        QuorlPoint<int> anchor;
        // Headless, no image loads: every texture is empty.
        EXPECT_FALSE(pages->GetPage(i, rect, anchor));
        EXPECT_EQ(rows[i].rect, rect) << i;
        EXPECT_EQ(rows[i].anchor, anchor) << i;
    }
}

TEST_F(PageFiles, PixelMasksBeyondTheCapAreNotAllocated)
{
    // 2048 × 2048 pages: 512 KiB a mask, so 128 of them make exactly 64 MiB.
    struct Case
    {
        unsigned pages;
        // It is all or nothing: 129 masks would take 64.5 MiB, so none are made, rather than the
        // 128 that would fit.
        std::size_t masks;
    } const cases[] = {{8, 8}, {129, 0}};
    for (Case const& c : cases)
    {
        std::string const name = "big" + std::to_string(c.pages);
        WritePageSet(m_folders, "objects", name, c.pages, 1, "", 2048, 2048);
        std::unique_ptr<Flipbook> flipbook = Make("x=\"50\" y=\"40\" click_mode=\"pixel\" "
                                                  "path=\"objects\" object=\"" + name + "\"");
        EXPECT_EQ(c.masks, flipbook->GetNumMasks()) << c.pages;
        EXPECT_EQ(c.pages, flipbook->GetNumPages());
        EXPECT_NEAR(50.0f, flipbook->GetCenter().x, 0.5f);
        // Stepping still shows every page; without masks nothing is hit.
        flipbook->GotoPage(c.pages - 1);
        // The active index follows the page whether masks exist or not. With 129 pages it is 128
        // while there are 0 masks, so HitTest must cope with an index that has no mask behind it.
        EXPECT_EQ(int(c.pages - 1), flipbook->GetActiveMask());
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(50, 40)));
    }
}

TEST_F(PageFiles, FlipbooksOfOneFileShareOneSetWhileOneHoldsIt)
{
    WritePageSet(m_folders, "objects", "shared", 4);
    std::unique_ptr<Flipbook> a = Make("path=\"objects\" object=\"shared\"");
    std::unique_ptr<Flipbook> b = Make("path=\"objects\" object=\"shared\"");
    EXPECT_EQ(a->GetPages().get(), b->GetPages().get());
    EXPECT_EQ(1u, FlipbookPages::GetCachedCount());

    // While one holds it the file is not read again.
    WritePageSet(m_folders, "objects", "shared", 6);
    // The set outlives the flipbook that first loaded it, since b still holds it. So c gets the 4
    // pages read earlier although the file now has 6.
    a.reset();
    std::unique_ptr<Flipbook> c = Make("path=\"objects\" object=\"shared\"");
    EXPECT_EQ(4u, c->GetNumPages());
    EXPECT_EQ(b->GetPages().get(), c->GetPages().get());

    // Once none holds it, the next use reads the file again.
    b.reset();
    c.reset();
    // Dropping the last holder is enough to bring the count to 0; no separate purge is called.
    EXPECT_EQ(0u, FlipbookPages::GetCachedCount());
    std::unique_ptr<Flipbook> d = Make("path=\"objects\" object=\"shared\"");
    EXPECT_EQ(6u, d->GetNumPages());

    // Another object of the same folder is another set.
    WritePageSet(m_folders, "objects", "other", 2);
    std::unique_ptr<Flipbook> e = Make("path=\"objects\" object=\"other\"");
    EXPECT_NE(d->GetPages().get(), e->GetPages().get());
    // Only d and e hold sets by now, one each.
    EXPECT_EQ(2u, FlipbookPages::GetCachedCount());
}

TEST_F(PageFiles, LayerShutdownEmptiesTheCache)
{
    WritePageSet(m_folders, "objects", "a", 4);
    WritePageSet(m_folders, "objects", "b", 3);
    Layer* layer = new Layer("L");
    // release() hands the flipbook to the layer, so the test itself keeps no set alive when
    // Shutdown runs.
    layer->AddSprite(Make("path=\"objects\" object=\"a\"").release());
    layer->AddSprite(Make("path=\"objects\" object=\"b\"").release());
    layer->AddSprite(Make("path=\"objects\" object=\"b\"").release());
    Layer::AddLayer(layer);
    // Three flipbooks but two files: both flipbooks of "b" share one set.
    EXPECT_EQ(2u, FlipbookPages::GetCachedCount());
    Layer::Shutdown();
    EXPECT_EQ(0u, FlipbookPages::GetCachedCount());
}
