// The gesture actions on real action sets, the real gesture engine and the real cursor:
// apply_gesture's choice of entry, what it leaves alone, activate_listener with the button
// down and up, and the missed-click lists and counter that scripts set.
#include "script/actions/GestureActions.h"

#include "core/EventRecords.h"
#include "scene/Cursor.h"
#include "scene/Gesture.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionSet.h"
#include "script/ActionTestSupport.h"
#include "script/TargetActionList.h"
#include "support/CallbackAction.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

class GestureActions : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        test::RegisterCallbackAction();
        // Each test_call without a function of its own: "name@layer/sprite".
        test::FallbackCallback() = [this](std::string const& name, Layer* layer, Sprite* sprite)
        {
            ran.push_back(name + "@" + (layer ? layer->GetName() : "-") + "/" +
                          (sprite ? sprite->GetName() : "-"));
        };
        Gesture::OnStaticEvent(EventLayerTransitionArgListType());
        Gesture::s_allowMissedClicks = true;
        Quorl::s_systemTime = 1000;
        m_garden = AddLayer("garden");
        m_shed = AddLayer("shed");
        m_bush = AddSprite(m_garden, "bush");
        m_bench = AddSprite(m_shed, "bench");
        m_bush->SetActionSet(ParseSet(kBushSet));
    }
    void TearDown() override
    {
        Gesture::ClearAllListeners();
        Gesture::OnStaticEvent(EventLayerTransitionArgListType());
        Gesture::s_mouseDown = false;
        Layer::s_overSprite = nullptr;
        Cursor::Shutdown();
        test::FallbackCallback() = nullptr;
        ActionTest::TearDown();
    }

    static TestLayer* AddLayer(std::string const& name)
    {
        auto* const layer = new TestLayer(name);
        Layer::AddLayer(layer);
        return layer;
    }
    static TestSprite* AddSprite(Layer* layer, std::string const& name)
    {
        auto* const sprite = new TestSprite();
        sprite->SetName(name);
        layer->AddSprite(sprite);
        return sprite;
    }
    static SharedPtr<ActionSet> ParseSet(std::string const& xml)
    {
        XmlNode const* const root = test::ParseXml(xml);
        SharedPtr<ActionSet> set = ActionSet::Create(root);
        XmlNode::CloseFile(root);
        return set;
    }
    // Runs the list's actions in the layer with the sprite acting.
    static void Run(std::string const& actions, Layer* layer, Sprite* sprite = nullptr)
    {
        ActionList::Execute(ParseList("<l>" + actions + "</l>"), layer, sprite);
    }
    std::string Ran()
    {
        std::string text;
        for (std::string const& r : ran)
            text += (text.empty() ? "" : " ") + r;
        ran.clear();
        return text;
    }

    static constexpr char const* kBushSet = R"(<action_set>
        <e gesture="click" cursor_mode="any" count="2"><test_call name="click-2"/></e>
        <e gesture="click" cursor_mode="any" duration="0.5"><test_call name="click-slow"/></e>
        <e gesture="click" cursor_mode="look" count="-1"><test_call name="click-look"/></e>
        <e gesture="click" cursor_mode="take"><test_call name="click-take"/></e>
        <e gesture="hold" cursor_mode="walk|talk"><test_call name="hold"/></e>
        <e gesture="updown" cursor_mode="garden"><test_call name="updown-garden"/></e>
        <e name="shake" gesture="sideside" cursor_mode="nobody">
            <true><test_call name="shake-true"/></true>
            <false><test_call name="shake-false"/></false></e>
        <e name="double" gesture="click" count="2"><true><test_call name="double-true"/></true>
            <false><test_call name="double-false"/></false></e>
        </action_set>)";

    std::vector<std::string> ran;
    TestLayer* m_garden = nullptr;
    TestLayer* m_shed = nullptr;
    TestSprite* m_bush = nullptr;
    TestSprite* m_bench = nullptr;
    test::TempFolders m_folders; // no cursor files: modes without images
};

// --- apply_gesture ------------------------------------------------------------------------

TEST_F(GestureActions, ApplyGestureRunsTheFirstMatchingEntry)
{
    struct Case
    {
        char const* permanent; // the cursor's permanent mode
        char const* temporary; // a temporary mode over it, or ""
        char const* attributes;
        char const* runs;
    };
    Case const cases[] = {
        // count 1 by default: count 2 asks for more; -1 takes any; no count takes any.
        {"look", "", R"(gesture="click")", "click-look@garden/bush"},
        {"take", "", R"(gesture="click")", "click-take@garden/bush"},
        {"walk", "", R"(gesture="click")", ""},
        {"walk", "", R"(gesture="click" count="2")", "click-2@garden/bush"},
        {"walk", "", R"(gesture="click" count="-1")", "click-2@garden/bush"},
        {"walk", "", R"(gesture="click" count="0")", ""},
        // duration 0 reaches only entries of duration 0.
        {"walk", "", R"(gesture="click" duration="0.499")", ""},
        {"walk", "", R"(gesture="click" duration="0.5")", "click-slow@garden/bush"},
        {"look", "", R"(gesture="click" duration="0.5")", "click-slow@garden/bush"},
        // An explicit mode stands in for the permanent one; a temporary mode never counts.
        {"walk", "", R"(gesture="click" cursor_mode="take")", "click-take@garden/bush"},
        {"look", "", R"~(gesture="updown" cursor_mode="(layer)")~", "updown-garden@garden/bush"},
        {"garden", "", R"(gesture="updown")", "updown-garden@garden/bush"},
        {"look", "", R"(gesture="updown")", ""},
        {"look", "take", R"(gesture="click")", "click-look@garden/bush"},
        {"take", "look", R"(gesture="click")", "click-take@garden/bush"},
        {"talk", "", R"(gesture="hold")", "hold@garden/bush"},
        {"look", "talk", R"(gesture="hold")", ""},
        // The entry's own modes are never widened: "nobody" is not the cursor's.
        {"walk", "", R"(gesture="sideside")", ""},
        {"nobody", "", R"(gesture="sideside")", "shake-true@garden/bush"},
        // Unregistered or several names give code 0, which no entry holds.
        {"look", "", R"(gesture="wave")", ""},
        {"look", "", R"(gesture="click|hold")", ""},
        {"look", "", R"(gesture="")", ""},
        {"look", "", "", ""},
    };
    for (Case const& c : cases)
    {
        Cursor::GetInstance()->SetMode(c.permanent, nullptr, nullptr);
        if (*c.temporary)
            Cursor::GetInstance()->SetTempMode(c.temporary, nullptr, nullptr);
        Run(std::string("<apply_gesture ") + c.attributes + "/>", m_garden, m_bush);
        EXPECT_EQ(c.runs, Ran()) << c.permanent << "/" << c.temporary << " " << c.attributes;
        Cursor::GetInstance()->RestoreMode();
    }
}

TEST_F(GestureActions, ApplyGestureResolvesTheSpriteWithItsLayer)
{
    Cursor::GetInstance()->SetMode("take", nullptr, nullptr);
    m_bench->SetActionSet(ParseSet(kBushSet));
    // From the shed, the garden's bush: the entry runs in the garden with the bush.
    Run(R"(<apply_gesture sprite="garden:bush" gesture="click"/>)", m_shed, m_bench);
    EXPECT_EQ("click-take@garden/bush", Ran());
    // The acting sprite by default, in the run's layer; "(sprite)" names it too.
    Run(R"~(<apply_gesture gesture="click"/><apply_gesture sprite="(sprite)" gesture="click"/>)~",
        m_shed, m_bench);
    EXPECT_EQ("click-take@shed/bench click-take@shed/bench", Ran());
    // Nothing for a sprite that does not resolve, for a run without a layer or a sprite,
    // or for a sprite without an action set.
    Run(R"(<apply_gesture sprite="nothing" gesture="click"/>)", m_garden, m_bush);
    Run(R"(<apply_gesture sprite="nowhere:bush" gesture="click"/>)", m_garden, m_bush);
    Run(R"(<apply_gesture gesture="click"/>)", nullptr, nullptr);
    Run(R"(<apply_gesture gesture="click"/>)", m_garden, nullptr);
    m_bench->SetActionSet(SharedPtr<ActionSet>());
    Run(R"(<apply_gesture sprite="shed:bench" gesture="click"/>)", m_garden, m_bush);
    EXPECT_EQ("", Ran());
}

TEST_F(GestureActions, ApplyGestureLeavesTheEngineAlone)
{
    Cursor::GetInstance()->SetMode("take", nullptr, nullptr);
    Gesture::SetMissedClickActions(0, test::MakeCallList("missed"));
    test::Callbacks()["apply"] = [](Layer*, Sprite*)
    { Run(R"(<apply_gesture sprite="garden:bush" gesture="click"/>)", nullptr, nullptr); };
    // One missed click before: the sequence stands at 1.
    Gesture::OnMouseDown(QuorlPoint<int>(10, 10));
    Gesture::OnMouseUp(QuorlPoint<int>(10, 10));
    EXPECT_EQ("missed@-/-", Ran());
    ASSERT_EQ(1u, Gesture::s_missedClickCount);

    // A press during which a script applies a gesture: the entry's list runs, but no
    // listener is armed, no recognition counted, and the release is still a missed click.
    Gesture::OnMouseDown(QuorlPoint<int>(10, 10));
    unsigned counts[32];
    std::copy(std::begin(Gesture::s_currentCount), std::end(Gesture::s_currentCount), counts);
    Run(R"(<test_call name="apply"/>)", nullptr, nullptr);
    EXPECT_EQ("click-take@garden/bush", Ran());
    EXPECT_TRUE(Gesture::s_listeners.empty());
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    EXPECT_FALSE(Gesture::s_ranTrueActions);
    EXPECT_TRUE(std::equal(std::begin(counts), std::end(counts), Gesture::s_currentCount));
    EXPECT_EQ(1u, Gesture::s_missedClickCount);
    Gesture::OnMouseUp(QuorlPoint<int>(10, 10));
    EXPECT_EQ("missed@-/-", Ran());
    EXPECT_EQ(2u, Gesture::s_missedClickCount);
    test::Callbacks().erase("apply");
}

// --- activate_listener --------------------------------------------------------------------

TEST_F(GestureActions, ActivateListenerWithTheButtonDownWaitsForItsGesture)
{
    Cursor::GetInstance()->SetMode("look", nullptr, nullptr); // not the entry's mode
    Gesture::OnMouseDown(QuorlPoint<int>(10, 10));
    Run(R"(<activate_listener sprite="garden:bush" name="shake"/>)", m_shed, m_bench);
    ASSERT_EQ(1u, Gesture::s_queuedListeners.size());
    Gesture::Listener const& queued = Gesture::s_queuedListeners[0];
    EXPECT_EQ(Gesture::GetGestureCode("sideside"), queued.gestures);
    EXPECT_EQ(Gesture::kRepeatingWaiting, queued.count);
    EXPECT_EQ(m_garden, queued.layer.Get());
    EXPECT_EQ(m_bush, queued.sprite.Get());
    EXPECT_EQ("", Ran());

    Gesture::RunTrueActions(); // the queue joins the active listeners
    Gesture::RecognizeGesture(Gesture::GetGestureCode("sideside"), 1);
    EXPECT_EQ("shake-true@garden/bush", Ran());
    EXPECT_TRUE(Gesture::s_ranTrueActions);
    Gesture::OnMouseUp(QuorlPoint<int>(10, 10));
    EXPECT_EQ("", Ran()); // a repeating listener that fired drops its false list
}

TEST_F(GestureActions, ActivateListenerWithTheButtonUpRunsTheFalseListAtOnce)
{
    // The acting sprite by default, with the run's layer.
    Run(R"(<activate_listener name="shake"/>)", m_garden, m_bush);
    EXPECT_EQ("shake-false@garden/bush", Ran());
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    // A multi-click entry without a sprite under the pointer cannot be recognised either.
    Run(R"(<activate_listener sprite="bush" name="double"/>)", m_garden, nullptr);
    EXPECT_EQ("double-false@garden/bush", Ran());
    // Over a sprite it waits for the next press.
    Layer::s_overSprite = m_bench;
    Run(R"(<activate_listener sprite="garden:bush" name="double"/>)", m_shed, m_bench);
    EXPECT_EQ("", Ran());
    ASSERT_EQ(1u, Gesture::s_queuedListeners.size());
    EXPECT_EQ(2u, Gesture::s_queuedListeners[0].count);
    EXPECT_EQ(m_bush, Gesture::s_queuedListeners[0].sprite.Get());
}

TEST_F(GestureActions, ActivateListenerWithoutItsTargetDoesNothing)
{
    Gesture::s_mouseDown = true;
    Run(R"~(<activate_listener name="(sprite)"/>)~", m_garden, m_bush); // "bush": no such entry
    Run(R"(<activate_listener name="nothing"/>)", m_garden, m_bush);    // no such entry
    Run(R"(<activate_listener name="shake"/>)", m_shed, m_bench);       // no action set
    Run(R"(<activate_listener name="shake"/>)", nullptr, m_bush);       // no layer
    Run(R"(<activate_listener sprite="gone" name="shake"/>)", m_garden, m_bush);
    Run(R"(<activate_listener sprite="nowhere:bush" name="shake"/>)", m_garden, m_bush);
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    EXPECT_EQ("", Ran());
    Run(R"~(<activate_listener name="sha(sprite)"/>)~", m_garden, m_bush); // "shabush"
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    m_garden->RenameSprite(m_bush, "ke");
    Run(R"~(<activate_listener name="sha(sprite)"/>)~", m_garden, m_bush); // resolved anew
    EXPECT_EQ(1u, Gesture::s_queuedListeners.size());
}

// --- The missed-click lists and counter ---------------------------------------------------

class MissedClicks : public GestureActions
{
protected:
    void SetUp() override
    {
        GestureActions::SetUp();
        for (char const* name : {"every", "first", "second", "third", "fourth"})
            m_garden->SetActionList(name, test::MakeCallList(name));
        Run(R"(<set_missed_click_actions action_list="every"/>
               <set_missed_click_actions action_list="first" count="1"/>
               <set_missed_click_actions action_list="third" count="3"/>
               <set_missed_click_actions action_list="fourth" count="4"/>)",
            m_garden);
    }
    // A press and release over nothing.
    std::string Click()
    {
        Gesture::OnMouseDown(QuorlPoint<int>(10, 10));
        Gesture::OnMouseUp(QuorlPoint<int>(10, 10));
        std::string text;
        for (std::string const& r : ran)
            text += (text.empty() ? "" : " ") + r.substr(0, r.find('@'));
        ran.clear();
        return text;
    }
};

TEST_F(MissedClicks, TheCounterChoosesTheNextList)
{
    EXPECT_EQ("every first", Click());
    Run(R"(<set_missed_click_count count="2"/>)", m_garden);
    EXPECT_EQ(2u, Gesture::s_missedClickCount);
    EXPECT_EQ("every third", Click());
    EXPECT_EQ("every fourth", Click());
    Run(R"(<set_missed_click_count/>)", m_garden);
    EXPECT_EQ("every first", Click());
    Run(R"(<set_missed_click_count count="-1"/>)", m_garden); // wraps to key 0
    EXPECT_EQ(0xFFFFFFFFu, Gesture::s_missedClickCount);
    EXPECT_EQ("every every", Click());
    // The lists run with no layer and no sprite.
    Gesture::OnMouseDown(QuorlPoint<int>(10, 10));
    Gesture::OnMouseUp(QuorlPoint<int>(10, 10));
    EXPECT_EQ("every@-/- first@-/-", Ran());
}

TEST_F(MissedClicks, AnEmptyOrUnresolvedListStopsThatKey)
{
    Run(R"(<set_missed_click_actions action_list="" count="1"/>)", m_garden);
    EXPECT_EQ(1u, Gesture::s_missedClickActions.count(1));
    EXPECT_FALSE(Gesture::s_missedClickActions[1]);
    EXPECT_EQ("every", Click());
    // A name that does not resolve also stores an empty list.
    Run(R"(<set_missed_click_actions action_list="nothing" count="3"/>
           <set_missed_click_actions action_list="shed:every" count="4"/>)",
        m_garden);
    EXPECT_EQ(1u, Gesture::s_missedClickActions.count(3));
    EXPECT_FALSE(Gesture::s_missedClickActions[3]);
    EXPECT_FALSE(Gesture::s_missedClickActions[4]);
    Run(R"(<set_missed_click_actions action_list="second" count="2"/>)", m_garden);
    EXPECT_EQ("every second", Click());
    EXPECT_EQ("every", Click());
    EXPECT_EQ("every", Click());
    // Names are resolved at the visit: "(layer)" is the run's layer.
    m_garden->SetActionList("garden", test::MakeCallList("named"));
    Run(R"~(<set_missed_click_actions action_list="(layer)"/>)~", m_garden);
    EXPECT_EQ("named", Click());
}

TEST_F(MissedClicks, PlainNamesAreNotLookedUpGlobally)
{
    // From the garden, a plain name finds its list and those of the layers below it, never
    // one above it (the shed), even where plain names are looked up globally.
    TargetActionList::s_allowDefaultGlobal = true;
    m_shed->SetActionList("shed-only", test::MakeCallList("shed"));
    Run(R"(<set_missed_click_actions action_list="shed-only" count="1"/>)", m_garden);
    EXPECT_FALSE(Gesture::s_missedClickActions[1]);
    Run(R"(<set_missed_click_actions action_list="every" count="1"/>)", m_shed);
    EXPECT_TRUE(Gesture::s_missedClickActions[1]);
    EXPECT_EQ("every every", Click());
    TargetActionList::s_allowDefaultGlobal = false;
}

TEST_F(MissedClicks, ALayerTransitionEmptiesTheListsAndTheCounter)
{
    EXPECT_EQ("every first", Click());
    Run(R"(<set_missed_click_count count="5"/>)", m_garden);
    Layer::RemoveAllLayers();
    EXPECT_TRUE(Gesture::s_missedClickActions.empty());
    EXPECT_EQ(0u, Gesture::s_missedClickCount);
    EXPECT_EQ("", Click());
    EXPECT_EQ(1u, Gesture::s_missedClickCount);
}

} // namespace
