// The core class's global lists: enter and escape run theirs whatever has the keyboard
// focus, other keys go to the focus or else run the missed-key list, the exit request runs
// its list instead of closing, a layer transition empties all four, and a list that replaces
// its own field while it runs keeps running.
#include "script/ActionTestSupport.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::Probes;
using quorl::test::TestSprite;

namespace
{

using ExitEvent = Event<EventExitArgListType, Dispatcher>;
using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;

class QuorlKeys : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        m_exitListener = ExitEvent::AddListener([this](EventExitArgListType const&) { ++m_exits; });
        Quorl::s_enterActions = ParseList(R"(<l><t_log id="enter"/></l>)");
        Quorl::s_escapeActions = ParseList(R"(<l><t_log id="escape"/></l>)");
        Quorl::s_missedKeyActions = ParseList(R"(<l><t_log id="missed"/></l>)");
        Quorl::s_exitRequestActions = ParseList(R"(<l><t_log id="exit"/></l>)");
    }
    void TearDown() override
    {
        Quorl::s_keyboardFocus = nullptr;
        TransitionEvent::Dispatch(EventLayerTransitionArgListType());
        ExitEvent::RemoveListener(m_exitListener);
        ActionTest::TearDown();
    }

    unsigned m_exitListener = 0;
    int m_exits = 0;
};

TEST_F(QuorlKeys, EnterAndEscapeBypassTheFocusOtherKeysGoToIt)
{
    TestSprite sprite;
    Quorl::s_keyboardFocus = &sprite;
    Quorl::PressEnter();
    Quorl::PressEscape();
    Quorl::PressKey(L'a');
    EXPECT_EQ(L"a", sprite.keys);
    EXPECT_EQ("0:enter/nolayer 0:escape/nolayer", Probes::Trace());

    Quorl::s_keyboardFocus = nullptr;
    Quorl::PressKey(L'b');
    EXPECT_EQ(L"a", sprite.keys);
    EXPECT_EQ("0:enter/nolayer 0:escape/nolayer 0:missed/nolayer", Probes::Trace());
}

TEST_F(QuorlKeys, ExitRequestRunsItsListInsteadOfClosing)
{
    Quorl::ExitRequest();
    EXPECT_EQ("0:exit/nolayer", Probes::Trace());
    EXPECT_EQ(0, m_exits);
    Quorl::s_exitRequestActions.Reset();
    Quorl::ExitRequest();
    EXPECT_EQ(1, m_exits);
}

TEST_F(QuorlKeys, ALayerTransitionEmptiesTheListsSoNothingRunsAfterIt)
{
    TestSprite sprite;
    Quorl::s_keyboardFocus = &sprite;
    TransitionEvent::Dispatch(EventLayerTransitionArgListType());
    EXPECT_EQ(nullptr, Quorl::s_keyboardFocus);
    EXPECT_EQ(0, sprite.focusCleared);
    EXPECT_FALSE(Quorl::s_enterActions);
    EXPECT_FALSE(Quorl::s_escapeActions);
    EXPECT_FALSE(Quorl::s_missedKeyActions);
    EXPECT_FALSE(Quorl::s_exitRequestActions);
    Quorl::PressEnter();
    Quorl::PressEscape();
    Quorl::PressKey(L'x');
    EXPECT_EQ("", Probes::Trace());
    EXPECT_EQ(L"", sprite.keys);
    Quorl::ExitRequest(); // no list: the window closes at once
    EXPECT_EQ(1, m_exits);
}

TEST_F(QuorlKeys, AListThatReplacesItsOwnFieldKeepsRunning)
{
    Quorl::s_enterActions = ParseList(R"(<l><t_call name="replace"/><t_log id="still"/>
        <t_wait id="w" n="1"/><t_call name="clear"/><t_log id="after"/></l>)");
    Probes::hooks["replace"] = [](Layer*, Sprite*)
    { Quorl::s_enterActions = ParseList(R"(<l><t_log id="new"/></l>)"); };
    Probes::hooks["clear"] = [](Layer*, Sprite*) { Quorl::s_enterActions.Reset(); };
    Quorl::PressEnter(); // the only owner lets go of the running list
    EXPECT_EQ("0:still/nolayer", Probes::Trace());
    Quorl::PressEnter();
    EXPECT_EQ("0:still/nolayer 0:new/nolayer", Probes::Trace());
    Pass(); // the suspended first list clears the field and goes on
    EXPECT_EQ("0:still/nolayer 0:new/nolayer 0:w./nolayer 0:after/nolayer", Probes::Trace());
    EXPECT_FALSE(Quorl::s_enterActions);
}

} // namespace
