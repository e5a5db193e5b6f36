// The text actions on code-built string sprites over table entries made by the test: selecting
// and stepping letters, random letters drawn once per parsed action, the letter and key
// conditionals, and the hostile index values. Headless: no entry has a font.
#include "script/SpriteActionTestSupport.h"

#include "core/RandNum.h"
#include "core/StringTable.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Marker.h"
#include "scene/sprites/String.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::sprites::String;
using quorl::test::Probes;
using quorl::test::TestLayer;

namespace
{

// A screen "room" with the string sprite "s" showing the key "three" ("abc").
class TextActions : public test::SpriteActionTest
{
protected:
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        RegisterSpriteClasses();
        Table("three") = L"abc";
        Table("seven") = L"abcdefg";
        Table("two") = L"xy";
        Table("other") = L"cab";
        room = PushLayer(new TestLayer("room"));
        s = AddString("s", "three");
    }
    void TearDown() override
    {
        SpriteActionTest::TearDown();
        StringTable::Shutdown();
    }

    static std::wstring& Table(std::string const& key)
    {
        return (*StringTable::GetInstance())[key].text;
    }
    String* AddString(std::string const& name, std::string const& key)
    {
        XmlDocument document(test::ParseXml("<string key=\"" + key + "\"/>"));
        Sprite* const sprite = Sprite::CreateSprite(room, "room", document.Get(), name, nullptr);
        EXPECT_TRUE(sprite);
        room->AddSprite(sprite);
        return static_cast<String*>(sprite);
    }
    void RunOnRoom(std::string const& actions) { Run("<l>" + actions + "</l>", room, nullptr); }
    // The branch an if_string_letter or if_string_exists took: "t", "f" or "" for none.
    std::string Branch(std::string const& test)
    {
        Probes::trace.clear();
        std::string const tag = test.substr(0, test.find(' '));
        RunOnRoom("<" + test +
                  R"~(><true><t_log id="t"/></true><false><t_log id="f"/></false></)~" + tag +
                  R"~(><t_log id="n"/>)~");
        std::string trace;
        for (std::string const& entry : Probes::trace)
            trace += entry.substr(entry.find(':') + 1);
        EXPECT_EQ('n', trace.empty() ? ' ' : trace.back()) << test << ": the list goes on";
        return trace.substr(0, trace.size() - 1);
    }

    TestLayer* room = nullptr;
    String* s = nullptr;
};

} // namespace

TEST_F(TextActions, SteppingThroughTheLetters)
{
    struct Step
    {
        char const* index; // null: no index attribute
        int selected;
        wchar_t letter;
    } const steps[] = {
        {"1", 0, L'a'}, {"+1", 1, L'b'},  {"+2", 0, L'a'},  {"-1", 2, L'c'},
        {"5", 1, L'b'}, {"0", -1, 0},     {"+1", -1, 0},    {"-7", -1, 0},
        {"3", 2, L'c'}, {nullptr, -1, 0}, {"2", 1, L'b'},   {"", -1, 0},
        {"+4x", -1, 0}, {"2", 1, L'b'},   {"+4x", 2, L'c'}, {"x", -1, 0},
    };
    for (Step const& step : steps)
    {
        std::string const xml =
            step.index
                ? std::string(R"~(<set_string_letter string="s" index=")~") + step.index + "\"/>"
                : std::string(R"~(<set_string_letter string="s"/>)~");
        RunOnRoom(xml);
        EXPECT_EQ(step.selected, s->GetSelectedLetterIndex()) << xml;
        EXPECT_EQ(step.letter, s->GetLetterValue()) << xml;
    }
}

TEST_F(TextActions, HostileIndicesFinishInsideTheText)
{
    char const* const indices[] = {
        "2147483647",   "99999999999",   "+2147483647", "-2147483648",  "-99999999999",
        " -2147483648", " -99999999999", " -5",         "+99999999999", "r",
    };
    for (char const* index : indices)
    {
        RunOnRoom(R"~(<set_string_letter string="s" index="1"/>)~");
        RunOnRoom(std::string(R"~(<set_string_letter string="s" index=")~") + index + "\"/>");
        EXPECT_GE(s->GetSelectedLetterIndex(), 0) << index;
        EXPECT_LT(s->GetSelectedLetterIndex(), 3) << index;
    }
    // Exact wraps: letter v is index (v − 1) mod 3, also at the ends of the int range.
    struct Case
    {
        char const* index;
        int selected;
    } const cases[] = {
        {"2147483647", 2147483646 % 3},
        {" -2147483648", 0}, // (−2^31 − 1) mod 3
        {" -5", 0},          // −6 mod 3
        {" -1", 1},          // −2 mod 3
    };
    for (Case const& c : cases)
    {
        RunOnRoom(std::string(R"~(<set_string_letter string="s" index=")~") + c.index + "\"/>");
        EXPECT_EQ(c.selected, s->GetSelectedLetterIndex()) << c.index;
    }
    // Without a key nothing is wrapped, and stepping never starts letter mode.
    String* const bare = AddString("bare", "");
    RunOnRoom(R"~(<set_string_letter string="bare" index="+1"/>)~");
    EXPECT_EQ(-1, bare->GetSelectedLetterIndex());
    RunOnRoom(R"~(<set_string_letter string="bare" index="5"/>)~");
    EXPECT_EQ(4, bare->GetSelectedLetterIndex());
    EXPECT_EQ(0, bare->GetLetterValue());
    RunOnRoom(R"~(<set_string_letter string="bare" index=" -2147483648"/>)~");
    EXPECT_FALSE(bare->MatchesLetter(0));
    EXPECT_EQ(0, bare->GetLetterValue());
}

TEST_F(TextActions, ARandomIndexIsDrawnOncePerParsedAction)
{
    s->SetKey("seven");
    RandNum::GetDefault()->SetState(12345);
    SharedPtr<ActionList> const first =
        test::ParseList(R"~(<l><set_string_letter string="s" index="r"/></l>)~");
    SharedPtr<ActionList> const second =
        test::ParseList(R"~(<l><set_string_letter string="s" index="random"/></l>)~");
    RandNum expected(1);
    expected.SetState(12345);
    int const firstIndex = int((expected.Next() - 1) % 7);
    int const secondIndex = int((expected.Next() - 1) % 7);
    for (int run = 0; run < 3; ++run)
    {
        RunOnRoom(R"~(<set_string_letter string="s" index="+3"/>)~");
        ActionList::Execute(first, room, nullptr);
        EXPECT_EQ(firstIndex, s->GetSelectedLetterIndex()) << "run " << run;
        ActionList::Execute(second, room, nullptr);
        EXPECT_EQ(secondIndex, s->GetSelectedLetterIndex()) << "run " << run;
    }
    EXPECT_EQ(expected.GetState(), RandNum::GetDefault()->GetState()) << "no draw when run";
}

TEST_F(TextActions, SetStringKeepsTheSelectedIndex)
{
    s->SetKey("seven");
    RunOnRoom(R"~(<set_string_letter string="s" index="6"/><set_string string="s" key="two"/>)~");
    EXPECT_EQ("two", s->GetKey());
    EXPECT_EQ(5, s->GetSelectedLetterIndex());
    // An index beyond the shorter text selects no letter, for every reader.
    EXPECT_EQ(0, s->GetLetterValue());
    EXPECT_FALSE(s->MatchesLetter(0));
    EXPECT_FALSE(s->MatchesLetter(5));
    std::wstring shown;
    s->GetDisplayedText(shown);
    EXPECT_EQ(L"", shown);
    EXPECT_EQ("f", Branch(R"~(if_string_letter string="s" key="two")~"));
    EXPECT_EQ("f", Branch(R"~(if_string_letter string="s" index="6")~"));
    // The next step wraps it into the text again: (5 + 1) mod 2.
    RunOnRoom(R"~(<set_string_letter string="s" index="+1"/>)~");
    EXPECT_EQ(0, s->GetSelectedLetterIndex());
    EXPECT_EQ(L'x', s->GetLetterValue());
    // Keys with tokens; an absent key is the empty one; a string that names nothing.
    RunOnRoom(R"~(<set_string string="s" key="(layer)_title"/>)~");
    EXPECT_EQ("room_title", s->GetKey());
    RunOnRoom(R"~(<set_string string="s"/><set_string string="nobody" key="x"/>)~");
    EXPECT_EQ("", s->GetKey());
}

TEST_F(TextActions, LetterConditionals)
{
    RunOnRoom(R"~(<set_string_letter string="s" index="1"/>)~"); // 'a' of "abc"
    struct Case
    {
        char const* test;
        char const* branch;
    } const cases[] = {
        {R"~(if_string_letter string="s")~", "t"},                       // the first letter
        {R"~(if_string_letter string="s" index="0")~", "t"},             // 0 reads 1
        {R"~(if_string_letter string="s" index="2")~", "f"},             // 'b' is not 'a'
        {R"~(if_string_letter string="s" index="4")~", "f"},             // beyond its own text
        {R"~(if_string_letter string="s" key="other" index="2")~", "t"}, // 'a' of "cab"
        {R"~(if_string_letter string="s" key="other")~", "f"},           // 'c'
        {R"~(if_string_letter string="s" key="two" index="3")~", ""},    // shorter: none
        {R"~(if_string_letter string="s" key="other" index="4294967295")~", ""},
        {R"~(if_string_letter string="nobody" key="other")~", ""},
        {R"~(if_string_letter string="s" key="(layer)" index="1")~", ""}, // "room" is no entry
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.branch, Branch(c.test)) << c.test;

    // The whole text shows: the letter value is 0, so a comparison is false.
    RunOnRoom(R"~(<set_string_letter string="s" index="0"/>)~");
    EXPECT_EQ("f", Branch(R"~(if_string_letter string="s" key="other")~"));
    EXPECT_EQ("f", Branch(R"~(if_string_letter string="s")~"));
}

TEST_F(TextActions, TheComparedKeyIsEnteredIntoTheTable)
{
    EXPECT_EQ("f", Branch(R"~(if_string_exists key="missing")~"));
    EXPECT_EQ("f", Branch(R"~(if_string_exists key="missing")~")) << "looking enters nothing";
    EXPECT_EQ("", Branch(R"~(if_string_letter string="s" key="missing")~"));
    EXPECT_EQ("t", Branch(R"~(if_string_exists key="missing")~"));
    Table("room_key") = L"k";
    EXPECT_EQ("t", Branch(R"~(if_string_exists key="(layer)_key")~"));
    EXPECT_EQ("f", Branch(R"~(if_string_exists)~")) << "the empty key, looked up like any other";
}

TEST_F(TextActions, TypedTargets)
{
    // A sprite of another type is no string; a marker showing a string sprite is.
    AddSprite(room, "plain");
    RunOnRoom(R"~(<set_string string="plain" key="two"/>)~"
              R"~(<set_string_letter string="plain" index="1"/>)~");
    EXPECT_EQ("", Branch(R"~(if_string_letter string="plain")~"));
    XmlDocument document(test::ParseXml("<marker/>"));
    Sprite* const marker = Sprite::CreateSprite(room, "room", document.Get(), "slot", nullptr);
    room->AddSprite(marker);
    static_cast<sprites::Marker*>(marker)->SetSprite(s);
    auto* const copy =
        static_cast<String*>(static_cast<sprites::Marker*>(marker)->GetShownSprite());
    ASSERT_TRUE(copy);
    RunOnRoom(
        R"~(<set_string string="slot" key="other"/><set_string_letter string="slot" index="2"/>)~");
    EXPECT_EQ("other", copy->GetKey());
    EXPECT_EQ(L'a', copy->GetLetterValue());
    EXPECT_EQ("three", s->GetKey());
    EXPECT_EQ("t", Branch(R"~(if_string_letter string="slot" index="2")~"));
    // The acting sprite when `string` is empty.
    Run(R"~(<l><set_string key="two"/></l>)~", room, s);
    EXPECT_EQ("two", s->GetKey());
}
