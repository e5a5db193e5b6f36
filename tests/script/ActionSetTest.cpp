// Action sets: which entry a gesture runs, which entries a press hands to the gesture engine,
// the mode words, and the sprite's hooks.
#include "script/ActionSet.h"

#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Gesture.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionList.h"
#include "support/CallbackAction.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

// Fixture for tests that parse a set from XML and watch what it runs. Each `test_call` in the XML
// reaches the one fallback callback, which appends the call's name to `ran` and keeps the layer
// and sprite it was given, so a test can compare both the order and the context of the calls.
class ActionSets : public test::SceneTest
{
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        RegisterAll();
        test::RegisterCallbackAction();
        // The callback captures `this`, so it must not outlive the fixture. TearDown sets it back
        // to null for that reason.
        test::FallbackCallback() = [this](std::string const& name, Layer* layer, Sprite* sprite)
        {
            ran.push_back(name);
            ranLayer = layer;
            ranSprite = sprite;
        };
    }
    void TearDown() override
    {
        // The listener queues and the mouse flag are static and would carry over into the next
        // test, where a leftover press would change how listeners are queued.
        Gesture::ClearAllListeners();
        Gesture::s_mouseDown = false;
        test::FallbackCallback() = nullptr;
        test::SceneTest::TearDown();
    }

    // Closes the XML before the set is handed back, so every test also checks that entries copied
    // what they need and hold no pointer into the document.
    static SharedPtr<ActionSet> Parse(std::string const& xml)
    {
        XmlNode const* root = test::ParseXml(xml);
        SharedPtr<ActionSet> set = ActionSet::Create(root);
        XmlNode::CloseFile(root);
        return set;
    }

    std::vector<std::string> ran;
    Layer* ranLayer = nullptr;
    Sprite* ranSprite = nullptr;
};

// Gesture bits as the entries store them. Names joined by '|' are or-ed together, so "click|hold"
// is 8 + 16 = 24.
constexpr unsigned kOver = 1, kOut = 2, kClick = 8, kHold = 16, kSideSide = 32, kUpDown = 64;

// Entries are tried in document order, and the first one that fits the mode, a gesture bit, the
// duration and the count is run alone. Duration and count are minimums: a click with count 5 still
// runs "click-2", while an "out" of 0 ms and count 1 falls past "out-slow" and "out-twice" to
// "out-once". An entry that has only a false list is passed over, so "shake-true" runs although
// "shake-false" comes first.
TEST_F(ActionSets, ExecuteRunsTheFirstMatchingTrueList)
{
    SharedPtr<ActionSet> const set = Parse(R"(<action_set>
        <e gesture="over" cursor_mode="any"><test_call name="over-1"/></e>
        <e gesture="over" cursor_mode="any"><test_call name="over-2"/></e>
        <e gesture="out" cursor_mode="any" duration="0.5"><test_call name="out-slow"/></e>
        <e gesture="out" cursor_mode="any" count="2"><test_call name="out-twice"/></e>
        <e gesture="out" cursor_mode="any" count="1"><test_call name="out-once"/></e>
        <e gesture="click" cursor_mode="look|take" count="2"><test_call name="click-2"/></e>
        <e gesture="click" cursor_mode="look|take"><test_call name="click-any"/></e>
        <e gesture="hold" cursor_mode="any" duration="0.5"><test_call name="hold-half"/></e>
        <e gesture="sideside" cursor_mode="talk"><false><test_call name="shake-false"/></false></e>
        <e gesture="sideside" cursor_mode="talk"><true><test_call name="shake-true"/></true></e>
        <e gesture="updown"><test_call name="no-mode"/></e>
        <e gesture="updown|nothing" cursor_mode="|"><test_call name="empty-mode"/></e>
        <e gesture="wave" cursor_mode="any"><test_call name="unknown"/></e>
        </action_set>)");
    struct Case
    {
        char const* mode;
        unsigned gestures;
        // In milliseconds, while the XML attribute is in seconds: duration="0.5" is met at 500 and
        // missed at 499.
        unsigned duration;
        unsigned count;
        char const* runs; // "" for none
    };
    // The mouse routing sends over and out with duration 0 and count 1.
    Case const cases[] = {
        {"look", kOver, 0, 1, "over-1"},
        {"look", kOut, 0, 1, "out-once"},
        {"look", kOut, 500, 1, "out-slow"},
        {"look", kOut, 0, 2, "out-twice"},
        {"look", kClick, 0, 1, "click-any"},
        {"look", kClick, 0, 2, "click-2"},
        {"take", kClick, 0, 5, "click-2"},
        {"walk", kClick, 0, 2, ""},
        {"Look", kClick, 0, 2, ""},
        {"look", kHold, 499, 1, ""},
        {"look", kHold, 500, 1, "hold-half"},
        {"talk", kSideSide, 0, 1, "shake-true"},
        {"", kUpDown, 0, 1, "empty-mode"},
        {"look", kUpDown, 0, 1, ""},
        {"look", 0xFFFFFFFF, 0, 1, "over-1"},
        {"look", 0, 0xFFFFFFFF, 0xFFFFFFFF, ""},
        {"any", 4, 0, 1, ""},
    };
    test::TestLayer layer("garden");
    test::TestSprite sprite;
    for (Case const& c : cases)
    {
        // The callback only appends, so the names of the previous row must go first.
        ran.clear();
        set->Execute(c.mode, c.gestures, &layer, &sprite, c.duration, c.count);
        // Comparing whole vectors also catches a second matching entry that ran after the first.
        std::vector<std::string> const expected =
            *c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{};
        EXPECT_EQ(expected, ran) << c.mode << " " << c.gestures << " " << c.duration << " "
                                 << c.count;
        // When nothing runs, the layer and sprite still hold the values of an earlier row, so they
        // are checked only for rows that run something.
        if (*c.runs)
        {
            EXPECT_EQ(&layer, ranLayer);
            EXPECT_EQ(&sprite, ranSprite);
        }
    }
}

// The children of an entry without <true> or <false> form its true list. An entry with no children
// gets an empty list rather than a null one, so it still counts as a match and hides later entries
// for the same gesture.
TEST_F(ActionSets, AnEntryWithoutTrueOrFalseChildrenHasATrueListEvenWhenEmpty)
{
    SharedPtr<ActionSet> const set = Parse(R"(<action_set>
        <e gesture="over" cursor_mode="any"/>
        <e gesture="over" cursor_mode="any"><test_call name="second"/></e>
        </action_set>)");
    ASSERT_EQ(2u, set->GetEntries().size());
    EXPECT_TRUE(set->GetEntries()[0]->trueList);
    EXPECT_FALSE(set->GetEntries()[0]->falseList);
    set->Execute("look", kOver, nullptr, nullptr, 0, 1);
    EXPECT_TRUE(ran.empty()); // the empty first entry matched and ran nothing
}

// Values out of range are clamped or kept as the largest unsigned, not rejected: a negative
// duration becomes 0, while 1e20 seconds and a count of 99999999999 both become 0xFFFFFFFF. A
// count of -1 gives that same value.
TEST_F(ActionSets, EntriesReadTheirAttributesSaturating)
{
    SharedPtr<ActionSet> const set = Parse(R"(<action_set>
        <e name="a" gesture="click|hold" cursor_mode="look|take|look" duration="1.5" count="3"/>
        <e name="b" count="-1" duration="-2"/>
        <e name="c" count="99999999999" duration="1e20"/>
        <e name="a" gesture="over"/>
        </action_set>)");
    auto const& e = set->GetEntries();
    ASSERT_EQ(4u, e.size());
    EXPECT_EQ(24u, e[0]->gestures);
    // The modes are a set, so the second "look" adds nothing.
    EXPECT_EQ((std::set<std::string>{"look", "take"}), e[0]->modes);
    EXPECT_EQ(1500u, e[0]->duration);
    EXPECT_EQ(3u, e[0]->count);
    EXPECT_EQ(0u, e[1]->gestures); // no gesture: mask 0, like unknown names
    EXPECT_TRUE(e[1]->modes.empty());
    EXPECT_EQ(0xFFFFFFFFu, e[1]->count);
    EXPECT_EQ(0u, e[1]->duration);
    EXPECT_EQ(0xFFFFFFFFu, e[2]->count);
    EXPECT_EQ(0xFFFFFFFFu, e[2]->duration);
    // Two entries are named "a", and the lookup returns the first in document order. The names are
    // case sensitive.
    EXPECT_EQ(e[0], set->GetNamedListener("a"));
    EXPECT_EQ(nullptr, set->GetNamedListener("A"));
}

// Activate queues a listener for each entry that fits the mode, unless its mask is 0 or holds
// "over" alone. In mode "look" this gives 9 (over 1 + click 8), 16, 32 and 8. In "take" the hold
// entry drops out, and the one without a mode is never queued.
TEST_F(ActionSets, ActivateHandsOverTheEntriesOfRealGesturesInTheMode)
{
    SharedPtr<ActionSet> const set = Parse(R"(<action_set>
        <e name="o" gesture="over" cursor_mode="any"><test_call name="over"/></e>
        <e gesture="over|click" cursor_mode="any"><test_call name="over-click"/></e>
        <e gesture="hold" cursor_mode="look"><test_call name="hold-look"/></e>
        <e gesture="hold"><test_call name="hold-no-mode"/></e>
        <e gesture="sideside" cursor_mode="any"><false><test_call name="shake-false"/></false></e>
        <e name="w" gesture="wave" cursor_mode="any"><test_call name="unknown"/></e>
        <e gesture="click" cursor_mode="any" count="2" duration="1.5"><test_call name="double"/></e>
        </action_set>)");
    test::TestLayer layer("garden");
    test::TestSprite sprite;
    Gesture::s_mouseDown = true; // a press is in progress: listeners are queued

    // Reads the masks and leaves the queue as it is, so the listeners themselves can still be
    // examined afterwards.
    auto masks = [] {
        std::vector<unsigned> m;
        for (Gesture::Listener const& l : Gesture::s_queuedListeners)
            m.push_back(l.gestures);
        return m;
    };
    // Reads the masks and empties the queue, so that the next activation is seen on its own.
    auto queued = [&masks] {
        std::vector<unsigned> const m = masks();
        Gesture::s_queuedListeners.clear();
        return m;
    };
    set->Activate("look", &layer, &sprite);
    ASSERT_EQ((std::vector<unsigned>{9, 16, 32, 8}), masks());
    // This reference and `twice` point into the queue, so all checks through them must come before
    // `queued()` empties it.
    Gesture::Listener const& shake = Gesture::s_queuedListeners[2];
    // Unlike Execute, activation does take an entry that has only a false list, and the listener
    // carries that list.
    EXPECT_FALSE(shake.trueList);
    EXPECT_TRUE(shake.falseList);
    EXPECT_EQ(0xFFFFFFFFu, shake.count); // no count: a repeating listener
    Gesture::Listener const& twice = Gesture::s_queuedListeners[3];
    EXPECT_EQ(1500u, twice.duration);
    EXPECT_EQ(2u, twice.count);
    EXPECT_EQ(&layer, twice.layer.Get());
    EXPECT_EQ(&sprite, twice.sprite.Get());
    queued();

    set->Activate("take", &layer, &sprite);
    EXPECT_EQ((std::vector<unsigned>{9, 32, 8}), queued());
    // A second press on the same sprite: the multi-click entries still wait from the first.
    set->Reactivate("look", &layer, &sprite);
    // Both entries with the click bit are left out, the combined mask 9 as well as the plain 8,
    // which leaves 16 and 32.
    EXPECT_EQ((std::vector<unsigned>{16, 32}), queued());
    // By name, whatever the mode and the mask; an unknown name arms nothing.
    set->ActivateNamedListener("w", &layer, &sprite);
    set->ActivateNamedListener("o", &layer, &sprite);
    set->ActivateNamedListener("none", &layer, &sprite);
    // The masks 0 and 1 are ones that Activate itself leaves out, so arming by name skips that
    // filter too.
    EXPECT_EQ((std::vector<unsigned>{0, 1}), queued());
    // Arming only queues listeners. No action may run until a gesture is executed.
    EXPECT_TRUE(ran.empty());
}

// The text is split at each '|', and empty pieces count as words, so "a|" holds "a" and the empty
// word. Empty text is the exception and gives no words at all. That is why an entry without modes
// fits no mode, while one with "|" fits the empty mode.
TEST(ActionSetModes, ParseModeSetAndHasMode)
{
    struct Case
    {
        char const* text;
        std::set<std::string> modes;
    };
    Case const cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a|", {"a", ""}},
        {"|", {""}},
        {"a||b", {"a", "", "b"}},
        {"a|b|a|a", {"a", "b"}},
        {"any|look", {"any", "look"}},
    };
    for (Case const& c : cases)
    {
        std::set<std::string> modes;
        ActionSet::ParseModeSet(modes, c.text);
        EXPECT_EQ(c.modes, modes) << '"' << c.text << '"';
    }
    // Words are compared exactly, so a different case or a trailing space is a miss.
    std::set<std::string> modes = {"look", ""};
    EXPECT_TRUE(ActionSet::HasMode(modes, "look"));
    EXPECT_TRUE(ActionSet::HasMode(modes, std::string()));
    EXPECT_FALSE(ActionSet::HasMode(modes, "Look"));
    EXPECT_FALSE(ActionSet::HasMode(modes, "look "));
}

// Activation and reactivation follow the action target, while running a gesture and arming by name
// ignore it. The target can disappear before the sprite that refers to it, and activation must
// then fall back to the sprite itself and the layer passed in.
TEST_F(ActionSets, TheSpriteHooksUseTheActionTargetWhileItLives)
{
    test::TestLayer layer("garden");
    test::TestSprite sprite;
    // On the heap because `shed` takes it over and it is destroyed with that layer below, while
    // `sprite` lives on.
    test::TestSprite* bench = new test::TestSprite();
    test::TestLayer* shed = new test::TestLayer("shed");
    shed->AddSprite(bench);
    Layer::AddLayer(shed);
    sprite.SetActionSet(Parse(R"(<action_set>
        <e gesture="over|hold" cursor_mode="any" name="n"><test_call name="run"/></e>
        <e gesture="click" cursor_mode="any"><test_call name="click"/></e>
        </action_set>)"));
    sprite.SetActionTarget(shed, bench);
    Gesture::s_mouseDown = true;

    // Running an entry and arming by name always use this sprite and the given layer.
    sprite.HandleGesture("look", kOver, &layer, 0, 1);
    EXPECT_EQ(std::vector<std::string>{"run"}, ran);
    EXPECT_EQ(&layer, ranLayer);
    EXPECT_EQ(static_cast<Sprite*>(&sprite), ranSprite);
    sprite.ActivateGestureListener("n", &layer);
    ASSERT_EQ(1u, Gesture::s_queuedListeners.size());
    EXPECT_EQ(static_cast<Sprite*>(&sprite), Gesture::s_queuedListeners[0].sprite.Get());
    Gesture::s_queuedListeners.clear();

    // Activation goes to the target while both its layer and sprite live.
    sprite.ActivateActionSet("look", &layer);
    // Both entries are queued: over|hold has more than the over bit, so it is not left out.
    ASSERT_EQ(2u, Gesture::s_queuedListeners.size());
    EXPECT_EQ(static_cast<Layer*>(shed), Gesture::s_queuedListeners[0].layer.Get());
    EXPECT_EQ(static_cast<Sprite*>(bench), Gesture::s_queuedListeners[0].sprite.Get());
    Gesture::s_queuedListeners.clear();

    Layer::RemoveTopLayer(Layer::s_layers); // the target's layer and sprite go
    sprite.ReactivateActionSet("look", &layer);
    ASSERT_EQ(1u, Gesture::s_queuedListeners.size()); // the click entry is skipped
    EXPECT_EQ(static_cast<Layer*>(&layer), Gesture::s_queuedListeners[0].layer.Get());
    EXPECT_EQ(static_cast<Sprite*>(&sprite), Gesture::s_queuedListeners[0].sprite.Get());
    Gesture::ClearAllListeners();

    // Without a set, nothing.
    test::TestSprite bare;
    bare.HandleGesture("look", kOver, &layer, 0, 1);
    bare.ActivateActionSet("look", &layer);
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    // The count is still 1 from the first HandleGesture call, so the sprite without a set ran
    // nothing.
    EXPECT_EQ(1u, ran.size());
}

} // namespace
