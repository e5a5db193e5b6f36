/*
 * Pins down what the XML reader accepts, how its getters convert values, and how open documents
 * share one stack and one arena. The grammar tests turn a parsed tree into a short text and
 * compare that, while the getter tests wrap a single value in an element and read it back through
 * each conversion. The document tests watch two shared figures, the number of open files and the
 * arena position, which must return to their earlier values once documents close. Because that
 * state is static, a test that leaves a document open or a block limit set would disturb the ones
 * after it.
 */
#include "core/XmlNode.h"

#include "core/Utilities.h"
#include "core/XmlWriter.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

using quorl::XmlAttribute;
using quorl::XmlDocument;
using quorl::XmlNode;
using quorl::test::ParseXml;
using quorl::test::TempFolders;

namespace
{

// The tree as text: name[attr=value,...]{child,...}.
std::string Dump(XmlNode const* node)
{
    // Recurses once per level, so the call depth equals the depth of the tree. Names and values
    // are copied in unescaped, so a comma or bracket inside a value looks the same as the dump's
    // own punctuation.
    std::string s = node->GetName();
    // Brackets appear only when there is an attribute, and braces only when there is a child, so a
    // bare element dumps as its name alone.
    if (XmlAttribute const* a = node->GetFirstAttribute())
    {
        s += "[";
        for (; a; a = a->GetNext())
        {
            s += a->GetName();
            s += "=";
            s += a->GetValue();
            if (a->GetNext())
                s += ",";
        }
        s += "]";
    }
    if (XmlNode const* child = node->begin())
    {
        s += "{";
        for (; child; child = child->GetNextSibling())
        {
            s += Dump(child);
            if (child->GetNextSibling())
                s += ",";
        }
        s += "}";
    }
    return s;
}

// "!" for a parse error, else the tree. Leaves nothing open.
std::string ParseAndDump(std::string const& text)
{
    XmlNode const* root = ParseXml(text);
    if (!root)
    {
        // Expects zero open files, not the count from before the call, so callers must hold no
        // document open while they use this helper.
        EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
        return "!";
    }
    // The dump is built before the close because it reads names and values that belong to the open
    // document.
    std::string const dump = Dump(root);
    XmlNode::CloseFile(root);
    return dump;
}

} // namespace

TEST(XmlReader, GrammarTable)
{
    struct Case
    {
        // A std::string and not a pointer, because two rows contain a NUL byte and give their
        // length explicitly.
        std::string text;
        char const* tree; // "!" = parse error
    };
    // The closing name is passed over by length: for <abc></xy> the reader skips three bytes,
    // which takes in "xy>", and then finds no '>' to end the tag. The attribute rows follow the
    // same loose pattern. In <a x='1"/> the byte after '=' opens the value whatever it is, and the
    // next double quote ends it, leaving 1.
    Case const cases[] = {
        // Element ends; the closing name is skipped by its length, not compared.
        {R"(<a x="1"/>)", "a[x=1]"},
        {R"(<a x="1"></a>)", "a[x=1]"},
        {R"(<a x="1"></b>)", "a[x=1]"},
        {"<a/x", "a"},            // the byte after '/' is taken as '>'
        {"<abc></ xyz >", "abc"}, // separators around the closing name
        {"<abc></xy>", "!"},      // too short for the name, then no '>'
        {"< a />", "a"},          // separators before the name
        {"<a\tb=\"1\"\nc=\"2\"\r/>", "a[b=1,c=2]"},
        {R"(<a x="1" x="2"/>)", "a[x=1,x=2]"},
        // Document level: whitespace, declarations and comments before the root.
        {" \t\r\n<a/>", "a"},
        {R"(<?xml version="1.0"?><!-- c --><a/>)", "a"},
        {"<?xml?>\n<!-- one -->\n<!-- two > still -->\n<a/>", "a"},
        {"<a/>trailing <<< text is never looked at", "a"},
        {"", "!"},
        {"   ", "!"},
        {"<", "!"},
        {"<?xml?>", "!"},
        {"text<a/>", "!"},
        {"\v<a/>", "!"}, // only 32, 9, 10 and 13 are whitespace outside tags
        // Content: children, comments, no character data, no processing instructions.
        {"<r><a/><!-- between --><b/></r>", "r{a,b}"},
        {"<r>\n\t<a>\n\t\t<b/>\n\t</a>\n</r>", "r{a{b}}"},
        {"<r>text</r>", "!"},
        {"<r><a/>text<b/></r>", "!"},
        {"<r><?pi?></r>", "!"},
        // Attributes: separators before '=' stay in the name; any byte opens the value; the
        // value runs to the next double quote with nothing translated.
        {R"(<a x ="1"/>)", "a[x =1]"},
        {R"(<a x= "1"/>)", "a[x=1]"},
        {R"(<a x='1'/>)", "!"},      // no closing double quote
        {R"(<a x='1"/>)", "a[x=1]"}, // the single quote opened the value
        {R"(<a v="<&amp;'>
"/>)",
         "a[v=<&amp;'>\n]"},
        {R"(<a b>"x"/>)", "a[b=x]"}, // the '>' reached is taken as '='
        {R"(<a x="1)", "!"},
        // Bytes of 128 and above end a name and count as separators.
        {"<a\xC3\xA9 x=\"1\"/>", "a[x=1]"},
        {"<r x\xC3\xA9=\"1\"/>", "r[x\xC3\xA9=1]"},
        {std::string("<a\0x=\"1\"/>", 10), "a[x=1]"}, // NUL is a separator inside tags
        {std::string("\0<a/>", 5), "!"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.tree, ParseAndDump(c.text)) << "text: " << c.text;
    // Repeats the check after the accepted texts too, since ParseAndDump tests the count only for
    // rejected ones.
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
}

TEST(XmlReader, EveryTruncationIsAnErrorWithoutReadingPastTheText)
{
    // The root ends on the last byte, so every shorter prefix ends inside it.
    std::string const doc = "<?xml version=\"1.0\"?>\n<!-- c -->\n<root clock=\"main\">\n"
                            "\t<a x=\"1\" y=\"two words\"/>\n\t<!-- between -->\n"
                            "\t<b><c/></b>\n</root>";
    // Proves that the whole text parses, without which the errors expected below would say nothing
    // about truncation.
    ASSERT_NE("!", ParseAndDump(doc));
    // Starts with the empty text and stops one byte short of the full document, so the last prefix
    // lacks only the final '>'.
    for (std::size_t n = 0; n < doc.size(); ++n)
        EXPECT_EQ("!", ParseAndDump(doc.substr(0, n))) << "prefix of " << n << " bytes";
}

TEST(XmlReader, SpaceBeforeEqualsHidesTheAttribute)
{
    // A name runs up to the '=', so the first attribute is stored as "x " with its space. The
    // lookup compares the whole name, and only that spelling finds it.
    XmlDocument doc(ParseXml(R"(<a x ="1" y="2"/>)"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(nullptr, doc->GetAttribute("x"));
    EXPECT_STREQ("1", doc->GetAttribute("x "));
    EXPECT_STREQ("2", doc->GetAttribute("y"));
}

TEST(XmlReader, DeepNestingParses)
{
    std::string doc;
    // A reader that called itself for each level would need 100000 nested calls here.
    int const depth = 100000;
    for (int i = 0; i < depth; ++i)
        doc += "<e>";
    for (int i = 0; i < depth; ++i)
        doc += "</e>";
    XmlDocument root(ParseXml(doc));
    ASSERT_TRUE(root);
    int levels = 0;
    // Follows first children from the root down. Each element but the innermost has exactly one
    // child, so the steps add up to the depth.
    for (XmlNode const* n = root.Get(); n; n = n->begin())
        ++levels;
    EXPECT_EQ(depth, levels);
}

TEST(XmlReader, ChildrenLookups)
{
    XmlDocument doc(ParseXml(R"(<r><a n="1"/><b/><a n="2" k="x"/><c k="y"/></r>)"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(4u, doc->GetNumChildren());
    // Two children are named a. The lookup returns the first in document order, the one whose n is
    // 1.
    ASSERT_NE(nullptr, doc->GetChild("a"));
    EXPECT_STREQ("1", doc->GetChild("a")->GetAttribute("n"));
    EXPECT_EQ(nullptr, doc->GetChild("d"));
    // Name lookups are case-sensitive.
    EXPECT_EQ(nullptr, doc->GetChild("A"));
    // The search has to pass the first a, whose n differs, and b, which has no n at all, before it
    // reaches the match.
    XmlNode const* second = doc->GetChildByAttribute<std::string>("n", "2");
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("x", second->GetAttribute("k"));
    EXPECT_STREQ("c", doc->GetChildByAttribute<std::string>("k", "y")->GetName());
    EXPECT_EQ(nullptr, doc->GetChildByAttribute<std::string>("n", "")); // absent != empty
    // The whole value must match: 2 is present, but 22 does not match it as a prefix.
    EXPECT_EQ(nullptr, doc->GetChildByAttribute<std::string>("n", "22"));
    EXPECT_EQ(0u, doc->GetChild("b")->GetNumChildren());
}

// --- Getters -----------------------------------------------------------------------------

namespace
{

// One element with the value as attribute v.
struct OneValue
{
    // The value is pasted in unescaped, so it must not contain a double quote, which would end the
    // attribute early. Users test doc before reading from it.
    explicit OneValue(std::string const& value) : doc(ParseXml("<a v=\"" + value + "\"/>")) {}
    // Owns the parsed document and closes it when the object goes out of scope, so each pass of a
    // table loop starts with the previous row closed.
    XmlDocument doc;
};

} // namespace

TEST(XmlReader, IntegerGettersSaturate)
{
    struct Case
    {
        char const* text;
        int asInt;
        unsigned asUnsigned;
    };
    // Reading skips leading whitespace, takes an optional sign and stops at the first non-digit,
    // so 12abc gives 12 and abc gives 0. The unsigned getter wraps negative numbers: -7 becomes
    // 4294967296 - 7 = 4294967289. Below INT_MIN the value is held there first, so -2147483649
    // gives 2147483648. Positive values stop at each type's own maximum.
    Case const cases[] = {
        {"0", 0, 0u},
        {"42", 42, 42u},
        {" \t\n-7", -7, 4294967289u},
        {"+5", 5, 5u},
        {"12abc", 12, 12u},
        {"abc", 0, 0u},
        {"", 0, 0u},
        {"- 3", 0, 0u},
        {"-1", -1, 4294967295u},
        {"2147483647", INT_MAX, 2147483647u},
        {"2147483648", INT_MAX, 2147483648u},
        {"4294967295", INT_MAX, 4294967295u},
        {"4294967296", INT_MAX, 4294967295u},
        {"-2147483648", INT_MIN, 2147483648u},
        {"-2147483649", INT_MIN, 2147483648u},
        {"99999999999999999999999999", INT_MAX, 4294967295u},
        {"-99999999999999999999999999", INT_MIN, 2147483648u},
    };
    for (Case const& c : cases)
    {
        OneValue one(c.text);
        ASSERT_TRUE(one.doc);
        // No row expects 1 or 99, so a getter that left the output alone or fell back to the
        // default would fail the comparison.
        int i = 1;
        unsigned u = 1;
        // Present but unreadable text still returns true and gives 0. The default is for a missing
        // attribute, not for a bad number.
        EXPECT_TRUE(one.doc->GetAttribute("v", i, 99));
        EXPECT_TRUE(one.doc->GetAttribute("v", u, 99u));
        EXPECT_EQ(c.asInt, i) << c.text;
        EXPECT_EQ(c.asUnsigned, u) << c.text;
    }
}

TEST(XmlReader, FloatBoolTimeAndAngleGetters)
{
    struct Case
    {
        char const* text;
        float asFloat;
        bool asBool;
        unsigned asTime;
    };
    // The bool column follows the number cut to a whole: 0.5 is false, 1.5 and -3 are true, and
    // the word true is false because it starts with no digit. The time column turns seconds into
    // whole milliseconds and holds them in the unsigned range: -3 gives 0, and 4294967.296 would
    // be one past the maximum, so it gives 4294967295.
    Case const cases[] = {
        {"0.5", 0.5f, false, 500u},
        {"1", 1.0f, true, 1000u},
        {"2", 2.0f, true, 2000u},
        {"-3", -3.0f, true, 0u},
        {"0", 0.0f, false, 0u},
        {"true", 0.0f, false, 0u},
        {"yes", 0.0f, false, 0u},
        {" 1.5x", 1.5f, true, 1500u},
        {"1e3", 1000.0f, true, 1000000u},
        {"0.016", 0.016f, false, 16u},
        {"0.0004", 0.0004f, false, 0u}, // 0.4 ms truncates to 0
        {"nan", std::numeric_limits<float>::quiet_NaN(), false, 0u},
        {"4294967.296", 4294967.296f, true, 4294967295u},
        {"1e10", 1e10f, true, 4294967295u},
    };
    for (Case const& c : cases)
    {
        OneValue one(c.text);
        ASSERT_TRUE(one.doc);
        float f = 7.0f;
        // Both the starting value and the default are the opposite of what is expected, so neither
        // can pass for a real conversion. The inverted getter below is set up the same way.
        bool b = !c.asBool;
        bool inv = c.asBool;
        unsigned t = 7;
        EXPECT_TRUE(one.doc->GetAttribute("v", f, 9.0f));
        EXPECT_TRUE(one.doc->GetBoolAttribute("v", b, !c.asBool));
        EXPECT_TRUE(one.doc->GetInvBoolAttribute("v", inv, c.asBool));
        EXPECT_TRUE(one.doc->GetTimeAttribute("v", t, 9u));
        // NaN compares unequal to itself, so that row needs its own test.
        if (std::isnan(c.asFloat))
            EXPECT_TRUE(std::isnan(f)) << c.text;
        else
            EXPECT_EQ(c.asFloat, f) << c.text;
        EXPECT_EQ(c.asBool, b) << c.text;
        EXPECT_EQ(!c.asBool, inv) << c.text;
        EXPECT_EQ(c.asTime, t) << c.text;
    }

    struct AngleCase
    {
        char const* text;
        float radians;
        bool relative;
    };
    // Degrees become radians: -90 times pi / 180 is -1.5707964. An angle is relative when its very
    // first character is a sign, so +45 is relative, while " -90" is negative yet absolute because
    // a space comes first.
    AngleCase const angles[] = {
        {"-90", -1.5707964f, true}, {"90", 1.5707964f, false},    {"+45", 0.78539819f, true},
        {"270", 4.712389f, false},  {" -90", -1.5707964f, false}, {"0", 0.0f, false},
    };
    for (AngleCase const& c : angles)
    {
        OneValue one(c.text);
        ASSERT_TRUE(one.doc);
        float a = 7.0f;
        bool relative = !c.relative;
        EXPECT_TRUE(one.doc->GetAngleAttribute("v", a, relative, 3.0f, !c.relative));
        EXPECT_EQ(c.radians, a) << c.text;
        EXPECT_EQ(c.relative, relative) << c.text;
    }
}

TEST(XmlReader, AbsentAttributesGiveTheDefaults)
{
    XmlDocument doc(ParseXml(R"(<a v="1"/>)"));
    ASSERT_TRUE(doc);
    int i = 0;
    unsigned u = 0;
    float f = 0.0f;
    bool b = false;
    bool relative = false;
    std::string s = "old";
    std::wstring w = L"old";
    // A missing attribute returns false but still writes the output. Each variable starts out
    // different from its default, so the comparisons further down show that the write happened.
    EXPECT_FALSE(doc->GetAttribute("x", i, -5));
    EXPECT_FALSE(doc->GetAttribute("x", u, 6u));
    EXPECT_FALSE(doc->GetAttribute("x", f, 2.5f));
    // The string getters take no default and clear the output instead, so the old text must not
    // survive.
    EXPECT_FALSE(doc->GetAttribute("x", s));
    EXPECT_FALSE(doc->GetAttribute("x", w));
    EXPECT_EQ(-5, i);
    EXPECT_EQ(6u, u);
    EXPECT_EQ(2.5f, f);
    EXPECT_EQ("", s);
    EXPECT_EQ(L"", w);
    EXPECT_FALSE(doc->GetBoolAttribute("x", b, true));
    EXPECT_TRUE(b);
    // The default is handed over as it stands, not inverted: false goes in and false comes out,
    // replacing the true left by the call above.
    EXPECT_FALSE(doc->GetInvBoolAttribute("x", b, false));
    EXPECT_FALSE(b);
    EXPECT_FALSE(doc->GetTimeAttribute("x", u, 123u));
    EXPECT_EQ(123u, u);
    EXPECT_FALSE(doc->GetAngleAttribute("x", f, relative, 1.25f, true));
    EXPECT_EQ(1.25f, f);
    EXPECT_TRUE(relative);
    // The pointer form tells a missing attribute from an empty one by returning null. A null name
    // counts as missing.
    EXPECT_EQ(nullptr, doc->GetAttribute("x"));
    EXPECT_EQ(nullptr, doc->GetAttribute(nullptr));
}

TEST(XmlReader, NarrowValuesKeepEntitiesWideValuesDecodeThem)
{
    struct Case
    {
        std::string text;
        std::wstring wide;
    };
    // Wide values are decoded loosely, one code point at a time. For C3 A9 the lead byte
    // contributes 3 and the next byte 0x29, so 3 * 64 + 41 = 233, which is U+00E9. With the second
    // byte missing, the 3 alone comes out. Entities that are unknown, zero or out of range add
    // nothing, and the text around them is kept.
    Case const cases[] = {
        {"&lt;b&gt;", L"<b>"},
        {"&#233;", L"\u00e9"},
        {"\xC3\xA9", L"\u00e9"},
        {"\xE2\x82\xAC", L"\u20ac"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {"&AMP;&Apos;&QUOT;&amp;&apos;&quot;&GT;&lt;", L"&'\"&'\"><"},
        {"a&foo;b", L"ab"}, // unknown entity: nothing
        {"a&;b", L"ab"},
        {"a&lt", L"a"}, // no ';': the text ends
        {"a&ltb", L"a"},
        {"&#0;x", L"x"},              // code point 0: nothing
        {"&#x41;x", L"x"},            // no hexadecimal form
        {"&#65abc;x", L"Ax"},         // digits end the number, the rest is skipped
        {"&#99999999999999;x", L"x"}, // beyond Unicode: nothing
        {"&#1114111;", L"\U0010FFFF"},
        {"\x81"
         "a",
         L"\x01"
         L"a"}, // a stray continuation byte starts a code point
        {"\x80"
         "a",
         L"a"}, // ... which is 0 here, so nothing
        {"\xC3"
         "a",
         L"\x03"
         L"a"}, // a lead byte cut short
        {"\xC3\xC3\xA9", L"\x03\u00e9"},
        {"\xFE\x81", L"\x01"}, // 0xFE and 0xFF carry no payload bits
        {"\xFF\xBF", L"?"},
        {"plain text", L"plain text"},
    };
    for (Case const& c : cases)
    {
        OneValue one(c.text);
        ASSERT_TRUE(one.doc) << c.text;
        std::string narrow;
        // The stale text shows that the getter replaces the output and does not append to it.
        std::wstring wide = L"stale";
        EXPECT_TRUE(one.doc->GetAttribute("v", narrow));
        // The narrow getter returns the bytes as written, entities included. Callers who want them
        // decoded use DecodeNarrow.
        EXPECT_EQ(c.text, narrow);
        EXPECT_TRUE(one.doc->GetAttribute("v", wide));
        EXPECT_EQ(c.wide, wide) << c.text;
    }
    // Long runs of continuation bytes stay one (wrapped) character without overflow.
    OneValue longRun("\xDF" + std::string(12, '\xBF'));
    std::wstring wide;
    EXPECT_TRUE(longRun.doc->GetAttribute("v", wide));
    // Twelve continuation bytes bring in 72 bits, more than a 64-bit integer holds, so the
    // character's value is left unchecked and only the count is tested.
    EXPECT_EQ(1u, wide.size());
}

TEST(XmlReader, DecodeNarrowUndoesExactlyTheWritersEscapes)
{
    struct Case
    {
        char const* text;
        std::string decoded;
    };
    // Unlike the wide getter, this one keeps what it does not recognise, so &foo; stays in the
    // text. Decoded output is not scanned again: &amp;amp; becomes &amp; and stops there. Numbers
    // must be decimal, end in ';' and lie within Unicode, and they come out as UTF-8, so 233 gives
    // C3 A9.
    Case const cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"a&b", "a&b"}, // a lone '&' stays
        {"a&", "a&"},
        {"&AMP;&Lt;", "&AMP;&Lt;"}, // entity names are exact
        {"&amp", "&amp"},           // no ';': not an entity
        {"&foo;x", "&foo;x"},       // unknown: kept as written
        {"&;", "&;"},
        {"&#65;&#233;", "A\xC3\xA9"}, // decimal code points as UTF-8
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"&#1114112;x", "&#1114112;x"}, // beyond Unicode: kept
        {"&#99999999999999999999;", "&#99999999999999999999;"},
        {"&#0;x", "x"},                             // 0 appends nothing
        {"&#;&#x41;&#65", "&#;&#x41;&#65"},         // no digits, hexadecimal, no ';'
        {"&amp;amp;&amp;#65;", "&amp;&#65;"},       // escaped escapes decode once
        {"\xFF\x80 \xC3\xA9", "\xFF\x80 \xC3\xA9"}, // bytes pass through untouched
        {"", ""},
    };
    for (Case const& c : cases)
    {
        std::string out = "stale";
        quorl::XmlNode::DecodeNarrow(c.text, out);
        EXPECT_EQ(c.decoded, out) << c.text;
    }

    // Whatever the writer writes comes back byte for byte.
    std::string all;
    // Starts at 1 because DecodeNarrow gets a C string, which a NUL would end. The bytes from 128
    // up do not form valid UTF-8 in this order and must still come back unchanged.
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    // Some of these already look like entities. To come back as &amp; a text has to be written
    // with its own '&' escaped, or decoding would reduce it to a bare '&'.
    std::string const texts[] = {all, "&amp;", "&#65;", "<x>", "\"q\"", "'", "a&b;c"};
    for (std::string const& text : texts)
    {
        quorl::XmlWriter writer;
        writer.StartElement("e");
        writer.AddAttribute("v", text);
        writer.EndElement();
        // The parse in between matters: a double quote written unescaped would end the value
        // early, and the comparison would fail. The document stays open while its attribute is
        // decoded.
        XmlDocument doc(ParseXml(writer.GetBuffer()->ToString()));
        ASSERT_TRUE(doc) << text;
        std::string out;
        quorl::XmlNode::DecodeNarrow(doc->GetAttribute("v"), out);
        EXPECT_EQ(text, out);
    }
}

// --- Documents ---------------------------------------------------------------------------

TEST(XmlReader, NestedDocumentsRestoreTheArenaMark)
{
    // This document stays open for the whole test, so the counts below include it: three with a
    // and b open, and one at the end.
    XmlDocument first(ParseXml("<warm><up/></warm>")); // makes the first block
    std::uint32_t const before = XmlNode::GetAllocPosition();
    XmlNode const* a = ParseXml(R"(<a x="1"><b/><c/></a>)");
    ASSERT_NE(nullptr, a);
    // The position after a is the mark that closing b must return to, just as closing a must
    // return to the position before it.
    std::uint32_t const afterA = XmlNode::GetAllocPosition();
    EXPECT_GT(afterA, before);
    XmlNode const* b = ParseXml(R"(<b y="2"><c/></b>)");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(3u, XmlNode::GetNumOpenFiles());

    // A failed read and a null close leave the stack and the arena alone.
    std::uint32_t const afterB = XmlNode::GetAllocPosition();
    EXPECT_EQ(nullptr, ParseXml("<broken"));
    EXPECT_EQ(nullptr, XmlNode::ReadFile("/nonexistent/file.xml", false));
    XmlNode::CloseFile(nullptr);
    EXPECT_EQ(3u, XmlNode::GetNumOpenFiles());
    EXPECT_EQ(afterB, XmlNode::GetAllocPosition());
    EXPECT_STREQ("1", a->GetAttribute("x")); // A's nodes are intact

    // Closes in reverse order of opening. Each close gives back the space of that document alone,
    // so the two positions are checked one after the other.
    XmlNode::CloseFile(b);
    EXPECT_EQ(afterA, XmlNode::GetAllocPosition());
    XmlNode::CloseFile(a);
    EXPECT_EQ(before, XmlNode::GetAllocPosition());
    EXPECT_EQ(1u, XmlNode::GetNumOpenFiles());
}

TEST(XmlReader, DocumentsSpanningArenaBlocks)
{
    std::string big = "<r>";
    for (int i = 0; i < 2000; ++i) // 2000 elements and attributes: well over one block
        big += "<e i=\"" + std::to_string(i) + "\"/>";
    big += "</r>";
    std::uint32_t const before = XmlNode::GetAllocPosition();
    XmlNode const* root = ParseXml(big);
    ASSERT_NE(nullptr, root);
    // The part of the position above bit 15 must reach 2, a position of at least 131072. Without
    // this the test could pass on a document too small to cross from one block to the next.
    EXPECT_GE(XmlNode::GetAllocPosition() >> 16, 2u);
    EXPECT_EQ(2000u, root->GetNumChildren());
    int last = -1;
    // Overwrites the same variable for each sibling, so 1999 at the end shows that the chain stays
    // in document order up to the last element.
    for (XmlNode const* e = root->begin(); e; e = e->GetNextSibling())
        e->GetAttribute("i", last, -1);
    EXPECT_EQ(1999, last);
    XmlNode::CloseFile(root);
    EXPECT_EQ(before, XmlNode::GetAllocPosition());

    // A document that needs more blocks than the arena may have fails cleanly.
    XmlNode::SetArenaBlockLimit(2);
    // The same text parsed a moment ago, so the limit is what makes it fail. Whatever the attempt
    // had taken before it ran out must be given back, as the next two checks show.
    EXPECT_EQ(nullptr, ParseXml(big));
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    EXPECT_EQ(before, XmlNode::GetAllocPosition());
    // The limit is static and would carry over into later tests. Zero lifts it, which the last
    // parse confirms by reading the large text again.
    XmlNode::SetArenaBlockLimit(0);
    XmlDocument again(ParseXml(big));
    EXPECT_TRUE(again);
}

TEST(XmlReader, CloseDocumentOutOfOrderWaitsForTheNewerOnes)
{
    std::uint32_t const start = XmlNode::GetAllocPosition();
    XmlNode const* a = ParseXml("<a/>");
    XmlNode const* b = ParseXml("<b/>");
    XmlNode const* c = ParseXml("<c/>");
    ASSERT_TRUE(a && b && c);

    XmlNode::CloseDocument(a); // older: marked, nothing popped
    XmlNode::CloseDocument(b);
    // Two of the three are marked by now, yet the count stays at 3 because marked documents remain
    // on the stack beneath c.
    EXPECT_EQ(3u, XmlNode::GetNumOpenFiles());
    EXPECT_STREQ("c", c->GetName());
    XmlNode::CloseDocument(a); // twice, or an unknown root, does nothing
    XmlNode::CloseDocument(nullptr);
    EXPECT_EQ(3u, XmlNode::GetNumOpenFiles());

    XmlNode::CloseFile(c); // the newest goes, and the marked ones below it with it
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    EXPECT_EQ(start, XmlNode::GetAllocPosition());

    // A marked document below an open one stays until that one closes.
    XmlNode const* d = ParseXml("<d/>");
    XmlNode const* e = ParseXml("<e/>");
    XmlNode::CloseDocument(d);
    EXPECT_EQ(2u, XmlNode::GetNumOpenFiles());
    // Three documents are on the stack now: d marked, e open, f on top and held by a guard.
    XmlDocument f(ParseXml("<f/>"));
    // Marks e but removes nothing, since f is newer. Closing f then takes e and d with it, and the
    // count drops from 3 straight to 0.
    XmlNode::CloseDocument(e);
    EXPECT_EQ(3u, XmlNode::GetNumOpenFiles());
    f.Close();
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
}

TEST(XmlReader, DocumentGuardClosesOnEveryPath)
{
    // Returns a std::string because the guard closes the document on the way out. The name is
    // copied before the guard is destroyed, whereas a plain pointer into the document would
    // outlive it.
    auto readName = [](std::string const& text, bool bail) -> std::string
    {
        XmlDocument doc(ParseXml(text));
        // Covers two exits: a failed parse, where the guard is empty, and an early return with a
        // document still open, which the guard has to close.
        if (!doc || bail)
            return "none";
        return doc->GetName();
    };
    EXPECT_EQ("a", readName("<a/>", false));
    EXPECT_EQ("none", readName("<a/>", true));
    EXPECT_EQ("none", readName("<a", false));
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());

    XmlDocument moved;
    {
        XmlDocument inner(ParseXml("<kept/>"));
        // After the move inner holds nothing, so leaving the scope must not close the document.
        // The count of 1 below confirms that.
        moved = std::move(inner);
    }
    EXPECT_EQ(1u, XmlNode::GetNumOpenFiles());
    // Release empties the guard without closing, so the Close that follows has no effect and the
    // caller has to close the root itself.
    XmlNode const* released = moved.Release();
    moved.Close();
    EXPECT_EQ(1u, XmlNode::GetNumOpenFiles());
    XmlNode::CloseFile(released);
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
}

TEST(XmlReader, ReadsEncipheredAndPlainFilesFromBothFolders)
{
    TempFolders folders;
    folders.WriteEncipheredResource("screens/s.qrl", R"(<layer clock="c"><background/></layer>)");
    folders.WriteResource("./default.xml", R"(<config><audio stream="1"/></config>)");
    folders.WriteUser("config.xml", R"(<config><video width="640"/></config>)");

    {
        // The last argument selects deciphering and must match how the file was written. Each
        // guard sits in its own block, so one document is closed before the next is read.
        XmlDocument doc = XmlDocument::ReadResource("./screens/s.qrl", true);
        ASSERT_TRUE(doc);
        EXPECT_EQ("layer[clock=c]{background}", Dump(doc.Get()));
    }
    {
        XmlDocument doc = XmlDocument::ReadResource("./default.xml", false);
        ASSERT_TRUE(doc);
        EXPECT_EQ("config{audio[stream=1]}", Dump(doc.Get()));
    }
    {
        XmlDocument doc = XmlDocument::ReadUser("config.xml", false);
        ASSERT_TRUE(doc);
        EXPECT_EQ("config{video[width=640]}", Dump(doc.Get()));
    }
    // Enciphered text read without deciphering does not parse, and the reverse.
    EXPECT_EQ(nullptr, XmlNode::ReadResourceFile("./screens/s.qrl", false));
    // Text that was never enciphered turns into something unparsable when deciphered, so a wrong
    // flag shows up as a null root and not as a damaged tree.
    EXPECT_EQ(nullptr, XmlNode::ReadResourceFile("./default.xml", true));
    // Names that leave the folder read as missing files.
    folders.WriteFile(folders.Root() + "/outside.xml", "<a/>", false);
    // One name climbs out with "..", the other is an absolute path. Both point at a file that
    // exists, as the ReadFile call below proves, so null here comes from the name and not from a
    // missing file.
    EXPECT_EQ(nullptr, XmlNode::ReadResourceFile("../outside.xml", false));
    EXPECT_EQ(nullptr, XmlNode::ReadResourceFile(folders.Root() + "/outside.xml", false));
    // The root is not kept, so this document is still open when Shutdown runs.
    EXPECT_NE(nullptr, XmlNode::ReadFile(folders.Root() + "/outside.xml", false));
    // Closes what is still open and empties the arena. The position must be 0 afterwards, not
    // merely back at an earlier mark.
    XmlNode::Shutdown();
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    EXPECT_EQ(0u, XmlNode::GetAllocPosition());
}

#if defined(QUORL_SANITIZE)
TEST(XmlReaderDeathTest, NodesUsedAfterTheirDocumentClosedAreCaught)
{
    // The threadsafe style runs the test program again for the dying child instead of continuing
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Closing must poison the memory of the nodes, so reading the root afterwards stops the
    // program with a report containing the expected words. The volatile variable keeps the
    // compiler from dropping the result as unused.
    EXPECT_DEATH(
        {
            XmlNode const* root = ParseXml("<a><b/></a>");
            XmlNode::CloseFile(root);
            volatile unsigned n = root->GetNumChildren();
            (void)n;
        },
        "use-after-poison");
}
#endif
