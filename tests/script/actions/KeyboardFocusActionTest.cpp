// set_keyboard_focus on probe sprites of two screens: the old focus is cleared and the new
// one set, an empty or unresolved name clears the focus, typed characters follow the focus,
// and a focus sprite destroyed with its layer leaves no focus behind.
#include "script/actions/WindowActions.h"

#include "core/Quorl.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// The screen "room" with the probes "a" and "b", and "hall" above it with "c".
class KeyboardFocusAction : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        room = new TestLayer("room");
        Layer::AddLayer(room);
        a = Add(room, "a");
        b = Add(room, "b");
        hall = new TestLayer("hall");
        Layer::AddLayer(hall);
        c = Add(hall, "c");
    }
    void TearDown() override
    {
        Quorl::SetKeyboardFocus(nullptr);
        ActionTest::TearDown();
    }
    static TestSprite* Add(TestLayer* layer, std::string const& name)
    {
        TestSprite* const sprite = new TestSprite();
        sprite->SetName(name);
        layer->AddSprite(sprite);
        return sprite;
    }
    void Run(std::string const& action, Sprite* acting = nullptr)
    {
        ActionList::Execute(ParseList("<l>" + action + "</l>"), room, acting);
    }

    TestLayer* room = nullptr;
    TestLayer* hall = nullptr;
    TestSprite* a = nullptr;
    TestSprite* b = nullptr;
    TestSprite* c = nullptr;
};

} // namespace

TEST_F(KeyboardFocusAction, TheFocusMovesAndTypedCharactersFollowIt)
{
    Run(R"~(<set_keyboard_focus sprite="a"/>)~");
    EXPECT_EQ(a, Quorl::s_keyboardFocus);
    EXPECT_EQ(1, a->focusSet);
    Quorl::PressKey(L'x');
    Run(R"~(<set_keyboard_focus sprite="a"/>)~");
    EXPECT_EQ(1, a->focusSet) << "already the focus: nothing";
    EXPECT_EQ(0, a->focusCleared);
    // Another layer's sprite by its layer part.
    Run(R"~(<set_keyboard_focus sprite="hall:c"/>)~");
    EXPECT_EQ(c, Quorl::s_keyboardFocus);
    EXPECT_EQ(1, a->focusCleared);
    EXPECT_EQ(1, c->focusSet);
    Quorl::PressKey(L'y');
    EXPECT_EQ(L"x", a->keys);
    EXPECT_EQ(L"y", c->keys);
    EXPECT_EQ(0, b->focusSet);
}

TEST_F(KeyboardFocusAction, AnEmptyOrUnresolvedNameClearsTheFocus)
{
    for (char const* action : {R"~(<set_keyboard_focus/>)~", R"~(<set_keyboard_focus sprite=""/>)~",
                               R"~(<set_keyboard_focus sprite="nobody"/>)~"})
    {
        Quorl::SetKeyboardFocus(b);
        // The acting sprite is never taken for the empty text.
        Run(action, a);
        EXPECT_EQ(nullptr, Quorl::s_keyboardFocus) << action;
        EXPECT_EQ(0, a->focusSet) << action;
    }
    EXPECT_EQ(3, b->focusCleared);
}

TEST_F(KeyboardFocusAction, AFocusDestroyedWithItsLayerLeavesNoFocus)
{
    Run(R"~(<set_keyboard_focus sprite="hall:c"/>)~");
    ASSERT_EQ(c, Quorl::s_keyboardFocus);
    ASSERT_EQ(hall, Layer::s_layers.back());
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, Quorl::s_keyboardFocus);
    Quorl::PressKey(L'z');
    EXPECT_EQ(L"", a->keys);
}
