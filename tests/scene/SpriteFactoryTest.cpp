/*
 * Checks how XML elements become sprites: the ids their tags get, the name and click-mask filter
 * applied after creation, and the sizes, bounds, masks and colours that attributes lead to.
 * Elements go through the Make helper, which parses the text, calls Sprite::CreateSprite and hands
 * back an owning pointer. Tags and ids are static state shared by the tests, so each test
 * registers what it needs before it makes a sprite. GappySprite has a known mask and a tag of its
 * own, which makes the effect of a filter visible.
 */
#include "scene/SpriteFactory.h"

#include "SceneTestSupport.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/sprites/Background.h"
#include "scene/sprites/Button.h"
#include "scene/sprites/Static.h"
#include "scene/sprites/String.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using quorl::test::ParseXml;
using quorl::test::SceneTest;
using quorl::test::TestSprite;

namespace
{

// Makes the sprite of one element through the factory, closing the document again.
std::unique_ptr<Sprite> Make(std::string const& xml, Layer* layer, char const* folder = "L",
                             std::string const& name = "")
{
    // The document is gone when this returns, so a sprite has to take what it needs from the
    // element while it is being created.
    XmlDocument document(ParseXml(xml));
    EXPECT_TRUE(document);
    // CreateSprite gives null for a tag without a factory; the pointer is then empty, and callers
    // have to check it before use.
    return std::unique_ptr<Sprite>(
        Sprite::CreateSprite(layer, folder, document.Get(), name, nullptr));
}

// A sprite type for the filter tests: one mask over 0..29 × 0..0 with bits at 2 and 6.
class GappySprite : public TestSprite
{
public:
    GappySprite()
    {
        SetBounds(QuorlRect<int>(0, 29, 0, 0), 1);
        // 0x44 is 0100 0100 in binary; counted from the low bit, bits 2 and 6 are set.
        std::unique_ptr<unsigned char[]> bits(new unsigned char[1]{0x44});
        SharedPtr<Texture> texture(new Texture("gappy", std::move(bits), 1, 8, 1, nullptr));
        // The rect's 8 columns start at x − (7 >> 1) = 3 − 3 = 0, so texture bit n lands in mask
        // column n.
        UpdateMask(QuorlPoint<float>(3.0f, 0.0f), texture, QuorlRect<unsigned>(0, 8, 0, 1), 0);
    }
    // Ignores its arguments: the name and the filter are applied by CreateSprite, not by the
    // factory.
    static Sprite* Make(Layer*, char const*, XmlNode const*, Clock const*)
    {
        return new GappySprite();
    }
};

std::string Row(Sprite const& sprite)
{
    // The mask has a single row, so a bit's index is its column. Mask 0 must exist and hold at
    // least 12 bits.
    std::string row;
    for (int x = 0; x < 12; ++x)
        row += masks::TestBit(*sprite.GetMask(0), x) ? '1' : '0';
    return row;
}

} // namespace

TEST(SpriteRegistry, SixTagsInTheirOrderGetTheIdsFrom301)
{
    RegisterAll();
    EXPECT_EQ(301u, sprites::Background::s_classID);
    EXPECT_EQ(302u, sprites::Button::s_classID);
    EXPECT_EQ(305u, sprites::Static::s_classID);
    EXPECT_EQ(306u, sprites::String::s_classID);
    // s_nextClassID holds the last id handed out, not the next free one: it is 306 here, and the
    // next registration returns 307.
    EXPECT_EQ(306u, Sprite::s_nextClassID);
    // Registering again changes nothing.
    RegisterSpriteClasses();
    EXPECT_EQ(306u, Sprite::s_nextClassID);

    // A tag registered again takes a new id and its new factory.
    EXPECT_EQ(307u, Sprite::RegisterSpriteClass("static", &sprites::Background::MakeBackground));
    std::unique_ptr<Sprite> sprite = Make("<static/>", nullptr);
    ASSERT_TRUE(sprite);
    // The new factory makes a Background, whose type is that class's own id; the 307 belongs to
    // the registration alone.
    EXPECT_EQ(301u, sprite->GetType());
}

TEST(SpriteRegistry, ElementsWithoutAFactoryMakeNothing)
{
    RegisterSpriteClasses();
    // Tags are matched with their case, so Static does not find the factory of static.
    for (char const* xml : {"<sprite/>", "<Static/>"})
        EXPECT_FALSE(Make(xml, nullptr)) << xml;
    EXPECT_EQ(nullptr, Sprite::CreateSprite(nullptr, "L", nullptr, "x", nullptr));
}

TEST(SpriteRegistry, ButtonAndStringElementsMakeTheirTypes)
{
    RegisterSpriteClasses();
    struct Case
    {
        char const* xml;
        unsigned type;
    } const cases[] = {{"<button/>", 302}, {"<string/>", 306}};
    for (Case const& c : cases)
    {
        std::unique_ptr<Sprite> sprite = Make(c.xml, nullptr);
        ASSERT_TRUE(sprite) << c.xml;
        EXPECT_EQ(c.type, sprite->GetType()) << c.xml;
        // The call goes through the base pointer, so the copy has to come from the concrete
        // class's override to keep the type.
        std::unique_ptr<Sprite> copy(sprite->Copy(nullptr));
        EXPECT_EQ(c.type, copy->GetType()) << c.xml;
    }
}

TEST(SpriteRegistry, CreateSpriteNamesTheSpriteAndAppliesTheFilter)
{
    Sprite::RegisterSpriteClass("gappy", &GappySprite::Make);
    // Smooth, which 1 also selects, fills the gap between bits 2 and 6. Grow spreads a bit by up
    // to five columns: −3 to 7 and 1 to 11 together cover the 12 columns shown. Values that match
    // no keyword exactly leave the mask as it was.
    struct Case
    {
        char const* xml;
        std::string row;
    } const cases[] = {
        {"<gappy/>", "001000100000"},
        {"<gappy filter_click_mask=\"1\"/>", "001111100000"},
        {"<gappy filter_click_mask=\"smooth\"/>", "001111100000"},
        {"<gappy filter_click_mask=\"Smooth\"/>", "001000100000"},
        {"<gappy filter_click_mask=\"2\"/>", "001000100000"},
        {"<gappy filter_click_mask=\"\"/>", "001000100000"},
        {"<gappy filter_click_mask=\"grow\"/>", "111111111111"},
    };
    for (Case const& c : cases)
    {
        // A filter rewrites the mask, so each case needs a new sprite.
        std::unique_ptr<Sprite> sprite = Make(c.xml, nullptr, "L", "named");
        ASSERT_TRUE(sprite) << c.xml;
        EXPECT_EQ("named", sprite->GetName());
        EXPECT_EQ(c.row, Row(*sprite)) << c.xml;
    }
}

class SpriteTypes : public SceneTest
{
protected:
    void SetUp() override
    {
        // The display area has to be set first, because a layer's scale is derived from it.
        SceneTest::SetUp();
        RegisterSpriteClasses();
    }
};

TEST_F(SpriteTypes, BaseAttributes)
{
    std::unique_ptr<Sprite> plain = Make("<static/>", nullptr);
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_EQ(0xFFFFFFFFu, plain->GetColor());
    EXPECT_EQ(Sprite::kClickOnion, plain->GetClickMode());
    EXPECT_EQ(SpriteDrawData::kNormal, plain->GetRenderMode());

    std::unique_ptr<Sprite> s = Make("<static hide=\"1\" red=\"255\" angle=\"90\" "
                                     "click_mode=\"bounds\" render_mode=\"additive\"/>",
                                     nullptr);
    EXPECT_FALSE(s->IsVisible());
    // One colour attribute is enough to replace white: the channels left out become 0, and alpha
    // stays 255.
    EXPECT_EQ(0xFFFF0000u, s->GetColor());
    // The file gives degrees, the sprite keeps radians: 90 becomes π / 2.
    EXPECT_FLOAT_EQ(1.5707964f, s->GetAngle());
    EXPECT_EQ(Sprite::kClickBounds, s->GetClickMode());
    EXPECT_EQ(SpriteDrawData::kAdditive, s->GetRenderMode());
    EXPECT_TRUE(Make("<static hide=\"0\"/>", nullptr)->IsVisible());
    EXPECT_TRUE(Make("<static hide=\"true\"/>", nullptr)->IsVisible());
}

TEST_F(SpriteTypes, BackgroundSetsTheLayerSizeOneLessThanItsRect)
{
    Layer layer("L");
    std::unique_ptr<Sprite> bg =
        Make("<background right=\"800\" bottom=\"600\" click_mode=\"bounds\"/>", &layer);
    ASSERT_TRUE(bg);
    EXPECT_EQ(301u, bg->GetType());
    // The right edge is stored as 799, one less than in the file, and the width is right less
    // left.
    EXPECT_EQ(799u, layer.GetWidth());
    EXPECT_EQ(599u, layer.GetHeight());
    // UpdateScale ran: 800 display pixels over 799 units.
    EXPECT_FLOAT_EQ(800.0f / 799.0f, layer.GetDisplayPerLayerX());
    EXPECT_EQ(QuorlPoint<float>(399.5f, 299.5f), bg->GetCenter());
    EXPECT_EQ(QuorlRect<int>(0, 799, 0, 599), bg->GetBounds());
    EXPECT_EQ(1u, bg->GetNumMasks());
    // The element asked for bounds, but a background takes no clicks.
    EXPECT_EQ(Sprite::kClickNone, bg->GetClickMode());
    // Without an image it is invisible, whatever `hide` says.
    EXPECT_FALSE(bg->IsVisible());
    EXPECT_FALSE(bg->HitTest(QuorlPoint<int>(400, 300)));
    auto const& image = static_cast<sprites::Background&>(*bg).GetImage();
    EXPECT_EQ(QuorlPoint<float>(0.0f, 0.0f), image.offset);
    EXPECT_EQ(QuorlRect<unsigned>(0, 799, 0, 599), image.sourceRect);

    // A missing image leaves it invisible too; with left and top the size is the span.
    Layer other("M");
    std::unique_ptr<Sprite> missing =
        Make("<background image=\"nothing\" left=\"10\" right=\"110\" top=\"20\" bottom=\"70\"/>",
             &other);
    EXPECT_FALSE(missing->IsVisible());
    // The stored edges 10 to 109 and 20 to 69 span 99 and 49.
    EXPECT_EQ(99u, other.GetWidth());
    EXPECT_EQ(49u, other.GetHeight());
}

TEST_F(SpriteTypes, BackgroundWithoutALayerSetsNoSize)
{
    Layer layer("L");
    layer.SetSize(5, 6);
    std::unique_ptr<Sprite> bg = Make("<background right=\"800\" bottom=\"600\"/>", nullptr);
    EXPECT_EQ(5u, layer.GetWidth());
    EXPECT_EQ(QuorlPoint<float>(399.5f, 299.5f), bg->GetCenter());
}

TEST_F(SpriteTypes, BackgroundWithAnAbsentRectIsEmpty)
{
    Layer layer("L");
    layer.SetSize(5, 6);
    std::unique_ptr<Sprite> bg = Make("<background image=\"x\"/>", &layer);
    // Even an empty rect sets the layer's size: 5 × 6 is replaced by 0 × 0.
    EXPECT_EQ(0u, layer.GetWidth());
    EXPECT_EQ(0u, layer.GetHeight());
    EXPECT_EQ(QuorlRect<int>(0, 0, 0, 0), bg->GetBounds());
    ASSERT_EQ(1u, bg->GetNumMasks());
    EXPECT_LE(bg->GetMask(0)->size(), 1u);
}

TEST_F(SpriteTypes, StaticMasksByClickMode)
{
    Layer layer("L");
    // Only bounds hits, since it needs no mask. Pixel and onion get one mask, which stays zero
    // without an image, and the other modes get none. An empty mode leaves the attribute out,
    // which means onion.
    struct Case
    {
        char const* mode;
        std::size_t masks;
        bool hitInside;
    } const cases[] = {
        {"bounds", 0, true}, {"pixel", 1, false},  {"onion", 1, false}, {"", 1, false},
        {"first", 0, false}, {"updown", 0, false}, {"none", 0, false},
    };
    for (Case const& c : cases)
    {
        std::string const xml =
            std::string("<static x=\"50\" y=\"40\" right=\"20\" bottom=\"10\"") +
            (*c.mode ? std::string(" click_mode=\"") + c.mode + "\"" : "") + "/>";
        std::unique_ptr<Sprite> s = Make(xml, &layer);
        ASSERT_TRUE(s) << xml;
        EXPECT_EQ(305u, s->GetType());
        // Span 19 × 9 about (50, 40).
        EXPECT_EQ(QuorlRect<int>(40, 59, 35, 44), s->GetBounds()) << c.mode;
        EXPECT_EQ(c.masks, s->GetNumMasks()) << c.mode;
        // The centre (49.5, 39.5) truncates to (49, 39), so the hit area is one unit up and
        // left of the bounds: 39..58 × 34..43.
        EXPECT_EQ(c.hitInside, s->HitTest(QuorlPoint<int>(39, 34))) << c.mode;
        EXPECT_EQ(c.hitInside, s->HitTest(QuorlPoint<int>(58, 43))) << c.mode;
        EXPECT_FALSE(s->HitTest(QuorlPoint<int>(59, 40))) << c.mode;
        EXPECT_FALSE(s->HitTest(QuorlPoint<int>(45, 44))) << c.mode;
        // The image is drawn relative to the centre.
        auto const& image = static_cast<sprites::Static&>(*s).GetImage();
        EXPECT_EQ(QuorlPoint<float>(0.5f, 0.5f), image.offset) << c.mode;
    }
}

TEST_F(SpriteTypes, StaticInACursorFileIgnoresItsPosition)
{
    std::unique_ptr<Sprite> s =
        Make("<static x=\"50\" y=\"40\" right=\"21\" bottom=\"11\"/>", nullptr, "cursors");
    // x and y are dropped, and the stored spans 20 and 10 lie evenly about the origin.
    EXPECT_EQ(QuorlRect<int>(-10, 10, -5, 5), s->GetBounds());
    EXPECT_EQ(QuorlPoint<float>(0.0f, 0.0f), s->GetCenter());
}

TEST_F(SpriteTypes, StaticWithAnAbsentRectHasPointBoundsAndATinyMask)
{
    Layer layer("L");
    for (char const* xml :
         {"<static x=\"5\" y=\"7\" image=\"missing\"/>", "<static x=\"5\" y=\"7\"/>",
          "<static x=\"5\" y=\"7\" right=\"4294967295\" bottom=\"4294967295\"/>"})
    {
        std::unique_ptr<Sprite> s = Make(xml, &layer);
        EXPECT_EQ(QuorlRect<int>(5, 5, 7, 7), s->GetBounds()) << xml;
        ASSERT_EQ(1u, s->GetNumMasks()) << xml;
        // Absent edges must not be read as a span of four thousand million texels; they span
        // nothing, so one byte of mask is enough.
        EXPECT_LE(s->GetMask(0)->size(), 1u) << xml;
    }
}

TEST_F(SpriteTypes, CopiesKeepTheirImageAndType)
{
    Layer layer("L");
    std::unique_ptr<Sprite> s = Make(
        "<static x=\"50\" y=\"40\" right=\"20\" bottom=\"10\" red=\"9\" click_mode=\"bounds\"/>",
        &layer);
    std::unique_ptr<Sprite> copy(s->Copy(nullptr));
    EXPECT_EQ(305u, copy->GetType());
    // The source is 0xFF090000, but a copy starts out white.
    EXPECT_EQ(0xFFFFFFFFu, copy->GetColor());
    EXPECT_EQ(s->GetBounds(), copy->GetBounds());
    auto const& a = static_cast<sprites::Static&>(*s).GetImage();
    auto const& b = static_cast<sprites::Static&>(*copy).GetImage();
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.sourceRect, b.sourceRect);

    std::unique_ptr<Sprite> bg = Make("<background right=\"80\" bottom=\"60\"/>", &layer);
    std::unique_ptr<Sprite> bgCopy(bg->Copy(nullptr));
    EXPECT_EQ(301u, bgCopy->GetType());
    EXPECT_EQ(bg->GetBounds(), bgCopy->GetBounds());
}
