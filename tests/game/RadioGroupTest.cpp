// Radio groups read from a screen's logic file: the Select table, select_first and setup
// while the file is read, layer_group names, members that die alone, and scripts that
// replace the stack while a group is built or selects.
#include "game/RadioGroup.h"

#include "ScreenTestSupport.h"
#include "game/Screen.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::Probes;
using quorl::test::ScreenJournal;

namespace
{

// Builds screens from small XML texts and checks how radio groups select, switch and outlive their
// members. The groups name action lists whose steps call hooks, and the hooks append to the static
// ScreenJournal::notes. Take returns that journal and empties it, so a check sees just what ran
// since the last one. The parameterised suite at the end swaps in hooks that remove all layers, to
// show that a group survives losing its stack in the middle of its own work.
std::string const kSprites = "<sprites><t_sprite name=\"a\"/><t_sprite name=\"b\"/>"
                             "<t_sprite name=\"c\"/></sprites>";
// Load puts these in front of the groups, so the names are defined by the time a group element is
// read.
std::string const kLists = "<action_list name=\"act\"><t_call name=\"act\"/></action_list>"
                           "<action_list name=\"deact\"><t_call name=\"deact\"/></action_list>"
                           "<action_list name=\"setup\"><t_call name=\"setup\"/></action_list>";

class RadioGroupTest : public test::ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Each hook notes the sprite's name and whether it is selected at that moment.
        for (char const* hook : {"act", "deact", "setup"})
            Probes::hooks[hook] = [hook](Layer*, Sprite* sprite)
            {
                // The plus sign records the flag at the time of the call: "act:a+" means a was
                // already selected when its activate list ran. A list run without a sprite gives
                // "setup:-".
                ScreenJournal::notes.push_back(std::string(hook) + ":" +
                                               (sprite ? sprite->GetName() : "-") +
                                               (sprite && sprite->IsSelected() ? "+" : ""));
            };
    }
    // With add the screen goes on top of the present stack, otherwise it is set as the screen. The
    // cast relies on the new screen being the top layer. If a hook empties the stack during
    // loading, the result must not be used.
    Screen* Load(std::string const& groups, bool add = false)
    {
        WriteLayer("S", kSprites, "<screen>" + kLists + groups + "</screen>");
        if (add)
            Screen::AddScreen("S");
        else
            Screen::SetScreen("S");
        return static_cast<Screen*>(Layer::GetTopLayer());
    }
    static std::string Take()
    {
        std::string const text = ScreenJournal::Text();
        ScreenJournal::notes.clear();
        return text;
    }
};

TEST_F(RadioGroupTest, SelectRunsTheListsOnceEachInOrder)
{
    Screen* const screen = Load(R"(<radio_group activate="act" deactivate="deact">
        <m name="a"/><m name="b"/></radio_group><radio_group><m name="c"/></radio_group>)");
    Sprite* const a = screen->GetSprite("a");
    Sprite* const b = screen->GetSprite("b");
    Sprite* const c = screen->GetSprite("c");
    RadioGroup* const group = a->GetRadioGroup();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(group, b->GetRadioGroup());
    EXPECT_NE(group, c->GetRadioGroup());
    EXPECT_EQ("", Take()) << "nothing selected while building";

    struct Row
    {
        Sprite* sprite;
        // True for a member even if it is already selected and nothing runs; false for another
        // group's sprite and for null.
        bool answer;
        char const* notes;
        Sprite* selected;
    };
    // The rows share one group and build on each other: the last one needs a still selected, so
    // that deactivate has a sprite to run on.
    Row const rows[] = {
        {a, true, "act:a+", a},
        {a, true, "", a},                    // the selected one again
        {c, false, "", a},                   // another group's member
        {nullptr, false, "", a},             // no sprite
        {b, true, "deact:a+ act:b+", b},     // the old flag clears after deactivate
    };
    for (Row const& row : rows)
    {
        EXPECT_EQ(row.answer, group->Select(screen, row.sprite));
        EXPECT_EQ(row.notes, Take());
        EXPECT_EQ(row.selected, group->GetSelected());
    }
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
}

TEST_F(RadioGroupTest, TheSelectActionSwitchesOnTheRunsLayer)
{
    Screen* const screen = Load(R"~(<radio_group activate="act" deactivate="deact">
        <m name="a"/><m name="b"/></radio_group>
        <action_list name="pick"><select sprite="b"/><select sprite="c"/></action_list>)~");
    RadioGroup* const group = screen->GetSprite("a")->GetRadioGroup();
    // Gives the group a selection to switch away from; the Take below drops the note this makes.
    group->Select(screen, screen->GetSprite("a"));
    Take();
    // Replaces the fixture's hook to note the layer the list runs on. The deact hook stays as it
    // was, hence the two forms in the expected text.
    Probes::hooks["act"] = [](Layer* layer, Sprite* sprite)
    { ScreenJournal::notes.push_back("act:" + sprite->GetName() + "@" + layer->GetName()); };
    ActionList::Execute(screen->GetActionList("pick"), screen, nullptr);
    EXPECT_EQ("deact:a+ act:b@S", Take()) << "c is in no group: nothing changes";
    EXPECT_EQ(screen->GetSprite("b"), group->GetSelected());
    EXPECT_FALSE(screen->GetSprite("c")->IsSelected());
}

// The first name matches no sprite, so b counts as the first member. The load actions run without
// a sprite, and their note coming second shows that the selection was made before them.
TEST_F(RadioGroupTest, SelectFirstActivatesTheFirstMemberWhileTheFileIsRead)
{
    WriteLayer("S", kSprites,
               "<screen>" + kLists +
                   "<radio_group activate=\"act\" select_first=\"1\"><m name=\"nobody\"/>"
                   "<m name=\"b\"/><m name=\"a\"/></radio_group>"
                   "<load_actions><t_call name=\"setup\"/></load_actions></screen>");
    Screen::SetScreen("S");
    EXPECT_EQ("act:b+ setup:-", Take());
    RadioGroup* const group = Layer::GetTopLayer()->GetSprite("b")->GetRadioGroup();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(2u, group->GetMembers().size()) << "the unresolved member is skipped";
}

// The stack is base at 0 and S at 1, so a becomes "base" and b becomes "S". No third layer exists
// for c, which ends with an empty name. The screen must already be on the stack while its file is
// read, or b would find no name.
TEST_F(RadioGroupTest, LayerGroupNamesMembersAfterTheStackAndSetupRunsAfterEachRename)
{
    Layer::AddLayer(new test::TestLayer("base"));
    Screen* const screen = Load(R"(<radio_group layer_group="1" setup="setup">
        <m name="a"/><m name="b"/><m name="c"/></radio_group>)", true);
    EXPECT_EQ("setup:base setup:S setup:", Take());
    EXPECT_NE(nullptr, screen->GetSprite("base"));
    EXPECT_NE(nullptr, screen->GetSprite("S"));
    EXPECT_EQ(nullptr, screen->GetSprite("a"));
}

// With no member to pick, select_first runs no activate list.
TEST_F(RadioGroupTest, AnEmptyGroupIsKept)
{
    Screen* const screen = Load("<radio_group activate=\"act\" select_first=\"1\"/>");
    EXPECT_EQ("", Take());
    EXPECT_EQ(nullptr, screen->GetSprite("a")->GetRadioGroup());
}

// The group belongs to the upper screen but selects a sprite of the layer below, so the selected
// member can die while the group lives on.
TEST_F(RadioGroupTest, AMemberInAnotherLayerThatDiesFirstIsNeverTouched)
{
    auto* const base = new test::TestLayer("base");
    auto* const far = new test::TestSprite();
    far->SetName("far");
    base->AddSprite(far);
    Layer::AddLayer(base);
    Screen* const screen = Load(R"(<radio_group activate="act" deactivate="deact"
        select_first="1"><m name="base:far"/><m name="a"/></radio_group>)", true);
    EXPECT_EQ("act:far+", Take());
    RadioGroup* const group = screen->GetSprite("a")->GetRadioGroup();
    ASSERT_NE(nullptr, group);

    // Taken off the stack first, so that no destroyed layer is left in it.
    Layer::s_layers.erase(Layer::s_layers.begin());
    Layer::DestroyLayer(base);
    EXPECT_TRUE(group->Select(screen, screen->GetSprite("a")));
    EXPECT_EQ("act:a+", Take()) << "no deactivate on the dead member";
    Layer::RemoveAllLayers(); // ~RadioGroup skips the dead member (ASan)
}

// Both groups claim one sprite, and the later Build wins.
TEST_F(RadioGroupTest, ASpriteGivenToASecondGroupKeepsItWhenTheFirstGoes)
{
    auto* const base = new test::TestLayer("base");
    auto* const shared = new test::TestSprite();
    shared->SetName("shared");
    base->AddSprite(shared);
    Layer::AddLayer(base);
    XmlNode const* const mine = test::ParseXml("<radio_group><m name=\"shared\"/></radio_group>");
    XmlNode const* const theirs =
        test::ParseXml("<radio_group><m name=\"base:shared\"/></radio_group>");
    auto* const top = new test::TestLayer("top");
    Layer::AddLayer(top);
    RadioGroup::Build(*top, theirs);
    RadioGroup* const first = shared->GetRadioGroup();
    RadioGroup::Build(*base, mine);
    RadioGroup* const second = shared->GetRadioGroup();
    EXPECT_NE(first, second);
    // The first group still lists the sprite as a member, so its destructor may clear the sprite's
    // group only where that is still itself.
    Layer::RemoveTopLayer(Layer::s_layers); // deletes the first group
    EXPECT_EQ(second, shared->GetRadioGroup());
    XmlNode::CloseFile(mine);
    XmlNode::CloseFile(theirs);
}

// A null select marks a case whose list already runs while the screen loads.
struct GroupReplaceCase
{
    char const* what;
    char const* group;
    char const* select; // the member a later Select chooses, where the replacing list runs
};

// GoogleTest finds this by argument-dependent lookup and prints the text instead of the raw bytes
// of the struct.
void PrintTo(GroupReplaceCase const& c, std::ostream* os)
{
    *os << c.what;
}

class GroupStackReplaced : public RadioGroupTest, public ::testing::WithParamInterface<GroupReplaceCase>
{
};

// The last two cases run nothing during loading: one has select_first but no activate list, the
// other an activate list but no select_first.
GroupReplaceCase const kGroupReplaceCases[] = {
    {"setup", R"(<radio_group setup="setup"><m name="a"/><m name="b"/></radio_group>)", nullptr},
    {"activate of select_first",
     R"(<radio_group activate="act" select_first="1"><m name="a"/></radio_group>)", nullptr},
    {"deactivate in Select",
     R"(<radio_group deactivate="deact" select_first="1"><m name="a"/><m name="b"/>
        </radio_group>)",
     "b"},
    {"activate in Select", R"(<radio_group activate="act"><m name="a"/></radio_group>)", "a"},
};

TEST_P(GroupStackReplaced, NothingIsTouchedAfterwards)
{
    GroupReplaceCase const& c = GetParam();
    for (char const* hook : {"act", "deact", "setup"})
        Probes::hooks[hook] = [hook](Layer*, Sprite*)
        {
            // Noted before the layers go, so the number of notes tells how many lists were
            // started.
            ScreenJournal::notes.push_back(hook);
            Layer::RemoveAllLayers();
        };
    Screen* const screen = Load(c.group);
    if (c.select)
    {
        ASSERT_EQ(1u, Layer::s_layers.size());
        Sprite* const target = screen->GetSprite(c.select);
        ASSERT_NE(nullptr, target->GetRadioGroup());
        // The list run in here removes the layer that holds both group and target, yet the answer
        // must still be true.
        EXPECT_TRUE(target->GetRadioGroup()->Select(screen, target));
    }
    // In the setup case a second note would mean that building went on to b after the stack was
    // gone.
    EXPECT_EQ(1u, ScreenJournal::notes.size()) << ScreenJournal::Text();
    EXPECT_TRUE(Layer::s_layers.empty());
}

// Test names take letters, digits and underscores, and the case texts contain spaces, so the index
// serves as the name.
INSTANTIATE_TEST_SUITE_P(Table, GroupStackReplaced, ::testing::ValuesIn(kGroupReplaceCases),
                         [](::testing::TestParamInfo<GroupReplaceCase> const& info)
                         { return std::to_string(info.index); });

} // namespace
