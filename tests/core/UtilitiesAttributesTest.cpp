/*
 * Checks how Utilities turns XML attributes into colours, rectangles, bounds and points, and how
 * ReplaceToken rewrites a text. The XML is parsed from literals, and absent attributes get as much
 * attention as present ones. Colour names are resolved through a lookup that is shared by the
 * whole process, so ColorTable installs one for its own lifetime and removes it afterwards. With
 * none installed, a name counts as not found.
 */
#include "core/Utilities.h"

#include "core/QuorlRect.h"
#include "core/XmlNode.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using quorl::QuorlPoint;
using quorl::QuorlRect;
using quorl::Utilities;
using quorl::XmlDocument;
using quorl::test::ParseXml;

namespace
{

// Installs a colour table for one test.
class ColorTable
{
public:
    explicit ColorTable(std::map<std::string, unsigned> table) : m_table(std::move(table))
    {
        // The lookup captures this object's address, so the object must not be copied or moved
        // while it is installed.
        Utilities::SetColorLookup(
            [this](std::string const& name, unsigned& color)
            {
                // Counts hits and misses alike, so that a test can show the lookup was really
                // asked.
                ++m_lookups;
                auto it = m_table.find(name);
                if (it == m_table.end())
                    return false;
                color = it->second;
                return true;
            });
    }
    // Without this the shared lookup would go on pointing at a destroyed object.
    ~ColorTable() { Utilities::SetColorLookup(nullptr); }
    int Lookups() const { return m_lookups; }

private:
    std::map<std::string, unsigned> m_table;
    int m_lookups = 0;
};

// Parses one element with the given attributes. The default differs from the other expected
// colours, so getting it back shows that no colour attribute was found.
unsigned Color(std::string const& attributes, unsigned def = 0x12345678u)
{
    XmlDocument doc(ParseXml("<c " + attributes + "/>"));
    EXPECT_TRUE(doc) << attributes;
    // EXPECT_TRUE lets the function go on after a failed parse, so the empty document has to be
    // caught here.
    return doc ? Utilities::ParseColor(doc.Get(), nullptr, nullptr, def) : 0;
}

} // namespace

TEST(Attributes, ApplyColorModifierTable)
{
    struct Case
    {
        unsigned value;
        char const* text;
        unsigned result;
    };
    // A leading +, -, * or / works on the old value and the result is limited to 255, so 51 with
    // "+300" gives 255. A text without an operator replaces the value and is not limited: "300"
    // gives 300. The operand may carry its own sign, so "--50" on 100 gives 150, but "+-200" ends
    // at 255, not 0.
    Case const cases[] = {
        {255, "/2", 127},   {51, "+300", 255},   {153, "-200", 0},
        {102, "*2", 204},   {102, "64", 64},     {100, "+154", 254},
        {100, "+155", 255}, {100, "+-200", 255}, {100, "-100", 0},
        {100, "-99", 1},    {100, "--50", 150},  {2, "*127", 254},
        {2, "*128", 255},   {2, "*-1", 255},     {200, "*99999999999", 255},
        {100, "/0", 100},   {100, "/", 100},     {100, "/abc", 100}, // no divisor: unchanged
        {100, "/3", 33},    {100, "/-1", 0},     {100, "", 0},
        {100, "-1x", 99},   {100, "300", 300},   {100, "-5", 95},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.result, Utilities::ApplyColorModifier(c.value, c.text))
            << c.value << " " << c.text;
}

TEST(Attributes, ParseColorFromChannels)
{
    // One channel is enough to set the default aside. Absent colour channels then read 0 and an
    // absent alpha reads 255, which is why red alone gives 0xFFFF0000.
    EXPECT_EQ(0x80000000u, Color(R"(alpha="128")"));
    EXPECT_EQ(0xFFFF0000u, Color(R"(red="255")"));
    EXPECT_EQ(0x12345678u, Color(R"(other="1")"));
    EXPECT_EQ(0x11223344u, Color(R"(alpha="17" red="34" green="51" blue="68")"));
    EXPECT_EQ(0xFF000000u, Color(R"(green="")"));                        // present, reads 0
    EXPECT_EQ(0xFFFF0001u, Color(R"(red="-1" green="256" blue="257")")); // low 8 bits
    EXPECT_EQ(0x12345678u, Color(R"(color="")"));                        // an empty name is no name
}

TEST(Attributes, ParseColorByNameWithModifiers)
{
    // The channels are alpha 255, red 0x33, green 0x66 and blue 0x99. For example, "/2" on alpha
    // gives 127, or 0x7F, and "*2" on green gives 204, or 0xCC.
    ColorTable table({{"slate", 0xFF336699u}});
    EXPECT_EQ(0xFF336699u, Color(R"(color="slate")"));
    EXPECT_EQ(0x7F336699u, Color(R"(color="slate" alpha="/2")"));
    EXPECT_EQ(0xFFFF6699u, Color(R"(color="slate" red="+300")"));
    EXPECT_EQ(0xFF336600u, Color(R"(color="slate" blue="-200")"));
    EXPECT_EQ(0xFF33CC99u, Color(R"(color="slate" green="*2")"));
    EXPECT_EQ(0xFF334099u, Color(R"(color="slate" green="64")"));
    EXPECT_EQ(0xFF336699u, Color(R"(color="slate" green="")"));  // empty: no change
    EXPECT_EQ(0xFF2C6699u, Color(R"(color="slate" red="300")")); // low 8 bits of 300
    // An unknown name gives 0, not the default, and the modifiers in the next case start from that
    // 0.
    EXPECT_EQ(0x00000000u, Color(R"(color="missing")"));
    EXPECT_EQ(0x80000010u, Color(R"(color="missing" alpha="128" blue="+16")"));
    EXPECT_GT(table.Lookups(), 0);
}

TEST(Attributes, ColorNamesWithoutALookupAreNotFound)
{
    // A name that cannot be looked up still counts as a colour attribute, so the result is 0 and
    // not the default.
    EXPECT_EQ(0u, Color(R"(color="slate")"));
    EXPECT_EQ(0xFF000000u, Color(R"(color="slate" alpha="255")"));
}

TEST(Attributes, RectanglesBoundsAndPoints)
{
    XmlDocument doc(ParseXml(R"(<r><rect left="10" right="40" top="20" bottom="60"/>)"
                             R"(<bounds x="10" y="20" width="30" height="40"/>)"
                             R"(<partial left="5" top="6"/>)"
                             R"(<point x="1.5" y="-2.25"/>)"
                             R"(<huge x="2147483647" width="1" right="-2147483648"/></r>)"));
    ASSERT_TRUE(doc);

    QuorlRect<int> ri;
    Utilities::SetRectFromAttributes(ri, doc->GetChild("rect"));
    // The right and bottom edges are stored inclusive: 40 becomes 39 and 60 becomes 59.
    EXPECT_EQ(QuorlRect<int>(10, 39, 20, 59), ri);
    QuorlRect<unsigned> ru;
    Utilities::SetRectFromAttributes(ru, doc->GetChild("rect"));
    EXPECT_EQ(QuorlRect<unsigned>(10, 39, 20, 59), ru);

    // An absent right or bottom reads as 0 and is stored less one.
    Utilities::SetRectFromAttributes(ri, doc->GetChild("partial"));
    EXPECT_EQ(QuorlRect<int>(5, -1, 6, -1), ri);
    Utilities::SetRectFromAttributes(ru, doc->GetChild("partial"));
    // In the unsigned rectangle, 0 less one wraps to the largest value.
    EXPECT_EQ(QuorlRect<unsigned>(5, 4294967295u, 6, 4294967295u), ru);

    QuorlRect<int> b;
    Utilities::SetBoundsFromAttributes(b, doc->GetChild("bounds"));
    // Bounds are stored as position plus size with nothing taken off, so 10 + 30 gives 40.
    EXPECT_EQ(QuorlRect<int>(10, 40, 20, 60), b);
    Utilities::SetBoundsFromAttributes(b, doc->GetChild("partial"));
    // This element has none of the four attributes that bounds use. All edges become 0, and the
    // values from the previous call do not survive.
    EXPECT_EQ(QuorlRect<int>(0, 0, 0, 0), b);

    // Extreme edges wrap instead of overflowing.
    Utilities::SetBoundsFromAttributes(b, doc->GetChild("huge"));
    // 2147483647 + 1 wraps to the smallest int, written this way because 2147483648 itself does
    // not fit an int.
    EXPECT_EQ(-2147483647 - 1, b.right);
    Utilities::SetRectFromAttributes(ri, doc->GetChild("huge"));
    // Here -2147483648 less one wraps the other way.
    EXPECT_EQ(2147483647, ri.right);

    // The point starts away from 0, so a coordinate that was not written would show.
    QuorlPoint<float> p(9.0f, 9.0f);
    Utilities::SetPointFromAttributes(p, doc->GetChild("point"));
    EXPECT_EQ(1.5f, p.x);
    EXPECT_EQ(-2.25f, p.y);
    // The rect element has no x or y, and both coordinates are set to 0, not left as they were.
    Utilities::SetPointFromAttributes(p, doc->GetChild("rect"));
    EXPECT_EQ(0.0f, p.x);
    EXPECT_EQ(0.0f, p.y);
}

TEST(Attributes, ReplaceToken)
{
    struct Case
    {
        std::string text;
        std::string token;
        std::string replacement;
        std::string result;
        unsigned count;
    };
    // In "aaa" the first two letters are replaced and the search goes on behind the replacement,
    // where a single "a" is left, so the count is 1.
    Case const cases[] = {
        {"(layer):(layer)_x", "(layer)", "L", "L:L_x", 2},
        {"no tokens here", "(layer)", "L", "no tokens here", 0},
        {"(sprite)(sprite)", "(sprite)", "s", "ss", 2},
        {"aaaa", "aa", "b", "bb", 2},  // non-overlapping, left to right
        {"aaa", "aa", "aa", "aaa", 1}, // the replacement is not scanned again
        {"x(parent)", "(parent)", "", "x", 1},
        {"", "(layer)", "L", "", 0},
        {"unchanged", "", "L", "unchanged", 0}, // an empty token replaces nothing
    };
    for (Case const& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(c.count, Utilities::ReplaceToken(text, c.token, c.replacement)) << c.text;
        EXPECT_EQ(c.result, text);
    }
}
