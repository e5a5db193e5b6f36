// The temporary texture's region cache: shelf packing, generations, invalidation, refused
// sizes, and the pixels written for a region. No GL: the cache is plain arithmetic.
#include "core/TextureRegion.h"

#include "core/Quorl.h"
#include "core/SpriteDrawData.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorl;

namespace
{

using Rect16 = QuorlRect<unsigned short>;

class TextureRegions : public ::testing::Test
{
protected:
    void SetUp() override { Quorl::ResetTextureRegions(); }
    void TearDown() override { Quorl::ResetTextureRegions(); }

    // A new region of w × h (handle 0 asks for a new one).
    unsigned New(unsigned w, unsigned h)
    {
        SpriteDrawData d;
        Rect16 padded;
        return Quorl::GetTextureRegion(0, d, w, h, padded);
    }
    static bool Valid(unsigned handle)
    {
        SpriteDrawData d;
        return Quorl::IsTempTextureRegionValid(handle, d);
    }
    static Quorl::RegionData const& Entry(unsigned handle)
    {
        return Quorl::s_regions[handle & 0xFFFF];
    }
};

} // namespace

namespace quorl
{
// Names rectangles in failure messages.
void PrintTo(QuorlRect<unsigned short> const& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.right << ", " << r.top << ", " << r.bottom << ")";
}
void PrintTo(QuorlRect<int> const& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.right << ", " << r.top << ", " << r.bottom << ")";
}
} // namespace quorl

TEST_F(TextureRegions, PacksShelvesWithAOneTexelGap)
{
    SpriteDrawData d;
    Rect16 padded;
    unsigned const first = Quorl::GetTextureRegion(0, d, 100, 20, padded);
    EXPECT_EQ(3u * 65536u + 0u, first);
    EXPECT_EQ(QuorlRect<int>(0, 99, 0, 19), d.sourceRect);
    EXPECT_EQ(SpriteDrawData::kTempRegion, d.renderMode);
    EXPECT_EQ(Rect16(0, 100, 0, 20), padded);
    EXPECT_EQ(101, Quorl::s_regionRow.right);
    EXPECT_EQ(21, Quorl::s_regionRow.bottom);

    // Same shelf.
    unsigned const second = Quorl::GetTextureRegion(0, d, 50, 10, padded);
    EXPECT_EQ(3u * 65536u + 1u, second);
    EXPECT_EQ(QuorlRect<int>(102, 151, 0, 9), d.sourceRect);
    EXPECT_EQ(Rect16(101, 152, 0, 10), padded);
    EXPECT_EQ(153, Quorl::s_regionRow.right);
    EXPECT_EQ(21, Quorl::s_regionRow.bottom);
    EXPECT_TRUE(Valid(first));
    EXPECT_TRUE(Valid(second));
}

TEST_F(TextureRegions, StartsANewShelfBelowWhenTheRowIsFull)
{
    New(100, 20);
    SpriteDrawData d;
    Rect16 padded;
    unsigned const wide = Quorl::GetTextureRegion(0, d, 950, 5, padded);
    EXPECT_EQ(22, Quorl::s_regionRow.top);
    EXPECT_EQ(QuorlRect<int>(0, 949, 23, 27), d.sourceRect);
    EXPECT_EQ(Rect16(0, 950, 22, 28), padded);
    EXPECT_TRUE(Valid(wide));
}

// A region that fits neither the shelf nor below it starts again at the top left and
// invalidates the valid regions its padded rectangle overlaps, edges included.
TEST_F(TextureRegions, WrapsToTheTopAndInvalidatesOverlappedRegions)
{
    struct Case
    {
        unsigned width;
        bool besideStaysValid;
    };
    for (Case const c : {Case{100, true}, Case{101, false}})
    {
        Quorl::ResetTextureRegions();
        unsigned const a = New(100, 20);   // padded (0, 100, 0, 20)
        unsigned const b = New(50, 10);    // padded (101, 152, 0, 10)
        unsigned const wide = New(950, 5); // second shelf, padded (0, 950, 22, 28)
        SpriteDrawData d;
        Rect16 padded;
        unsigned const tall = Quorl::GetTextureRegion(0, d, c.width, 1000, padded);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(QuorlRect<int>(0, int(c.width) - 1, 0, 999), d.sourceRect);
        EXPECT_EQ(Rect16(0, (unsigned short)c.width, 0, 1000), padded);
        EXPECT_TRUE(Valid(tall));
        EXPECT_FALSE(Valid(a));
        EXPECT_FALSE(Valid(wide));
        EXPECT_EQ(c.besideStaysValid, Valid(b)); // b's padded left is 101
        EXPECT_EQ(2, Entry(a).generation);       // bit 0 cleared
    }
}

TEST_F(TextureRegions, EntriesAreReusedCyclicallyWithANewGeneration)
{
    unsigned const first = New(1, 1);
    for (int i = 1; i < 256; ++i)
        New(1, 1);
    EXPECT_TRUE(Valid(first));
    EXPECT_EQ(0u, Quorl::s_nextRegion);
    unsigned const reused = New(1, 1);
    EXPECT_EQ(0u, reused & 0xFFFF);
    EXPECT_EQ(5u, reused >> 16);
    EXPECT_FALSE(Valid(first));
    EXPECT_TRUE(Valid(reused));
}

TEST_F(TextureRegions, AValidHandleKeepsItsRegionWhateverTheSizeAsked)
{
    unsigned const handle = New(100, 20);
    SpriteDrawData d;
    Rect16 padded;
    EXPECT_EQ(handle, Quorl::GetTextureRegion(handle, d, 300, 40, padded));
    EXPECT_EQ(QuorlRect<int>(0, 99, 0, 19), d.sourceRect);
    EXPECT_EQ(Rect16(0, 100, 0, 20), padded);
    EXPECT_EQ(1u, Quorl::s_nextRegion); // nothing new handed out
}

TEST_F(TextureRegions, HandlesWithoutAGenerationAreNeverValid)
{
    SpriteDrawData d;
    d.sourceRect = QuorlRect<int>(1, 2, 3, 4);
    EXPECT_FALSE(Quorl::IsTempTextureRegionValid(0, d));
    EXPECT_FALSE(Quorl::IsTempTextureRegionValid(65535, d));
    EXPECT_EQ(QuorlRect<int>(1, 2, 3, 4), d.sourceRect);
    EXPECT_EQ(SpriteDrawData::kNormal, d.renderMode);
    // An entry index beyond the table, with the generation of a live entry.
    unsigned const handle = New(4, 4);
    EXPECT_FALSE(Quorl::IsTempTextureRegionValid((handle & 0xFFFF0000u) | 300u, d));
}

TEST_F(TextureRegions, RefusesEmptyAndOversizedImages)
{
    struct Size
    {
        unsigned w, h;
    };
    unsigned const live = New(10, 10);
    for (Size const s : {Size{0, 10}, Size{10, 0}, Size{1024, 10}, Size{10, 1024}, Size{0, 0},
                         Size{4000000000u, 1}})
    {
        SpriteDrawData d;
        d.renderMode = SpriteDrawData::kTempRegion;
        Rect16 padded(7, 7, 7, 7);
        EXPECT_EQ(0u, Quorl::GetTextureRegion(0, d, s.w, s.h, padded)) << s.w << "x" << s.h;
        EXPECT_EQ(SpriteDrawData::kNormal, d.renderMode); // draws nothing: no texture
        EXPECT_FALSE(d.texture);
        EXPECT_EQ(Rect16(7, 7, 7, 7), padded);
    }
    EXPECT_EQ(1u, Quorl::s_nextRegion);
    EXPECT_TRUE(Valid(live));
    // The largest accepted size.
    EXPECT_NE(0u, New(1023, 1023));
}

TEST(TextureRegionPixels, WritesWhiteWithTheCoverageAsAlphaAndClearsThePadding)
{
    std::vector<unsigned char> pixels(regions::kTextureSize * regions::kTextureSize * 4, 0xAB);
    Rect16 const rect(11, 13, 21, 22); // 3 × 2
    Rect16 const padded(10, 14, 20, 23);
    unsigned char const alpha[] = {1, 2, 3, 4, 5, 6};
    regions::WriteAlpha(pixels.data(), rect, padded, alpha, 3, 2);

    auto at = [&](unsigned x, unsigned y)
    {
        unsigned char const* p = &pixels[(y * regions::kTextureSize + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ((std::vector<int>{255, 255, 255, 1}), at(11, 21));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 3}), at(13, 21));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 4}), at(11, 22));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 6}), at(13, 22));
    for (unsigned x = 10; x <= 14; ++x)
    {
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), at(x, 20)) << x;
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), at(x, 23)) << x;
    }
    for (unsigned y = 20; y <= 23; ++y)
    {
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), at(10, y)) << y;
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), at(14, y)) << y;
    }
    // Outside the padded rectangle nothing changes.
    EXPECT_EQ((std::vector<int>{0xAB, 0xAB, 0xAB, 0xAB}), at(9, 21));
    EXPECT_EQ((std::vector<int>{0xAB, 0xAB, 0xAB, 0xAB}), at(15, 21));
    EXPECT_EQ((std::vector<int>{0xAB, 0xAB, 0xAB, 0xAB}), at(12, 19));
    EXPECT_EQ((std::vector<int>{0xAB, 0xAB, 0xAB, 0xAB}), at(12, 24));
}

// At the texture's edges the padding exists only where the texture allows it; and a region
// kept from a larger image reads only the new image's bytes (under ASan the alpha buffer is
// exactly the image).
TEST(TextureRegionPixels, StaysInsideTheTextureAndTheImage)
{
    std::vector<unsigned char> pixels(regions::kTextureSize * regions::kTextureSize * 4, 0xAB);
    Rect16 const corner(1, 1023, 1, 1023);
    Rect16 const cornerPadded(0, 1023, 0, 1023);
    std::vector<unsigned char> const full(1023u * 1023u, 200);
    regions::WriteAlpha(pixels.data(), corner, cornerPadded, full.data(), 1023, 1023);
    EXPECT_EQ(200, pixels.back());
    EXPECT_EQ(0, pixels[3]); // texel (0, 0) is padding

    std::vector<unsigned char> const small(2u * 2u, 90);
    Rect16 const kept(0, 3, 0, 3);
    regions::WriteAlpha(pixels.data(), kept, Rect16(0, 4, 0, 4), small.data(), 2, 2);
    EXPECT_EQ(90, pixels[(0 * regions::kTextureSize + 1) * 4 + 3]);
    EXPECT_EQ(0, pixels[(0 * regions::kTextureSize + 2) * 4 + 3]);
    EXPECT_EQ(0, pixels[(3 * regions::kTextureSize + 3) * 4 + 3]);
}
