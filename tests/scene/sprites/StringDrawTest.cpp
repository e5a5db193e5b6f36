// String sprites drawn through the real GL context under the offscreen driver with real
// FreeType glyphs, read back and compared with Font::DrawString of the same text in a box of
// the same size.
#include "scene/sprites/String.h"

#include "core/FontTestSupport.h"
#include "core/Quorl.h"
#include "core/StringTable.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SpriteFactory.h"
#include "sdl/RenderTestSupport.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;
using quorl::sprites::String;

namespace
{

// The box of every sprite here: 20 … 180 × 30 … 90 units, one unit per pixel, so the
// buffer is 160 × 60.
constexpr int kLeft = 20;
constexpr int kTop = 30;
constexpr unsigned kW = 160;
// Expected renders its text at this width and height and Shows scans the same area, so the two
// constants must agree with the sprite's box in Push.
constexpr unsigned kH = 60;

// Each test pushes a string sprite with Push, draws it with DrawFrame and passes the coverage from
// Expected to Shows, which looks for it on the screen.
class StringDraw : public RenderFixture
{
protected:
    void SetUp() override
    {
        AddDejaVu(m_folders);
        RenderFixture::SetUp();
        RegisterSpriteClasses();
        m_font = Font::Get("DejaVuSans.ttf", 20);
        ASSERT_TRUE(m_font);
        SetText("k", L"Hi");
    }
    // Layers and the font reference go before the base tears down. As a member, m_font would
    // otherwise live on until the fixture's destructor, after the base has finished.
    void TearDown() override
    {
        Layer::Shutdown();
        m_font.Reset();
        RenderFixture::TearDown();
    }

    // Setting a key again replaces its text, as the multiline test does before it pushes a sprite.
    void SetText(std::string const& key, std::wstring const& text)
    {
        StringData& entry = (*StringTable::GetInstance())[key];
        entry.text = text;
        entry.font = m_font;
    }

    // A layer of the display's size holding one string sprite of the box above.
    String* Push(std::string const& attributes)
    {
        Layer* layer = new Layer("L");
        layer->SetSize(kWidth, kHeight);
        // right and bottom lie one past the box: 181 stands for 180, and 180 − 20 is the width of
        // 160. The numbers repeat the constants above and must change with them.
        std::string const xml = "<string key=\"k\" left=\"20\" right=\"181\" top=\"30\" "
                                "bottom=\"91\" " +
                                attributes + "/>";
        XmlDocument document(ParseXml(xml));
        EXPECT_TRUE(document) << xml;
        Sprite* sprite = Sprite::CreateSprite(layer, "L", document.Get(), "s", nullptr);
        EXPECT_TRUE(sprite) << xml;
        layer->AddSprite(sprite);
        Layer::AddLayer(layer);
        return static_cast<String*>(sprite);
    }

    void DrawFrame()
    {
        // A black background makes any brightness read back come from the string. ReadBack must
        // follow the render, as it fetches the pixels that At returns.
        Clear(0x000000);
        Quorl::Render();
        ReadBack();
    }

    // The reference image, one byte of coverage for each pixel. Alignments count from the left or
    // top: 0, then 1 for the centre, then 2 for the right or bottom.
    std::vector<unsigned char> Expected(std::wstring const& text, int hAlign, int vAlign,
                                        unsigned options)
    {
        std::vector<unsigned char> buffer(kW * kH);
        m_font->DrawString(text, kW, kH, buffer.data(), hAlign, vAlign, options, false);
        return buffer;
    }

    static int Channel(Rgb const& c, int channel)
    {
        return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
    }

    // Whether the read-back channel shows the expected coverage in the box. The quad's
    // texels straddle pixel centres, so linear filtering blends neighbours: each pixel
    // must lie within the range of the coverage around it (at the best placement, at most
    // one pixel off), and the text's whole brightness must be the coverage's.
    ::testing::AssertionResult Shows(std::vector<unsigned char> const& expected,
                                     int channel = 0) const
    {
        // Outside the box the expected coverage is 0, so text that spills over its edge is counted
        // as wrong.
        auto e = [&](int i, int j) -> int
        {
            if (i < 0 || j < 0 || i >= int(kW) || j >= int(kH))
                return 0;
            return expected[std::size_t(j) * kW + std::size_t(i)];
        };
        long expectedSum = 0;
        for (unsigned char c : expected)
            expectedSum += c;
        // As much as 20 fully covered pixels, 5100. An empty expectation would match a blank
        // screen, and its sum of 0 would be the divisor of the ratio below.
        if (expectedSum < 255 * 20)
            return ::testing::AssertionFailure() << "the expected text is nearly empty";
        // −1 marks that no placement has been tried, so the first one is taken whatever its count.
        int bestBad = -1;
        long bestSum = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
            {
                int bad = 0;
                long sum = 0;
                // The scan reaches two pixels beyond the box on each side, to catch text drawn
                // outside it.
                for (int j = -2; j < int(kH) + 2; ++j)
                    for (int i = -2; i < int(kW) + 2; ++i)
                    {
                        int const x = kLeft + i + dx;
                        int const y = kTop + j + dy;
                        if (x < 0 || y < 0 || x >= int(kWidth) || y >= int(kHeight))
                            continue;
                        int const v = Channel(At(unsigned(x), unsigned(y)), channel);
                        sum += v;
                        // lo and hi start at the wrong ends, so the first neighbour sets both, and
                        // end as the least and greatest of nine expected values.
                        int lo = 255;
                        int hi = 0;
                        for (int a = -1; a <= 1; ++a)
                            for (int b = -1; b <= 1; ++b)
                            {
                                lo = std::min(lo, e(i + a, j + b));
                                hi = std::max(hi, e(i + a, j + b));
                            }
                        // Four steps are allowed for rounding: with neighbours between 0 and 200,
                        // a pixel of 204 still passes and one of 205 does not.
                        if (v < lo - 4 || v > hi + 4)
                            ++bad;
                    }
                if (bestBad < 0 || bad < bestBad)
                {
                    bestBad = bad;
                    bestSum = sum;
                }
            }
        // The range check alone would let thin strokes vanish, as their neighbourhood includes 0.
        // A missing stroke lowers the sum, which must stay between 0.95 and 1.02 of the expected
        // one.
        double const ratio = double(bestSum) / double(expectedSum);
        if (bestBad == 0 && ratio > 0.95 && ratio < 1.02)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << bestBad << " pixels outside the expected coverage; brightness ratio " << ratio;
    }

    TempFolders m_folders;
    SharedPtr<Font> m_font;
};

} // namespace

TEST_F(StringDraw, HorizontalAlignmentByTheFirstLowercaseLetter)
{
    struct Case
    {
        char const* attributes;
        int hAlign;
    } const cases[] = {
        {"hAlign=\"right\"", 2}, {"hAlign=\"left\"", 0}, {"hAlign=\"center\"", 1},
        {"hAlign=\"Right\"", 1}, {"hAlign=\"L\"", 1},    {"", 1},
    };
    for (Case const& c : cases)
    {
        // The text is fixed to the top so that the rows differ in horizontal alignment alone.
        // "Right" and "L" are centred like a missing attribute, because capitals are not
        // recognised.
        Push(c.attributes + std::string(" vAlign=\"top\""));
        DrawFrame();
        EXPECT_TRUE(Shows(Expected(L"Hi", c.hAlign, 0, Font::kMultiline))) << c.attributes;
        // The other alignments would not pass.
        for (int other = 0; other < 3; ++other)
        {
            if (other == c.hAlign)
                continue;
            EXPECT_FALSE(Shows(Expected(L"Hi", other, 0, Font::kMultiline)))
                << c.attributes << " against " << other;
        }
        // Takes the layer away, so the next row's string is not drawn over this one.
        Layer::Shutdown();
    }
}

TEST_F(StringDraw, VerticalAlignment)
{
    // "Bottom" falls back to the centre, 1, as capitals do for the horizontal attribute.
    for (auto [attribute, vAlign] :
         {std::pair{"vAlign=\"bottom\"", 2}, {"vAlign=\"top\"", 0}, {"vAlign=\"Bottom\"", 1}})
    {
        Push(attribute);
        DrawFrame();
        EXPECT_TRUE(Shows(Expected(L"Hi", 1, vAlign, Font::kMultiline))) << attribute;
        Layer::Shutdown();
    }
}

TEST_F(StringDraw, MultilineZeroKeepsOneLine)
{
    std::wstring const text = L"one two three four five six";
    SetText("k", text);
    std::vector<unsigned char> const wrapped = Expected(text, 1, 1, Font::kMultiline);
    std::vector<unsigned char> const single = Expected(text, 1, 1, 0);
    // The rows the text covers: wrapped onto lines, or one line only.
    auto rows = [](std::vector<unsigned char> const& buffer)
    {
        int n = 0;
        // any_of looks for a covered pixel in row y, and its true or false adds 1 or 0 to the
        // count.
        for (unsigned y = 0; y < kH; ++y)
            n += std::any_of(buffer.begin() + y * kW, buffer.begin() + (y + 1) * kW,
                             [](unsigned char c) { return c > 0; });
        return n;
    };
    // Guards the comparison below: unless the two images clearly differ in height, passing one
    // would not rule out the other.
    ASSERT_LT(rows(single), 25);
    ASSERT_GT(rows(wrapped), rows(single) + 10);

    Push("");
    DrawFrame();
    EXPECT_TRUE(Shows(wrapped));
    Layer::Shutdown();
    Push("multiline=\"0\"");
    DrawFrame();
    EXPECT_TRUE(Shows(single));
    EXPECT_FALSE(Shows(wrapped));
}

TEST_F(StringDraw, TheColourTintsTheText)
{
    Push("red=\"0\" green=\"255\" blue=\"0\"");
    DrawFrame();
    std::vector<unsigned char> const expected = Expected(L"Hi", 1, 1, Font::kMultiline);
    // Read from the green channel, the tinted text has the same coverage as untinted text.
    EXPECT_TRUE(Shows(expected, 1));
    int maxRed = 0;
    int maxBlue = 0;
    int maxGreen = 0;
    // The whole screen is searched, so a trace of red or blue outside the box would be found too.
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
        {
            maxRed = std::max(maxRed, At(x, y).r);
            maxGreen = std::max(maxGreen, At(x, y).g);
            maxBlue = std::max(maxBlue, At(x, y).b);
        }
    EXPECT_EQ(0, maxRed);
    EXPECT_EQ(0, maxBlue);
    EXPECT_GE(maxGreen, 250);
}

TEST_F(StringDraw, TypedTextAndTheInvertedEmptyFieldAreDrawn)
{
    String* s = Push("");
    // With the focus set and nothing typed yet, the field shows its own text inverted.
    Quorl::SetKeyboardFocus(s);
    DrawFrame();
    EXPECT_TRUE(Shows(Expected(L"Hi", 1, 1, Font::kMultiline | Font::kInvert)));
    // The first key replaces the shown "Hi" instead of adding to it, so two keys give "Ok" in
    // normal drawing.
    Quorl::PressKey(L'O');
    Quorl::PressKey(L'k');
    DrawFrame();
    EXPECT_TRUE(Shows(Expected(L"Ok", 1, 1, Font::kMultiline)));
    // Key 8 is backspace. The two presses leave "O" and then nothing, which brings the inverted
    // "Hi" back.
    Quorl::PressKey(8);
    Quorl::PressKey(8);
    DrawFrame();
    EXPECT_TRUE(Shows(Expected(L"Hi", 1, 1, Font::kMultiline | Font::kInvert)));
}

TEST_F(StringDraw, ARegionTakenByOtherUploadsIsDrawnAgainFromTheBuffer)
{
    String* s = Push("");
    DrawFrame();
    std::vector<unsigned char> const expected = Expected(L"Hi", 1, 1, Font::kMultiline);
    ASSERT_TRUE(Shows(expected));
    // Every region is overwritten by a solid image, which covers the text's texels too.
    std::vector<unsigned char> solid(kW * kH, 255);
    // One upload for each region there is, so the one holding the text cannot be spared.
    for (unsigned i = 0; i < Quorl::kRegionCount; ++i)
    {
        SpriteDrawData other;
        Quorl::UpdateTempTextureRegionAlpha(0, other, solid.data(), kW, kH);
    }
    // Read after the uploads and before the next frame. An equal count afterwards means that the
    // string's kept pixels were uploaded again and its glyphs were not rendered anew.
    unsigned const renders = String::GetRenderCount();
    DrawFrame();
    EXPECT_TRUE(Shows(expected));
    EXPECT_EQ(renders, String::GetRenderCount());
    EXPECT_NE(0u, s->GetRegion());
}
