/*
 * Checks font loading and caching, the layout pass and the drawing of text into buffers of one
 * byte per pixel. Layout tests first measure a text in a wide box and derive box widths and
 * expected lines from the pen positions found, so they need no fixed glyph widths. Many drawing
 * tests use one rendering as the reference for a shifted, wrapped, decorated or inverted one and
 * compare pixel by pixel. The fixture prepares the font folder and the library, and a font can be
 * had only after Font::Init.
 */
#include "core/Font.h"
#include "core/FontTestSupport.h"
#include "core/XmlNode.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using quorl::Font;
using quorl::SharedPtr;
using quorl::test::AddDejaVu;
using quorl::test::FontFixture;
using quorl::test::TempFolders;

namespace
{

char const* const kDejaVu = "DejaVuSans.ttf";
constexpr unsigned kSize = 20;
// DejaVu Sans has a descender of −483 in 2048 units: (−483 × 8) / 2048 truncates to −1, so
// the baseline sits one pixel above each line's bottom at every size.
constexpr unsigned kBaseline = kSize - 1;

using Buffer = std::vector<unsigned char>;

struct Drawn
{
    Buffer pixels;
    bool result;
};

Drawn Draw(Font& font, std::wstring const& text, unsigned width, unsigned height, int hAlign = 0,
           int vAlign = 0, unsigned options = 0, bool mustFit = false)
{
    // The buffer starts as 0xAA instead of zero, so a blank result also proves that DrawString
    // cleared it. A pixel left alone would count as ink.
    Drawn d{Buffer(std::size_t(width) * height, 0xAA), false};
    d.result =
        font.DrawString(text, width, height, d.pixels.data(), hAlign, vAlign, options, mustFit);
    return d;
}

bool HasInk(Buffer const& b)
{
    return std::any_of(b.begin(), b.end(), [](unsigned char v) { return v != 0; });
}

// Looks at rows firstRow up to but not including endRow. Nothing is checked against the buffer's
// size, so endRow × width must not exceed it; an empty range counts as blank.
bool RowsBlank(Buffer const& b, unsigned width, unsigned firstRow, unsigned endRow)
{
    for (unsigned r = firstRow; r < endRow; ++r)
        for (unsigned c = 0; c < width; ++c)
            if (b[std::size_t(r) * width + c] != 0)
                return false;
    return true;
}

} // namespace

// --- Options from XML --------------------------------------------------------------------

TEST(FontOptions, ParseOptionsSetsOrClearsEachBitItsAttributeNames)
{
    // The bits are 1 for strike-through, 2 for underline, 4 for multiline and 8 for invert. An
    // attribute that is present sets or clears its own bit and an absent one leaves the default:
    // multiline="1" turns 2 into 2 + 4 = 6, and multiline="0" turns 0x1F into 0x1B.
    struct Case
    {
        char const* attributes;
        unsigned defaults;
        unsigned expected;
    };
    Case const cases[] = {
        {"", 2, 2},
        {R"(multiline="1")", 2, 6},
        {R"(underline="0")", 2, 0},
        {R"(strike_through="1" underline="1" multiline="1" invert="1")", 0, 15},
        {R"(strike_through="0" underline="0" multiline="0" invert="0")", 15, 0},
        {R"(invert="1")", 1, 9},
        {R"(multiline="0")", 0x1F, 0x1B}, // bits outside the four pass through
        {R"(underline="true")", 2, 0},    // booleans are integers
        {R"(underline="7")", 0, 2},
        {R"(strike_through="")", 1, 0},
        {R"(Invert="1" multi_line="1")", 0, 0}, // other names are not read
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        quorl::XmlDocument doc(quorl::test::ParseXml(std::string("<text ") + c.attributes + "/>"));
        ASSERT_TRUE(doc);
        EXPECT_EQ(c.expected, Font::ParseOptions(doc.Get(), c.defaults));
    }
    // Without a node there are no attributes to read, so the defaults come back unchanged.
    EXPECT_EQ(5u, Font::ParseOptions(nullptr, 5));
}

// --- Caches and loading ------------------------------------------------------------------

TEST_F(FontFixture, FontsShareTheirFaceAndLeaveTheCachesWithTheirLastHolder)
{
    SharedPtr<Font> small = Font::Get(kDejaVu, 12);
    SharedPtr<Font> large = Font::Get(kDejaVu, kSize);
    SharedPtr<Font> smallAgain = Font::Get(kDejaVu, 12);
    ASSERT_TRUE(small && large);
    // A font is cached by name and size together, a face by name alone. Three requests therefore
    // give two fonts on one face.
    EXPECT_EQ(small.get(), smallAgain.get());
    EXPECT_NE(small.get(), large.get());
    EXPECT_EQ(small->GetFace(), large->GetFace());
    EXPECT_EQ(12u, small->GetPixelSize());
    EXPECT_EQ(2u, Font::GetCachedFontCount());
    EXPECT_EQ(1u, Font::GetCachedFaceCount());

    // Both handles refer to the same font, so it leaves the cache only after the second Reset. The
    // large font still needs the face, which stays cached until that font goes too.
    small.Reset();
    smallAgain.Reset();
    EXPECT_EQ(1u, Font::GetCachedFontCount());
    EXPECT_EQ(1u, Font::GetCachedFaceCount());
    large.Reset();
    EXPECT_EQ(0u, Font::GetCachedFontCount());
    EXPECT_EQ(0u, Font::GetCachedFaceCount());

    // Loaded afresh after both caches let go.
    EXPECT_TRUE(Font::Get(kDejaVu, 12));
}

TEST_F(FontFixture, NamesThatGiveNoFont)
{
    m_folders.WriteResource("fonts/notafont.ttf", "plain text, no font");
    m_folders.WriteResource("fonts/empty.ttf", "");
    // A real font beside the resources folder, reachable only by climbing out of it.
    AddDejaVu(m_folders, "../../outside2.ttf");

    // The list covers names without a file, files without a font, a folder, and paths that leave
    // the resources folder. The climbing path is tried with both kinds of slash, because a check
    // that knew only one would let the other through.
    char const* const names[] = {nullptr,
                                 "",
                                 "missing.ttf",
                                 "notafont.ttf",
                                 "empty.ttf",
                                 ".",
                                 "../../outside2.ttf",
                                 "..\\..\\outside2.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (char const* name : names)
    {
        EXPECT_FALSE(Font::Get(name, kSize)) << (name ? name : "(null)");
        // Checked after each name, so that a failed load leaves neither a font nor a face behind
        // for the next request.
        EXPECT_EQ(0u, Font::GetCachedFontCount());
        EXPECT_EQ(0u, Font::GetCachedFaceCount());
    }
}

TEST_F(FontFixture, BackslashesInNamesAreFolderSeparators)
{
    AddDejaVu(m_folders, "sub/Copy.ttf");
    // The first name reads as sub/Copy.ttf. The next one climbs from fonts to its parent and comes
    // back through fonts/sub, so it ends at the same file while mixing both separators.
    EXPECT_TRUE(Font::Get("sub\\Copy.ttf", kSize));
    // A ".." that stays inside the resources folder is allowed.
    EXPECT_TRUE(Font::Get("..\\fonts\\sub/Copy.ttf", kSize));
}

// Uses plain TEST, because FontFixture would have started the library. The font file is put in
// place all the same, so a missing file is not what makes Get return nothing.
TEST(FontLibrary, NoFontBeforeInit)
{
    TempFolders folders;
    AddDejaVu(folders);
    EXPECT_FALSE(Font::Get(kDejaVu, kSize));
}

TEST_F(FontFixture, FontsHeldPastShutdownStaySafe)
{
    SharedPtr<Font> held = Font::Get(kDejaVu, kSize);
    ASSERT_TRUE(held);
    // Shutdown empties the caches although a font is still held. That font outlives its cache
    // entry and must cope with having no usable face.
    Font::Shutdown();
    EXPECT_EQ(0u, Font::GetCachedFontCount());

    // Draws nothing, touches no freed face.
    Drawn const d = Draw(*held, L"Hill", 80, kSize);
    EXPECT_TRUE(d.result);
    EXPECT_FALSE(HasInk(d.pixels));

    Font::Init();
    SharedPtr<Font> fresh = Font::Get(kDejaVu, kSize);
    ASSERT_TRUE(fresh);
    // The held font is still alive here, so the new one cannot have been given its address and the
    // comparison is meaningful.
    EXPECT_NE(held.get(), fresh.get());
    // Both fonts have the same name and size and so the same cache key. The old font may remove an
    // entry only if that entry is its own; erasing by key alone would drop the fresh font and the
    // count would fall to 0.
    held.Reset(); // must not erase the new font's cache entry
    EXPECT_EQ(1u, Font::GetCachedFontCount());
    EXPECT_EQ(fresh.get(), Font::Get(kDejaVu, kSize).get());
    EXPECT_TRUE(HasInk(Draw(*fresh, L"Hill", 80, kSize).pixels));
}

// --- Layout pass and line forming --------------------------------------------------------

class FontLayout : public FontFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, since Font::Get returns nothing until the library is
        // initialised.
        FontFixture::SetUp();
        m_font = Font::Get(kDejaVu, kSize);
        // A fatal failure inside SetUp keeps the test body from running, so the tests can use
        // m_font without checking it.
        ASSERT_TRUE(m_font);
    }
    // The default width of 1000 pixels keeps these short texts from wrapping. Tests about wrapping
    // pass a width of their own.
    Font::Layout LayOut(std::wstring const& text, unsigned width = 1000,
                        unsigned options = Font::kMultiline)
    {
        return m_font->LayOut(text, width, options);
    }
    // With options 0 the text is a single line whatever its width, so this is the plain pen
    // advance, kerning included.
    long Width(std::wstring const& text) { return LayOut(text, 1000, 0).totalWidth; }

    // Released when the fixture object is destroyed, which is after TearDown has run.
    SharedPtr<Font> m_font;
};

// A line covers the characters from start up to but not including end. A wrong line count ends
// this helper at once, which keeps the loop from indexing past layout.lines, but the calling test
// goes on.
void ExpectLines(Font::Layout const& layout, std::vector<Font::Line> const& expected)
{
    ASSERT_EQ(expected.size(), layout.lines.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_EQ(expected[k].start, layout.lines[k].start) << "line " << k;
        EXPECT_EQ(expected[k].end, layout.lines[k].end) << "line " << k;
        EXPECT_EQ(expected[k].width, layout.lines[k].width) << "line " << k;
    }
}

TEST_F(FontLayout, PenAdvancesWithKerningWithinLinesOnly)
{
    long const a = Width(L"A");
    long const v = Width(L"V");
    ASSERT_GT(a, 0);
    // DejaVu kerns A–V by a pixel at this size.
    Font::Layout const av = LayOut(L"AV", 1000, 0);
    // x[i] is the pen position after character i, counted from the start of the text. So x[0] is
    // the width of "A", and x[1] falls short of a + v by the kerning.
    EXPECT_EQ(a, av.x[0]);
    EXPECT_LT(av.x[1], a + v);
    // No kerning across a break, and the pen goes on growing across lines.
    Font::Layout const broken = LayOut(L"A\nV");
    EXPECT_EQ(a, broken.x[1]);
    EXPECT_EQ(a + v, broken.x[2]);
    EXPECT_EQ(a + v, broken.totalWidth);
    ExpectLines(broken, {{0, 1, a}, {2, 3, v}});
}

TEST_F(FontLayout, LineBreaks)
{
    // The break characters belong to no line. In "ab\r\ncd" the first line is 0 to 2, the break
    // takes indexes 2 and 3, and the next line starts at 4.
    long const ab = Width(L"ab");
    long const cd = Width(L"cd");
    struct Case
    {
        std::wstring text;
        std::vector<Font::Line> lines;
    };
    Case const cases[] = {
        {L"ab\r\ncd", {{0, 2, ab}, {4, 6, cd}}}, // CR LF is one break
        {L"ab\rcd", {{0, 2, ab}, {3, 5, cd}}},
        {L"ab\ncd", {{0, 2, ab}, {3, 5, cd}}},
        {L"ab\n\rcd", {{0, 2, ab}, {3, 3, 0}, {4, 6, cd}}}, // LF CR is two
        {L"ab\n", {{0, 2, ab}, {3, 3, 0}}},                 // a final break opens an empty line
        {L"\r\n", {{0, 0, 0}, {2, 2, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Font::Layout const layout = LayOut(c.text);
        EXPECT_TRUE(layout.hasBreak);
        ExpectLines(layout, c.lines);
    }
    // CR LF records one x for both characters.
    Font::Layout const crlf = LayOut(L"ab\r\ncd");
    EXPECT_EQ(crlf.x[2], crlf.x[3]);
    EXPECT_EQ(ab, crlf.x[3]);
}

TEST_F(FontLayout, WithoutMultilineTheTextIsOneLine)
{
    // The text has a break and is far wider than 10 pixels, yet without kMultiline neither splits
    // it. The 10 in the expected line is the number of characters, not the box width.
    Font::Layout const layout = LayOut(L"ab\ncd efgh", 10, 0);
    ExpectLines(layout, {{0, 10, layout.totalWidth}});
    // Multiline text without a break that fits is one line too.
    Font::Layout const fits = LayOut(L"ab cd");
    ExpectLines(fits, {{0, 5, fits.totalWidth}});
}

TEST_F(FontLayout, WordWrap)
{
    std::wstring const text = L"aaa bbb ccc";
    Font::Layout const full = LayOut(text);
    // For "aaa bbb ccc", x[2] is the pen after "aaa", x[3] after the space, x[6] after "bbb" and
    // x[7] after the second space. A word's width is the pen after it minus the pen before it, so
    // "bbb" is x[6] − x[3] and "ccc" is total − x[7].
    std::vector<long> const& x = full.x;
    long const total = full.totalWidth;
    struct Case
    {
        std::wstring text;
        long width;
        std::vector<Font::Line> lines;
    };
    Case const cases[] = {
        // Exactly "aaa bbb" wide: the wrap drops the space before "ccc".
        {text, x[6], {{0, 7, x[6]}, {8, 11, total - x[7]}}},
        // One pixel short of "aaa bbb".
        {L"aaa bbb", x[6] - 1, {{0, 3, x[2]}, {4, 7, 0}}},
        // Narrower than any word: every word overflows its own line.
        {text, 5, {{0, 3, x[2]}, {4, 7, x[6] - x[3]}, {8, 11, total - x[7]}}},
        // A run of separators ends the line at its first one.
        {L"aaa \t bbb", x[2] + 1, {{0, 3, x[2]}, {6, 9, 0}}},
        // A single long word is not broken; leading separators are no place to wrap.
        {L"aaaaaaaa", 10, {{0, 8, 0}}},
        {L"  aaaaaaaa", 10, {{0, 10, 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text) + " in " + std::to_string(c.width));
        Font::Layout const layout = LayOut(c.text, unsigned(c.width));
        std::vector<Font::Line> lines = c.lines;
        // Widths given as 0 above stand for "to the text's end".
        for (Font::Line& line : lines)
            if (line.width == 0 && line.end == c.text.size())
                line.width = layout.totalWidth - (line.start ? layout.x[line.start - 1] : 0);
        ExpectLines(layout, lines);
    }
}

TEST_F(FontLayout, WrappedWordFollowedByABreakStaysOnItsNewLine)
{
    Font::Layout const probe = LayOut(L"aaa bbb\nccc");
    std::vector<long> const& x = probe.x;
    // One pixel too narrow for "aaa bbb", so "bbb" wraps to a line starting at 4. The break at
    // index 7 then ends that same line and "ccc" starts at 8, with no empty line in between. The
    // break adds no advance, so x[7] equals x[6].
    Font::Layout const layout = LayOut(L"aaa bbb\nccc", unsigned(x[6] - 1));
    ExpectLines(layout, {{0, 3, x[2]}, {4, 7, x[7] - x[3]}, {8, 11, probe.totalWidth - x[7]}});
}

TEST_F(FontLayout, LinesStopAtSixtyFour)
{
    std::wstring text;
    // Each of the 63 breaks ends a line and the final "x" makes the 64th, which is exactly the
    // limit. One more break opens a line that no longer fits in the list, and only then is
    // truncated set.
    for (int i = 0; i < 63; ++i)
        text += L"x\n";
    text += L"x";
    Font::Layout const exact = LayOut(text); // 64 lines
    EXPECT_FALSE(exact.truncated);
    EXPECT_EQ(64u, exact.lines.size());

    Font::Layout const over = LayOut(text + L"\n"); // needs a 65th, empty line
    EXPECT_TRUE(over.truncated);
    EXPECT_EQ(64u, over.lines.size());

    // Wrapping runs into the same limit.
    std::wstring words;
    for (int i = 0; i < 70; ++i)
        words += L"xx ";
    // At one pixel wide each word overflows onto a line of its own. The 70 words would need at
    // least 70 lines, so the list stops at 64.
    Font::Layout const wrapped = LayOut(words, 1);
    EXPECT_TRUE(wrapped.truncated);
    EXPECT_EQ(64u, wrapped.lines.size());
}

// --- DrawString: fitting -----------------------------------------------------------------

TEST_F(FontLayout, MustFit)
{
    long const word = Width(L"Hill");
    long const two = Width(L"Hill Hill");
    unsigned const m = Font::kMultiline;
    std::wstring sixtyFive;
    // 64 breaks open 65 lines. At 20 pixels each they need 1300 rows and the box in the last case
    // has 2000, so it is the line limit that refuses the text, not the height.
    for (int i = 0; i < 64; ++i)
        sixtyFive += L"x\n";
    struct Case
    {
        char const* what;
        std::wstring text;
        long width;
        unsigned height;
        unsigned options;
        bool fits;
    };
    // Height is judged only from two lines on: a single line of 20 pixels passes in a box of 5
    // rows, while two lines fail at 39. Width is judged for each line, so "Hill Hillside" fails
    // even after wrapping because its second word is still wider than the box.
    Case const cases[] = {
        {"one line that fits", L"Hill Hill", two, kSize, 0, true},
        {"one line too wide", L"Hill Hill", two - 1, 100, 0, false},
        {"one line taller than the box", L"Hill", word, 5, 0, true},
        {"wrapped into two lines", L"Hill Hill", word, 2 * kSize, m, true},
        {"two lines too tall", L"Hill Hill", word, 2 * kSize - 1, m, false},
        {"two lines by a break", L"Hill\nHill", word, 2 * kSize, m, true},
        {"a long word wider than the box", L"Hill Hillside", word, 100, m, false},
        {"a break in text too wide without multiline", L"Hill\nHill", word, 100, 0, false},
        {"more than 64 lines", sixtyFive, 100, 100 * kSize, m, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        unsigned const w = unsigned(c.width);
        Drawn const fitted = Draw(*m_font, c.text, w, c.height, 0, 0, c.options, true);
        EXPECT_EQ(c.fits, fitted.result);
        if (!c.fits)
        {
            EXPECT_FALSE(HasInk(fitted.pixels)); // refused: the buffer stays cleared
        }
        // Without the flag every text is drawn.
        Drawn const drawn = Draw(*m_font, c.text, w, c.height, 0, 0, c.options, false);
        EXPECT_TRUE(drawn.result);
        EXPECT_TRUE(HasInk(drawn.pixels));
    }
}

// --- DrawString: placement ---------------------------------------------------------------

TEST_F(FontLayout, VerticalPlacement)
{
    // Two lines of 2 × 20 pixels; the reference is drawn aligned to the top of a tall box.
    struct Case
    {
        // The two lines are 40 pixels tall. Centring moves them by (height − 40) / 2 rounded down,
        // so 61 rows give 10 and 39 give −1, where plain integer division would give 0. Bottom
        // alignment moves them by height − 40, so 37 rows give −3 and the top three rows are cut
        // off.
        unsigned height;
        int vAlign;
        int shift;
    };
    Case const cases[] = {
        {2 * kSize, Font::kAlignCentre, 0},
        {3 * kSize, Font::kAlignCentre, kSize / 2},
        {3 * kSize + 1, Font::kAlignCentre, kSize / 2},
        {2 * kSize - 1, Font::kAlignCentre, -1}, // rounds toward minus infinity
        {3 * kSize, Font::kAlignBottom, kSize},
        {2 * kSize - 3, Font::kAlignBottom, -3},
    };
    unsigned const width = 60;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " vAlign " << c.vAlign);
        unsigned const tall = 4 * kSize;
        Buffer const top = Draw(*m_font, L"AH\r\nHA", width, tall, 0, 0, Font::kMultiline).pixels;
        Buffer const placed =
            Draw(*m_font, L"AH\r\nHA", width, c.height, 0, c.vAlign, Font::kMultiline).pixels;
        ASSERT_TRUE(HasInk(top));
        for (int r = 0; r < int(c.height); ++r)
        {
            // Row r of the placed picture must show row r − shift of the reference. With a shift
            // of −3 row 0 shows row 3; with a shift of 20 the first 20 rows have no source row and
            // must be blank.
            int const from = r - c.shift;
            for (unsigned col = 0; col < width; ++col)
            {
                unsigned char const expected =
                    from >= 0 && from < int(tall) ? top[std::size_t(from) * width + col] : 0;
                ASSERT_EQ(expected, placed[std::size_t(r) * width + col])
                    << "row " << r << " column " << col;
            }
        }
    }
}

TEST_F(FontLayout, WhitespaceOnlyLineKeepsItsHeight)
{
    unsigned const width = 60;
    Buffer const b = Draw(*m_font, L"H\n   \nH", width, 3 * kSize, 0, 0, Font::kMultiline).pixels;
    EXPECT_FALSE(RowsBlank(b, width, 0, kSize));
    EXPECT_TRUE(RowsBlank(b, width, kSize, 2 * kSize));
    EXPECT_FALSE(RowsBlank(b, width, 2 * kSize, 3 * kSize));
    // The third line is the first line moved down by two line heights.
    for (unsigned r = 0; r < kSize; ++r)
        for (unsigned c = 0; c < width; ++c)
            ASSERT_EQ(b[r * width + c], b[(r + 2 * kSize) * width + c]);
}

TEST_F(FontLayout, WrapsDrawLikeBreaksWithoutTheDroppedSpaces)
{
    // Wrapping at the spaces must give the very picture of explicit breaks, in every
    // alignment and with decorations: the dropped spaces are neither drawn nor counted.
    std::wstring const wrapped = L"Hill  dune\tsand\nbay";
    std::wstring const broken = L"Hill\ndune\nsand\nbay";
    // Four pixels more than "Hill" needs, which is too little for a second word on the same line,
    // so each run of separators becomes a wrap. The spare pixels also give centring and right
    // alignment something to move.
    unsigned const width = unsigned(LayOut(L"Hill").totalWidth + 4);
    unsigned const height = 4 * kSize + 6;
    // Confirms that wrapping really gives the same four lines as the explicit breaks before any
    // pixels are compared.
    ASSERT_EQ(4u, LayOut(wrapped, width).lines.size());
    unsigned const options[] = {0, Font::kUnderline | Font::kStrikeThrough, Font::kInvert};
    for (int hAlign : {0, Font::kAlignCentre, Font::kAlignRight})
    {
        for (unsigned extra : options)
        {
            SCOPED_TRACE(testing::Message() << "hAlign " << hAlign << " options " << extra);
            unsigned const o = Font::kMultiline | extra;
            Buffer const a = Draw(*m_font, wrapped, width, height, hAlign, 1, o).pixels;
            Buffer const b = Draw(*m_font, broken, width, height, hAlign, 1, o).pixels;
            ASSERT_TRUE(HasInk(a));
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the contents of both
            // buffers on a mismatch.
            EXPECT_TRUE(a == b);
        }
    }
}

TEST_F(FontLayout, HorizontalAlignment)
{
    // The ink of a right-aligned line ends where the box ends; centring splits the rest,
    // rounding toward minus infinity.
    long const w = Width(L"Hill");
    unsigned const height = kSize;
    // The box is 9 pixels wider than the text. Right alignment moves the line by all 9 and
    // centring by 9 / 2 = 4, and the columns to the left of the moved line must be blank.
    Buffer const left = Draw(*m_font, L"Hill", unsigned(w) + 9, height).pixels;
    for (auto [hAlign, shift] :
         {std::pair<int, int>{Font::kAlignRight, 9}, {Font::kAlignCentre, 4}})
    {
        unsigned const width = unsigned(w) + 9;
        Buffer const moved = Draw(*m_font, L"Hill", width, height, hAlign).pixels;
        for (unsigned r = 0; r < height; ++r)
            for (unsigned c = 0; c < width; ++c)
            {
                int const from = int(c) - shift;
                unsigned char const expected = from >= 0 ? left[r * width + unsigned(from)] : 0;
                ASSERT_EQ(expected, moved[r * width + c]) << hAlign << " " << r << "," << c;
            }
    }
}

// --- DrawString: decorations and inversion -----------------------------------------------

TEST_F(FontLayout, DecorationsRaiseThreeRowsToAtLeast100_255_100)
{
    struct Case
    {
        unsigned size;
        unsigned options;
        // At size 20 the baseline is row 19 and the strike-through row is 19 × 3 / 5 = 11. At size
        // 13 they are 12 and 12 × 3 / 5 = 7, both rounded down.
        unsigned row; // the middle row
    };
    // Underline on the baseline, strike-through at three fifths of it.
    Case const cases[] = {
        {kSize, Font::kUnderline, kBaseline},
        {kSize, Font::kStrikeThrough, kBaseline * 3 / 5},
        {13, Font::kUnderline, 13 - 1},
        {13, Font::kStrikeThrough, (13 - 1) * 3 / 5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " options " << c.options);
        SharedPtr<Font> font = Font::Get(kDejaVu, c.size);
        long const lineWidth = font->LayOut(L"Hill", 1000, 0).totalWidth;
        // The wide box ends the decoration at the text's end. In the exact box the text's end
        // would be the last column, so the decoration stops one pixel earlier.
        for (unsigned width : {unsigned(lineWidth) + 10, unsigned(lineWidth)})
        {
            // The four extra rows keep the row below the baseline inside the buffer: for size 20
            // that is row 20 of 24.
            unsigned const height = c.size + 4;
            Buffer const plain = Draw(*font, L"Hill", width, height).pixels;
            Buffer const lined = Draw(*font, L"Hill", width, height, 0, 0, c.options).pixels;
            // The decoration ends at the line's end but never reaches the last column.
            unsigned const end = std::min(unsigned(lineWidth), width - 1);
            bool keptDarker = false;
            for (unsigned r = 0; r < height; ++r)
                for (unsigned col = 0; col < width; ++col)
                {
                    std::size_t const i = std::size_t(r) * width + col;
                    unsigned char level = 0;
                    if (col < end && (r + 1 == c.row || r == c.row + 1))
                        level = 100;
                    if (col < end && r == c.row)
                        level = 255;
                    // Notes a glyph pixel already brighter than 100 in one of the two outer rows.
                    // Without such a pixel, a line that simply overwrote these rows with 100 would
                    // pass as well.
                    keptDarker |= level == 100 && plain[i] > 100;
                    // A decoration raises a pixel to its level and never lowers it, so the
                    // expected value is the larger of the two.
                    ASSERT_EQ(std::max(plain[i], level), lined[i]) << r << "," << col;
                }
            if (c.options == Font::kUnderline)
            {
                EXPECT_TRUE(keptDarker); // the stems reach the row above the baseline
            }
        }
    }
}

TEST_F(FontLayout, InversionSkipsRowZeroAndTheLastColumn)
{
    unsigned const width = unsigned(Width(L"Hill"));
    unsigned const height = kSize;
    Buffer const plain = Draw(*m_font, L"Hill", width, height).pixels;
    Buffer const inverted = Draw(*m_font, L"Hill", width, height, 0, 0, Font::kInvert).pixels;
    for (unsigned r = 0; r < height; ++r)
        for (unsigned c = 0; c < width; ++c)
        {
            std::size_t const i = std::size_t(r) * width + c;
            // The box is exactly as wide as the text, so glyph columns lie right up to the
            // excluded one. Blank pixels are inverted as well and become 255.
            bool const touched = r >= 1 && c + 1 < width;
            ASSERT_EQ(touched ? 255 - plain[i] : plain[i], inverted[i]) << r << "," << c;
        }
}

TEST(FontDrawLine, ClipsToRowsOneToHeightMinusOneAndStopsBeforeTheLastColumn)
{
    unsigned const width = 6;
    unsigned const height = 4;
    struct Case
    {
        // The line may start left of the buffer and run past its right side. With x −2 and length
        // 100 it covers columns −2 to 97, of which 0 to 4 are drawn in a buffer 6 wide. A length
        // of 0 draws nothing.
        int x;
        unsigned length;
        int y;
        char const* rows; // one character per pixel: . 0, d 100, F 255, 7 0x77 (kept)
    };
    Case const cases[] = {
        {1, 3, 1,
         "......"
         ".FFF.."
         ".ddd.."
         "......"}, // row 0 is never touched
        {-2, 100, 2,
         "......"
         "ddddd."
         "FFFFF."
         "ddddd."},
        {0, 2, 3,
         "......"
         "......"
         "dd...."
         "FF...."}, // row 4 lies outside
        {4, 0, 2,
         "......"
         "......"
         "......"
         "......"},
    };
    for (Case const& c : cases)
    {
        Buffer b(width * height, 0);
        // A darker pixel stays.
        b[2 * width + 1] = 0x77;
        Font::DrawLine(c.x, c.length, c.y, b.data(), width, height);
        for (unsigned i = 0; i < width * height; ++i)
        {
            unsigned char expected = 0;
            switch (c.rows[i])
            {
            case 'd':
                expected = 100;
                break;
            case 'F':
                expected = 255;
                break;
            }
            // This pixel held 0x77, or 119, before the call. The outer rows' level of 100 leaves
            // it alone, while the middle row in the second case raises it to 255.
            if (i == 2 * width + 1)
                expected = std::max<unsigned char>(expected, 0x77);
            ASSERT_EQ(expected, b[i]) << "x " << c.x << " y " << c.y << " pixel " << i;
        }
    }
}

// --- Guards ------------------------------------------------------------------------------

namespace
{

// A bitmap-only BDF face: one 8-pixel strike, no units per EM, 1-bit glyphs 5 pixels wide
// (so rows are one byte apart, not five), advancing by 6.
std::string const kTinyBdfRows[2][7] = {
    {"70", "88", "88", "F8", "88", "88", "88"}, // A
    {"F0", "88", "F0", "88", "88", "88", "F0"}, // B
};

// Builds the font as BDF text. Each bitmap row is one byte in hex with its leftmost pixel in the
// highest bit, so "88" is 10001000 and sets columns 0 and 4. The seven rows of a glyph must match
// the 5 by 7 box, and CHARS must match the number of glyphs written.
std::string TinyBdf()
{
    std::string bdf = "STARTFONT 2.1\n"
                      "FONT -quorl-tiny-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
                      "SIZE 8 75 75\n"
                      "FONTBOUNDINGBOX 6 8 0 -1\n"
                      "STARTPROPERTIES 5\n"
                      "PIXEL_SIZE 8\n"
                      "FONT_ASCENT 7\n"
                      "FONT_DESCENT 1\n"
                      "CHARSET_REGISTRY \"ISO10646\"\n"
                      "CHARSET_ENCODING \"1\"\n"
                      "ENDPROPERTIES\n"
                      "CHARS 2\n";
    for (int g = 0; g < 2; ++g)
    {
        char const letter = char('A' + g);
        bdf += std::string("STARTCHAR ") + letter + "\nENCODING " + std::to_string(int(letter)) +
               "\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n";
        for (std::string const& row : kTinyBdfRows[g])
            bdf += row + "\n";
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

} // namespace

TEST_F(FontFixture, BitmapFacesDrawWithoutUnitsPerEmAndByTheirPitch)
{
    m_folders.WriteResource("fonts/tiny.bdf", TinyBdf());
    SharedPtr<Font> font = Font::Get("tiny.bdf", 8);
    ASSERT_TRUE(font);
    unsigned const width = 14;
    unsigned const height = 10;
    Drawn const d = Draw(*font, L"AB", width, height, 0, 0, Font::kUnderline);
    EXPECT_TRUE(d.result);
    // The baseline is the full size (row 8); the 7-row glyphs start at row 1, A at column 0
    // and B at column 6. The underline raises rows 7 to 9 of columns 0 … 11.
    for (unsigned r = 0; r < height; ++r)
        for (unsigned c = 0; c < width; ++c)
        {
            unsigned char expected = 0;
            // With an advance of 6, column 8 belongs to glyph 1 at bit 2. Bit 5 is the gap after
            // each glyph, and columns 12 and 13 lie beyond both.
            unsigned const g = c / 6;
            unsigned const bit = c % 6;
            if (r >= 1 && r <= 7 && g < 2 && bit < 5)
            {
                unsigned const bits = unsigned(std::stoul(kTinyBdfRows[g][r - 1], nullptr, 16));
                // One-bit glyphs come out as full black or white levels, without the grey edges of
                // an outline font.
                expected = (bits & (0x80u >> bit)) ? 255 : 0;
            }
            // The underline's upper row 7 is also the last glyph row. Pixels already at 255 stay,
            // and only the gaps rise to 100.
            if (c < 12 && (r == 7 || r == 9))
                expected = std::max<unsigned char>(expected, 100);
            if (c < 12 && r == 8)
                expected = 255;
            ASSERT_EQ(expected, d.pixels[r * width + c]) << r << "," << c;
        }

    // A size the face lacks is refused by FreeType; drawing stays quiet and in bounds.
    SharedPtr<Font> other = Font::Get("tiny.bdf", 12);
    ASSERT_TRUE(other);
    // The font object exists even though the face has no strike of this size, and it shares the
    // cached face with the 8-pixel font.
    EXPECT_EQ(font->GetFace(), other->GetFace());
    EXPECT_TRUE(Draw(*other, L"ABBA", 4, 3, Font::kAlignRight, Font::kAlignBottom,
                     Font::kMultiline | Font::kInvert)
                    .result);
}

TEST_F(FontFixture, EmptyBuffersAreNeverTouched)
{
    SharedPtr<Font> font = Font::Get(kDejaVu, kSize);
    ASSERT_TRUE(font);
    struct Case
    {
        // A zero width still lets the fit be judged: "Hill" is wider than nothing and fails, the
        // empty text passes. With zero height "Hi\nll" fails because two lines are taller than the
        // box.
        unsigned width, height;
        std::wstring text;
        bool mustFit;
        bool result; // the fit is still judged
    };
    Case const cases[] = {
        {0, 30, L"Hill", false, true},   {0, 30, L"Hill", true, false},
        {0, 30, L"", true, true},        {40, 0, L"Hill", false, true},
        {40, 0, L"Hi\nll", true, false}, {0, 0, L"Hill dune", false, true},
    };
    // Decorations and inversion are switched on too, since they write pixels even where no glyph
    // is drawn. Their limits lie one short of the width, and for an unsigned width of 0 that
    // subtraction would wrap to a huge number.
    unsigned const everything =
        Font::kStrikeThrough | Font::kUnderline | Font::kMultiline | Font::kInvert;
    for (Case const& c : cases)
    {
        for (int align : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " align " << align);
            // A zero-byte allocation: any write lands outside it.
            std::unique_ptr<unsigned char[]> buffer(new unsigned char[0]);
            EXPECT_EQ(c.result, font->DrawString(c.text, c.width, c.height, buffer.get(), align,
                                                 align, everything, c.mustFit));
        }
    }
    // With no columns or no rows there is no pixel to write, so even a null buffer is allowed. The
    // line would cover columns 0 to 94 if the empty size did not stop it.
    Font::DrawLine(-5, 100, 1, nullptr, 0, 10);
    Font::DrawLine(-5, 100, 1, nullptr, 10, 0);
}
