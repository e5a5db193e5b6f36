// The sprite property actions on code-built layers, sprites and sets: values and their
// attribute quirks, the sprite-or-set rule, flags, names, action sets, markers and buttons,
// and the three conditionals on a sprite's state.
#include "script/SpriteActionTestSupport.h"

#include "core/Utilities.h"
#include "scene/SpriteFactory.h"
#include "scene/SpriteSet.h"
#include "scene/sprites/Button.h"
#include "scene/sprites/Marker.h"
#include "script/ActionSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

using namespace quorl;
using quorl::sprites::Button;
using quorl::sprites::Marker;
using quorl::test::Probes;
using quorl::test::SetLayer;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// Radians converts with this value, and Angles also doubles it to get the upper end of its range
// check.
constexpr float kPi = 3.1415927f;

// Doubling and then dividing by 360 equals the usual division by 180: 90 gives 180 * kPi / 360, or
// half of kPi. Nothing is reduced to one turn, so 450 gives 2.5 * kPi, which the absolute cases of
// Angles rely on.
float Radians(float degrees)
{
    return (degrees + degrees) * kPi / 360.0f;
}

// A screen "room" with the sprites "lead", "a" and "b" and the set "group" of a and b.
class PropertyActions : public test::SpriteActionTest
{
protected:
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        room = PushLayer(new SetLayer("room"));
        lead = AddSprite(room, "lead");
        a = AddSprite(room, "a");
        b = AddSprite(room, "b");
        // `lead` stays out of the group on purpose. It acts in most runs, so a change to it shows
        // that an action took the sprite, and a change to `a` and `b` shows that it took the set.
        room->sets["group"].AddSprite(a);
        room->sets["group"].AddSprite(b);
    }
    // Both statics outlive the fixture, so a value left here would leak into the next test. The
    // sprite pointer is reset before the base class tears down, so it can't be left pointing at a
    // sprite of a finished test.
    void TearDown() override
    {
        Layer::s_overSprite = nullptr;
        Button::s_defaultClick.clear();
        SpriteActionTest::TearDown();
    }

    // Runs the actions in a list on the room with `lead` acting.
    void RunOnRoom(std::string const& actions, Sprite* acting = nullptr)
    {
        // The wrapper gives the list a single root element, so callers can pass several actions
        // side by side. A null `acting` falls back to `lead`, which means this helper can't run a
        // list without an acting sprite.
        Run("<l>" + actions + "</l>", room, acting ? acting : lead);
    }

    // Held as SetLayer because the tests fill its `sets` member directly.
    SetLayer* room = nullptr;
    // Held as TestSprite so that the flag tests can read the `mouseStateUpdates` counter.
    TestSprite* lead = nullptr;
    TestSprite* a = nullptr;
    TestSprite* b = nullptr;
};

} // namespace

// --- Values and the sprite-or-set rule ------------------------------------------------------

TEST_F(PropertyActions, WhichAttributesNameTheSet)
{
    struct Case
    {
        char const* what;
        char const* xml;
        // One expectation covers both members, so a set form has to reach `a` and `b` alike or
        // leave both alone.
        bool leadChanged, membersChanged;
        // Reduces the property under test to one float, so a single loop can compare them all. A
        // whole colour loses its lowest bits this way, but white against 0xFF010000, which red="1"
        // gives, still differs clearly.
        float (*read)(Sprite const*);
    } const cases[] = {
        {"set_alpha with sprite and set changes only the members",
         R"~(<set_alpha sprite="lead" set="group" alpha="16"/>)~", false, true,
         [](Sprite const* s) { return float(s->GetColor() >> 24); }},
        {"set_aspect reads sprite_set",
         R"~(<set_aspect sprite="lead" sprite_set="group" aspect="2"/>)~", false, true,
         [](Sprite const* s) { return s->GetAspect(); }},
        {"set_aspect with set changes the sprite",
         R"~(<set_aspect sprite="lead" set="group" aspect="2"/>)~", true, false,
         [](Sprite const* s) { return s->GetAspect(); }},
        {"set_color reads sprite_set", R"~(<set_color sprite="lead" sprite_set="group" red="1"/>)~",
         false, true, [](Sprite const* s) { return float(s->GetColor()); }},
        {"set_color's set replaces sprite_set",
         R"~(<set_color sprite="lead" sprite_set="nothing" set="group" red="1"/>)~", false, true,
         [](Sprite const* s) { return float(s->GetColor()); }},
        {"set_color with an empty set beside sprite_set changes the sprite",
         R"~(<set_color sprite="lead" sprite_set="group" set="" red="1"/>)~", true, false,
         [](Sprite const* s) { return float(s->GetColor()); }},
        {"set_angle with set", R"~(<set_angle sprite="lead" set="group" angle="10"/>)~", false,
         true, [](Sprite const* s) { return s->GetAngle(); }},
        {"set_angle reads no sprite_set",
         R"~(<set_angle sprite="lead" sprite_set="group" angle="10"/>)~", true, false,
         [](Sprite const* s) { return s->GetAngle(); }},
        {"a set that does not resolve changes nothing",
         R"~(<set_alpha sprite="lead" set="nothing" alpha="16"/>)~", false, false,
         [](Sprite const* s) { return float(s->GetColor() >> 24); }},
        {"a set of a layer without sets changes nothing",
         R"~(<set_alpha sprite="lead" set="screen:group" alpha="16"/>)~", false, false,
         [](Sprite const* s) { return float(s->GetColor() >> 24); }},
    };
    for (Case const& c : cases)
    {
        TestSprite* const sprites[] = {lead, a, b};
        float before[3];
        // The sprites are shared by all cases, so each pass starts from white, aspect 1 and angle
        // 0. The cases write other values (alpha 16, aspect 2, 10 degrees), since writing the
        // starting value would look like no change.
        for (int i = 0; i < 3; ++i)
        {
            sprites[i]->SetColor(0xFFFFFFFFu);
            sprites[i]->SetAspect(1.0f);
            sprites[i]->SetAngle(0.0f);
            before[i] = c.read(sprites[i]);
        }
        RunOnRoom(c.xml);
        // Only whether the value moved is checked here; the exact results are left to Values and
        // Angles. Exact float comparison is fine, because an untouched property reads back
        // identically.
        EXPECT_EQ(c.leadChanged, c.read(lead) != before[0]) << c.what;
        EXPECT_EQ(c.membersChanged, c.read(a) != before[1]) << c.what;
        EXPECT_EQ(c.membersChanged, c.read(b) != before[2]) << c.what;
    }
}

TEST_F(PropertyActions, Values)
{
    struct Case
    {
        char const* what;
        char const* xml;
        // The checks hold their own expectations and carry no message, so the loop has to name the
        // failing case for them.
        void (*check)(Sprite const*);
    } const cases[] = {
        {"set_alpha keeps the low 8 bits and the other channels", R"~(<set_alpha alpha="300"/>)~",
         [](Sprite const* s) { EXPECT_EQ(0x2C123456u, s->GetColor()); }},
        {"set_alpha without alpha is transparent", R"~(<set_alpha/>)~",
         [](Sprite const* s) { EXPECT_EQ(0x00123456u, s->GetColor()); }},
        {"set_color without colour attributes is white", R"~(<set_color/>)~",
         [](Sprite const* s) { EXPECT_EQ(0xFFFFFFFFu, s->GetColor()); }},
        {"set_color with channels", R"~(<set_color red="1" green="2" blue="3"/>)~",
         [](Sprite const* s) { EXPECT_EQ(0xFF010203u, s->GetColor()); }},
        {"set_glow stores the colour", R"~(<set_glow red="9" alpha="7"/>)~",
         [](Sprite const* s) { EXPECT_EQ(0x07090000u, s->GetGlowColor()); }},
        {"set_glow without colour attributes clears it", R"~(<set_glow/>)~",
         [](Sprite const* s) { EXPECT_EQ(0u, s->GetGlowColor()); }},
        {"set_scale", R"~(<set_scale scale="2.5"/>)~",
         [](Sprite const* s) { EXPECT_EQ(2.5f, s->GetScale()); }},
        {"set_scale without scale", R"~(<set_scale/>)~",
         [](Sprite const* s) { EXPECT_EQ(1.0f, s->GetScale()); }},
        {"set_scale not finite takes the default", R"~(<set_scale scale="1e999"/>)~",
         [](Sprite const* s) { EXPECT_EQ(1.0f, s->GetScale()); }},
        {"set_aspect not finite takes the default", R"~(<set_aspect aspect="-1e999"/>)~",
         [](Sprite const* s) { EXPECT_EQ(1.0f, s->GetAspect()); }},
        {"set_aspect without aspect", R"~(<set_aspect/>)~",
         [](Sprite const* s) { EXPECT_EQ(1.0f, s->GetAspect()); }},
    };
    for (Case const& c : cases)
    {
        // Four different bytes show which channels an action touched. For alpha="300" the low 8
        // bits are 300 - 256 = 44, or 0x2C, and the rest must stay 0x123456, giving 0x2C123456.
        lead->SetColor(0x80123456u);
        // The glow, scale and aspect start away from their defaults. A missing or infinite
        // attribute must therefore write the default (0 or 1) to pass; leaving the old value in
        // place would fail.
        lead->SetGlowColor(0xFFFFFFFFu);
        lead->SetScale(3.0f);
        lead->SetAspect(3.0f);
        RunOnRoom(c.xml);
        SCOPED_TRACE(c.what);
        c.check(lead);
    }
}

TEST_F(PropertyActions, Angles)
{
    // A marker value, not an angle to reach. It must differ from every real expectation in the
    // table, the largest of which is 450 degrees, about 7.85 radians.
    constexpr float kRangeOnly = 100.0f; // only the range [0, 2π) is known
    struct Case
    {
        char const* what;
        float start; // radians
        // A sign as the very first character makes the angle relative, and a leading space turns
        // that off. From 0, " -90" therefore gives -90 degrees unwrapped, while a relative -90
        // would have wrapped to 270.
        char const* angle;
        float expected;
    } const cases[] = {
        {"+90 on 300 degrees wraps to 30", Radians(300.0f), "+90", Radians(30.0f)},
        {"-90 on 30 degrees wraps to 300", Radians(30.0f), "-90", Radians(300.0f)},
        {"absolute 450 stays 450 in radians", Radians(10.0f), "450", Radians(450.0f)},
        {"absolute -90 stays negative", 0.0f, " -90", Radians(-90.0f)},
        {"an absolute angle that is not finite is 0", Radians(10.0f), "1e999", 0.0f},
        {"a relative one adds 0", Radians(10.0f), "+1e999", Radians(10.0f)},
        {"a huge relative angle wraps at once", 0.0f, "+1e30", kRangeOnly},
    };
    for (Case const& c : cases)
    {
        // Relative angles build on the current one, so every pass must put all three sprites back
        // to the case's start.
        for (TestSprite* s : {lead, a, b})
            s->SetAngle(c.start);
        // The same text runs through the sprite form and then the set form. `lead` is not in the
        // group, so each sprite is turned exactly once and all three must end at the same angle.
        RunOnRoom(std::string(R"~(<set_angle angle=")~") + c.angle + "\"/>" +
                  R"~(<set_angle set="group" angle=")~" + c.angle + "\"/>");
        for (TestSprite* s : {lead, a, b})
        {
            if (c.expected == kRangeOnly)
            {
                // At 1e30 neighbouring floats lie far more than a full turn apart, so no exact
                // remainder can be expected. The result must only land in the half-open range.
                EXPECT_GE(s->GetAngle(), 0.0f) << c.what;
                EXPECT_LT(s->GetAngle(), 2.0f * kPi) << c.what;
            }
            else
                EXPECT_NEAR(c.expected, s->GetAngle(), 1e-5f) << c.what;
        }
    }
}

// A `layer` attribute decides the target alone, ahead of both the sprite and the set. Missing
// channels count as 0 and missing alpha as 255, so red="4" gives 0xFF040000.
TEST_F(PropertyActions, ColourOfALayer)
{
    lead->SetColor(0x11111111u);
    screen->SetColor(0x22222222u);
    RunOnRoom(R"~(<set_color layer="(layer)" sprite="lead" red="1" green="2" blue="3"/>)~");
    EXPECT_EQ(0xFF010203u, room->GetColor());
    EXPECT_EQ(0x11111111u, lead->GetColor()) << "the sprite is ignored";
    RunOnRoom(R"~(<set_color layer="screen" set="group" red="4"/>)~");
    EXPECT_EQ(0xFF040000u, screen->GetColor());
    EXPECT_EQ(0xFFFFFFFFu, a->GetColor()) << "the set is ignored";
    // The acting sprite is `lead` as well, so this also shows that an unknown layer does not fall
    // back to it.
    RunOnRoom(R"~(<set_color layer="nowhere" sprite="lead" red="5"/>)~");
    EXPECT_EQ(0x11111111u, lead->GetColor()) << "a layer that names nothing changes nothing";
    EXPECT_EQ(0xFF010203u, room->GetColor());
    EXPECT_EQ(0xFF040000u, screen->GetColor());
}

TEST_F(PropertyActions, ScaleToBounds)
{
    struct Case
    {
        char const* what;
        // The order is left, right, top, bottom: (10, 110, 0, 10) is 100 wide and 10 high. A 50 x
        // 50 size then gives the factors 0.5 and 5, and the smaller is taken.
        QuorlRect<int> bounds;
        char const* size;
        // The smaller factor is chosen with its sign, so -100 / 200 = -0.5 beats 50 / 200 = 0.25.
        // In the saturated case the width is 4294967295, more than an int holds, and 2147483647
        // divided by it is about 0.5.
        float expected;
    } const cases[] = {
        {"100 x 50 on 200 x 200: the smaller factor", QuorlRect<int>(0, 200, 0, 200),
         R"~(width="100" height="50")~", 0.25f},
        {"a tie takes the width's", QuorlRect<int>(0, 100, 0, 50), R"~(width="100" height="50")~",
         1.0f},
        {"the width's when smaller", QuorlRect<int>(10, 110, 0, 10), R"~(width="50" height="50")~",
         0.5f},
        {"a zero width: the height decides", QuorlRect<int>(5, 5, 0, 100),
         R"~(width="100" height="50")~", 0.5f},
        {"a zero height: the width decides", QuorlRect<int>(0, 100, 7, 7),
         R"~(width="300" height="50")~", 3.0f},
        {"both zero: the scale stays", QuorlRect<int>(3, 3, 4, 4), R"~(width="300" height="50")~",
         2.0f},
        {"inverted bounds count as no span", QuorlRect<int>(10000, -10000, 10000, -10000),
         R"~(width="300" height="50")~", 2.0f},
        {"a negative width mirrors", QuorlRect<int>(0, 200, 0, 200),
         R"~(width="-100" height="50")~", -0.5f},
        {"no size: 0", QuorlRect<int>(0, 200, 0, 200), "", 0.0f},
        {"saturated bounds", QuorlRect<int>(-2147483647 - 1, 2147483647, 0, 1),
         R"~(width="2147483647" height="100")~", 0.5f},
    };
    for (Case const& c : cases)
    {
        lead->SetBounds(c.bounds, 0);
        // No case computes 2, so reading 2 afterwards means the action left the scale alone. The
        // aspect of 1.5 must survive every case.
        lead->SetScale(2.0f);
        lead->SetAspect(1.5f);
        RunOnRoom(std::string("<set_scale_to_bounds ") + c.size + "/>");
        EXPECT_FLOAT_EQ(c.expected, lead->GetScale()) << c.what;
        EXPECT_EQ(1.5f, lead->GetAspect()) << c.what;
    }
}

// --- Flags ----------------------------------------------------------------------------------

TEST_F(PropertyActions, FlagsOfOneSprite)
{
    // The steps build on each other: nothing is reset between them, and `updates` is a running
    // total. Moving or inserting a row changes what the later rows must expect.
    struct Step
    {
        char const* xml;
        bool visible, enabled, solidGlow;
        int updates; // UpdateMouseState calls so far
    } const steps[] = {
        {"<hide/>", false, true, true, 0},
        {"<show/>", true, true, true, 0},
        {"<enable/>", true, true, true, 0}, // already enabled: no update
        {"<disable/>", true, false, true, 1},
        {"<disable/>", true, false, true, 1},
        {"<enable sprite=\"(sprite)\"/>", true, true, true, 2},
        {"<set_outer_glow/>", true, true, false, 2},
        {"<set_outer_glow/>", true, true, false, 2},
        {"<set_solid_glow/>", true, true, true, 2},
        {"<select/>", true, true, true, 2}, // no radio group: nothing changes
        {"<hide sprite=\"nobody\"/><disable sprite=\"nobody\"/>", true, true, true, 2},
    };
    for (Step const& s : steps)
    {
        RunOnRoom(s.xml);
        EXPECT_EQ(s.visible, lead->IsVisible()) << s.xml;
        EXPECT_EQ(s.enabled, lead->IsEnabled()) << s.xml;
        EXPECT_EQ(s.solidGlow, lead->IsSolidGlow()) << s.xml;
        // The count rises only when the enabled state really changes. The second disable adds
        // nothing, so the whole run ends at 2: one for disabling and one for enabling again.
        EXPECT_EQ(s.updates, lead->mouseStateUpdates) << s.xml;
        EXPECT_FALSE(lead->IsSelected()) << s.xml;
        EXPECT_EQ(0xFFFFFFFFu, lead->GetColor()) << s.xml;
    }
}

TEST_F(PropertyActions, FlagsOfASet)
{
    // The members start out different, so enable_set has work to do on `a` only and the counts
    // become 1 and 0. The disable_set after it changes both, giving 2 and 1. Setting the flag
    // directly does not count, as the first rows expect 0.
    a->SetEnabled(false); // b is enabled
    struct Step
    {
        char const* xml;
        bool aVisible, bVisible, aEnabled, bEnabled;
        int aUpdates, bUpdates;
    } const steps[] = {
        {R"~(<hide_set set="group"/>)~", false, false, false, true, 0, 0},
        {R"~(<show_set set="room:group"/>)~", true, true, false, true, 0, 0},
        {R"~(<enable_set set="group"/>)~", true, true, true, true, 1, 0},
        {R"~(<disable_set set="group"/>)~", true, true, false, false, 2, 1},
        {R"~(<hide_set/><enable_set set=""/><hide_set set="nothing"/>)~", true, true, false, false,
         2, 1},
        {R"~(<hide_set sprite="a"/>)~", true, true, false, false, 2, 1},
    };
    for (Step const& s : steps)
    {
        RunOnRoom(s.xml);
        EXPECT_EQ(s.aVisible, a->IsVisible()) << s.xml;
        EXPECT_EQ(s.bVisible, b->IsVisible()) << s.xml;
        EXPECT_EQ(s.aEnabled, a->IsEnabled()) << s.xml;
        EXPECT_EQ(s.bEnabled, b->IsEnabled()) << s.xml;
        EXPECT_EQ(s.aUpdates, a->mouseStateUpdates) << s.xml;
        EXPECT_EQ(s.bUpdates, b->mouseStateUpdates) << s.xml;
        // `lead` acts in every step, so this shows that a set form with a missing, empty or
        // unknown set does not fall back to the acting sprite.
        EXPECT_TRUE(lead->IsVisible()) << s.xml;
    }
}

TEST_F(PropertyActions, SetFormsSkipMembersThatDied)
{
    auto* const outside = new TestSprite(); // of no layer: deleted alone
    room->sets["group"].AddSprite(outside);
    // The duplicate must do no harm: these actions write fixed values, so applying one twice ends
    // in the same state as once.
    room->sets["group"].AddSprite(a); // twice
    // The group still had this sprite added when it dies. The three actions below walk the group
    // and must not reach the deleted object.
    delete outside;
    RunOnRoom(R"~(<hide_set set="group"/><set_alpha set="group" alpha="1"/>)~"
              R"~(<set_aspect sprite_set="group" aspect="3"/>)~");
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(0x01FFFFFFu, a->GetColor());
    EXPECT_EQ(3.0f, b->GetAspect());
}

// --- Names, action sets, markers and clicks -------------------------------------------------

TEST_F(PropertyActions, SetNameMovesTheLayersEntry)
{
    // The tokens come from the run, not from the renamed sprite: `(sprite)` is the acting `lead`
    // and `(layer)` is the room, so `a` becomes "lead_room".
    RunOnRoom(R"~(<set_name current="a" new="(sprite)_(layer)"/>)~");
    EXPECT_EQ("lead_room", a->GetName());
    EXPECT_EQ(a, room->GetSprite("lead_room"));
    EXPECT_NE(a, room->GetSprite("a"));
    // Without `current`: the acting sprite; in another layer: renamed there.
    RunOnRoom(R"~(<set_name new="first"/><set_name current="screen:s" new="moved"/>)~");
    EXPECT_EQ(lead, room->GetSprite("first"));
    EXPECT_EQ(sprite, screen->GetSprite("moved"));
    EXPECT_NE(sprite, room->GetSprite("moved"));
    // An empty new name is a name too.
    RunOnRoom(R"~(<set_name current="b"/>)~");
    EXPECT_EQ("", b->GetName());
    EXPECT_EQ(b, room->GetSprite(""));
    // A name that finds nothing renames nothing.
    RunOnRoom(R"~(<set_name current="nobody" new="x"/>)~");
    // Had the failed lookup fallen back to the acting sprite, `lead` would now be "x".
    EXPECT_NE(lead, room->GetSprite("x"));
    EXPECT_EQ("first", lead->GetName());
}

TEST_F(PropertyActions, SetActionSet)
{
    // Two separate objects, compared by address, tell where a result came from: `named` is found
    // through the room by name, `own` only through sprite `b` with the "*b" form.
    SharedPtr<ActionSet> const own = ActionSet::Create(nullptr);
    SharedPtr<ActionSet> const named = ActionSet::Create(nullptr);
    room->SetActionSet("buttons", named);
    b->SetActionSet(own);
    struct Step
    {
        char const* xml;
        // Set and null results alternate down the table, so every step has to change what the one
        // before it left. An unknown name clears the action set instead of keeping the old one.
        ActionSet const* expected;
    } const steps[] = {
        {R"~(<set_action_set sprite="a" action_set="buttons"/>)~", named.get()},
        {R"~(<set_action_set sprite="a"/>)~", nullptr},
        {R"~(<set_action_set sprite="a" action_set="*b"/>)~", own.get()},
        {R"~(<set_action_set sprite="a" action_set="nothing"/>)~", nullptr},
        {R"~(<set_action_set sprite="a" action_set="room:buttons"/>)~", named.get()},
        {R"~(<set_action_set sprite="a" action_set="*nobody"/>)~", nullptr},
    };
    for (Step const& s : steps)
    {
        RunOnRoom(s.xml);
        EXPECT_EQ(s.expected, a->GetActionSet().get()) << s.xml;
    }
    EXPECT_EQ(own.get(), b->GetActionSet().get());
}

TEST_F(PropertyActions, SetSprite)
{
    RegisterSpriteClasses();
    XmlDocument document(test::ParseXml("<marker/>"));
    Sprite* const marker = Sprite::CreateSprite(room, "room", document.Get(), "slot", nullptr);
    ASSERT_TRUE(marker);
    room->AddSprite(marker);
    // Asks the marker anew on each call, since every set_sprite may replace the shown sprite and
    // an older pointer must not be kept. The unchecked cast relies on the element above having
    // produced a Marker.
    auto shown = [&] { return static_cast<Marker*>(marker)->GetShownSprite(); };
    RunOnRoom(R"~(<set_sprite marker="slot" sprite="a"/>)~");
    ASSERT_TRUE(shown());
    // The marker shows a copy: another object of the same type, never `a` itself.
    EXPECT_NE(a, shown());
    EXPECT_EQ(a->GetType(), shown()->GetType());
    RunOnRoom(R"~(<set_sprite marker="slot"/>)~");
    EXPECT_EQ(nullptr, shown()) << "no sprite empties the marker, even with an acting sprite";
    // `b` is shown first so that the marker has something to lose when the second name finds
    // nothing.
    RunOnRoom(
        R"~(<set_sprite marker="slot" sprite="b"/><set_sprite marker="slot" sprite="nobody"/>)~");
    EXPECT_EQ(nullptr, shown()) << "a name that finds nothing empties it too";
    RunOnRoom(R"~(<set_sprite marker="a" sprite="b"/>)~"); // not a marker: nothing
    EXPECT_EQ(nullptr, shown());
    RunOnRoom(R"~(<set_sprite marker="slot" sprite="screen:s"/>)~");
    EXPECT_TRUE(shown());
}

TEST_F(PropertyActions, ButtonClicks)
{
    RegisterSpriteClasses();
    XmlDocument document(test::ParseXml("<d><button/><marker/></d>"));
    Sprite* const button = Sprite::CreateSprite(room, "room", document->begin(), "ok", nullptr);
    Sprite* const marker =
        Sprite::CreateSprite(room, "room", document->begin()->GetNextSibling(), "slot", nullptr);
    room->AddSprite(button);
    room->AddSprite(marker);
    auto& ok = static_cast<Button&>(*button);
    struct Step
    {
        char const* xml;
        // Kept apart from the sound because the two change separately. Leaving out `wave` drops
        // the flag but keeps "chime" stored, while an empty `wave` sets the flag with an empty
        // sound.
        bool own;
        char const* sound;
    } const steps[] = {
        {R"~(<set_button_click button="ok" wave="chime"/>)~", true, "chime"},
        {R"~(<set_button_click button="ok"/>)~", false, "chime"},
        {R"~(<set_button_click button="ok" wave=""/>)~", true, ""},
        {R"~(<set_button_click button="ok" wave="(layer)_click"/>)~", true, "room_click"},
        {R"~(<set_button_click button="lead" wave="other"/>)~", true, "room_click"},
        {R"~(<set_button_click button="nobody"/>)~", true, "room_click"},
    };
    // The steps share one button, so the last two rows, which name a sprite that is no button and
    // one that doesn't exist, must still find "room_click" from the row before.
    for (Step const& s : steps)
    {
        RunOnRoom(s.xml);
        EXPECT_EQ(s.own, ok.HasOwnClickSound()) << s.xml;
        EXPECT_EQ(s.sound, ok.GetClickSound()) << s.xml;
    }
    // A marker showing a button is accepted; its copy takes the sound.
    static_cast<Marker*>(marker)->SetSprite(button);
    RunOnRoom(R"~(<set_button_click button="slot" wave="copy"/>)~");
    // `ok` must keep its own sound below, which proves that the action went to the marker's copy
    // and not to the button it was made from.
    auto const* const copy =
        static_cast<Button const*>(static_cast<Marker*>(marker)->GetShownSprite());
    EXPECT_TRUE(copy->HasOwnClickSound());
    EXPECT_EQ("copy", copy->GetClickSound());
    EXPECT_EQ("room_click", ok.GetClickSound());

    RunOnRoom(R"~(<set_default_click wave="tick_(layer)"/>)~");
    EXPECT_EQ("tick_room", Button::s_defaultClick);
    RunOnRoom(R"~(<set_default_click/>)~");
    EXPECT_EQ("", Button::s_defaultClick);
}

// --- Conditionals ---------------------------------------------------------------------------

TEST_F(PropertyActions, Conditionals)
{
    // With `b` hidden and `a` visible, the same test can be driven into either branch.
    b->SetVisible(false);
    struct Case
    {
        // The element name up to the first space, then its attributes. The loop cuts the name out
        // again for the closing tag; without a space, as in plain `if_visible`, the whole text is
        // the name.
        char const* test;
        char const* trace; // "t" the true branch, "f" the false one, then "n" the next action
    } const cases[] = {
        {R"~(if_visible sprite="a")~", "t n"},
        {R"~(if_visible sprite="b")~", "f n"},
        {R"~(if_visible)~", "t n"}, // the acting sprite
        {R"~(if_visible sprite="nobody")~", "n"},
        {R"~(if_visible layer="(layer)" sprite="b")~", "t n"},
        {R"~(if_visible layer="nowhere" sprite="a")~", "n"},
        {R"~(if_sprite_exists sprite="a")~", "t n"},
        {R"~(if_sprite_exists sprite="nobody")~", "f n"},
        {R"~(if_sprite_exists sprite="screen:s")~", "t n"},
        {R"~(if_sprite_exists sprite="a~copy")~", "f n"},
        {R"~(if_mouse_over sprite="a")~", "t n"},
        {R"~(if_mouse_over sprite="b")~", "f n"},
        {R"~(if_mouse_over sprite="nobody")~", "n"},
    };
    // Set directly, so no mouse input is needed; TearDown clears it.
    Layer::s_overSprite = a;
    for (Case const& c : cases)
    {
        Probes::trace.clear();
        RunOnRoom(std::string("<") + c.test +
                  R"~(><true><t_log id="t"/></true><false><t_log id="f"/></false></)~" +
                  std::string(c.test).substr(0, std::string(c.test).find(' ')) +
                  R"~(><t_log id="n"/>)~");
        std::string trace;
        // Drops everything up to the first colon of each entry and joins the rest with spaces. The
        // "n" at the end shows that the list goes on after the conditional, even when a missing
        // target runs neither branch.
        for (std::string const& entry : Probes::trace)
            trace += (trace.empty() ? "" : " ") + entry.substr(entry.find(':') + 1);
        EXPECT_EQ(c.trace, trace) << c.test;
    }
    // `a` itself is still visible, so only the hidden layer can keep the branch from running.
    room->SetVisible(false);
    Probes::trace.clear();
    RunOnRoom(R"~(<if_visible layer="room" sprite="a"><t_log id="t"/></if_visible>)~");
    EXPECT_EQ("", Probes::Trace()) << "a hidden layer, the implicit true branch not run";
}
