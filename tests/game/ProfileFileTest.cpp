// The profiles file: what is written and read back, tolerant and hostile reading, and when
// the file is written or deleted.
#include "game/Profile.h"

#include "ProfileTestSupport.h"
#include "game/profileSections/CurrentScreen.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/Inventory.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::profileSections;
using quorl::test::ProfileTest;

namespace
{

// The slot number 4294967295, the largest 32-bit unsigned value. A file that says slot="-1" means
// the same slot.
constexpr unsigned kGlobal = Profile::kGlobalSlot;

// Null only stands for a missing profile. Most callers use the result directly, so they must have
// made or read the profile of that slot first.
template <typename T> T* SectionOf(unsigned slot)
{
    Profile* const profile = Profile::GetProfile(slot);
    return profile ? static_cast<T*>(profile->GetSection(T::s_sectionId)) : nullptr;
}

// Gives the slots in the order the profiles are stored, which is the order they were made or read
// in and not sorted by number.
std::vector<unsigned> Slots()
{
    std::vector<unsigned> slots;
    for (Profile const* profile : Profile::s_profiles)
        slots.push_back(profile->GetSlot());
    return slots;
}

// True when every fragment occurs in the text, in this order.
::testing::AssertionResult HoldsInOrder(std::string const& text,
                                        std::vector<std::string> const& fragments)
{
    // The search goes on behind each hit, so fragments cannot overlap and a fragment listed twice
    // must occur twice.
    std::size_t at = 0;
    for (std::string const& fragment : fragments)
    {
        std::size_t const found = text.find(fragment, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing after " << at << ": " << fragment << "\nin\n"
                   << text;
        at = found + fragment.size();
    }
    return ::testing::AssertionSuccess();
}

// Texts that the writer escapes or that are no UTF-8: they must come back byte for byte.
std::vector<std::string> const kNarrowTexts = {"a&b",   "&amp;", "&#65;", "<x>",
                                               "\"q\"", "'",     "\xFF"};

// Joins the texts into one value, so that escapes standing side by side are tested within a single
// attribute.
std::string AllNarrowTexts()
{
    std::string all;
    for (std::string const& text : kNarrowTexts)
        all += text;
    return all;
}

// One case of FileRoundTrips. `make` runs once without a file, the fragments are compared with the
// first save, and `check` runs after each of the five restarts, so it must not change what is
// saved.
struct RoundTrip
{
    char const* what;
    std::function<void()> make;          // after a first start: the profiles made
    std::vector<std::string> written;    // fragments of the file, in order
    std::vector<std::string> notWritten; // fragments it must not hold
    std::function<void()> check;         // after a new start that read the file
};

TEST_F(ProfileTest, FileRoundTrips)
{
    std::vector<RoundTrip> const cases = {
        {"profiles keep the order they were made in",
         []
         {
             // Slot 1 is made before slot 0, so keeping the order of creation can be told from
             // sorting by slot.
             Profile::CreateProfile(1, L"one");
             Profile::CreateProfile(0, L"zero");
         },
         {"<profiles active=\"4294967295\">", "<profile name=\"one\" slot=\"1\">",
          "<profile name=\"zero\" slot=\"0\">"},
         {"slot=\"4294967295\"", "Quorl"},
         []
         {
             // The global profile comes first although the file does not hold it: it is made anew
             // at each start, and its slot and name are among the fragments that must be absent.
             EXPECT_EQ((std::vector<unsigned>{kGlobal, 1, 0}), Slots());
             EXPECT_EQ(kGlobal, Profile::s_activeSlot); // the global one again
             EXPECT_EQ(L"Quorl", Profile::GetActiveProfile()->GetName());
         }},
        {"a user profile active",
         []
         {
             Profile::CreateProfile(4, L"four");
             // Making a profile does not activate it, as the case before shows, so the active slot
             // is set by hand.
             Profile::s_activeSlot = 4;
         },
         {"<profiles active=\"4\">"},
         {},
         [] { EXPECT_EQ(L"four", Profile::GetActiveProfile()->GetName()); }},
        {"wide names",
         [] { Profile::CreateProfile(0, L"Zo\u00eb \u00c5ngstr\u00f6m \U0001F600 &\"<'"); },
         {"name=\"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m \xF0\x9F\x98\x80 &amp;&quot;&lt;&apos;\""},
         {},
         [] {
             EXPECT_EQ(L"Zo\u00eb \u00c5ngstr\u00f6m \U0001F600 &\"<'",
                       Profile::GetProfile(0)->GetName());
         }},
        {"narrow texts byte for byte",
         []
         {
             Profile::CreateProfile(0, L"p");
             for (std::string const& text : kNarrowTexts)
             {
                 // Each text becomes a flag, an item and part of the screen name, which covers
                 // three places where the writer has to escape. "&amp;" must be written as
                 // "&amp;amp;", or it would come back as a bare "&".
                 SectionOf<Flags>(0)->m_flags.insert(text);
                 SectionOf<Inventory>(0)->AddItem(text);
             }
             SectionOf<CurrentScreen>(0)->m_screen = AllNarrowTexts();
         },
         {"screen=\"a&amp;b&amp;amp;&amp;#65;&lt;x&gt;&quot;q&quot;&apos;\xFF\"",
          "<flag name=\"&amp;#65;\"/>", "<item name=\"a&amp;b\" count=\"1\"/>"},
         {},
         []
         {
             EXPECT_EQ(AllNarrowTexts(), SectionOf<CurrentScreen>(0)->m_screen);
             // Flags are a set, so the expected texts are put into a set too; the inventory below
             // keeps its order and is compared entry by entry.
             EXPECT_EQ(std::set<std::string>(kNarrowTexts.begin(), kNarrowTexts.end()),
                       SectionOf<Flags>(0)->m_flags);
             Inventory* const inventory = SectionOf<Inventory>(0);
             ASSERT_EQ(kNarrowTexts.size(), inventory->GetNumEntries());
             for (unsigned i = 0; i < kNarrowTexts.size(); ++i)
             {
                 unsigned count = 0;
                 EXPECT_EQ(kNarrowTexts[i], inventory->GetItemType(i, count)->type);
                 EXPECT_EQ(1u, count);
             }
         }},
        {"two inventory entries of one type stay two",
         []
         {
             Profile::CreateProfile(0, L"p");
             Inventory* const inventory = SectionOf<Inventory>(0);
             inventory->AddItem("key");
             inventory->AddItem("key");
             inventory->AddItem("leaf");
             // Turns the single leaf into a key without merging it into the entry that already
             // counts two. The inventory then has two entries of type "key", with counts 2 and 1.
             inventory->ReplaceItem("leaf", "key", false);
         },
         {"<item name=\"key\" count=\"2\"/>", "<item name=\"key\" count=\"1\"/>"},
         {},
         []
         {
             Inventory* const inventory = SectionOf<Inventory>(0);
             ASSERT_EQ(2u, inventory->GetNumEntries());
             // Asking by type answers from the first matching entry, so the result is 2 and not
             // the sum of 3.
             EXPECT_EQ(2u, inventory->GetNumItems("key")); // the first entry
             unsigned count = 0;
             EXPECT_EQ("key", inventory->GetItemType(1, count)->type);
             EXPECT_EQ(1u, count);
         }},
        {"hints and tokens",
         []
         {
             Profile::CreateProfile(0, L"p");
             SectionOf<Hints>(0)->SetHints(2, 5, false);
             SectionOf<Tokens>(0)->m_amount = 7;
             // This amount is not written. After reading, both amounts are 7, the saved one, so
             // the 3 must not come back.
             SectionOf<Tokens>(0)->m_amountAtLevelStart = 3;
         },
         {"<section name=\"hints\" number=\"2\" max=\"5\"/>",
          "<section name=\"tokens\" amount=\"7\"/>"},
         {},
         []
         {
             EXPECT_EQ(2u, SectionOf<Hints>(0)->GetNumber());
             EXPECT_EQ(5u, SectionOf<Hints>(0)->GetMax());
             EXPECT_EQ(7u, SectionOf<Tokens>(0)->m_amount);
             EXPECT_EQ(7u, SectionOf<Tokens>(0)->m_amountAtLevelStart);
         }},
        {"level results and the highest passed index",
         []
         {
             Profile::CreateProfile(0, L"passes");
             Profile::CreateProfile(1, L"no passes");
             Levels* const levels = SectionOf<Levels>(0);
             // The fields are index, passed, time in milliseconds and score. The file has seconds:
             // 61250 ms is written as 61.250003814697266, the next single-precision number above
             // 61.25, and must still read back as 61250.
             levels->m_scores = {{5, true, 61250, 3}, {3, true, 1000, 0}, {7, false, 5, 9}};
             // Deliberately not the true value. Reading has to work it out from the results: 5 and
             // 3 are passed and 7 is not, so the answer is 5.
             levels->m_highestPassed = 0; // recomputed on reading
             levels->m_currentLevel = 4;  // not saved
             // A result that was not passed leaves the highest passed index at -1, even though the
             // list is not empty.
             SectionOf<Levels>(1)->m_scores = {{2, false, 0, 0}};
         },
         {"<score index=\"5\" passed=\"1\" time=\"61.250003814697266\" score=\"3\"/>",
          "<score index=\"3\" passed=\"1\" time=\"1\" score=\"0\"/>",
          "<score index=\"7\" passed=\"0\""},
         {},
         []
         {
             Levels* const levels = SectionOf<Levels>(0);
             ASSERT_EQ(3u, levels->m_scores.size());
             unsigned const indexes[] = {5, 3, 7};
             unsigned const times[] = {61250, 1000, 5};
             for (int i = 0; i < 3; ++i)
             {
                 EXPECT_EQ(indexes[i], levels->m_scores[i].index);
                 EXPECT_EQ(times[i], levels->m_scores[i].time);
             }
             EXPECT_TRUE(levels->m_scores[1].passed);
             EXPECT_FALSE(levels->m_scores[2].passed);
             EXPECT_EQ(9u, levels->m_scores[2].score);
             EXPECT_EQ(5, levels->m_highestPassed);
             // The current level is not part of the file, so the 4 set above is gone and it starts
             // at 0.
             EXPECT_EQ(0u, levels->m_currentLevel);
             EXPECT_EQ(-1, SectionOf<Levels>(1)->m_highestPassed);
         }},
        {"an empty profile writes every section, the empty screen included",
         [] { Profile::CreateProfile(0, L""); },
         {"<profile name=\"\" slot=\"0\">", "<section name=\"current_screen\" screen=\"\"/>",
          "<section name=\"flags\"/>", "<section name=\"hints\" number=\"0\" max=\"0\"/>",
          "<section name=\"inventory\"/>", "<section name=\"item_list\"/>",
          "<section name=\"levels\"/>", "<section name=\"tokens\" amount=\"0\"/>", "</profile>"},
         {},
         []
         {
             // An empty name is a valid name: the profile is written and found again, not dropped.
             EXPECT_EQ(L"", Profile::GetProfile(0)->GetName());
             EXPECT_EQ(-1, SectionOf<Levels>(0)->m_highestPassed);
         }},
    };
    for (RoundTrip const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this the restart would read the profiles that the case before had saved.
        Utilities::DestroyFile(FilePath());
        Restart();
        c.make();
        ASSERT_TRUE(Profile::Save());
        std::string const first = ReadPlain();
        EXPECT_TRUE(HoldsInOrder(first, c.written));
        for (std::string const& absent : c.notWritten)
            EXPECT_EQ(std::string::npos, first.find(absent)) << absent;
        // Read back, and every later save writes the same file.
        for (int round = 0; round < 5; ++round)
        {
            Restart();
            c.check();
            ASSERT_TRUE(Profile::Save());
            EXPECT_EQ(first, ReadPlain()) << "round " << round;
        }
    }
}

// Times are saved as seconds, as the round trips above show. Near 8000 s, single-precision numbers
// lie 2^-11 s apart, about half a millisecond, so neighbouring milliseconds are still distinct
// there but with little room to spare.
TEST_F(ProfileTest, WholeMillisecondTimesComeBackExact)
{
    // Every 997th millisecond below 8,000,000 (2.2 hours), each a level result.
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"p"));
    std::vector<Levels::LevelScore>& scores = SectionOf<Levels>(0)->m_scores;
    // Gives 8025 results, from 0 to 997 * 8024 = 7999928 ms. The one added below is the last
    // millisecond of the range.
    for (unsigned ms = 0; ms < 8000000; ms += 997)
        scores.push_back({ms, false, ms, 0});
    scores.push_back({1, false, 7999999, 0});
    // A copy, because the restart destroys the profile that `scores` refers to.
    std::vector<Levels::LevelScore> const written = scores;
    ASSERT_TRUE(Profile::Save());
    Restart();
    std::vector<Levels::LevelScore> const& read = SectionOf<Levels>(0)->m_scores;
    ASSERT_EQ(written.size(), read.size());
    // Stops at the first difference instead of reporting thousands of them; the number printed is
    // the position in the list.
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(written[i].time, read[i].time) << i;
}

// --- Tolerant and hostile reading -----------------------------------------------------------

std::string File(std::string const& profiles, char const* root = "profiles",
                 char const* active = " active=\"0\"")
{
    // `active` is pasted in as it is, so it has to bring its own leading space. An empty string
    // leaves the attribute out.
    return std::string("<") + root + active + ">" + profiles + "</" + root + ">";
}

// One case of TolerantAndHostileReading: the plain text of a file and what must hold once Init has
// read it.
struct Reading
{
    char const* what;
    std::string file;
    std::function<void()> check; // after the start that read it
};

TEST_F(ProfileTest, TolerantAndHostileReading)
{
    // Builds 200 elements, one inside the other. None has a name, which is why nothing of them may
    // be written back at the end.
    std::string nested;
    for (int i = 0; i < 200; ++i)
        nested += "<n d=\"" + std::to_string(i + 1) + "\">";
    for (int i = 0; i < 200; ++i)
        nested += "</n>";

    std::vector<Reading> const cases = {
        {"a root of another name",
         File("<profile name=\"p\" slot=\"2\"/>", "saves", " active=\"2\""),
         []
         {
             // The name of the root element does not matter; its active attribute and its profiles
             // are still read.
             EXPECT_EQ((std::vector<unsigned>{kGlobal, 2}), Slots());
             EXPECT_EQ(L"p", Profile::GetActiveProfile()->GetName());
         }},
        {"active absent reads 0; a missing active slot answers the global sections",
         File("<profile name=\"p\" slot=\"3\"/>", "profiles", ""),
         []
         {
             // The missing attribute reads as slot 0, which this file does not have. The active
             // sections then come from the global profile, while asking for slot 0 by number gives
             // null. None of these questions may change the active slot itself, which is checked
             // again at the end.
             EXPECT_EQ(0u, Profile::s_activeSlot);
             EXPECT_EQ(Profile::GetProfile(kGlobal), Profile::GetActiveProfile());
             EXPECT_EQ(SectionOf<Flags>(kGlobal), Flags::GetActive());
             EXPECT_EQ(SectionOf<Tokens>(kGlobal), Tokens::GetActive());
             EXPECT_EQ(nullptr, CurrentScreen::GetSection(0));
             EXPECT_EQ(SectionOf<CurrentScreen>(3), CurrentScreen::GetSection(3));
             EXPECT_EQ(SectionOf<Tokens>(3), Tokens::GetSection(3));
             EXPECT_EQ(0u, Profile::s_activeSlot);
         }},
        {"two profiles of one slot: the first is kept",
         File("<profile name=\"first\" slot=\"1\"/><profile name=\"second\" slot=\"1\"/>"
              "<profile name=\"other\" slot=\"0\"/>"),
         []
         {
             EXPECT_EQ((std::vector<unsigned>{kGlobal, 1, 0}), Slots());
             EXPECT_EQ(L"first", Profile::GetProfile(1)->GetName());
         }},
        {"a file profile of the global slot is dropped",
         File("<profile name=\"intruder\" slot=\"4294967295\"/>"
              "<profile name=\"minus one\" slot=\"-1\"/><profile name=\"p\"/>"),
         []
         {
             // Both 4294967295 and -1 read as the global slot and are dropped, so the global
             // profile keeps its own name. The third profile has no slot attribute and therefore
             // gets slot 0.
             EXPECT_EQ((std::vector<unsigned>{kGlobal, 0}), Slots());
             EXPECT_EQ(L"Quorl", Profile::GetProfile(kGlobal)->GetName());
         }},
        {"counts saturate",
         File("<profile slot=\"0\"><section name=\"inventory\">"
              "<item name=\"a\" count=\"99999999999\"/><item name=\"b\"/></section>"
              "<section name=\"tokens\" amount=\"99999999999\"/></profile>"),
         []
         {
             Inventory* const inventory = Inventory::GetActive();
             // 99999999999 does not fit in 32 bits and stops at the maximum. Adding one more must
             // stay there instead of wrapping round to 0.
             EXPECT_EQ(4294967295u, inventory->GetNumItems("a"));
             inventory->AddItem("a");
             EXPECT_EQ(4294967295u, inventory->GetNumItems("a"));
             // An item without a count still makes an entry, with a count of 0. Having the type
             // and having any of it are therefore two different questions.
             EXPECT_TRUE(inventory->HasItemType("b"));
             EXPECT_EQ(0u, inventory->GetNumItems("b"));
             EXPECT_EQ(4294967295u, Tokens::GetActive()->m_amount);
             EXPECT_EQ(L"", Profile::GetActiveProfile()->GetName());
         }},
        {"children without a name are skipped; a screen without its attribute reads empty",
         File("<profile slot=\"0\"><section name=\"flags\"><flag/><x name=\"b\"/><flag "
              "name=\"\"/></section><section name=\"inventory\"><item count=\"4\"/>"
              "<item name=\"c\" count=\"2\"/></section>"
              "<section name=\"current_screen\"/></profile>"),
         []
         {
             // A missing name and an empty one differ: the bare flag element is skipped, while
             // name="" gives the empty flag. The element called x counts as well, since only the
             // attribute is looked at.
             EXPECT_EQ((std::set<std::string>{"", "b"}), Flags::GetActive()->m_flags);
             EXPECT_EQ(1u, Inventory::GetActive()->GetNumEntries());
             EXPECT_EQ(2u, Inventory::GetActive()->GetNumItems("c"));
             EXPECT_EQ("", CurrentScreen::GetActive()->m_screen);
         }},
        {"flags come back in byte order, inventory entries as listed",
         File("<profile slot=\"0\"><section name=\"flags\"><flag name=\"z\"/>"
              "<flag name=\"B\"/><flag name=\"a\"/><flag name=\"\xC3\xA9\"/><flag "
              "name=\"a\"/></section><section name=\"inventory\"><item name=\"k\" count=\"1\"/>"
              "<item name=\"k\" count=\"3\"/></section></profile>"),
         []
         {
             // The bytes sort as B (42), a (61), z (7A) and then C3 in hexadecimal, so capitals
             // come before small letters and non-ASCII text comes last. The second "a" vanishes in
             // the set.
             std::set<std::string> const& flags = Flags::GetActive()->m_flags;
             EXPECT_EQ((std::vector<std::string>{"B", "a", "z", "\xC3\xA9"}),
                       std::vector<std::string>(flags.begin(), flags.end()));
             EXPECT_EQ(2u, Inventory::GetActive()->GetNumEntries());
             // The two entries of "k" stay separate, and the first listed answers with its count
             // of 1.
             EXPECT_EQ(1u, Inventory::GetActive()->GetNumItems("k"));
         }},
        {"level results: any element name, defaults, the highest passed recomputed",
         File("<profile slot=\"0\"><section name=\"levels\"><score index=\"5\" passed=\"1\"/>"
              "<r index=\"3\" passed=\"1\" time=\"2.5\" score=\"4\"/><score/>"
              "<score index=\"4294967295\" passed=\"1\"/><score index=\"9\" passed=\"0\"/>"
              "</section></profile>"),
         []
         {
             Levels* const levels = Levels::GetActive();
             // All five elements give a result, the empty one included, which gets index 0 and not
             // passed. The time of 2.5 s becomes 2500 ms.
             ASSERT_EQ(5u, levels->m_scores.size());
             EXPECT_EQ(2500u, levels->m_scores[1].time);
             EXPECT_EQ(4u, levels->m_scores[1].score);
             EXPECT_EQ(0u, levels->m_scores[2].index);
             EXPECT_FALSE(levels->m_scores[2].passed);
             EXPECT_EQ(4294967295u, levels->m_scores[3].index);
             EXPECT_TRUE(levels->m_scores[3].passed);
             // The passed index 4294967295 stays in the list but does not count here; as a signed
             // number it would be -1. Of the passed results 5 and 3, the larger wins.
             EXPECT_EQ(5, levels->m_highestPassed);
         }},
        {"a huge passed index alone raises nothing",
         File("<profile slot=\"0\"><section name=\"levels\"><score index=\"2147483648\" "
              "passed=\"1\"/></section></profile>"),
         []
         {
             // 2147483648 is 2^31, one more than a signed 32-bit number can hold. The result is
             // kept, but the highest passed index remains at -1.
             EXPECT_EQ(1u, Levels::GetActive()->m_scores.size());
             EXPECT_EQ(-1, Levels::GetActive()->m_highestPassed);
         }},
        {"sections are found by name, whatever their element name",
         File("<profile slot=\"0\"><thing name=\"flags\"><flag name=\"one\"/></thing>"
              "<section name=\"flags\"><flag name=\"two\"/></section>"
              "<section name=\"unknown\" amount=\"5\"/><section amount=\"6\"/>"
              "<section name=\"hints\" number=\"1\"/></profile>"),
         []
         {
             // Of two sections with the same name the first one is read, even though its element
             // is called "thing". The unknown section and the one without a name are ignored, so
             // their amounts do not reach the tokens.
             EXPECT_EQ(std::set<std::string>{"one"}, Flags::GetActive()->m_flags);
             EXPECT_EQ(0u, Tokens::GetActive()->m_amount); // no tokens section: empty
             EXPECT_EQ(1u, Hints::GetActive()->GetNumber());
             EXPECT_EQ(0u, Hints::GetActive()->GetMax());
             EXPECT_EQ(-1, Levels::GetActive()->m_highestPassed);
         }},
        {"deep nesting inside the item-list section reads its first two levels only",
         File("<profile slot=\"0\"><section name=\"item_list\">" + nested + "</section></profile>"),
         [] {}},
    };
    for (Reading const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old profiles must be gone before Init, which then starts from the file just written
        // for this case.
        Profile::Shutdown();
        WritePlain(c.file);
        Profile::Init();
        c.check();
    }

    // After a save, nothing of the deep nesting (children without names) is written back.
    ASSERT_TRUE(Profile::Save());
    // Saves what the last case of the table left loaded, so the case with the deep nesting has to
    // stay last.
    std::string const saved = ReadPlain();
    EXPECT_NE(std::string::npos, saved.find("<section name=\"item_list\"/>"));
    EXPECT_EQ(std::string::npos, saved.find("<n "));
}

// The second profile of a slot is dropped when reading, so the next save removes it from the file
// for good.
TEST_F(ProfileTest, TwoProfilesOfOneSlotSaveTheFirstOnly)
{
    WritePlain(File("<profile name=\"first\" slot=\"1\"/><profile name=\"second\" slot=\"1\"/>"));
    Profile::Init();
    ASSERT_TRUE(Profile::Save());
    std::string const saved = ReadPlain();
    EXPECT_NE(std::string::npos, saved.find("name=\"first\""));
    EXPECT_EQ(std::string::npos, saved.find("name=\"second\""));
}

TEST_F(ProfileTest, AnItemListSectionOfTheKeptFormReadsIntoTheItemListSection)
{
    // A file saved while the slot kept its section as written: the blocks and items with
    // names come back, everything else of that section is dropped.
    std::string const head = "<profiles active=\"0\">\n"
                             "\t<profile name=\"p\" slot=\"0\">\n"
                             "\t\t<section name=\"current_screen\" screen=\"garden\"/>\n"
                             "\t\t<section name=\"flags\"/>\n"
                             "\t\t<section name=\"hints\" number=\"0\" max=\"0\"/>\n"
                             "\t\t<section name=\"inventory\"/>\n";
    // Head and tail are already in the exact form that the writer produces, so any difference in
    // the saved text comes from the item_list section between them.
    std::string const tail = "\t\t<section name=\"levels\"/>\n"
                             "\t\t<section name=\"tokens\" amount=\"0\"/>\n"
                             "\t</profile>\n"
                             "</profiles>\n";
    WritePlain(
        head +
        "\t\t<section name=\"item_list\" mode=\"1\" text=\"&amp;&lt;&gt;&quot;&apos; \xFF\">\n"
        "\t\t\t<block name=\"garden\" found=\"2\">\n"
        "\t\t\t\t<item key=\"owl &amp;amp; co\" name=\"x&amp;y\" found=\"1\"/>\n"
        "\t\t\t\t<item/>\n"
        "\t\t\t</block>\n"
        "\t\t\t<empty/>\n"
        "\t\t</section>\n" +
        tail);
    Profile::Init();
    ASSERT_TRUE(Profile::Save());
    // The whole file is compared, tabs and line ends included. Gone are the section's mode and
    // text, the block's found, the item's key, the item without a name and the empty element. The
    // block's name and the item's name and found remain.
    EXPECT_EQ(head +
                  "\t\t<section name=\"item_list\">\n"
                  "\t\t\t<block name=\"garden\">\n"
                  "\t\t\t\t<item name=\"x&amp;y\" found=\"1\"/>\n"
                  "\t\t\t</block>\n"
                  "\t\t</section>\n" +
                  tail,
              ReadPlain());
}

// --- When the file is written or deleted ---------------------------------------------------

struct SaveRule
{
    char const* what;
    std::function<void()> make; // after a first start without a file
    bool written;
};

TEST_F(ProfileTest, SaveWritesOrDeletes)
{
    std::vector<SaveRule> const cases = {
        {"global only", [] {}, false},
        {"global only, a user profile made and deleted",
         []
         {
             // Once deleted, the user profile leaves no trace: the global profile is alone again,
             // and no file is kept.
             Profile::CreateProfile(0, L"gone");
             Profile::DeleteProfile(0);
         },
         false},
        {"the global profile deleted, one user profile",
         []
         {
             // A single profile is left here, as in the first case, yet the file is written. What
             // counts is that a user profile exists, not how many profiles there are.
             Profile::CreateProfile(0, L"u");
             Profile::DeleteProfile(kGlobal);
         },
         true},
        {"two user profiles",
         []
         {
             Profile::CreateProfile(0, L"a");
             Profile::CreateProfile(1, L"b");
         },
         true},
    };
    for (SaveRule const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Shut down and without a file, the next start has just the global profile, whatever the
        // case before had made.
        Profile::Shutdown();
        Utilities::DestroyFile(FilePath());
        Profile::Init();
        c.make();
        // Without a file: none is created for the global profile alone.
        EXPECT_TRUE(Profile::Save());
        EXPECT_EQ(c.written, FileExists());
        // Over an existing file: deleted, or replaced.
        m_folders.WriteUser(Profile::kFileName, "old progress");
        EXPECT_TRUE(Profile::Save());
        EXPECT_EQ(c.written, FileExists());
        if (c.written)
        {
            // Finding a profile element proves that the old text was replaced and that the file
            // did not merely stay in place.
            EXPECT_NE(std::string::npos, ReadPlain().find("<profile name="));
        }
        // The temporary file beside the real one must be gone after a save, whether the save wrote
        // or deleted.
        EXPECT_FALSE(Utilities::PathExists(FilePath() + ".tmp"));
    }
}

// Without profiles in memory, saving must not be taken for the case of the global profile alone,
// which would delete the file. Save returns false instead and leaves the bytes as they were, both
// before Init and after Shutdown.
TEST_F(ProfileTest, SaveBeforeInitOrAfterShutdownLeavesTheFile)
{
    m_folders.WriteUser(Profile::kFileName, "progress");
    EXPECT_FALSE(Profile::Save());
    EXPECT_EQ("progress", ReadRaw());
    Profile::Init(); // refused: not enciphered XML
    Profile::Shutdown();
    EXPECT_FALSE(Profile::Save());
    EXPECT_EQ("progress", ReadRaw());
}

} // namespace
