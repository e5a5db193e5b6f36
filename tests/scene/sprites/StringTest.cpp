// The string sprite without a window: its element, the text it composes, typed input, the
// letter operations, copies, and the render and upload cache (the region cache works without
// GL; only the upload itself needs the renderer).
#include "scene/sprites/String.h"

#include "core/FontTestSupport.h"
#include "core/Quorl.h"
#include "core/StringTable.h"
#include "core/XmlNode.h"
#include "scene/SpriteFactory.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;
using quorl::sprites::String;

namespace
{

// The fixture fills the shared string table with entries that all use one font, builds sprites
// from XML through the sprite factory, and reads back what they show. The table is global state: a
// test may change its entries freely because TearDown discards the table, and SetUp fills it
// afresh for the next test.
class StringSprite : public test::FontFixture
{
protected:
    // The base fixture goes first, since the font is fetched right after it, and the font must
    // exist before Add copies it into the entries.
    void SetUp() override
    {
        FontFixture::SetUp();
        RegisterSpriteClasses();
        m_font = Font::Get("DejaVuSans.ttf", 16);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // entries that lack a font. TearDown still runs after it.
        ASSERT_TRUE(m_font);
        Add("k", L"abc");
        Add("five", L"abcde");
        Add("one", L"x");
        Add("empty", L"");
        Add("pk", L"Q");
        Add("sk", L"S");
        Add("wide", L"WWWWWWWWWWWWWWWWWWWW");
    }
    void TearDown() override
    {
        // The table goes first because its entries hold references to the font. Then the fixture's
        // own reference goes, so both are released before the base fixture tears down.
        StringTable::Shutdown();
        m_font.Reset();
        FontFixture::TearDown();
    }

    // Indexing the table creates a missing entry and finds an existing one, so adding a key twice
    // overwrites it. Text and font are set together because an entry with text but no font shows
    // nothing.
    void Add(std::string const& key, std::wstring const& text)
    {
        StringData& entry = (*StringTable::GetInstance())[key];
        entry.text = text;
        entry.font = m_font;
    }

    // Parses one element and hands the new sprite to the caller, who owns it. The cast is
    // unchecked, so the XML must be a string element.
    static std::unique_ptr<String> Make(std::string const& xml)
    {
        XmlDocument document(test::ParseXml(xml));
        // EXPECT is used here because the ASSERT macros need a function that returns void. After a
        // failure the function still returns, and a sprite that could not be made reaches the
        // caller as a null pointer.
        EXPECT_TRUE(document) << xml;
        Sprite* sprite = Sprite::CreateSprite(nullptr, "L", document.Get(), "s", nullptr);
        EXPECT_TRUE(sprite) << xml;
        return std::unique_ptr<String>(static_cast<String*>(sprite));
    }

    // Returns the composed text by value for easy comparison. The call is not free of side
    // effects: asking a sprite with an unknown key for its text adds that key to the table.
    static std::wstring Shown(String const& s)
    {
        std::wstring out;
        s.GetDisplayedText(out);
        return out;
    }

    // The 16-size font shared by the entries. MustFitTrimsOnlyTheLiteralSuffix also measures with
    // it directly, so it has to be the same font the sprites draw with.
    SharedPtr<Font> m_font;
};

// The box most tests use. Right and bottom are stored less one, which gives bounds of 10 to 109 by
// 20 to 39 and a render buffer of 99 × 19.
constexpr char const* kBox =
    "<string key=\"k\" left=\"10\" right=\"110\" top=\"20\" bottom=\"40\"/>";

} // namespace

// --- The element ---------------------------------------------------------------------------

TEST_F(StringSprite, ElementGivesKeyBoxAlignmentsOptionsAndBoundsClicks)
{
    // Each row adds attributes to the same box and lists what the sprite must read from them.
    // Alignment values are 0 for left or top, 1 for the centre and 2 for right or bottom; unknown
    // or empty words fall back to 1.
    struct Case
    {
        char const* attributes;
        int hAlign;
        int vAlign;
        // Multiline is on unless the attribute turns it off. The row with strike-through,
        // underline and invert therefore expects 15: three flags added to the default one, each
        // with its own bit among the lowest four.
        unsigned options;
        // The words pixel and updown are accepted but still give bounds clicks; of the words tried
        // here, none alone changes the mode.
        int clickMode;
    } const cases[] = {
        {"", 1, 1, Font::kMultiline, Sprite::kClickBounds},
        {"hAlign=\"left\" vAlign=\"top\"", 0, 0, Font::kMultiline, Sprite::kClickBounds},
        {"hAlign=\"right\" vAlign=\"bottom\"", 2, 2, Font::kMultiline, Sprite::kClickBounds},
        {"hAlign=\"r\" vAlign=\"b\"", 2, 2, Font::kMultiline, Sprite::kClickBounds},
        // Only a lowercase first letter counts.
        {"hAlign=\"Right\" vAlign=\"Top\"", 1, 1, Font::kMultiline, Sprite::kClickBounds},
        {"hAlign=\"center\" vAlign=\"\"", 1, 1, Font::kMultiline, Sprite::kClickBounds},
        {"multiline=\"0\"", 1, 1, 0, Sprite::kClickBounds},
        {"strike_through=\"1\" underline=\"1\" invert=\"1\"", 1, 1, 15, Sprite::kClickBounds},
        {"click_mode=\"pixel\"", 1, 1, Font::kMultiline, Sprite::kClickBounds},
        {"click_mode=\"updown\"", 1, 1, Font::kMultiline, Sprite::kClickBounds},
        {"click_mode=\"none\"", 1, 1, Font::kMultiline, Sprite::kClickNone},
    };
    for (Case const& c : cases)
    {
        std::string const xml = std::string("<string key=\"k\" left=\"10\" right=\"110\" "
                                            "top=\"20\" bottom=\"40\" ") +
                                c.attributes + "/>";
        std::unique_ptr<String> s = Make(xml);
        ASSERT_TRUE(s);
        EXPECT_EQ(306u, s->GetType());
        EXPECT_EQ("k", s->GetKey());
        EXPECT_EQ(c.hAlign, s->GetHAlign()) << xml;
        EXPECT_EQ(c.vAlign, s->GetVAlign()) << xml;
        EXPECT_EQ(c.options, s->GetFontOptions()) << xml;
        EXPECT_EQ(c.clickMode, s->GetClickMode()) << xml;
        // Right and bottom are stored less one; the box is the bounds, without masks.
        EXPECT_EQ(QuorlRect<int>(10, 109, 20, 39), s->GetBounds()) << xml;
        // The centre is the mean of the stored edges, not of the written ones: (10 + 109) / 2 =
        // 59.5 and (20 + 39) / 2 = 29.5.
        EXPECT_EQ(QuorlPoint<float>(59.5f, 29.5f), s->GetCenter()) << xml;
        EXPECT_EQ(0u, s->GetNumMasks()) << xml;
        EXPECT_TRUE(s->GetShowText());
        // An index of -1 means that no letter is selected and the whole text is shown.
        EXPECT_EQ(-1, s->GetSelectedLetterIndex());
        EXPECT_FALSE(s->GetMustFit());
        EXPECT_FALSE(s->HasBuffer());
    }
    // Absent coordinates read as 0, and right and bottom still lose one, which leaves the inverted
    // bounds 0 to -1. Such a sprite can be created, but its box is empty.
    std::unique_ptr<String> bare = Make("<string/>");
    EXPECT_EQ("", bare->GetKey());
    EXPECT_EQ(QuorlRect<int>(0, -1, 0, -1), bare->GetBounds());
}

TEST_F(StringSprite, HitAnywhereInItsBoxUnlessClickModeNone)
{
    std::unique_ptr<String> s = Make(kBox);
    // The centre (59.5, 29.5) truncates to (59, 29): the hit area is 9 … 108 × 19 … 38.
    EXPECT_TRUE(s->HitTest(QuorlPoint<int>(9, 19)));
    EXPECT_TRUE(s->HitTest(QuorlPoint<int>(108, 38)));
    // Column 109 lies inside the stored bounds yet misses, because the truncated centre moves the
    // hit area one unit to the left and up.
    EXPECT_FALSE(s->HitTest(QuorlPoint<int>(109, 30)));
    std::unique_ptr<String> none = Make("<string key=\"k\" left=\"10\" right=\"110\" top=\"20\" "
                                        "bottom=\"40\" click_mode=\"none\"/>");
    // The point is the truncated centre of the box, so the click mode alone can explain the miss.
    EXPECT_FALSE(none->HitTest(QuorlPoint<int>(59, 29)));
}

// --- The shown text ------------------------------------------------------------------------

TEST_F(StringSprite, DisplayedTextComposition)
{
    // The shown text is the prefix, then the table text, then the suffix. A selected letter
    // replaces the table text by one character, and a cleared show-text flag removes it. A literal
    // suffix takes precedence over the text of the suffix key.
    struct Case
    {
        char const* what;
        // Applied to a new sprite that shows "abc", so a row describes its whole difference from
        // the plain table text.
        std::function<void(String&)> set;
        std::wstring shown;
    } const cases[] = {
        {"the table text", [](String&) {}, L"abc"},
        {"a literal prefix", [](String& s) { s.SetPrefix(L"P"); }, L"Pabc"},
        {"the suffix key", [](String& s) { s.SetSuffix(std::string("sk")); }, L"abcS"},
        {"a literal suffix", [](String& s) { s.SetSuffix(std::wstring(L"!")); }, L"abc!"},
        {"a typed suffix beats the suffix key",
         [](String& s)
         {
             s.SetSuffix(std::string("sk"));
             // Typing also hides the table text, which is why the result is "z" and not "abcz".
             s.PressKey(L'z');
         },
         L"z"},
        {"the selected letter", [](String& s) { s.SetSelectedLetterIndex(1); }, L"b"},
        {"the last letter", [](String& s) { s.SetSelectedLetterIndex(2); }, L"c"},
        {"an index beyond the text shows no letter",
         [](String& s)
         {
             // The text has three letters, so 3 is the first index past its end. The suffix is
             // still added, which shows that a bad index empties the middle part and not the whole
             // text.
             s.SetSelectedLetterIndex(3);
             s.SetSuffix(std::wstring(L"!"));
         },
         L"!"},
        {"a negative index other than -1 shows no letter",
         [](String& s) { s.SetSelectedLetterIndex(-2); }, L""},
        {"the show-text flag cleared",
         [](String& s)
         {
             // The flag hides the table text alone; the prefix and the suffix stay visible.
             s.SetShowText(false);
             s.SetPrefix(L"<");
             s.SetSuffix(std::string("sk"));
         },
         L"<S"},
        {"a table key that is missing reads empty",
         [](String& s)
         {
             s.SetPrefix(L"");
             s.SetSuffix(std::string("nothing"));
         },
         L"abc"},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<String> s = Make(kBox);
        c.set(*s);
        EXPECT_EQ(c.shown, Shown(*s)) << c.what;
    }
}

TEST_F(StringSprite, AnEntryWithoutAFontShowsNothingAndIsAddedToTheTable)
{
    StringTable& table = *StringTable::GetInstance();
    (*StringTable::GetInstance())["nofont"].text = L"text";
    // This entry has text but no font. The prefix set below must vanish too, so the missing font
    // suppresses the whole composition and not just the table part.
    std::unique_ptr<String> s = Make("<string key=\"nofont\" right=\"50\" bottom=\"20\"/>");
    s->SetPrefix(L"P");
    EXPECT_EQ(L"", Shown(*s));

    std::unique_ptr<String> missing = Make("<string key=\"absent\" right=\"50\" bottom=\"20\"/>");
    // Checked before the text is asked for, because that request is what creates the entry.
    // HasString itself must not add the key.
    EXPECT_FALSE(table.HasString("absent"));
    // Starts with old content so that the test can see the output being cleared and not merely
    // left alone.
    std::wstring out = L"old";
    StringData& entry = missing->GetDisplayedText(out);
    EXPECT_EQ(L"", out);
    EXPECT_TRUE(table.HasString("absent"));
    // Comparing addresses proves that the returned reference is the table's own entry and not a
    // temporary or a shared default.
    EXPECT_EQ(&table["absent"], &entry);
    EXPECT_FALSE(entry.font);

    // Neither draws, and neither makes a buffer.
    SpriteDrawData data;
    EXPECT_FALSE(s->GetCurrentDrawData(data));
    EXPECT_FALSE(missing->GetCurrentDrawData(data));
    EXPECT_FALSE(s->HasBuffer());
    EXPECT_FALSE(missing->HasBuffer());
    // Nor does an empty key.
    std::unique_ptr<String> keyless = Make("<string right=\"50\" bottom=\"20\"/>");
    EXPECT_FALSE(keyless->GetCurrentDrawData(data));
}

TEST_F(StringSprite, SuffixSettersClearEachOther)
{
    // The literal suffix and the suffix key are two separate fields, and setting one through
    // SetSuffix empties the other. The overload is picked by string type: std::string is a key,
    // std::wstring is literal text.
    std::unique_ptr<String> s = Make(kBox);
    s->SetFontOptions(0);
    s->PressKey(L'a');
    s->PressKey(L'b');
    EXPECT_EQ(L"ab", Shown(*s));
    // A key clears the typed suffix; the table text stays hidden until shown again.
    s->SetSuffix(std::string("sk"));
    EXPECT_EQ(L"", s->GetLiteralSuffix());
    EXPECT_EQ(L"S", Shown(*s));
    s->SetSuffix(std::wstring(L"?"));
    EXPECT_EQ("", s->GetSuffixKey());
    EXPECT_EQ(L"?", Shown(*s));
}

// --- Typing --------------------------------------------------------------------------------

TEST_F(StringSprite, TypingIntoAnEmptyFocusedField)
{
    std::unique_ptr<String> s = Make(kBox);
    // The focus is set through Quorl here, so that Quorl::PressKey below reaches the sprite. The
    // next test calls the sprite's own methods instead.
    Quorl::SetKeyboardFocus(s.get());
    EXPECT_TRUE(s->GetFontOptions() & Font::kInvert) << "the empty field shows its key inverted";
    // The rows run one after another on the same sprite, so each expectation depends on the rows
    // above it. Moving or removing one changes what the later ones must show.
    struct Step
    {
        wchar_t key;
        wchar_t const* shown;
        bool inverted;
    } const steps[] = {
        {L' ', L"abc", true},                     // a leading space is ignored
        {L'\t', L"abc", true},                    // and so is a tab
        {L'a', L"a", false},                      // the key text disappears
        {L' ', L"a ", false},                     // a space after a letter is kept
        {L'b', L"a b", false}, {8, L"a ", false}, // backspace
        {127, L"a", false},                       // delete
        {8, L"abc", true},                        // empty again: the key text returns inverted
        {8, L"abc", true},                        // nothing left to take
        {127, L"abc", true},
    };
    for (Step const& step : steps)
    {
        Quorl::PressKey(step.key);
        EXPECT_EQ(step.shown, Shown(*s)) << int(step.key);
        EXPECT_EQ(step.inverted, (s->GetFontOptions() & Font::kInvert) != 0) << int(step.key);
    }
    EXPECT_TRUE(s->GetMustFit()) << "set by the first typed character, and kept";
    // The focus is given back while the sprite still exists. The field is empty and inverted at
    // this point, so this also shows that losing the focus ends the inversion.
    Quorl::SetKeyboardFocus(nullptr);
    EXPECT_FALSE(s->GetFontOptions() & Font::kInvert);
}

TEST_F(StringSprite, PartTypingTable)
{
    std::unique_ptr<String> s = Make(kBox);
    // Focuses the sprite directly, without Quorl. This table checks the stored parts, the typed
    // suffix and the show-text flag, where the test before checks the composed result.
    s->SetKeyboardFocus();
    struct Step
    {
        wchar_t key;
        wchar_t const* suffix;
        bool showText;
    } const steps[] = {{L'a', L"a", false}, {L'b', L"ab", false}, {8, L"a", false}, {8, L"", true}};
    for (Step const& step : steps)
    {
        s->PressKey(step.key);
        EXPECT_EQ(step.suffix, s->GetLiteralSuffix());
        EXPECT_EQ(step.showText, s->GetShowText());
    }
    // The last backspace emptied the suffix while the sprite had the focus, so the key text is
    // back and inverted.
    EXPECT_TRUE(s->GetFontOptions() & Font::kInvert);
    EXPECT_EQ(L"abc", Shown(*s));
}

TEST_F(StringSprite, FocusOnAFieldWithTextDoesNotInvert)
{
    std::unique_ptr<String> s = Make(kBox);
    // The suffix must be there before the focus comes, since inversion marks a field in which
    // nothing has been typed.
    s->SetSuffix(std::wstring(L"typed"));
    s->SetKeyboardFocus();
    EXPECT_FALSE(s->GetFontOptions() & Font::kInvert);
    // Replaces all options, so multiline is gone as well. Losing the focus then clears the invert
    // bit alone and leaves the underline, even though the inversion was set by hand.
    s->SetFontOptions(Font::kInvert | Font::kUnderline);
    s->ClearKeyboardFocus();
    EXPECT_EQ(Font::kUnderline, s->GetFontOptions());
}

// --- Letters -------------------------------------------------------------------------------

TEST_F(StringSprite, AdjustLetterWrapsIntoTheText)
{
    // The result is (index + step) modulo the text length, brought into 0 to length - 1. For
    // "five", 0 - 11 = -11, and adding 15 gives 4. An empty text gives 0, as there is no length to
    // divide by.
    struct Case
    {
        char const* key;
        int index;
        int step;
        int result;
    } const cases[] = {
        {"five", 0, -1, 4},
        {"five", 4, 1, 0},
        {"five", 1, 2, 3},
        {"five", 2, 10, 2},
        {"five", 0, -11, 4},
        {"empty", 3, 1, 0},
        {"empty", 0, -1, 0},
        // Repeated addition of the length to −2147483648 reaches 2 (it is 2 more than a
        // multiple of 5); one 64-bit modulo gets there at once.
        {"five", 0, INT_MIN, 2},
        {"one", 0, -2000000000, 0},
        // 3 + 2147483647 overflows an int; in 64 bits it is 2147483650, a multiple of 5.
        {"five", 3, INT_MAX, 0},
        {"five", INT_MAX, INT_MAX, 4},
        // An index left beyond a shorter text is wrapped back in.
        {"five", 7, 1, 3},
        // No selected letter, or no key: nothing changes.
        {"five", -1, 1, -1},
        {"", 2, 1, 2},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<String> s = Make(kBox);
        // The key replaces the one from the box before the index is set. The setter stores the
        // index as given, even beyond the text, and that is what lets the out-of-range rows start
        // where they say.
        s->SetKey(c.key);
        s->SetSelectedLetterIndex(c.index);
        s->AdjustLetter(c.step);
        EXPECT_EQ(c.result, s->GetSelectedLetterIndex())
            << c.key << " " << c.index << " " << c.step;
    }
}

TEST_F(StringSprite, MatchesLetterAndLetterValue)
{
    // The text begins and ends with the same letter, so index 3 matches a selected index 0. This
    // proves that MatchesLetter compares characters and not positions.
    Add("abca", L"abca");
    struct Case
    {
        char const* key;
        int selected;
        unsigned index;
        bool matches;
        // The selected letter itself, independent of the index that is compared. It is 0 when no
        // valid letter is selected, so 0 serves as the mark for none.
        wchar_t value;
    } const cases[] = {
        {"abca", 0, 3, true, L'a'},
        {"abca", 0, 0, true, L'a'},
        {"abca", 0, 1, false, L'a'},
        {"abca", 1, 1, true, L'b'},
        {"abca", 0, 4, false, L'a'},           // beyond the text
        {"abca", 0, 0xFFFFFFFFu, false, L'a'}, // the unsigned −1
        {"abca", -1, 0, false, 0},             // no letter selected
        {"abca", 4, 0, false, 0},              // an index beyond the text selects nothing
        {"abca", -7, 0, false, 0},
        {"", 0, 0, false, 0}, // no key
        {"absent", 0, 0, false, 0},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<String> s = Make(kBox);
        s->SetKey(c.key);
        s->SetSelectedLetterIndex(c.selected);
        EXPECT_EQ(c.matches, s->MatchesLetter(c.index))
            << c.key << " " << c.selected << " " << c.index;
        EXPECT_EQ(c.value, s->GetLetterValue()) << c.key << " " << c.selected;
    }
}

TEST_F(StringSprite, AKeyChangeLeavesTheIndexBeyondTheShorterText)
{
    std::unique_ptr<String> s = Make(kBox);
    s->SetKey("five");
    s->SetSelectedLetterIndex(4);
    EXPECT_EQ(L'e', s->GetLetterValue());
    EXPECT_EQ(L"e", Shown(*s));
    s->SetKey("k");
    // Changing the key does not touch the index, so 4 now lies outside "abc". Letter value,
    // matching and display must all cope with that until the index is stepped again.
    EXPECT_EQ(4, s->GetSelectedLetterIndex());
    EXPECT_EQ(0, s->GetLetterValue());
    EXPECT_FALSE(s->MatchesLetter(0));
    EXPECT_EQ(L"", Shown(*s));
    SpriteDrawData data;
    EXPECT_TRUE(s->GetCurrentDrawData(data)) << "an empty text still draws its empty box";
    // The next step wraps it into the text again: (4 + 1) mod 3.
    s->AdjustLetter(1);
    EXPECT_EQ(2, s->GetSelectedLetterIndex());
    EXPECT_EQ(L'c', s->GetLetterValue());
}

// --- Copies --------------------------------------------------------------------------------

TEST_F(StringSprite, CopyTakesTheTextsAndSettingsButNotTheCache)
{
    std::unique_ptr<String> s = Make("<string key=\"five\" left=\"10\" right=\"110\" top=\"20\" "
                                     "bottom=\"40\" hAlign=\"left\" vAlign=\"bottom\" "
                                     "underline=\"1\" red=\"0\"/>");
    // The order matters: setting the key later would clear the typed suffix. Set first, the key
    // stays stored behind the typed "x", and the copy must carry both.
    s->SetSuffix(std::string("sk"));
    s->SetPrefix(L"P");
    s->PressKey(L'x'); // literal suffix "x", must fit, show-text off
    s->SetSelectedLetterIndex(2);
    SpriteDrawData data;
    // Drawing fills the original's buffer and region, without which the checks for an empty cache
    // on the copy would prove nothing.
    ASSERT_TRUE(s->GetCurrentDrawData(data));
    ASSERT_TRUE(s->HasBuffer());

    std::unique_ptr<Sprite> copied(s->Copy(nullptr));
    // Guards the static cast on the next line, which would be undefined for a sprite of another
    // class.
    ASSERT_EQ(306u, copied->GetType());
    String const& c = static_cast<String const&>(*copied);
    EXPECT_EQ("five", c.GetKey());
    EXPECT_FALSE(c.GetShowText());
    EXPECT_EQ(L"P", c.GetLiteralPrefix());
    EXPECT_EQ(L"x", c.GetLiteralSuffix());
    EXPECT_EQ("sk", c.GetSuffixKey());
    EXPECT_EQ(0, c.GetHAlign());
    EXPECT_EQ(2, c.GetVAlign());
    EXPECT_EQ(Font::kUnderline | Font::kMultiline, c.GetFontOptions());
    EXPECT_EQ(2, c.GetSelectedLetterIndex());
    EXPECT_TRUE(c.GetMustFit());
    EXPECT_EQ(s->GetBounds(), c.GetBounds());
    EXPECT_EQ(Sprite::kClickBounds, c.GetClickMode());
    // The original was made with red set to 0, so white shows that the colour is not copied.
    EXPECT_EQ(0xFFFFFFFFu, c.GetColor()) << "the base copy starts white";
    // The copy has neither a buffer nor a region, so it renders for itself at its first draw and
    // does not share the original's pixels.
    EXPECT_FALSE(c.HasBuffer());
    EXPECT_EQ(0u, c.GetRegion());
    EXPECT_EQ(L"Px", Shown(c));
}

// --- The render cache ----------------------------------------------------------------------

TEST_F(StringSprite, RendersOnlyWhenTextFontOptionsOrBoxChange)
{
    std::unique_ptr<String> s = Make(kBox);
    SpriteDrawData data;
    // Draws one frame into fresh data and returns the render count. The count is static on String,
    // so the test compares it with earlier readings rather than asking the sprite whether it
    // rendered.
    auto draw = [&]
    {
        data = SpriteDrawData();
        EXPECT_TRUE(s->GetCurrentDrawData(data));
        EXPECT_EQ(SpriteDrawData::kTempRegion, data.renderMode);
        return String::GetRenderCount();
    };
    unsigned renders = draw();
    EXPECT_EQ(1u, renders);
    unsigned const region = s->GetRegion();
    // Region 0 stands for no region, so a sprite that has drawn must hold another value.
    EXPECT_NE(0u, region);
    // The region is the buffer's size: 100 × 20 units give 99 × 19 bytes.
    EXPECT_EQ(98, data.sourceRect.right - data.sourceRect.left);
    // The source rectangle includes its last row and column, so its differences are one less than
    // the buffer's size: 18 for 19 rows and 98 for 99 columns.
    EXPECT_EQ(18, data.sourceRect.bottom - data.sourceRect.top);
    // The counter moves on when a region is handed out. If it stands still over the five frames,
    // the sprite has reused its region.
    unsigned const next = Quorl::s_nextRegion;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(renders, draw()) << "frame " << frame;
    EXPECT_EQ(region, s->GetRegion());
    EXPECT_EQ(next, Quorl::s_nextRegion) << "no new region while nothing changes";

    // The changes add up on one sprite. Two of them alter the table entry behind the sprite's
    // back, so the cache has to compare the text and font at draw time and cannot rely on the
    // sprite's setters.
    struct Change
    {
        char const* what;
        std::function<void()> change;
    } const changes[] = {
        {"text", [&] { s->SetSuffix(std::wstring(L"!")); }},
        {"table text", [&] { (*StringTable::GetInstance())["k"].text = L"xyz"; }},
        {"selected letter", [&] { s->SetSelectedLetterIndex(0); }},
        {"font",
         [&] { (*StringTable::GetInstance())["k"].font = Font::Get("DejaVuSans.ttf", 12); }},
        {"options", [&] { s->SetFontOptions(Font::kUnderline); }},
        {"box", [&] { s->SetBounds(QuorlRect<int>(0, 50, 0, 30), 0); }},
    };
    for (Change const& c : changes)
    {
        c.change();
        EXPECT_EQ(renders + 1, draw()) << c.what;
        EXPECT_EQ(renders + 1, draw()) << c.what << ", drawn again";
        // Moves the baseline only after both draws, because the first must render once and the
        // second must find that result cached.
        ++renders;
    }
    // Bounds of 0 … 50 × 0 … 30 give a buffer of 50 × 30.
    EXPECT_EQ(50, data.sourceRect.right - data.sourceRect.left + 1);
    EXPECT_EQ(30, data.sourceRect.bottom - data.sourceRect.top + 1);
}

TEST_F(StringSprite, ARegionTakenByOthersIsUploadedAgainOnceAndKept)
{
    std::unique_ptr<String> s = Make(kBox);
    SpriteDrawData data;
    ASSERT_TRUE(s->GetCurrentDrawData(data));
    unsigned const first = s->GetRegion();
    ASSERT_TRUE(Quorl::IsTempTextureRegionValid(first, data));

    // Four bytes are a 2 × 2 block with one alpha byte per pixel, enough to claim a region without
    // much data.
    unsigned char pixel[4] = {};
    for (unsigned i = 0; i < Quorl::kRegionCount; ++i)
    {
        SpriteDrawData other;
        // Passing 0 as the handle asks for a new region. As many requests as there are regions
        // cycle through all of them, so the sprite's region is taken over as well.
        Quorl::UpdateTempTextureRegionAlpha(0, other, pixel, 2, 2);
    }
    // Confirms that the setup worked. If the region were still valid, the rest would pass without
    // testing the second upload.
    ASSERT_FALSE(Quorl::IsTempTextureRegionValid(first, data));

    unsigned const renders = String::GetRenderCount();
    ASSERT_TRUE(s->GetCurrentDrawData(data));
    unsigned const second = s->GetRegion();
    EXPECT_NE(first, second);
    EXPECT_TRUE(Quorl::IsTempTextureRegionValid(second, data));
    // The rendered buffer survives the loss of the region, so only the upload is repeated.
    EXPECT_EQ(renders, String::GetRenderCount()) << "uploaded again, not rendered again";
    unsigned const next = Quorl::s_nextRegion;
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(s->GetCurrentDrawData(data));
        EXPECT_EQ(second, s->GetRegion());
    }
    EXPECT_EQ(next, Quorl::s_nextRegion) << "the new handle is kept";
}

TEST_F(StringSprite, BoxesTheRegionsCannotTakeDrawNothingAndAllocateNothing)
{
    // The usable size is right - 1 - left by bottom - 1 - top. A right of 2 gives one unit and
    // 1024 gives 1023, while 1025 exceeds the limit by one. The last two rows use coordinates
    // whose difference or value does not fit a signed 32-bit integer.
    struct Case
    {
        char const* box;
        // One flag predicts three results: whether the draw succeeds, whether a buffer exists and
        // whether a region is held. A refused box must leave nothing allocated.
        bool draws;
    } const cases[] = {
        {"right=\"100\" bottom=\"20\"", true},
        {"left=\"10\" top=\"5\"", false},                   // right and bottom absent
        {"right=\"100\"", false},                           // bottom absent
        {"bottom=\"100\"", false},                          // right absent
        {"left=\"100\" right=\"10\" bottom=\"20\"", false}, // inverted
        {"right=\"1\" bottom=\"20\"", false},               // 0 units wide
        {"right=\"2\" bottom=\"2\"", true},                 // 1 × 1
        {"right=\"1024\" bottom=\"1024\"", true},           // 1023 × 1023, the largest region
        {"right=\"1025\" bottom=\"20\"", false},
        {"right=\"20\" bottom=\"1025\"", false},
        {"left=\"-2147483648\" right=\"2147483647\" bottom=\"20\"", false},
        {"right=\"4294967295\" bottom=\"4294967295\"", false},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<String> s = Make(std::string("<string key=\"k\" ") + c.box + "/>");
        SpriteDrawData data;
        EXPECT_EQ(c.draws, s->GetCurrentDrawData(data)) << c.box;
        EXPECT_EQ(c.draws, s->HasBuffer()) << c.box;
        EXPECT_EQ(c.draws, s->GetRegion() != 0) << c.box;
    }
}

TEST_F(StringSprite, MustFitTrimsOnlyTheLiteralSuffix)
{
    // 60 × 20 units: a few W's fit, twenty do not.
    char const* const xml = "<string key=\"k\" right=\"61\" bottom=\"21\" multiline=\"0\"/>";
    SpriteDrawData data;

    // Before anything is typed the text need not fit: nothing is trimmed.
    std::unique_ptr<String> set = Make(xml);
    // Setting a suffix from code does not switch on the must-fit rule; typing does. The draw
    // succeeds although the text is too wide, and the suffix keeps its full length.
    set->SetSuffix(std::wstring(20, L'W'));
    ASSERT_TRUE(set->GetCurrentDrawData(data));
    EXPECT_EQ(std::wstring(20, L'W'), set->GetLiteralSuffix());

    // Typed: the suffix loses its last characters until the whole text fits.
    std::unique_ptr<String> typed = Make(xml);
    for (int i = 0; i < 20; ++i)
        typed->PressKey(L'W');
    // Typing has hidden the table text. Showing it again and adding a prefix makes the measured
    // text "Pabc" plus the W's, so the trimming has to allow for the parts it may not touch.
    typed->SetShowText(true);
    typed->SetPrefix(L"P");
    // The trimming happens inside the draw, and it changes the stored suffix itself, not just the
    // pixels.
    ASSERT_TRUE(typed->GetCurrentDrawData(data));
    std::wstring const kept = typed->GetLiteralSuffix();
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 20u);
    EXPECT_EQ(L"P", typed->GetLiteralPrefix());
    std::vector<unsigned char> buffer(60 * 20);
    // The two calls bracket the result: the kept suffix fits, and one more W does not, so no
    // character too many was removed. Size, centred alignment and options of 0 repeat the sprite's
    // own settings.
    EXPECT_TRUE(m_font->DrawString(L"Pabc" + kept, 60, 20, buffer.data(), 1, 1, 0, true));
    EXPECT_FALSE(m_font->DrawString(L"Pabc" + kept + L"W", 60, 20, buffer.data(), 1, 1, 0, true));
    // After trimming, the cache must remember the shortened text. If it kept the untrimmed one,
    // the next draw would see a difference and render again.
    unsigned const renders = String::GetRenderCount();
    ASSERT_TRUE(typed->GetCurrentDrawData(data));
    EXPECT_EQ(renders, String::GetRenderCount()) << "the trimmed text is the cached one";

    // A prefix that does not fit is never trimmed: the suffix goes, the prefix stays.
    std::unique_ptr<String> prefixed = Make(xml);
    // The typed letter switches on the must-fit rule. The long prefix then cannot fit even without
    // a suffix, so trimming has to stop once the suffix is empty, and the draw still succeeds.
    prefixed->PressKey(L'a');
    prefixed->SetPrefix(std::wstring(20, L'W'));
    ASSERT_TRUE(prefixed->GetCurrentDrawData(data));
    EXPECT_EQ(L"", prefixed->GetLiteralSuffix());
    EXPECT_EQ(std::wstring(20, L'W'), prefixed->GetLiteralPrefix());
}
