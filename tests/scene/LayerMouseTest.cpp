// The layers' mouse routing with generated layers and real action sets: the order of the
// over and out steps, which layer claims the pointer, presses, drags, pickups, and scripts
// that delete layers while the routing runs.
#include "scene/Layer.h"

#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Cursor.h"
#include "scene/Gesture.h"
#include "scene/SceneTestSupport.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "support/CallbackAction.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

std::vector<std::string> s_log;

// Logs every state update with the flags it sees.
class LoggingSprite : public test::TestSprite
{
public:
    explicit LoggingSprite(std::string const& tag) { SetName(tag); }
    void UpdateMouseState() override
    {
        test::TestSprite::UpdateMouseState();
        s_log.push_back(GetName() + (IsOver() ? " over" : " not over") +
                        (IsPressed() ? " pressed" : ""));
    }
};

// The over and out entries of a sprite: each calls "<tag> over entry" / "<tag> out entry".
std::string OverOutEntries(std::string const& tag)
{
    return "<e gesture=\"over\" cursor_mode=\"any\"><test_call name=\"" + tag +
           "_over_entry\"/></e><e gesture=\"out\" cursor_mode=\"any\"><test_call name=\"" + tag +
           "_out_entry\"/></e>";
}

class MouseRouting : public test::SceneTest
{
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        RegisterAll();
        test::RegisterCallbackAction();
        s_log.clear();
        test::FallbackCallback() = [](std::string const& name, Layer*, Sprite*)
        { s_log.push_back(name); };
    }
    void TearDown() override
    {
        Gesture::ClearAllListeners();
        ActionList::TerminateAll();
        Cursor::Shutdown();
        test::SceneTest::TearDown();
        Layer::s_mouseDown = false;
        Gesture::s_mouseDown = false;
        Gesture::s_allowMissedClicks = true;
        Quorl::s_systemTime = 0;
        test::FallbackCallback() = nullptr;
        test::Callbacks().clear();
    }

    // A layer of the display's size (one unit per pixel) on top of the stack.
    static Layer* Push(std::string const& name, unsigned width = 800, unsigned height = 600)
    {
        Layer* const layer = new Layer(name);
        layer->SetSize(width, height);
        Layer::AddLayer(layer);
        return layer;
    }
    // A sprite hit anywhere in its bounds, with the set made of `entries`.
    static LoggingSprite* Add(Layer* layer, std::string const& tag, QuorlRect<int> const& bounds,
                              std::string const& entries = "")
    {
        LoggingSprite* const sprite = new LoggingSprite(tag);
        sprite->SetBounds(bounds, 0);
        sprite->SetClickMode(Sprite::kClickBounds);
        if (!entries.empty())
            sprite->SetActionSet(Set(entries));
        layer->AddSprite(sprite);
        return sprite;
    }
    static SharedPtr<ActionSet> Set(std::string const& entries)
    {
        XmlNode const* const root = test::ParseXml("<action_set>" + entries + "</action_set>");
        SharedPtr<ActionSet> set = ActionSet::Create(root);
        XmlNode::CloseFile(root);
        return set;
    }
    // An active gesture listener whose false list calls the name.
    static void ArmListener(char const* name)
    {
        Gesture::s_listeners.push_back(
            Gesture::Listener(Gesture::GetGestureCode("hold"), 0, 1, SharedPtr<ActionList>(),
                              test::MakeCallList(name), nullptr, nullptr));
    }
    static void Move(int x, int y) { Layer::MouseMove(QuorlPoint<int>(x, y)); }
    static void Down(int x, int y) { Layer::MouseDown(QuorlPoint<int>(x, y), kMouseButtonPrimary); }
    static void Up(int x, int y) { Layer::MouseUp(QuorlPoint<int>(x, y), kMouseButtonPrimary); }

    // The log since the last call.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(s_log);
        return taken;
    }
    using Log = std::vector<std::string>;

    test::TempFolders m_folders; // the cursor files the pickups look for
};

// Listeners of the gesture, active or queued.
std::size_t CountListeners(unsigned gesture)
{
    auto const has = [gesture](Gesture::Listener const& l) { return (l.gestures & gesture) != 0; };
    return std::size_t(
        std::count_if(Gesture::s_listeners.begin(), Gesture::s_listeners.end(), has) +
        std::count_if(Gesture::s_queuedListeners.begin(), Gesture::s_queuedListeners.end(), has));
}

} // namespace

// --- Over and out ------------------------------------------------------------------------

TEST_F(MouseRouting, MovingFromOneSpriteToAnotherSendsOutThenOverInOrder)
{
    Layer* const layer = Push("L");
    LoggingSprite* const a = Add(layer, "A", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("A"));
    LoggingSprite* const b = Add(layer, "B", QuorlRect<int>(200, 299, 0, 99), OverOutEntries("B"));

    Move(50, 50);
    EXPECT_EQ((Log{"A over", "A_over_entry"}), Take());
    EXPECT_EQ(a, Layer::s_overSprite.Get());
    EXPECT_EQ(layer, Layer::s_overLayer);
    Move(60, 50); // the same sprite: nothing happens
    EXPECT_TRUE(Take().empty());

    ArmListener("listeners_stopped");
    Move(250, 50);
    // The old sprite's flag, the listeners, its out entry; then the new sprite's flag and its
    // over entry.
    EXPECT_EQ((Log{"A not over", "listeners_stopped", "A_out_entry", "B over", "B_over_entry"}),
              Take());
    EXPECT_FALSE(a->IsOver());
    EXPECT_TRUE(b->IsOver());
    EXPECT_EQ(b, Layer::s_overSprite.Get());
    EXPECT_TRUE(Gesture::s_allowMissedClicks);

    // Off every sprite of a layer that does not block: nobody claims the point.
    Gesture::s_allowMissedClicks = false;
    Move(500, 500);
    EXPECT_EQ((Log{"B not over", "B_out_entry"}), Take());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());
    EXPECT_EQ(nullptr, Layer::s_overLayer);
    EXPECT_TRUE(Gesture::s_allowMissedClicks);
}

TEST_F(MouseRouting, TheTopmostHitSpriteOfTheLayerIsTheCandidate)
{
    // Drawn last, hit first; the point is taken into the layer's units (half the display).
    Layer* const layer = Push("L", 400, 300);
    Add(layer, "under", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("under"));
    Add(layer, "over", QuorlRect<int>(40, 59, 40, 59), OverOutEntries("over"));
    Move(100, 100); // layer (50, 50)
    EXPECT_EQ((Log{"over over", "over_over_entry"}), Take());
    Move(160, 100); // layer (80, 50)
    EXPECT_EQ((Log{"over not over", "over_out_entry", "under over", "under_over_entry"}), Take());
}

TEST_F(MouseRouting, ABlockingLayerClaimsEveryPoint)
{
    Layer* const below = Push("below");
    LoggingSprite* const hidden = Add(below, "hidden", QuorlRect<int>(0, 799, 0, 599));
    Layer* const blocking = Push("blocking");
    blocking->SetBlockMouse(true);
    LoggingSprite* const x = Add(blocking, "X", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("X"));

    // No sprite under the pointer before: nothing changes, the over layer and the missed-
    // click flag keep what they had.
    Gesture::s_allowMissedClicks = true;
    Move(400, 400);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(nullptr, Layer::s_overLayer);
    EXPECT_TRUE(Gesture::s_allowMissedClicks);
    EXPECT_FALSE(hidden->IsOver());

    // Over a sprite of the blocking layer, a click is not a missed one.
    Move(50, 50);
    EXPECT_EQ((Log{"X over", "X_over_entry"}), Take());
    EXPECT_FALSE(Gesture::s_allowMissedClicks);

    // A sprite was under the pointer: it goes out, the blocking layer keeps the pointer.
    Gesture::s_allowMissedClicks = true;
    Move(400, 400);
    EXPECT_EQ((Log{"X not over", "X_out_entry"}), Take());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());
    EXPECT_EQ(blocking, Layer::s_overLayer);
    EXPECT_FALSE(Gesture::s_allowMissedClicks);
    EXPECT_FALSE(hidden->IsOver());
    EXPECT_FALSE(x->IsOver());
}

TEST_F(MouseRouting, ALockedTopmostLayerAloneIsOffered)
{
    Layer* const stack = Push("stack");
    LoggingSprite* const s = Add(stack, "S", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("S"));
    Layer* const topmost = Push("topmost");
    Add(topmost, "T", QuorlRect<int>(200, 299, 0, 99), OverOutEntries("T"));
    Layer::LockTopmostLayer();
    ASSERT_EQ(topmost, Layer::s_topmostLayer);

    Move(250, 50);
    EXPECT_EQ((Log{"T over", "T_over_entry"}), Take());
    // The topmost layer does not claim the point: the stack is not asked.
    Move(50, 50);
    EXPECT_EQ((Log{"T not over", "T_out_entry"}), Take());
    EXPECT_FALSE(s->IsOver());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());
    EXPECT_EQ(nullptr, Layer::s_overLayer);
}

TEST_F(MouseRouting, AnInvisibleLayerPassesThePointThrough)
{
    Layer* const lower = Push("lower");
    LoggingSprite* const l = Add(lower, "low", QuorlRect<int>(0, 99, 0, 99));
    Layer* const upper = Push("upper");
    upper->SetBlockMouse(true); // blocking, but not while invisible
    LoggingSprite* const u = Add(upper, "up", QuorlRect<int>(0, 99, 0, 99));
    upper->SetVisible(false);
    Move(50, 50);
    EXPECT_EQ(l, Layer::s_overSprite.Get());
    EXPECT_EQ(lower, Layer::s_overLayer);
    EXPECT_FALSE(u->IsOver());
}

TEST_F(MouseRouting, APointOutsideTheDisplayIsClaimedByNobody)
{
    Layer* const layer = Push("L");
    layer->SetBlockMouse(true);
    Add(layer, "A", QuorlRect<int>(-100, 900, -100, 700), OverOutEntries("A"));
    QuorlPoint<int> const outside[] = {{-1, 10},      {800, 10},         {10, -1},
                                       {10, 600},     {INT_MAX, 10},     {INT_MIN, INT_MIN},
                                       {10, INT_MAX}, {INT_MAX, INT_MAX}};
    for (QuorlPoint<int> const& p : outside)
    {
        Move(10, 10);
        ASSERT_EQ((Log{"A over", "A_over_entry"}), Take());
        Layer::MouseMove(p);
        EXPECT_EQ((Log{"A not over", "A_out_entry"}), Take()) << p.x << ", " << p.y;
        EXPECT_EQ(nullptr, Layer::s_overLayer);
    }
}

TEST_F(MouseRouting, ADisabledSpriteIsOverAndPressedButGetsNoGesture)
{
    Layer* const layer = Push("L");
    LoggingSprite* const a =
        Add(layer, "A", QuorlRect<int>(0, 99, 0, 99),
            OverOutEntries("A") + "<e gesture=\"hold\" cursor_mode=\"any\"><false>"
                                  "<test_call name=\"activated\"/></false></e>");
    a->SetEnabled(false);
    Cursor::GetInstance()->SetPickupCursor("grab", layer, a);
    Move(50, 50);
    Down(50, 50);
    EXPECT_EQ((Log{"A over", "A over pressed"}), Take());
    EXPECT_EQ(a, Layer::s_overSprite.Get());
    EXPECT_EQ(nullptr, Layer::s_lastActiveSprite.Get());
    EXPECT_EQ(0u, CountListeners(~0u));
    EXPECT_EQ(nullptr, Cursor::GetInstance()->GetCurrentPickup());
    Up(50, 50);
    Move(500, 500);
    EXPECT_EQ((Log{"A over", "A not over"}), Take());
}

// --- Presses, drags and pickups ------------------------------------------------------------

TEST_F(MouseRouting, NoOverOrOutWhileTheButtonIsDownUntilTheRelease)
{
    Layer* const layer = Push("L");
    LoggingSprite* const a = Add(layer, "A", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("A"));
    Add(layer, "B", QuorlRect<int>(200, 299, 0, 99), OverOutEntries("B"));
    Down(50, 50); // the press itself brings the over sprite up to date
    EXPECT_EQ((Log{"A over", "A_over_entry", "A over pressed"}), Take());
    EXPECT_TRUE(Layer::s_mouseDown);
    Move(250, 50);
    Move(500, 500);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(a, Layer::s_overSprite.Get());
    // The release pairs with the press on A; the second move then sends A out.
    Up(250, 50);
    EXPECT_EQ((Log{"A over", "A not over", "A_out_entry", "B over", "B_over_entry"}), Take());
    EXPECT_FALSE(Layer::s_mouseDown);
    EXPECT_FALSE(a->IsPressed());
}

TEST_F(MouseRouting, RepeatedClicksReactivateAndANewVisitActivatesAfresh)
{
    Layer* const layer = Push("L");
    LoggingSprite* const a =
        Add(layer, "A", QuorlRect<int>(0, 99, 0, 99),
            "<e gesture=\"click\" count=\"2\" cursor_mode=\"any\"><test_call name=\"double\"/></e>"
            "<e gesture=\"hold\" cursor_mode=\"any\"><false><test_call name=\"no_hold\"/></false>"
            "</e>");
    Quorl::s_systemTime = 1000; // the gesture engine's start times are never 0
    unsigned const click = Gesture::GetGestureCode("click");
    unsigned const hold = Gesture::GetGestureCode("hold");
    auto const press = [](int x, int y, char const* when)
    {
        Gesture::OnMouseDown(QuorlPoint<int>(x, y));
        Down(x, y);
        s_log.push_back(when);
    };

    press(50, 50, "pressed 1");
    EXPECT_EQ(a, Layer::s_lastActiveSprite.Get());
    EXPECT_EQ(1u, CountListeners(click));
    EXPECT_EQ(1u, CountListeners(hold));
    Up(50, 50);
    Gesture::OnMouseUp(QuorlPoint<int>(50, 50));
    EXPECT_EQ(a, Layer::s_lastActiveSprite.Get()); // survives the release

    // The second press re-activates: no second click listener, a new hold listener.
    press(50, 50, "pressed 2");
    EXPECT_EQ(1u, CountListeners(click));
    EXPECT_EQ(1u, CountListeners(hold));
    Up(50, 50);
    Gesture::OnMouseUp(QuorlPoint<int>(50, 50));
    EXPECT_EQ((Log{"A over", "A over pressed", "pressed 1", "A over", "no_hold", "A over pressed",
                   "pressed 2", "A over", "double", "no_hold"}),
              Take());

    // Leaving and coming back clears the last active sprite: the next press activates.
    Move(500, 500);
    EXPECT_EQ(nullptr, Layer::s_lastActiveSprite.Get());
    Move(50, 50);
    press(50, 50, "pressed 3");
    EXPECT_EQ(a, Layer::s_lastActiveSprite.Get());
    EXPECT_EQ(1u, CountListeners(click));
    EXPECT_EQ(1u, CountListeners(hold));
}

struct DragCase
{
    char const* what;
    unsigned layerWidth; // over the display's 800 × 600, with the height in proportion
    QuorlRect<int> bounds;
    QuorlPoint<int> press; // display points
    QuorlRect<int> dragRect;
    QuorlPoint<int> to;
    QuorlPoint<float> center;
};

TEST_F(MouseRouting, ADragFollowsThePointerLessTheHitOffsetClampedIntoTheDragRect)
{
    QuorlRect<int> const everywhere(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
    // Half-size layers: the press at (104, 104) is (52, 52), 2 units right of and below the
    // centre (50, 50). Thousandfold ones: (1, 1) is (1000, 1000), 2 units off (998, 998).
    DragCase const cases[] = {
        {"inside the rect",
         400,
         {40, 60, 40, 60},
         {104, 104},
         {0, 399, 0, 299},
         {300, 200},
         {148, 98}},
        {"clamped right and below",
         400,
         {40, 60, 40, 60},
         {104, 104},
         {0, 100, 0, 50},
         {700, 500},
         {100, 50}},
        {"clamped left and above",
         400,
         {40, 60, 40, 60},
         {104, 104},
         {20, 100, 30, 50},
         {2, 2},
         {20, 30}},
        {"an inverted rect",
         400,
         {40, 60, 40, 60},
         {104, 104},
         {100, 0, 50, 0},
         {300, 200},
         {0, 0}},
        {"the lowest point, saturated",
         800000,
         {996, 1000, 996, 1000},
         {1, 1},
         everywhere,
         {INT_MIN, INT_MIN},
         {float(INT_MIN), float(INT_MIN)}},
        {"the highest point",
         800000,
         {996, 1000, 996, 1000},
         {1, 1},
         everywhere,
         {INT_MAX, INT_MAX},
         {float(INT_MAX - 2), float(INT_MAX - 2)}},
        {"a huge inverted rect",
         800000,
         {996, 1000, 996, 1000},
         {1, 1},
         {INT_MAX, INT_MIN, INT_MAX, INT_MIN},
         {INT_MIN, INT_MAX},
         {float(INT_MIN), float(INT_MIN)}},
    };
    for (DragCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layer* const layer = Push("L", c.layerWidth, c.layerWidth / 4 * 3);
        LoggingSprite* const s = Add(layer, "S", c.bounds);
        QuorlPoint<float> const start = s->GetCenter();
        s->SetDraggable(true);
        s->SetDragRect(c.dragRect);
        int moves = 0;
        s->SetDragCallback([&moves](Sprite*) { ++moves; });
        Down(c.press.x, c.press.y);
        ASSERT_EQ(s, Layer::s_overSprite.Get());
        EXPECT_EQ(start, s->GetCenter()); // the press moves nothing
        EXPECT_EQ(0, moves);
        Layer::MouseMove(c.to);
        EXPECT_EQ(c.center, s->GetCenter());
        EXPECT_EQ(1, moves);
        Up(c.to.x, c.to.y);
        Layer::RemoveAllLayers();
    }
}

TEST_F(MouseRouting, ASurrogateIsDraggedInTheSpritesPlace)
{
    Layer* const track = Push("track", 400, 300);
    LoggingSprite* const thumb = Add(track, "thumb", QuorlRect<int>(0, 9, 0, 9));
    thumb->SetDragRect(QuorlRect<int>(0, 399, 100, 100));
    Layer* const layer = Push("L");
    LoggingSprite* const handle = Add(layer, "handle", QuorlRect<int>(0, 200, 0, 200));
    handle->SetSurrogate(track, thumb);
    Down(100, 100); // the thumb jumps to the press point, in its layer's units
    EXPECT_EQ(QuorlPoint<float>(50, 100), thumb->GetCenter());
    EXPECT_TRUE(thumb->IsPressed());
    Move(300, 20);
    EXPECT_EQ(QuorlPoint<float>(150, 100), thumb->GetCenter());
    EXPECT_EQ(QuorlPoint<float>(100, 100), handle->GetCenter());
    Up(300, 20);
    EXPECT_FALSE(thumb->IsPressed());
}

TEST_F(MouseRouting, APressCarriesTheSpritesPickupUntilTheRelease)
{
    Layer* const layer = Push("L");
    LoggingSprite* const a = Add(layer, "A", QuorlRect<int>(0, 99, 0, 99));
    Add(layer, "B", QuorlRect<int>(200, 299, 0, 99));
    Cursor* const cursor = Cursor::GetInstance();
    cursor->SetPickupCursor("grab", layer, a);
    Down(50, 50);
    ASSERT_NE(nullptr, cursor->GetCurrentPickup());
    EXPECT_EQ(cursor->GetPickupCursor(a), cursor->GetCurrentPickup());
    Move(250, 50); // carried off the sprite
    EXPECT_EQ(cursor->GetPickupCursor(a), cursor->GetCurrentPickup());
    Up(250, 50);
    EXPECT_EQ(nullptr, cursor->GetCurrentPickup());
    // A sprite without a pickup cursor carries none.
    Down(250, 50);
    EXPECT_EQ(nullptr, cursor->GetCurrentPickup());
    Up(250, 50);
}

// --- Scripts that delete what the routing holds --------------------------------------------

TEST_F(MouseRouting, AnOutEntryThatEmptiesTheStackEndsTheRouting)
{
    Layer* const layer = Push("L");
    Add(layer, "A", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("A"));
    Add(layer, "B", QuorlRect<int>(200, 299, 0, 99), OverOutEntries("B"));
    Move(50, 50);
    Take();
    test::Callbacks()["A_out_entry"] = [](Layer*, Sprite*)
    {
        s_log.push_back("A_out_entry");
        Layer::RemoveAllLayers();
    };
    Move(250, 50);
    EXPECT_EQ((Log{"A not over", "A_out_entry"}), Take());
    EXPECT_TRUE(Layer::s_layers.empty());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Raw());
    EXPECT_EQ(nullptr, Layer::s_overLayer);
    Move(50, 50);
    Down(50, 50);
    Up(50, 50);
    EXPECT_TRUE(Take().empty());
}

TEST_F(MouseRouting, AStoppedListenerThatDeletesTheCandidatesLayerEndsTheRouting)
{
    Layer* const layer = Push("L");
    Add(layer, "A", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("A"));
    Add(layer, "B", QuorlRect<int>(200, 299, 0, 99), OverOutEntries("B"));
    Move(50, 50);
    Take();
    test::Callbacks()["stopped"] = [](Layer*, Sprite*)
    {
        s_log.push_back("stopped");
        Layer::RemoveTopLayer(Layer::s_layers);
    };
    ArmListener("stopped");
    Move(250, 50);
    EXPECT_EQ((Log{"A not over", "stopped"}), Take());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Raw());
    EXPECT_EQ(nullptr, Layer::s_overLayer);
}

TEST_F(MouseRouting, AnOverEntryThatDeletesItsLayerLeavesNothingBehind)
{
    Layer* const layer = Push("L");
    Add(layer, "A", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("A"));
    test::Callbacks()["A_over_entry"] = [](Layer*, Sprite*)
    {
        s_log.push_back("A_over_entry");
        Layer::RemoveTopLayer(Layer::s_layers);
    };
    Down(50, 50); // the press's move deletes the layer; the press finds no over sprite
    EXPECT_EQ((Log{"A over", "A_over_entry"}), Take());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Raw());
    EXPECT_EQ(nullptr, Layer::s_lastActiveSprite.Raw());
    Up(50, 50);
    EXPECT_TRUE(Take().empty());
}

TEST_F(MouseRouting, AnOldOverSpriteThatDiesSkipsItsOutEntryAndTheRoutingGoesOn)
{
    // The old over sprite lies in a lower layer; a stopped listener deletes that layer.
    Layer* const lower = Push("lower");
    Add(lower, "X", QuorlRect<int>(0, 99, 0, 99), OverOutEntries("X"));
    Layer* const upper = Push("upper");
    LoggingSprite* const y = Add(upper, "Y", QuorlRect<int>(200, 299, 0, 99), OverOutEntries("Y"));
    Move(50, 50);
    ASSERT_EQ(lower, Layer::s_overLayer);
    Take();
    test::Callbacks()["stopped"] = [lower](Layer*, Sprite*)
    {
        s_log.push_back("stopped");
        Layer::s_layers.erase(std::find(Layer::s_layers.begin(), Layer::s_layers.end(), lower));
        Layer::DestroyLayer(lower);
    };
    ArmListener("stopped");
    Move(250, 50);
    EXPECT_EQ((Log{"X not over", "stopped", "Y over", "Y_over_entry"}), Take());
    EXPECT_EQ(y, Layer::s_overSprite.Get());
    EXPECT_EQ(upper, Layer::s_overLayer);
}
