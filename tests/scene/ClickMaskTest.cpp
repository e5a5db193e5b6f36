/*
 * Checks the operations on masks that pack one bit per pixel, and the glow map built from a
 * texture's bits. The mask tests build a small input, often from strings of '1' and '0', run one
 * operation on it and read the result back as strings or bit counts. Pixel (x, y) is bit x + y * w
 * with no padding between rows, so several cases place bits at a row's edge, where an index alone
 * would run on into the next row. The glow tests read a byte map that extends five pixels beyond
 * the image on each side.
 */
#include "scene/ClickMask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace masks = quorl::masks;
using masks::Mask;

namespace
{

// A mask of w × h from rows of '1' and '0'.
Mask FromRows(std::vector<std::string> const& rows)
{
    // The first row fixes the width, so rows must not be empty. A longer row further down would
    // spill its extra bits into the row after it.
    std::int64_t const w = std::int64_t(rows[0].size());
    Mask m(masks::ByteCount(w, std::int64_t(rows.size())), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '1')
                masks::SetBit(m, std::int64_t(x + y * std::size_t(w)));
    return m;
}

// Gives row y as text, so a failed comparison prints the pattern. w must be the width the mask was
// built with, since it is the distance between rows.
std::string Row(Mask const& m, std::int64_t w, std::int64_t y)
{
    std::string s;
    for (std::int64_t x = 0; x < w; ++x)
        s += masks::TestBit(m, x + y * w) ? '1' : '0';
    return s;
}

// Counts over whole bytes, so stray bits set in the unused tail of the last byte are counted too.
int CountBits(Mask const& m)
{
    int n = 0;
    for (std::size_t i = 0; i < m.size() * 8; ++i)
        n += masks::TestBit(m, std::int64_t(i));
    return n;
}

} // namespace

TEST(ClickMask, ByteCountRefusesEmptyAndHugeMasks)
{
    // 50 bits round up to 7 bytes.
    EXPECT_EQ(7u, masks::ByteCount(10, 5));
    EXPECT_EQ(1u, masks::ByteCount(1, 1));
    EXPECT_EQ(0u, masks::ByteCount(0, 5));
    EXPECT_EQ(0u, masks::ByteCount(5, -19999));
    EXPECT_EQ(0u, masks::ByteCount(-19999, -19999));
    // 16384 × 16384 is the largest product accepted here; one more column gives 0.
    EXPECT_EQ(std::size_t(16384) * 16384 / 8, masks::ByteCount(16384, 16384));
    EXPECT_EQ(0u, masks::ByteCount(16385, 16384));
    // The product would be 2 to the power 80, which does not fit in 64 bits.
    EXPECT_EQ(0u, masks::ByteCount(std::int64_t(1) << 40, std::int64_t(1) << 40));
}

TEST(ClickMask, BitsBeyondTheDataReadClearAndAreNotWritten)
{
    Mask m(2, 0xFF);
    EXPECT_TRUE(masks::TestBit(m, 15));
    EXPECT_FALSE(masks::TestBit(m, 16));
    EXPECT_FALSE(masks::TestBit(m, -1));
    // Writes outside the 16 bits are dropped; the mask must not grow to hold them.
    masks::SetBit(m, 16);
    masks::SetBit(m, -3);
    EXPECT_EQ(2u, m.size());

    // Bits count from the least significant end of each byte: bit 0 is 0x01 of the first byte, bit
    // 15 is 0x80 of the second.
    unsigned char const data[] = {0x01, 0x80};
    masks::TextureBits bits{data, sizeof data, 4};
    EXPECT_TRUE(bits.Test(0));
    EXPECT_TRUE(bits.Test(15));
    EXPECT_FALSE(bits.Test(16));
    EXPECT_FALSE(bits.Test(1000000000000));
    EXPECT_FALSE(masks::TextureBits().Test(0));
}

// A gap of 19 clear bits is filled and one of 20 is left. Clear bits before the first set bit or
// after the last have no partner and stay clear.
TEST(ClickMask, SmoothFillsShortGapsBetweenSetBits)
{
    struct Case
    {
        std::string in;
        std::string out;
    } const cases[] = {
        {"1001", "1111"},
        {"1" + std::string(20, '0') + "1", "1" + std::string(20, '0') + "1"},
        {"1" + std::string(19, '0') + "1", std::string(21, '1')},
        {"001", "001"},
        {"100", "100"},
        {"0101000110", "0111111110"},
        {"11", "11"},
    };
    for (Case const& c : cases)
    {
        Mask m = FromRows({c.in});
        masks::Smooth(m, std::int64_t(c.in.size()), 1);
        EXPECT_EQ(c.out, Row(m, std::int64_t(c.in.size()), 0)) << c.in;
    }
}

TEST(ClickMask, SmoothRunsRowsThenColumns)
{
    // Rows first fill the two top and bottom rows; the columns then close the middle.
    Mask m = FromRows({"101", "000", "000", "101"});
    masks::Smooth(m, 3, 4);
    EXPECT_EQ("111", Row(m, 3, 0));
    EXPECT_EQ("111", Row(m, 3, 1));
    EXPECT_EQ("111", Row(m, 3, 2));
    EXPECT_EQ("111", Row(m, 3, 3));

    // A column gap alone.
    Mask c = FromRows({"010", "000", "010"});
    // No row has two set bits, so only the column pass can fill the middle.
    masks::Smooth(c, 3, 3);
    EXPECT_EQ("010", Row(c, 3, 1));
}

TEST(ClickMask, GrowOfOneBitGivesADiamondOfRadiusFive)
{
    std::int64_t const w = 31;
    std::int64_t const h = 29;
    Mask m(masks::ByteCount(w, h), 0);
    masks::SetBit(m, 15 + 14 * w);
    masks::Grow(m, w, h);
    // A diamond of radius 5 has 2 × 5 × 5 + 2 × 5 + 1 = 61 pixels. The seed at (15, 14) is far
    // enough from the edges that none is cut off.
    EXPECT_EQ(61, CountBits(m));
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x)
            EXPECT_EQ(std::abs(int(x - 15)) + std::abs(int(y - 14)) <= 5,
                      masks::TestBit(m, x + y * w));
}

TEST(ClickMask, GrowReadsNeighboursFromTheStateBeforeEachStep)
{
    Mask m = FromRows({"10000000"});
    // One step reaches one pixel. If the step read bits it had just set, the run would carry on to
    // the right; Grow then adds five more, 2 + 5 = 7.
    masks::Expand(m, 8, 1);
    EXPECT_EQ("11000000", Row(m, 8, 0));
    masks::Grow(m, 8, 1);
    EXPECT_EQ("11111110", Row(m, 8, 0));
    // The edge does not wrap into the next row.
    Mask e = FromRows({"0001", "0000"});
    // The set bit has index 3, and index 4 is column 0 of the next row. Only the pixels to its
    // left and below may be added.
    masks::Expand(e, 4, 2);
    EXPECT_EQ("0011", Row(e, 4, 0));
    EXPECT_EQ("0001", Row(e, 4, 1));
}

TEST(ClickMask, OrBitsCopiesTheGivenColumnsAndRows)
{
    // A 16 × 4 texture, all set.
    std::vector<unsigned char> tex(8, 0xFF);
    masks::TextureBits bits{tex.data(), tex.size(), 16};
    Mask m(masks::ByteCount(20, 6), 0);
    masks::OrBits(m, 20, 6, bits, 0, 0, 3, 2, 1, 1);
    EXPECT_EQ(std::string(20, '0'), Row(m, 20, 0));
    EXPECT_EQ("01110000000000000000", Row(m, 20, 1));
    EXPECT_EQ("01110000000000000000", Row(m, 20, 2));
    EXPECT_EQ(std::string(20, '0'), Row(m, 20, 3));
}

TEST(ClickMask, OrBitsSourceIndexRunsIntoTheNextTextureRow)
{
    // A 4 × 2 texture whose second row alone is set: columns 4 and 5 of row 0 are the first
    // two bits of row 1.
    unsigned char const tex[] = {0xF0};
    masks::TextureBits bits{tex, sizeof tex, 4};
    Mask m(masks::ByteCount(8, 1), 0);
    // The arguments after the texture are the source column and row, the column and row counts,
    // then the destination. Six columns from column 2 read bits 2 to 7, which are 0, 0, 1, 1, 1,
    // 1.
    masks::OrBits(m, 8, 1, bits, 2, 0, 6, 1, 0, 0);
    EXPECT_EQ("00111100", Row(m, 8, 0));
    // Past the end of the data the bits read as clear.
    Mask n(masks::ByteCount(8, 1), 0);
    masks::OrBits(n, 8, 1, bits, 6, 0, 8, 1, 0, 0);
    EXPECT_EQ("11000000", Row(n, 8, 0));
}

TEST(ClickMask, OrBitsSkipsDestinationColumnsAndRowsOutsideTheMask)
{
    std::vector<unsigned char> tex(8, 0xFF);
    masks::TextureBits bits{tex.data(), tex.size(), 16};
    Mask m(masks::ByteCount(4, 3), 0);
    // Four columns at x0 = 2: columns 4 and 5 are outside and do not wrap into the next row.
    masks::OrBits(m, 4, 3, bits, 0, 0, 4, 5, 2, 1);
    EXPECT_EQ("0000", Row(m, 4, 0));
    EXPECT_EQ("0011", Row(m, 4, 1));
    EXPECT_EQ("0011", Row(m, 4, 2));
}

TEST(ClickMask, OrBitsWithDegenerateOrHugeCountsFinishesAtOnce)
{
    std::vector<unsigned char> tex(8, 0xFF);
    masks::TextureBits bits{tex.data(), tex.size(), 16};
    Mask m(masks::ByteCount(4, 4), 0);
    masks::OrBits(m, 4, 4, bits, 0, 0, 0, 4, 0, 0);
    masks::OrBits(m, 4, 4, bits, 0, 0, 4, -1, 0, 0);
    EXPECT_EQ(0, CountBits(m));
    // Counts of about 4.29e9 (an absent right edge) are bounded by the mask.
    masks::OrBits(m, 4, 4, bits, 0, 0, 4294967295, 4294967295, 0, 0);
    EXPECT_EQ(16, CountBits(m));
    Mask empty;
    masks::OrBits(empty, 4, 4, bits, 0, 0, 4, 4, 0, 0);
    EXPECT_TRUE(empty.empty());
}

namespace
{

// Rounds up to whole bytes, so 16 × 16 gives 32.
std::vector<unsigned char> AllSet(unsigned w, unsigned h)
{
    return std::vector<unsigned char>((w * h + 7) / 8, 0xFF);
}

} // namespace

TEST(ClickMask, GlowMapOfATenByTenImageIsNineteenSquareWithFourRings)
{
    // A 16 × 16 texture, all set; the image rect 0..9 inclusive, so a span of 9.
    std::vector<unsigned char> tex = AllSet(16, 16);
    masks::TextureBits bits{tex.data(), tex.size(), 16};
    std::vector<unsigned char> map;
    unsigned W = 0;
    unsigned H = 0;
    ASSERT_TRUE(masks::BuildGlowMap(bits, 0, 0, 9, 9, true, map, W, H));
    EXPECT_EQ(19u, W);
    EXPECT_EQ(19u, H);
    // Stops the test on a wrong size, as the lines below index the map directly.
    ASSERT_EQ(361u, map.size());
    // Along the middle row: the rings, then the image's nine columns (its last column is
    // not included), then the rings again.
    unsigned char const expected[] = {0,   50,  100, 150, 200, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 200, 150, 100, 50,  0};
    for (unsigned x = 0; x < 19; ++x)
        EXPECT_EQ(expected[x], map[x + 9 * 19]) << x;
    // A corner of the image: the rings are diamond-shaped.
    EXPECT_EQ(150, map[4 + 4 * 19]);
    EXPECT_EQ(100, map[3 + 4 * 19]);
    EXPECT_EQ(50, map[3 + 3 * 19]);
    EXPECT_EQ(0, map[2 + 3 * 19]);
}

TEST(ClickMask, GlowWithoutSolidIsZeroUnderTheImage)
{
    std::vector<unsigned char> tex = AllSet(16, 16);
    masks::TextureBits bits{tex.data(), tex.size(), 16};
    std::vector<unsigned char> map;
    unsigned W = 0;
    unsigned H = 0;
    ASSERT_TRUE(masks::BuildGlowMap(bits, 0, 0, 9, 9, false, map, W, H));
    for (unsigned y = 5; y < 14; ++y)
        for (unsigned x = 5; x < 14; ++x)
            EXPECT_EQ(0, map[x + y * W]);
    // The rings outside stay as they are with solid on; only the nine by nine pixels of the image
    // change from 255 to 0.
    EXPECT_EQ(200, map[4 + 9 * W]);
    EXPECT_EQ(200, map[14 + 9 * W]);
    EXPECT_EQ(50, map[9 + 1 * W]);
}

TEST(ClickMask, GlowSeedsReadTheTextureAtTheSourceRect)
{
    // A 4 × 4 texture with only texel (2, 1) set; an image rect starting at (2, 1).
    unsigned char const tex[] = {0x40, 0x00};
    masks::TextureBits bits{tex, sizeof tex, 4};
    std::vector<unsigned char> map;
    unsigned W = 0;
    unsigned H = 0;
    // The last two numbers of the rect are spans, not edges: a span of 2 plus the border of 5 on
    // both sides gives 12. Texel (2, 1) is bit 2 + 1 × 4 = 6 and lands at (5, 5).
    ASSERT_TRUE(masks::BuildGlowMap(bits, 2, 1, 2, 2, true, map, W, H));
    EXPECT_EQ(12u, W);
    EXPECT_EQ(255, map[5 + 5 * W]);
    EXPECT_EQ(200, map[6 + 5 * W]);
    EXPECT_EQ(150, map[6 + 6 * W]);
    int seeds = 0;
    for (unsigned char p : map)
        seeds += p == 255;
    EXPECT_EQ(1, seeds);
}

TEST(ClickMask, GlowUpToFiveHundredTwelveIsBuiltAndLargerIsNot)
{
    std::vector<unsigned char> map;
    unsigned W = 0;
    unsigned H = 0;
    // No texture mask: a zero map.
    EXPECT_TRUE(masks::BuildGlowMap(masks::TextureBits(), 0, 0, 502, 0, true, map, W, H));
    EXPECT_EQ(512u, W);
    EXPECT_EQ(10u, H);
    EXPECT_EQ(5120u, map.size());
    for (unsigned char p : map)
        EXPECT_EQ(0, p);
    // 503 + 10 is 513, one over the limit. The size is still reported, while the map left from the
    // call before is emptied.
    EXPECT_FALSE(masks::BuildGlowMap(masks::TextureBits(), 0, 0, 503, 0, true, map, W, H));
    EXPECT_EQ(513u, W);
    EXPECT_TRUE(map.empty());
    // In 32 bits this height plus the border would wrap round to 9 and pass the size limit, yet it
    // must be refused.
    EXPECT_FALSE(masks::BuildGlowMap(masks::TextureBits(), 0, 0, 0, 4294967295, true, map, W, H));
}
