// The actions on the profiles themselves, on real profiles in a temporary user folder and
// string sprites drawn with DejaVu Sans: the 1-based slot arithmetic of every action, the
// names new_profile takes from a string sprite's displayed text, and what set_profile_name
// shows.
#include "script/actions/ProfileActions.h"

#include "core/FontTestSupport.h"
#include "core/StringTable.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/Profile.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/ItemList.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/String.h"
#include "script/ActionSet.h"
#include "script/ActionTestSupport.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorl;
using quorl::profileSections::Flags;
using quorl::sprites::String;
using quorl::test::ParseList;
using quorl::test::Probes;
using quorl::test::TestLayer;

namespace
{

// Runs the profile actions through XML lists and compares the list of profiles, the active slot
// and the text of two string sprites. A test types a name into the field, new_profile takes the
// displayed text as the profile's name, and Listed reads back pairs of slot and name. The slot
// attribute counts from 1 and Profile from 0, so a written 1 is slot 0, and a written 0 less one
// wraps to 4294967295, the global slot. The last two tests run such lists from inside a section of
// the profile that they replace or delete.
constexpr unsigned kGlobal = Profile::kGlobalSlot;

// A screen "room" holding the string sprites "name" (key "prompt", "Name: ") and "field"
// (key "blank", empty), fonts loaded, profiles read from an empty user folder.
class ProfileSlotActions : public test::ActionTest
{
protected:
    // The order matters: the font file has to be in place before the font is fetched, the table
    // entries need the font, and the string sprites need their class registered and their key in
    // the table.
    void SetUp() override
    {
        ActionTest::SetUp();
        test::AddDejaVu(m_folders);
        Font::Init();
        RegisterSpriteClasses();
        m_font = Font::Get("DejaVuSans.ttf", 16);
        ASSERT_TRUE(m_font);
        Add("prompt", L"Name: ");
        Add("blank", L"");
        room = new TestLayer("room");
        Layer::AddLayer(room);
        name = AddString("name", "prompt");
        field = AddString("field", "blank");
        Profile::Init();
    }
    // The string table and m_font give up their references to the font before Font::Shutdown.
    void TearDown() override
    {
        ActionTest::TearDown();
        Profile::Shutdown();
        StringTable::Shutdown();
        m_font.Reset();
        Font::Shutdown();
    }

    void Add(std::string const& key, std::wstring const& text)
    {
        StringData& entry = (*StringTable::GetInstance())[key];
        entry.text = text;
        entry.font = m_font;
    }
    String* AddString(std::string const& spriteName, std::string const& key)
    {
        XmlDocument document(test::ParseXml(
            "<string key=\"" + key + "\" left=\"0\" right=\"300\" top=\"0\" bottom=\"30\"/>"));
        Sprite* const sprite =
            Sprite::CreateSprite(room, "room", document.Get(), spriteName, nullptr);
        // An ASSERT cannot stand in a function that returns a value. The cast below relies on the
        // element being a string one.
        EXPECT_TRUE(sprite);
        room->AddSprite(sprite);
        return static_cast<String*>(sprite);
    }
    // No sprite acts here, so an action that falls back on the acting sprite finds none; a test
    // that needs one calls Execute itself.
    void Run(std::string const& actions)
    {
        ActionList::Execute(ParseList("<l>" + actions + "</l>"), room, nullptr);
    }
    // A name for the next new_profile: the field's typed suffix.
    void Type(std::wstring const& text) { field->SetSuffix(text); }
    // The slot is the written one: NewProfile(2, ...) makes slot 1 and leaves it active. The text
    // stays in the field until the next Type.
    void NewProfile(unsigned slot, std::wstring const& text)
    {
        Type(text);
        Run("<new_profile string=\"field\" slot=\"" + std::to_string(slot) + "\"/>");
    }
    // The listed profiles as (slot, name), in list order.
    static std::vector<std::pair<unsigned, std::wstring>> Listed()
    {
        // The global profile comes first, and a profile that replaces another goes to the end, so
        // expected listings are in order of creation and not of slot.
        std::vector<std::pair<unsigned, std::wstring>> out;
        for (Profile const* const profile : Profile::s_profiles)
            out.emplace_back(profile->GetSlot(), profile->GetName());
        return out;
    }
    static std::wstring Shown(String const& s)
    {
        std::wstring out;
        s.GetDisplayedText(out);
        return out;
    }
    // "t" or "f": the branch a conditional took.
    std::string Branch(std::string const& test)
    {
        Probes::trace.clear();
        // The element's name is needed again for the closing tag, without the attributes. When
        // there is no blank, find gives npos and substr returns the whole text.
        std::string const tag = test.substr(0, test.find(' '));
        Run("<" + test + R"~(><true><t_log id="t"/></true><false><t_log id="f"/></false></)~" +
            tag + ">");
        std::string trace;
        // Takes the letter after the colon, so "0:t" gives "t". If both lists ran or neither did,
        // the result is longer or empty and matches no expectation.
        for (std::string const& entry : Probes::trace)
            trace += entry.substr(entry.find(':') + 1, 1);
        return trace;
    }

    test::TempFolders m_folders;
    SharedPtr<Font> m_font;
    TestLayer* room = nullptr;
    String* name = nullptr;
    String* field = nullptr;
};

using Listing = std::vector<std::pair<unsigned, std::wstring>>;

} // namespace

TEST_F(ProfileSlotActions, SlotsAreWrittenOneBased)
{
    struct Row
    {
        char const* what;
        std::vector<std::pair<unsigned, std::wstring>> made; // made first, in order
        char const* actions;
        Listing listed;
        // The profile made last is active until an action changes that, so after "a" and "b" it is
        // slot 1.
        unsigned active;
    };
    // A selected slot need not have a profile: a written 7 makes slot 6 active. A written -1 is
    // read as 4294967295 and ends at 4294967294, one below the global slot, so deleting 4294967295
    // leaves the global profile alone.
    Row const rows[] = {
        {"select 0 selects the global profile",
         {{1, L"a"}},
         R"~(<select_profile/>)~",
         {{kGlobal, L"Quorl"}, {0, L"a"}},
         kGlobal},
        {"select of an empty slot is unchecked",
         {},
         R"~(<select_profile slot="7"/>)~",
         {{kGlobal, L"Quorl"}},
         6},
        {"delete 0 deletes the active one, the smallest slot left comes next",
         {{3, L"c"}, {2, L"b"}, {1, L"a"}},
         R"~(<select_profile slot="2"/><delete_profile/>)~",
         {{kGlobal, L"Quorl"}, {2, L"c"}, {0, L"a"}},
         0},
        {"delete n deletes slot n - 1",
         {{1, L"a"}, {2, L"b"}},
         R"~(<delete_profile slot="1"/>)~",
         {{kGlobal, L"Quorl"}, {1, L"b"}},
         1},
        {"delete of a free slot does nothing",
         {{1, L"a"}},
         R"~(<delete_profile slot="2"/>)~",
         {{kGlobal, L"Quorl"}, {0, L"a"}},
         0},
        {"a written -1 saturates",
         {},
         R"~(<select_profile slot="-1"/>)~",
         {{kGlobal, L"Quorl"}},
         4294967294u},
        {"a written 4294967295 reaches 4294967294",
         {{1, L"a"}},
         R"~(<delete_profile slot="4294967295"/><select_profile slot="4294967295"/>)~",
         {{kGlobal, L"Quorl"}, {0, L"a"}},
         4294967294u},
        {"text without digits is 0",
         {{1, L"a"}},
         R"~(<select_profile slot="x"/>)~",
         {{kGlobal, L"Quorl"}, {0, L"a"}},
         kGlobal},
    };
    for (Row const& row : rows)
    {
        // Leaves the global profile alone in the list: no row saves, so Init finds no file to
        // read.
        Profile::Shutdown();
        Profile::Init();
        for (auto const& made : row.made)
            NewProfile(made.first, made.second);
        Run(row.actions);
        EXPECT_EQ(row.listed, Listed()) << row.what;
        EXPECT_EQ(row.active, Profile::s_activeSlot) << row.what;
    }
}

TEST_F(ProfileSlotActions, TheConditionalsAskTheSlotLessOne)
{
    // Without a slot the two conditionals differ: if_has_profile does not count the global
    // profile, while if_profile_active asks whether that one is active.
    EXPECT_EQ("f", Branch(R"~(if_has_profile)~")) << "a first start";
    EXPECT_EQ("t", Branch(R"~(if_profile_active)~")) << "the global profile is active";
    EXPECT_EQ("f", Branch(R"~(if_profile_active slot="1")~"));
    NewProfile(1, L"a");
    EXPECT_EQ("t", Branch(R"~(if_has_profile)~"));
    EXPECT_EQ("t", Branch(R"~(if_has_profile slot="1")~"));
    EXPECT_EQ("f", Branch(R"~(if_has_profile slot="2")~"));
    EXPECT_EQ("t", Branch(R"~(if_profile_active slot="1")~"));
    EXPECT_EQ("f", Branch(R"~(if_profile_active)~"));
    // Makes slot 2 active without creating a profile there, which is where the two conditionals
    // part.
    Run(R"~(<select_profile slot="3"/>)~");
    EXPECT_EQ("t", Branch(R"~(if_profile_active slot="3")~")) << "a free slot may be active";
    EXPECT_EQ("f", Branch(R"~(if_has_profile slot="3")~"));
    // The global slot asked by number: 4294967295 - 1 is no slot of any profile.
    EXPECT_EQ("f", Branch(R"~(if_has_profile slot="4294967295")~"));
}

TEST_F(ProfileSlotActions, DeletingTheGlobalProfileAtAFirstStartResetsIt)
{
    Flags::GetActive()->m_flags.insert("seen");
    // Kept for comparing addresses. The action destroys the object, so the pointer must not be
    // followed afterwards.
    Profile const* const before = Profile::GetActiveProfile();
    Run(R"~(<delete_profile/>)~");
    EXPECT_EQ((Listing{{kGlobal, L"Quorl"}}), Listed());
    EXPECT_NE(before, Profile::GetActiveProfile());
    EXPECT_EQ(kGlobal, Profile::s_activeSlot);
    EXPECT_TRUE(Flags::GetActive()->m_flags.empty());
    // With just the global profile in the list, Save leaves no file behind.
    Profile::Save();
    EXPECT_FALSE(Utilities::PathExists(m_folders.User() + "/" + Profile::kFileName));
}

TEST_F(ProfileSlotActions, NewProfileReplacesTheSlotsProfileAndItsProgress)
{
    NewProfile(2, L"old");
    // Has to come while "old" is active, as the next call makes slot 0 the active one.
    Flags::GetActive()->m_flags.insert("lantern");
    NewProfile(1, L"first");
    NewProfile(2, L"new");
    EXPECT_EQ((Listing{{kGlobal, L"Quorl"}, {0, L"first"}, {1, L"new"}}), Listed());
    EXPECT_EQ(1u, Profile::s_activeSlot);
    EXPECT_TRUE(Flags::GetActive()->m_flags.empty()) << "the old profile's flags went with it";
}

TEST_F(ProfileSlotActions, NewProfileTrimsTrailingBlanksAndTabs)
{
    struct Row
    {
        std::wstring typed;
        std::wstring prefix;
        std::string key;
        std::wstring name;
    };
    // Trimming stops at the last other character, so the blank inside "a b" stays. A name of
    // nothing but blanks and tabs is kept whole instead of becoming empty.
    Row const rows[] = {
        {L"ab  ", L"", "blank", L"ab"},
        {L"a\t", L"", "blank", L"a"},
        {L"a \t \t", L"", "blank", L"a"},
        {L"a b", L"", "blank", L"a b"},
        {L"   ", L"", "blank", L"   "},
        {L" \t", L"", "blank", L" \t"},
        {L"", L"", "blank", L""},
        // The prefix and the table text count as well as what was typed.
        {L"Ann ", L"Dr ", "blank", L"Dr Ann"},
        {L"", L"", "prompt", L"Name:"},
    };
    for (Row const& row : rows)
    {
        // Prefix, table text and suffix together make up the displayed text: "Dr " and "Ann " give
        // "Dr Ann ", which is cut to "Dr Ann".
        field->SetPrefix(row.prefix);
        field->SetKey(row.key);
        NewProfile(1, row.typed);
        // Asked anew in each row, because new_profile has put another object into the slot.
        Profile const* const profile = Profile::GetProfile(0);
        ASSERT_TRUE(profile);
        EXPECT_EQ(row.name, profile->GetName()) << "typed \"" << row.typed.size() << "\"";
        EXPECT_EQ(0u, Profile::s_activeSlot);
    }
    EXPECT_EQ(2u, Profile::s_profiles.size()) << "one profile of slot 0 at a time";
}

TEST_F(ProfileSlotActions, NewProfileWithoutAStringDoesNothing)
{
    TestLayer* const layer = room;
    // Fails by its type where "nobody" fails by its name: it is in the room but is no string
    // sprite.
    test::TestSprite* const plain = new test::TestSprite();
    plain->SetName("plain");
    layer->AddSprite(plain);
    for (char const* actions :
         {R"~(<new_profile string="nobody" slot="1"/>)~",
          R"~(<new_profile string="plain" slot="1"/>)~", R"~(<new_profile slot="1"/>)~"})
    {
        Run(actions);
        EXPECT_EQ((Listing{{kGlobal, L"Quorl"}}), Listed()) << actions;
        EXPECT_EQ(kGlobal, Profile::s_activeSlot) << actions;
    }
    // A missing `string` names the acting sprite, which counts when it is a string sprite.
    Type(L"self");
    ActionList::Execute(ParseList(R"~(<l><new_profile slot="1"/></l>)~"), room, field);
    EXPECT_EQ((Listing{{kGlobal, L"Quorl"}, {0, L"self"}}), Listed());
}

TEST_F(ProfileSlotActions, NewProfileOfSlotZeroReplacesTheGlobalProfile)
{
    // Slot 0 is then active; the second call makes the global profile active again, and its
    // replacement keeps the first place in the list.
    NewProfile(1, L"a");
    NewProfile(0, L"Guest ");
    EXPECT_EQ((Listing{{kGlobal, L"Guest"}, {0, L"a"}}), Listed());
    EXPECT_EQ(kGlobal, Profile::s_activeSlot);
    Flags::GetActive()->m_flags.insert("guest");
    // "a" is what gets saved here. After the reload the global profile has its own name back and
    // "Guest" is gone.
    ASSERT_TRUE(Profile::Save());
    Profile::Shutdown();
    Profile::Init();
    EXPECT_EQ((Listing{{kGlobal, L"Quorl"}, {0, L"a"}}), Listed()) << "the global one is not saved";
}

TEST_F(ProfileSlotActions, SetProfileNameShowsTheSlotsName)
{
    struct Row
    {
        char const* action;
        std::wstring shown;
        bool showText;
    };
    // Before any profile besides the global one: the name is empty, the table text shows.
    Run(R"~(<set_profile_name string="name"/>)~");
    EXPECT_EQ(L"Name: ", Shown(*name));
    EXPECT_TRUE(name->GetShowText());
    NewProfile(2, L"Ben");
    NewProfile(1, L"Anna");
    // Anna was made last and is active, which is what a missing slot stands for here. The free
    // slot 3 has no name, so the table text is shown again. append is read as a number: "1" keeps
    // the table text in front, while "true" counts as off.
    Row const rows[] = {
        {R"~(<set_profile_name string="name"/>)~", L"Anna", false},
        {R"~(<set_profile_name string="name" slot="2"/>)~", L"Ben", false},
        {R"~(<set_profile_name string="name" slot="3"/>)~", L"Name: ", true},
        {R"~(<set_profile_name string="name" slot="1" append="1"/>)~", L"Name: Anna", true},
        {R"~(<set_profile_name string="name" append="true"/>)~", L"Anna", false},
    };
    for (Row const& row : rows)
    {
        // A narrow string sets a string table key, a wide one the text itself, as in Type.
        // Starting from a key lets each row show that the action clears it.
        name->SetSuffix(std::string("blank"));
        Run(row.action);
        EXPECT_EQ(row.shown, Shown(*name)) << row.action;
        EXPECT_EQ(row.showText, name->GetShowText()) << row.action;
        EXPECT_EQ("", name->GetSuffixKey()) << row.action << ": the suffix key is cleared";
    }
    // There is no such sprite, so the call just has to return.
    Run(R"~(<set_profile_name string="nobody"/>)~");
}

TEST_F(ProfileSlotActions, AHintCountsListMayReplaceOrDeleteItsOwnProfile)
{
    using profileSections::Hints;
    struct Row
    {
        char const* list;
        Listing listed;
    };
    // The field is named with its layer, so finding it does not depend on the layer the list is
    // run with. The third row first replaces the global profile, which becomes active, and then
    // deletes slot 0, whose hint section is still running the list.
    Row const rows[] = {
        {R"~(<l><new_profile string="room:field" slot="1"/></l>)~",
         {{kGlobal, L"Quorl"}, {0, L"next"}}},
        {R"~(<l><delete_profile/></l>)~", {{kGlobal, L"Quorl"}}},
        {R"~(<l><new_profile string="room:field"/><delete_profile slot="1"/></l>)~",
         {{kGlobal, L"next"}}},
    };
    for (Row const& row : rows)
    {
        Profile::Shutdown();
        Profile::Init();
        NewProfile(1, L"first");
        // Comes after NewProfile, which has just typed "first" into the same field.
        Type(L"next");
        // Taken once "first" is active, so this is its section. The pointer dangles after the list
        // has run, which makes AddHint the last call through it.
        Hints* const hints = Hints::GetActive();
        hints->SetHints(0, 5, false);
        hints->SetUpdateActions(1, ParseList(row.list));
        // The list runs from inside the section, which its run deletes.
        EXPECT_TRUE(hints->AddHint(true));
        EXPECT_EQ(row.listed, Listed()) << row.list;
    }
}

TEST_F(ProfileSlotActions, AnItemListsAllFoundActionsMayReplaceOrDeleteItsOwnProfile)
{
    using profileSections::ItemList;
    struct Row
    {
        char const* list;
        Listing listed;
    };
    // A written 0 deletes the active profile, here the one whose item list runs the actions. In
    // the last row the global profile is active for a moment, before "next" is made in slot 1.
    Row const rows[] = {
        {R"~(<l><delete_profile slot="0"/></l>)~", {{kGlobal, L"Quorl"}}},
        {R"~(<l><new_profile string="room:field" slot="1"/></l>)~",
         {{kGlobal, L"Quorl"}, {0, L"next"}}},
        {R"~(<l><delete_profile slot="0"/><new_profile string="room:field" slot="2"/></l>)~",
         {{kGlobal, L"Quorl"}, {1, L"next"}}},
    };
    // Belongs to the room and serves all the rows, while the profiles and their item lists are
    // made anew.
    auto* const owl = new test::TestSprite(); // the room's
    owl->SetName("owl");
    room->AddSprite(owl);
    for (Row const& row : rows)
    {
        Profile::Shutdown();
        Profile::Init();
        NewProfile(1, L"first");
        Type(L"next");
        XmlDocument block(test::ParseXml(R"~(<solve_block item_count="all"/>)~"));
        ItemList* const items = ItemList::GetActive();
        ASSERT_NE(nullptr, items);
        // The block is filled between StartSolveBlock and EndSolveBlock and activated after that.
        // Its item count is "all" and the owl is its one item, so a single Find completes it.
        items->StartSolveBlock("b", block.Get(), room);
        items->SetBlockAllFoundActions(ParseList(row.list));
        items->AddItem("owl", SharedPtr<ActionSet>(new ActionSet()), SharedPtr<ActionList>(), "",
                       false, false);
        items->EndSolveBlock("b");
        items->StartActivateSolveBlock("b");
        items->FinishActivateSolveBlock("b");
        items->Find(owl);
        // The list runs from inside the section, which its run deletes.
        EXPECT_TRUE(items->AllFound(true)) << row.list;
        EXPECT_EQ(row.listed, Listed()) << row.list;
        // In these rows the profile listed last is the active one: the global one, then slot 0,
        // then slot 1.
        EXPECT_EQ(row.listed.back().first, Profile::s_activeSlot) << row.list;
        // The section behind items is destroyed by now, so the item list is fetched again from the
        // active profile.
        ASSERT_NE(nullptr, ItemList::GetActive());
        EXPECT_EQ(0u, ItemList::GetActive()->GetNumItems()) << "the new profile has no list";
    }
}
