/*
 * Writes strTable.xml into temporary folders and checks what the string table makes of it.
 * LoadLanguage picks one section and fills the shared table with its entries, while
 * LoadSingleString reads one text straight from the file and leaves the table alone. The table is
 * a single instance that the tests share, so a test that needs an empty one calls Shutdown and
 * lets GetInstance make the next. Entries hold shared fonts, so the table has to end before the
 * font library does. The last test does without the fixture and follows the same file through
 * program start-up.
 */
#include "core/StringTable.h"

#include "core/FontTestSupport.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "sdl/QuorlView.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>

using quorl::Font;
using quorl::Quorl;
using quorl::SharedPtr;
using quorl::StringData;
using quorl::StringTable;
using quorl::XmlNode;
using quorl::test::AddDejaVu;
using quorl::test::FontFixture;
using quorl::test::TempFolders;

namespace
{

// Temporary folders with DejaVu Sans as fonts/DejaVuSans.ttf and fonts/Other.ttf, the font
// library running, and the table ended before the fonts.
class StringTableTest : public FontFixture
{
protected:
    // Other.ttf is the same typeface under a second name, so GetName can tell which attribute
    // supplied a font.
    void SetUp() override
    {
        FontFixture::SetUp();
        AddDejaVu(m_folders, "Other.ttf");
    }
    void TearDown() override
    {
        // Table entries keep references to fonts, so they have to be dropped while the font
        // library still runs.
        StringTable::Shutdown();
        FontFixture::TearDown();
    }

    // Puts the sections under one root element and enciphers the result, because LoadLanguage
    // refuses a plain file.
    void WriteTable(std::string const& sections) const
    {
        m_folders.WriteEncipheredResource("strTable.xml", "<strings>" + sections + "</strings>");
    }
    // Asks for the instance on each call, since a kept reference would dangle after Shutdown.
    static StringTable& Table() { return *StringTable::GetInstance(); }
};

} // namespace

TEST_F(StringTableTest, TheFirstSectionWhoseCodeBeginsWithTheLanguageIsTaken)
{
    // The section with no code and the one with a single letter come first and must both be passed
    // over. "en-US" matches 'e', 'n' on its first two characters and stands before the exact "en",
    // so it wins.
    WriteTable(R"(<lang><s key="k" value="no code"/></lang>)"
               R"(<lang code="e"><s key="k" value="short"/></lang>)"
               R"(<lang code="en-US"><s key="k" value="first en"/><s key="us" value="u"/></lang>)"
               R"(<lang code="en"><s key="k" value="second en"/><s key="en" value="e"/></lang>)"
               R"(<lang code="fr"><s key="k" value="fr"/></lang>)"
               R"(<lang code="DE"><s key="k" value="DE"/></lang>)");
    struct Case
    {
        char c1, c2;
        bool found;
        wchar_t const* text;
    };
    // The last three rows fail for different reasons: "DE" is compared with its case, "US" does
    // not begin a code, and '-' is the third character of "en-US", not the second.
    Case const cases[] = {
        {'e', 'n', true, L"first en"}, {'f', 'r', true, L"fr"}, {'D', 'E', true, L"DE"},
        {'d', 'e', false, L""},        {'u', 's', false, L""},  {'e', '-', false, L""},
    };
    for (Case const& c : cases)
    {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // argument.
        SCOPED_TRACE((std::string{c.c1, c.c2}));
        StringTable::Shutdown();
        // The subscript makes this entry, which then serves as a marker: it is gone after a load
        // and still there after a failed one.
        Table()["kept"].text = L"before";

        EXPECT_EQ(c.found, Table().LoadLanguage(c.c1, c.c2));
        EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
        // A match replaces the whole table; no match leaves it as it was.
        EXPECT_EQ(!c.found, Table().HasString("kept"));
        EXPECT_EQ(c.found, Table().HasString("k"));
        if (c.found)
            EXPECT_EQ(c.text, Table()["k"].text);
        else
            EXPECT_EQ(L"before", Table()["kept"].text);
        // The single-string path must choose the same section as LoadLanguage, and gives an empty
        // text where that finds none.
        EXPECT_EQ(c.text, Table().LoadSingleString(c.c1, c.c2, "k"));
    }
    // Only the first "en" section was read.
    ASSERT_TRUE(Table().LoadLanguage('e', 'n'));
    // The key "us" stands only in the "en-US" section and "en" only in the later one, so the pair
    // shows which was read.
    EXPECT_TRUE(Table().HasString("us"));
    EXPECT_FALSE(Table().HasString("en"));
}

TEST_F(StringTableTest, AnUnreadableFileLeavesTheTableAsItIs)
{
    struct Case
    {
        char const* what;
        char const* plain; // written without the cipher; null: no file
    };
    // The order matters: the first row needs the folder before strTable.xml is written. The plain
    // file of the second holds a matching section and key, so only the missing cipher can make it
    // fail.
    Case const cases[] = {
        {"no file", nullptr},
        {"not enciphered", R"(<strings><l code="en"><s key="k" value="v"/></l></strings>)"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.plain)
            m_folders.WriteResource("strTable.xml", c.plain);
        Table()["kept"].text = L"before";
        EXPECT_FALSE(Table().LoadLanguage('e', 'n'));
        EXPECT_EQ(L"before", Table()["kept"].text);
        // HasString is used here because the subscript would create the key it is asked about.
        EXPECT_FALSE(Table().HasString("k"));
        EXPECT_EQ(L"", Table().LoadSingleString('e', 'n', "k"));
        EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    }
}

TEST_F(StringTableTest, EntryFontAndSizeFallBackToTheSection)
{
    struct Case
    {
        char const* section; // attributes of the "en" section
        char const* entry;   // attributes of its one entry
        char const* font;    // expected font name; null: no font
        unsigned size;
    };
    // Font and size fall back separately, so size 12 in the entry joins the section's font. An
    // empty font counts as absent and falls back, but a name that cannot be loaded gives no font
    // instead of the section's.
    Case const cases[] = {
        {R"(font="DejaVuSans.ttf" size="20")", "", "DejaVuSans.ttf", 20},
        {R"(font="DejaVuSans.ttf" size="20")", R"(size="12")", "DejaVuSans.ttf", 12},
        {R"(font="DejaVuSans.ttf" size="20")", R"(font="Other.ttf")", "Other.ttf", 20},
        {R"(font="DejaVuSans.ttf" size="20")", R"(font="Other.ttf" size="12")", "Other.ttf", 12},
        {R"(font="DejaVuSans.ttf" size="20")", R"(font="" size="12")", "DejaVuSans.ttf", 12},
        {R"(font="DejaVuSans.ttf" size="20")", R"(font="missing.ttf")", nullptr, 0},
        {R"(font="DejaVuSans.ttf")", R"(size="16")", "DejaVuSans.ttf", 16},
        {R"(font="DejaVuSans.ttf")", "", "DejaVuSans.ttf", 0}, // the section size defaults to 0
        // No font named anywhere gives no font.
        {R"(size="20")", "", nullptr, 0},
        {R"(size="20")", R"(size="12")", nullptr, 0},
        {R"(font="" size="20")", R"(font="")", nullptr, 0},
        {R"(size="20")", R"(font="Other.ttf")", "Other.ttf", 20},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " / " + c.entry);
        WriteTable(std::string(R"(<lang code="en" )") + c.section + R"(><s key="k" value="v" )" +
                   c.entry + "/></lang>");
        ASSERT_TRUE(Table().LoadLanguage('e', 'n'));
        // This reference is good for one pass only, as the next LoadLanguage replaces the whole
        // table.
        StringData const& data = Table()["k"];
        EXPECT_EQ(L"v", data.text);
        if (!c.font)
        {
            EXPECT_FALSE(data.font);
            // There is no font to ask for a name or size, so the size column goes unused in these
            // rows.
            continue;
        }
        ASSERT_TRUE(data.font);
        EXPECT_EQ(c.font, data.font->GetName());
        EXPECT_EQ(c.size, data.font->GetPixelSize());
        // The table holds the shared font of the cache.
        EXPECT_EQ(data.font.get(), Font::Get(c.font, c.size).get());
    }
}

TEST_F(StringTableTest, TheLaterOfTwoEntriesWithOneKeyWins)
{
    // The second "a" names no font. It must take the section's font at its own size 12 and inherit
    // nothing from the first "a", whose Other.ttf would otherwise show up below.
    WriteTable(R"(<lang code="en" font="DejaVuSans.ttf" size="20">)"
               R"(<s key="a" value="first" font="Other.ttf"/>)"
               R"(<s value="no key"/>)"
               R"(<s key="b"/>)"
               R"(<s key="a" value="second" size="12"/>)"
               R"(</lang>)");
    ASSERT_TRUE(Table().LoadLanguage('e', 'n'));
    EXPECT_EQ(L"second", Table()["a"].text);
    ASSERT_TRUE(Table()["a"].font);
    EXPECT_EQ("DejaVuSans.ttf", Table()["a"].font->GetName());
    EXPECT_EQ(12u, Table()["a"].font->GetPixelSize());
    EXPECT_EQ(L"", Table()["b"].text); // no value: an empty text, still with its font
    EXPECT_TRUE(Table()["b"].font);
    // The replaced entry let its font go: only the two DejaVu sizes stay loaded.
    EXPECT_EQ(2u, Font::GetCachedFontCount());
    // Key "a" uses size 12 and "b" size 20 of the same file: two fonts on one face.
    EXPECT_EQ(1u, Font::GetCachedFaceCount());
    // A single string is the first entry of the key.
    EXPECT_EQ(L"first", Table().LoadSingleString('e', 'n', "a"));

    // The table keeps its fonts until it ends.
    StringTable::Shutdown();
    EXPECT_EQ(0u, Font::GetCachedFontCount());
    EXPECT_EQ(0u, Font::GetCachedFaceCount());
}

TEST_F(StringTableTest, HasStringMakesNoEntryButTheSubscriptDoes)
{
    WriteTable(R"(<lang code="en" font="DejaVuSans.ttf" size="20"><s key="a" value="A"/></lang>)");
    ASSERT_TRUE(Table().LoadLanguage('e', 'n'));
    EXPECT_TRUE(Table().HasString("a"));
    EXPECT_FALSE(Table().HasString("missing"));
    // Asked twice, because an entry made by the first call would turn the second answer true.
    EXPECT_FALSE(Table().HasString("missing"));

    StringData const& made = Table()["missing"];
    EXPECT_EQ(L"", made.text);
    EXPECT_FALSE(made.font);
    EXPECT_TRUE(Table().HasString("missing"));
    EXPECT_EQ(L"A", Table()["a"].text);
}

TEST_F(StringTableTest, LoadSingleStringSearchesOnlyTheFirstMatchingSection)
{
    // The umlaut is given once as raw UTF-8 bytes and once as a character reference. The bytes
    // need an ordinary literal between the raw ones, which would keep the backslashes as text.
    WriteTable(
        R"(<lang code="en">)"
        R"(<s value="no key"/><s key="title" value="H)"
        "\xC3\xBC"
        R"(gel &amp; D&#252;ne"/><s key="title" value="later"/>)"
        R"(</lang>)"
        R"(<lang code="en"><s key="title" value="Second"/><s key="extra" value="x"/></lang>)");
    Table()["kept"].text = L"before";
    EXPECT_EQ(L"H\u00fcgel & D\u00fcne", Table().LoadSingleString('e', 'n', "title"));
    // Only the second "en" section has this key, and the search does not go on to it.
    EXPECT_EQ(L"", Table().LoadSingleString('e', 'n', "extra"));
    EXPECT_EQ(L"", Table().LoadSingleString('e', 'n', "no key"));
    // A null key gives an empty text and does not match the entry that has no key.
    EXPECT_EQ(L"", Table().LoadSingleString('e', 'n', nullptr));
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    // The loaded table is not touched.
    EXPECT_FALSE(Table().HasString("title"));
    EXPECT_EQ(L"before", Table()["kept"].text);
}

// --- Start-up ----------------------------------------------------------------------------

TEST(StringTableStartUp, TitleFromLoadConfigAndTableFromInit)
{
    TempFolders folders;
    AddDejaVu(folders);
    folders.WriteResource("default.xml", R"(<c><language code="de"/></c>)");
    // The English section comes first, so a German title shows that the configured language was
    // used. The root and section elements have other names than in the fixture: a section is found
    // by its code.
    folders.WriteEncipheredResource(
        "strTable.xml", R"(<t><l code="en"><s key="title" value="Hill"/></l>)"
                        R"(<l code="de" font="DejaVuSans.ttf" size="14">)"
                        R"(<s key="title" value="H&#252;gel &amp; D&#252;ne"/></l></t>)");
    // SDL takes and returns window titles as UTF-8, so the expected title is spelled in bytes,
    // while the table holds wide text.
    char const* const expected = "H\xC3\xBCgel & D\xC3\xBCne";

    QuorlView view;
    // The window has to exist before LoadConfig, which sets its title.
    ASSERT_TRUE(view.Create()) << view.Error();
    // The configuration names the language; the title is read straight from the file, and
    // the table stays empty until Init.
    Quorl::LoadConfig();
    EXPECT_STREQ(expected, SDL_GetWindowTitle(view.Window()));
    EXPECT_FALSE(StringTable::GetInstance()->HasString("title"));

    view.Launch();
    EXPECT_STREQ(expected, SDL_GetWindowTitle(view.Window()));
    StringTable& table = *StringTable::GetInstance();
    ASSERT_TRUE(table.HasString("title"));
    EXPECT_EQ(L"H\u00fcgel & D\u00fcne", table["title"].text);
    ASSERT_TRUE(table["title"].font); // loaded with the font library running
    EXPECT_EQ(14u, table["title"].font->GetPixelSize());

    view.Terminate();
    EXPECT_EQ(0u, Font::GetCachedFontCount()); // the table ended and let its fonts go
    // Terminate ended the instance behind the reference above, so the check has to fetch a new
    // one.
    EXPECT_FALSE(StringTable::GetInstance()->HasString("title"));
    // The check above made another instance, which is ended here so that later tests do not
    // inherit it.
    StringTable::Shutdown();
}
