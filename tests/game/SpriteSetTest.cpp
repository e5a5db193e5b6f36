// Sprite sets read from a screen's logic file: the members' action sets, duplicates and
// members copied from earlier sets, replacement by name, the set forms of the fades reaching
// sets built from XML, and members that die alone.
#include "scene/SpriteSet.h"

#include "ScreenTestSupport.h"
#include "game/Screen.h"
#include "script/ActionSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;

namespace
{

// The sprites of screen S. "lead" is the one the actions below mostly name beside a set, so its
// colour shows whether an action treats its own sprite differently from the set's members.
std::string const kSprites = "<sprites><t_sprite name=\"a\"/><t_sprite name=\"b\"/>"
                             "<t_sprite name=\"c\"/><t_sprite name=\"lead\"/></sprites>";

class SpriteSetTest : public test::ScreenFixture
{
protected:
    // Takes just the children of the logic root and wraps them. The cast relies on the loaded
    // screen being the top layer. The check is an EXPECT because an ASSERT returns without a
    // value, which a function with a result does not allow; a failed load therefore does not stop
    // the test here.
    Screen* Load(std::string const& logic)
    {
        WriteLayer("S", kSprites, "<screen>" + logic + "</screen>");
        EXPECT_TRUE(Screen::SetScreen("S"));
        return static_cast<Screen*>(Layer::GetTopLayer());
    }
    // The members' names in order ("-" for a dead one).
    static std::string Names(SpriteSet const* set)
    {
        // A missing set becomes text, so a comparison fails with a readable message instead of
        // dereferencing null.
        if (!set)
            return "(none)";
        std::string text;
        // A LivePtr tests false once its sprite is gone. The "-" keeps the dead member's place, so
        // order and length can still be compared.
        for (LivePtr<Sprite> const& member : set->GetSprites())
            text += (text.empty() ? "" : " ") + (member ? member->GetName() : std::string("-"));
        return text;
    }
    static void Pass()
    {
        ActionList::Continue();
    }
};

TEST_F(SpriteSetTest, MembersTakeTheChildSetElseTheDefaultElseKeepTheirOwn)
{
    // a, b and c first get "own", so a different set afterwards can only come from "given": a
    // names "child", b names none, and c names one that does not exist.
    Screen* const screen = Load(R"(
        <action_set name="own"/><action_set name="child"/><action_set name="default"/>
        <sprite name="a" action_set="own"/><sprite name="b" action_set="own"/>
        <sprite name="c" action_set="own"/>
        <sprite_set name="given" action_set="default">
            <sprite name="a" action_set="child"/><sprite name="b"/>
            <sprite name="c" action_set="nothing"/>
        </sprite_set>
        <sprite_set name="plain"><sprite name="lead"/></sprite_set>
        <sprite_set name="copy" action_set="child"><sprite_set name="plain"/></sprite_set>)");
    SharedPtr<ActionSet> const own = screen->GetActionSet("own");
    SharedPtr<ActionSet> const lead = screen->GetSprite("lead")->GetActionSet();
    ASSERT_TRUE(own);
    struct Row
    {
        char const* sprite;
        char const* set;
    };
    // An action set that resolves to nothing counts as none: c takes the default.
    for (Row const& row : {Row{"a", "child"}, Row{"b", "default"}, Row{"c", "default"}})
        EXPECT_EQ(screen->GetActionSet(row.set).get(),
                  screen->GetSprite(row.sprite)->GetActionSet().get())
            << row.sprite;
    // "plain" left lead's set alone; "copy" gave the copied member its own default.
    EXPECT_EQ(screen->GetActionSet("child").get(), lead.get());
    // The nested set is flattened: "copy" holds the sprite lead itself.
    EXPECT_EQ("lead", Names(screen->GetSpriteSet("copy")));
}

TEST_F(SpriteSetTest, MembersInOrderWithDuplicatesAndEarlierSetsOnly)
{
    // In "mixed", c is kept twice, "last" is not read yet and adds nothing, and "first" adds b and
    // a. The nameless and unknown entries add nothing, and lead closes the list. An element with
    // another tag, such as "any", is looked up as a set.
    Screen* const screen = Load(R"(
        <sprite_set name="first"><sprite name="b"/><sprite name="a"/></sprite_set>
        <sprite_set name="mixed">
            <sprite name="c"/><sprite name="c"/><later name="last"/><any name="first"/>
            <sprite/><sprite name="nobody"/><set/><set name="nothing"/><sprite name="lead"/>
        </sprite_set>
        <sprite_set name="last"><sprite name="a"/></sprite_set>
        <sprite_set><sprite name="lead"/></sprite_set>)");
    EXPECT_EQ("b a", Names(screen->GetSpriteSet("first")));
    EXPECT_EQ("c c b a lead", Names(screen->GetSpriteSet("mixed")));
    EXPECT_EQ("lead", Names(screen->GetSpriteSet(""))) << "a set without a name";
    EXPECT_EQ(nullptr, screen->GetSpriteSet("nothing"));
}

TEST_F(SpriteSetTest, ASecondSetOfTheSameNameReplacesTheFirst)
{
    Screen* const screen = Load(R"(
        <sprite_set name="s"><sprite name="a"/></sprite_set>
        <sprite_set name="s"><sprite name="b"/><more name="s"/></sprite_set>)");
    EXPECT_EQ("b a", Names(screen->GetSpriteSet("s")))
        << "the new set is read while the old one still answers";
}

TEST_F(SpriteSetTest, LoadActionsBeforeASetCannotUseItStartActionsCan)
{
    // The file order decides. When the load actions run, "s" is unknown, so just the named sprite
    // b fades. By the start actions it exists, and the fade reaches both its own sprite, lead, and
    // the member a, which may be listed twice.
    Screen* const screen = Load(R"(
        <load_actions><fade_alpha sprite="b" set="s" alpha="100"/></load_actions>
        <sprite_set name="s"><sprite name="a"/><sprite name="a"/></sprite_set>
        <start_actions><fade_alpha sprite="lead" set="s" alpha="200"/></start_actions>)");
    Pass();
    Pass();
    // Alpha is the top byte of the colour: 0xC8FFFFFF >> 24 is 200, and an untouched white sprite
    // gives 255.
    EXPECT_EQ(100u, screen->GetSprite("b")->GetColor() >> 24);
    EXPECT_EQ(200u, screen->GetSprite("a")->GetColor() >> 24);
    EXPECT_EQ(200u, screen->GetSprite("lead")->GetColor() >> 24);
    EXPECT_EQ(255u, screen->GetSprite("c")->GetColor() >> 24);
}

TEST_F(SpriteSetTest, SetColorReachesASetReadFromTheFile)
{
    Screen* const screen = Load(R"~(<sprite_set name="s"><sprite name="a"/></sprite_set>
        <action_list name="nowhere"><set_color layer="nowhere" sprite="lead" set="s" red="1"/>
        </action_list>
        <action_list name="paint"><set_color sprite="lead" set="s" red="1"/></action_list>)~");
    // The set exists on the screen, yet an unresolved layer name must stop the whole action and
    // not fall back to the current layer.
    ActionList::Execute(screen->GetActionList("nowhere"), screen, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, screen->GetSprite("a")->GetColor()) << "a layer that is not there";
    EXPECT_EQ(0xFFFFFFFFu, screen->GetSprite("lead")->GetColor());
    // No Pass() is needed, since the colour is set within Execute. Unlike the fade, this action
    // leaves its own sprite alone when a set is given.
    ActionList::Execute(screen->GetActionList("paint"), screen, nullptr);
    EXPECT_NE(0xFFFFFFFFu, screen->GetSprite("a")->GetColor());
    EXPECT_EQ(0xFFFFFFFFu, screen->GetSprite("lead")->GetColor()) << "the set instead of the sprite";
    EXPECT_EQ(0xFFFFFFFFu, screen->GetSprite("b")->GetColor());
}

TEST_F(SpriteSetTest, AMemberInAnotherLayerThatDiesAloneIsSkipped)
{
    // The layer must be on the stack before the screen loads, so that "other:far" resolves. The
    // screen is then added on top and does not go through Load, because the other layer has to
    // stay below it.
    auto* const other = new test::TestLayer("other");
    auto* const far = new test::TestSprite();
    far->SetName("far");
    other->AddSprite(far);
    Layer::AddLayer(other);
    WriteLayer("S", kSprites,
               "<screen><sprite_set name=\"s\"><sprite name=\"other:far\"/><sprite name=\"a\"/>"
               "</sprite_set></screen>");
    ASSERT_TRUE(Screen::AddScreen("S"));
    auto* const screen = static_cast<Screen*>(Layer::GetTopLayer());
    EXPECT_EQ("far a", Names(screen->GetSpriteSet("s")));

    // The bottom layer goes alone, the screen stays.
    Layer::s_layers.erase(Layer::s_layers.begin());
    // Taken off the stack first, so that no entry is left pointing at the destroyed layer. The
    // sprite goes with it, and neither pointer may be used afterwards.
    Layer::DestroyLayer(other);
    EXPECT_EQ("- a", Names(screen->GetSpriteSet("s")));
    // The dead member comes first in the set, so the fade has to step over it to reach a.
    ActionList::Execute(test::ParseList(
                            "<l><fade_alpha sprite=\"lead\" set=\"s\" alpha=\"50\"/></l>"),
                        screen, nullptr);
    Pass();
    EXPECT_EQ(50u, screen->GetSprite("a")->GetColor() >> 24);
}

} // namespace
