/*
 * Exercises the XML writer and the block buffer beneath it through exact texts, round trips and
 * files on disk. The writer tests build elements and attributes, then compare the text taken from
 * the buffer or parse it back to see that the reader recovers the same values. The buffer tests
 * cover how bytes fill blocks of 1024, how ciphering across blocks must equal one call over the
 * whole text, and how writing to a file replaces the old one or, on failure, leaves it alone. The
 * tests share no state, since each makes its own writers, buffers and temporary folders.
 */
#include "core/XmlWriter.h"

#include "core/Utilities.h"
#include "core/WriteBuffer.h"
#include "core/XmlNode.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using quorl::Utilities;
using quorl::WriteBuffer;
using quorl::XmlDocument;
using quorl::XmlWriter;
using quorl::test::ParseXml;
using quorl::test::TempFolders;

TEST(XmlWriter, ConfigGoldenText)
{
    XmlWriter w;
    w.StartElement("config");
    w.StartElement("audio");
    // An unsigned char is written as a number, so 200 gives the three digits "200" and not one
    // byte.
    w.AddAttribute("looped", static_cast<unsigned char>(200));
    w.AddAttribute("stream", static_cast<unsigned char>(128));
    w.AddAttribute("wave", static_cast<unsigned char>(255));
    w.EndElement("audio");
    w.StartElement("video");
    w.AddAttribute("width", 1024u);
    w.AddAttribute("height", 768u);
    // A plain char is written as the character itself: '1' gives "1", not its code 49.
    w.AddAttribute("fullscreen", '1');
    w.EndElement("video");
    w.EndElement("config");
    // An element without children closes itself with "/>", and each nesting level adds one tab.
    EXPECT_EQ("<config>\n"
              "\t<audio looped=\"200\" stream=\"128\" wave=\"255\"/>\n"
              "\t<video width=\"1024\" height=\"768\" fullscreen=\"1\"/>\n"
              "</config>\n",
              w.GetBuffer()->ToString());
}

TEST(XmlWriter, NestingIndentsAndClosesOpenStartTags)
{
    // The buffer is declared outside the writer's scope because it belongs to the caller and its
    // text is read after the writer is gone.
    WriteBuffer buffer;
    {
        XmlWriter w(&buffer);
        EXPECT_EQ(&buffer, w.GetBuffer());
        w.StartElement("a");
        w.StartElement("b");
        w.AddAttribute("n", -5);
        // The start tag of b is still open for attributes here, so starting a child must first
        // finish it with ">" and a line break.
        w.StartElement("c");
        w.EndElement("wrong name closes c all the same");
        w.EndElement();
        w.StartElement("d");
        w.EndElement();
        w.EndElement();
#ifdef NDEBUG
        // Compiled only when NDEBUG is defined, so a build with active assertions does not make
        // this unbalanced call.
        w.EndElement(); // nothing open: nothing happens
#endif
    }
    EXPECT_EQ("<a>\n\t<b n=\"-5\">\n\t\t<c/>\n\t</b>\n\t<d/>\n</a>\n", buffer.ToString());
}

TEST(XmlWriter, WideTextsAsUtf8)
{
    struct Case
    {
        wchar_t c;
        std::string bytes;
    };
    // The rows sit on both sides of each change in UTF-8 length: one byte up to 0x7F, two up to
    // 0x7FF, three up to 0xFFFF, four up to 0x1FFFFF. For 0x20AC the bits split into 0010, 000010
    // and 101100, giving E2 82 AC. Values that need more than 21 bits, among them -1, append
    // nothing. The last rows need a wchar_t of 32 bits.
    Case const cases[] = {
        {L'A', "A"},
        {wchar_t(0x7F), "\x7F"},
        {wchar_t(0x80), "\xC2\x80"},
        {wchar_t(0xE9), "\xC3\xA9"},
        {wchar_t(0x7FF), "\xDF\xBF"},
        {wchar_t(0x800), "\xE0\xA0\x80"},
        {wchar_t(0x20AC), "\xE2\x82\xAC"},
        {wchar_t(0xFFFF), "\xEF\xBF\xBF"},
        {wchar_t(0x1F600), "\xF0\x9F\x98\x80"},
        {wchar_t(0x1FFFFF), "\xF7\xBF\xBF\xBF"},
        {wchar_t(0x200000), ""},
        {wchar_t(-1), ""},
    };
    for (Case const& c : cases)
    {
        WriteBuffer b;
        b.Append(c.c);
        // The cast makes a failing row print its code as a hexadecimal number, for example
        // ffffffff for -1.
        EXPECT_EQ(c.bytes, b.ToString()) << std::hex << unsigned(c.c);
    }
}

TEST(XmlWriter, EscapingRoundTrips)
{
    // Holds characters of two, three and four UTF-8 bytes together with all five characters that
    // XML escapes.
    std::wstring const wide = L"\u00e9\u20ac\U0001F600 \"quoted\" & <tag> 'it'";
    XmlWriter w;
    w.StartElement("a");
    w.AddAttribute("w", wide);
    w.AddAttribute("n", std::string("R&D \"x\" <y> 'z'"));
    w.AddAttribute("c", '&');
    w.AddAttribute("p", "plain");
    w.EndElement();
    std::string const text = w.GetBuffer()->ToString();
    EXPECT_EQ("<a w=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 &quot;quoted&quot; &amp; &lt;tag&gt; "
              "&apos;it&apos;\" n=\"R&amp;D &quot;x&quot; &lt;y&gt; &apos;z&apos;\" c=\"&amp;\" "
              "p=\"plain\"/>\n",
              text);

    XmlDocument doc(ParseXml(text));
    ASSERT_TRUE(doc);
    std::wstring readWide;
    // The wide read undoes both steps, the entities and the UTF-8, so the original text comes
    // back.
    EXPECT_TRUE(doc->GetAttribute("w", readWide));
    EXPECT_EQ(wide, readWide);
    // Narrow values come back raw: the escapes stay (see the reader).
    std::string readNarrow;
    EXPECT_TRUE(doc->GetAttribute("n", readNarrow));
    EXPECT_EQ("R&amp;D &quot;x&quot; &lt;y&gt; &apos;z&apos;", readNarrow);
    std::wstring narrowAsWide;
    // The same attribute read as wide text is unescaped, which shows that the entities were stored
    // correctly and that the raw result above comes from the narrow read.
    EXPECT_TRUE(doc->GetAttribute("n", narrowAsWide));
    EXPECT_EQ(L"R&D \"x\" <y> 'z'", narrowAsWide);
}

TEST(XmlWriter, NumbersFloatsAndTimes)
{
    struct FloatCase
    {
        float value;
        char const* text;
    };
    // The expected texts carry up to 17 significant digits of the float's exact value, with
    // trailing zeros dropped: 0.1f is really 0.100000001490116..., while 1.5f is exact and stays
    // short.
    FloatCase const floats[] = {
        {1.5f, "1.5"}, {0.1f, "0.10000000149011612"},     {0.0f, "0"},
        {-2.0f, "-2"}, {1e20f, "1.0000000200408773e+20"}, {255.0f, "255"},
    };
    for (FloatCase const& c : floats)
    {
        XmlWriter w;
        w.StartElement("a");
        w.AddAttribute("f", c.value);
        w.EndElement();
        EXPECT_EQ(std::string("<a f=\"") + c.text + "\"/>\n", w.GetBuffer()->ToString());
    }

    XmlWriter w;
    w.StartElement("a");
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as a negated literal.
    w.AddAttribute("i", -2147483647 - 1);
    w.AddAttribute("u", 4294967295u);
    w.AddAttribute("b", static_cast<unsigned char>(7));
    w.EndElement();
    EXPECT_EQ("<a i=\"-2147483648\" u=\"4294967295\" b=\"7\"/>\n", w.GetBuffer()->ToString());

    // Whole milliseconds survive seconds in single precision up to about 8.19 million.
    unsigned const times[] = {0u,   1u,    3u,    7u,     16u,    100u,    250u,     500u,
                              999u, 1000u, 1500u, 16667u, 60000u, 123457u, 3600000u, 8192004u};
    for (unsigned ms : times)
    {
        XmlWriter tw;
        tw.StartElement("a");
        tw.AddTimeAttribute("t", ms);
        tw.EndElement();
        XmlDocument doc(ParseXml(tw.GetBuffer()->ToString()));
        ASSERT_TRUE(doc);
        // Starts at 1 so that the first case, 0 ms, passes only if the read really stores its
        // result.
        unsigned back = 1;
        EXPECT_TRUE(doc->GetTimeAttribute("t", back, 1u));
        EXPECT_EQ(ms, back) << tw.GetBuffer()->ToString();
    }
}

TEST(WriteBuffer, BlockBoundaries)
{
    for (std::size_t n : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 2049u})
    {
        WriteBuffer b;
        std::string expected;
        for (std::size_t i = 0; i < n; ++i)
        {
            // The pattern repeats every 26 bytes, which does not divide 1024, so a block lost or
            // swapped would change the text.
            char const c = char('a' + i % 26);
            b.Append(c);
            expected += c;
        }
        EXPECT_EQ(n, b.GetLength());
        // Rounds up: 1024 bytes need one block, 1025 need two, and an empty buffer has none.
        EXPECT_EQ((n + 1023) / 1024, b.GetNumBlocks()) << n;
        // The fill counts the bytes used in the last block and runs from 1 to 1024, so a full
        // block reads 1024 and not 0. An empty buffer also reads 1024, as if full, and its first
        // byte opens a block: 1025 bytes give a fill of 1.
        EXPECT_EQ(n == 0 ? 1024u : unsigned((n - 1) % 1024 + 1), b.GetFill()) << n;
        EXPECT_EQ(expected, b.ToString());
    }
    // Strings stop at their first NUL; raw appends keep NULs and cross blocks.
    WriteBuffer b;
    b.Append(std::string("ab\0cd", 5));
    EXPECT_EQ("ab", b.ToString());
    std::string const raw(3000, '\0');
    // The 3000 zero bytes join the 2 already there; 3002 bytes spread over three blocks.
    b.Append(raw.data(), raw.size());
    EXPECT_EQ(3002u, b.GetLength());
    EXPECT_EQ(3u, b.GetNumBlocks());
}

TEST(WriteBuffer, EncryptEqualsOneCipherCallAtTheTotalLength)
{
    for (std::size_t n : {0u, 1u, 1023u, 1024u, 1025u, 1500u, 4096u})
    {
        std::string plain;
        for (std::size_t i = 0; i < n; ++i)
            plain += char(i * 7 + 3);
        WriteBuffer b;
        // Appended byte by byte because the string overload stops at a NUL, and the pattern has
        // one at i = 219, where 219 * 7 + 3 = 1536 is a multiple of 256.
        for (char c : plain)
            b.Append(c);
        b.Encrypt();
        std::string expected = plain;
        // The expected bytes come from one call that starts at the total length. Encrypt works on
        // separate blocks but must give the same bytes, so it cannot start afresh at each block.
        unsigned position = unsigned(n);
        Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(expected.data()), unsigned(n),
                               position);
        EXPECT_EQ(expected, b.ToString()) << n;
        EXPECT_EQ(TempFolders::Encipher(plain), b.ToString());
    }
}

TEST(WriteBuffer, WriteToFileReplacesTheFileSafely)
{
    TempFolders folders;
    std::string const path = folders.User() + "/profiles.qrs";
    WriteBuffer b;
    b.Append(std::string("<profiles/>\n"));
    ASSERT_TRUE(b.WriteToFile(path));
    EXPECT_EQ("<profiles/>\n", TempFolders::ReadFile(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    WriteBuffer longer;
    std::string const big(5000, 'x');
    longer.Append(big);
    ASSERT_TRUE(longer.WriteToFile(path));
    EXPECT_EQ(big, TempFolders::ReadFile(path));

    // Going from 5000 bytes to none shows that no tail of the old content survives a shorter
    // write.
    WriteBuffer empty;
    ASSERT_TRUE(empty.WriteToFile(path));
    EXPECT_EQ("", TempFolders::ReadFile(path));
    EXPECT_FALSE(empty.WriteToFile(""));
}

TEST(WriteBuffer, FailedWriteLeavesTheOldFile)
{
    TempFolders folders;
    std::string const path = folders.User() + "/config.xml";
    ASSERT_TRUE(TempFolders::WriteFile(path, "old content", false));
    WriteBuffer b;
    b.Append(std::string("new content"));

    // The temporary file cannot be made (its name is taken by a folder).
    std::filesystem::create_directory(path + ".tmp");
    // The failure comes while making the temporary file, before the real file is touched.
    EXPECT_FALSE(b.WriteToFile(path));
    EXPECT_EQ("old content", TempFolders::ReadFile(path));
    std::filesystem::remove(path + ".tmp");

    // A missing folder.
    EXPECT_FALSE(b.WriteToFile(folders.User() + "/missing/config.xml"));

    // A read-only folder (root may write anyway, so only checked for other users).
    if (geteuid() != 0)
    {
        // Without write permission on the folder no new entry can be made in it, so the temporary
        // file cannot be created.
        chmod(folders.User().c_str(), 0555);
        EXPECT_FALSE(b.WriteToFile(path));
        // Restored so that the last write of this test can succeed.
        chmod(folders.User().c_str(), 0755);
        EXPECT_EQ("old content", TempFolders::ReadFile(path));
    }

    // A full disk: the write fails after opening, and the old file survives.
    if (access("/dev/full", W_OK) == 0)
    {
        std::string const devDir = folders.Root() + "/full";
        std::filesystem::create_directory(devDir);
        // The link takes the temporary file's name, so opening it succeeds and the writing itself
        // fails for lack of space.
        std::filesystem::create_symlink("/dev/full", devDir + "/f.tmp");
        ASSERT_TRUE(TempFolders::WriteFile(devDir + "/f", "old", false));
        WriteBuffer big;
        big.Append(std::string(100000, 'y'));
        EXPECT_FALSE(big.WriteToFile(devDir + "/f"));
        EXPECT_EQ("old", TempFolders::ReadFile(devDir + "/f"));
    }
    // The buffer keeps its content through all the failed attempts, so the same one can be written
    // once the obstacles are gone.
    EXPECT_TRUE(b.WriteToFile(path));
    EXPECT_EQ("new content", TempFolders::ReadFile(path));
}
