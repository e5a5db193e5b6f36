/*
 * Drives the static layer lists of the scene and checks the stack, the topmost slot and the
 * resource layers after pushes, locks, floats, removals, ticks and solve checks. The lists are
 * process-wide state: tests on the LayerStack fixture leave the cleanup to it, while the plain
 * tests that push layers take them down themselves. Most tests name their layers with single
 * letters, so a whole stack or order of destruction compares as one short string. Several tests
 * let a sprite's tick or a solve check delete the layers being walked, which the walk has to
 * notice before it touches the next pointer.
 */
#include "scene/Layer.h"

#include "SceneTestSupport.h"
#include "core/Audio.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/EventRecords.h"
#include "game/Registration.h"
#include "scene/Character.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/ActionTestSupport.h"
#include "support/FakeTime.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

using DestroyingLayer = Event<EventDestroyingLayerArgListType, SafeDispatcher>;
using LayerTransition = Event<EventLayerTransitionArgListType, SafeDispatcher>;

// Joins the names from the bottom of the stack to the top, so "ABF" means that F was pushed or
// kept last. The topmost slot and the resource layers are not part of the string.
std::string StackNames()
{
    std::string names;
    for (Layer* layer : Layer::s_layers)
        names += layer->GetName();
    return names;
}

// Records the name of every layer announced as being destroyed, and checks that it is off
// every list and still alive when the event arrives.
class DestroyRecorder
{
public:
    // The listener captures this, so the recorder has to stay at one address for as long as it is
    // registered, and the destructor takes the listener out again.
    DestroyRecorder()
        : m_id(DestroyingLayer::AddListener(
              [this](EventDestroyingLayerArgListType const& e)
              {
                  names += e.layer->GetName();
                  // Both flags are combined with their old value, so one violation stays visible
                  // after any number of later, correct destructions.
                  alive = alive && e.layer->GetLifeline().IsAlive();
                  for (Layer* l : Layer::s_layers)
                      offStack = offStack && l != e.layer;
                  for (Layer* l : Layer::s_resourceLayers)
                      offStack = offStack && l != e.layer;
                  offStack = offStack && Layer::s_topmostLayer != e.layer;
              }))
    {
    }
    ~DestroyRecorder() { DestroyingLayer::RemoveListener(m_id); }

    // Grows over the whole life of the recorder. Tests therefore compare against the running
    // total, as "AF" followed by "AFG" after one more removal.
    std::string names;
    bool alive = true;
    bool offStack = true;

private:
    // Declared after the recorded state, and so initialised after it: the string and the flags
    // exist before the listener that writes to them is registered.
    unsigned m_id;
};

// An empty list is enough where a test asks which list was found. Each call makes a separate
// object, so comparing pointers tells the lists of two layers apart.
SharedPtr<ActionList> NewList()
{
    return SharedPtr<ActionList>(new ActionList());
}

} // namespace

class LayerStack : public SceneTest
{
};

// With the flag set, a push goes beneath the last layer: "AF" plus B gives "ABF". A removal
// likewise takes the layer beneath the floating one, so the stack shrinks from "ABF" to "AF" to
// "F" and the names are recorded as "BA".
TEST_F(LayerStack, FloatingTopLayerStaysOnTop)
{
    RegisterAll();
    DestroyRecorder destroyed;
    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("F"));
    Layer::FloatTopLayer();
    Layer::AddLayer(new Layer("B"));
    EXPECT_EQ("ABF", StackNames());

    // Queued removals run in the next frame's event step, before the layers tick.
    Event<EventRemoveTopLayerArgListType, SafeDispatcher>::Queue(EventRemoveTopLayerArgListType());
    // Queue only stores the event, and the removal happens in this call. RegisterAll above has
    // connected the stack's listeners, without which the event would reach nobody.
    EventQueue::GetInstance()->RunEvents();
    EXPECT_EQ("AF", StackNames());
    Event<EventRemoveTopLayerArgListType, SafeDispatcher>::Queue(EventRemoveTopLayerArgListType());
    EventQueue::GetInstance()->RunEvents();
    EXPECT_EQ("F", StackNames());
    // With only the floating layer left, a removal removes nothing.
    Layer::OnStaticEvent(EventRemoveTopLayerArgListType());
    EXPECT_EQ("F", StackNames());
    EXPECT_EQ("BA", destroyed.names);
    EXPECT_TRUE(destroyed.alive);
    EXPECT_TRUE(destroyed.offStack);
    EXPECT_TRUE(Layer::s_floatingTopLayer);
}

// Unlocking puts T at the very end even though F floats: "AF" becomes "AFT", not "ATF". The
// floating flag belongs to the position and not to a layer, so the next push slips beneath T and F
// sinks into the ordinary stack.
TEST_F(LayerStack, UnlockWhileFloatingPutsTheUnlockedLayerOnTop)
{
    Layer::AddLayer(new Layer("T"));
    Layer::LockTopmostLayer();
    ASSERT_NE(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("T", Layer::s_topmostLayer->GetName());
    EXPECT_EQ("", StackNames());

    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("F"));
    Layer::FloatTopLayer();
    Layer::UnlockTopmostLayer();
    EXPECT_EQ(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("AFT", StackNames());
    EXPECT_TRUE(Layer::s_floatingTopLayer);
    // The flag now keeps the unlocked layer on top.
    Layer::AddLayer(new Layer("B"));
    EXPECT_EQ("AFBT", StackNames());
}

// Locking moves F out of the stack into the topmost slot, which also clears the floating flag,
// because the layer it protected has left. A later lock destroys whatever the slot held, even if
// the stack has no layer to put there.
TEST_F(LayerStack, LockDestroysThePreviousTopmostLayer)
{
    DestroyRecorder destroyed;
    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("F"));
    Layer::FloatTopLayer();
    Layer::LockTopmostLayer();
    EXPECT_EQ("F", Layer::s_topmostLayer->GetName());
    EXPECT_FALSE(Layer::s_floatingTopLayer);

    // Lock with an empty stack: the old topmost layer goes, the slot stays empty, the
    // floating flag as it was.
    Layer::RemoveAllLayers(Layer::s_layers);
    Layer::s_floatingTopLayer = true;
    Layer::LockTopmostLayer();
    EXPECT_EQ(nullptr, Layer::s_topmostLayer);
    EXPECT_TRUE(Layer::s_floatingTopLayer);
    EXPECT_EQ("AF", destroyed.names);
    EXPECT_TRUE(destroyed.offStack);

    // The handler is called directly from here on, so no listener has to be registered. The second
    // removal finds an empty slot and must record no further name.
    Layer::AddLayer(new Layer("G"));
    Layer::LockTopmostLayer();
    Layer::OnStaticEvent(EventRemoveTopmostLayerArgListType());
    EXPECT_EQ(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("AFG", destroyed.names);
    Layer::OnStaticEvent(EventRemoveTopmostLayerArgListType());
    EXPECT_EQ("AFG", destroyed.names);
}

// The flag is set by hand to start from a stale value. Unlike a lock on an empty stack, which
// leaves the flag as it was, floating with no layer present resets it, so the next push is not
// treated as going beneath something.
TEST_F(LayerStack, FloatTopLayerOnAnEmptyStackClearsTheFlag)
{
    Layer::s_floatingTopLayer = true;
    Layer::FloatTopLayer();
    EXPECT_FALSE(Layer::s_floatingTopLayer);
}

// The order is fixed: the solve actions are dropped first, then the transition is announced while
// "AB" is still on the stack, then the layers die from the top down. A listener may therefore
// still look at the old layers but no longer sees their solve actions. Floating does not protect B
// here.
TEST_F(LayerStack, RemoveAllLayersEmptiesTheSolveActionsThenAnnouncesTheTransition)
{
    DestroyRecorder destroyed;
    // Starts as true, the wrong answer, so the test also fails if the transition event does not
    // arrive at all.
    bool solveActionsAtTransition = true;
    std::string stackAtTransition;
    unsigned const id = LayerTransition::AddListener(
        [&](EventLayerTransitionArgListType const&)
        {
            solveActionsAtTransition = bool(Layer::s_solveActions);
            stackAtTransition = StackNames();
        });
    Layer::s_solveActions = NewList();
    Layer::AddLayer(new Layer("T"));
    Layer::LockTopmostLayer();
    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("B"));
    Layer::FloatTopLayer();
    Layer::AddResourceLayer(new Layer("R"));
    Layer::RemoveAllLayers();
    // The listener holds references to locals of this test and must be gone before they are.
    LayerTransition::RemoveListener(id);

    EXPECT_FALSE(solveActionsAtTransition);
    EXPECT_EQ("AB", stackAtTransition);
    EXPECT_EQ("BA", destroyed.names);
    EXPECT_TRUE(Layer::s_layers.empty());
    EXPECT_FALSE(Layer::s_floatingTopLayer);
    // The topmost layer and the resource layers stay.
    EXPECT_EQ("T", Layer::s_topmostLayer->GetName());
    ASSERT_EQ(1u, Layer::s_resourceLayers.size());

    // Shutdown takes what RemoveAllLayers left: the topmost layer first, then the resource layers,
    // which extends "BA" to "BATR".
    Layer::Shutdown();
    EXPECT_EQ("BATR", destroyed.names);
    EXPECT_EQ(nullptr, Layer::s_topmostLayer);
    EXPECT_TRUE(Layer::s_resourceLayers.empty());
    EXPECT_TRUE(destroyed.offStack);
}

TEST_F(LayerStack, RemoveTopLayerOnAnEmptyVectorDoesNothing)
{
    DestroyRecorder destroyed;
    std::vector<Layer*> none;
    Layer::RemoveTopLayer(none);
    Layer::OnStaticEvent(EventRemoveTopLayerArgListType());
    EXPECT_EQ("", destroyed.names);
}

// The next layer is the one beneath, so B leads to A and A to null. Layers that are not in the
// stack, such as the topmost and resource ones, have no next layer, and null is accepted as an
// argument.
TEST_F(LayerStack, StackQueries)
{
    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("B"));
    Layer::AddLayer(new Layer("T"));
    Layer::LockTopmostLayer();
    Layer* const resource = new Layer("R");
    Layer::AddResourceLayer(resource);
    Layer* const a = Layer::s_layers[0];
    Layer* const b = Layer::s_layers[1];

    EXPECT_EQ(b, Layer::GetTopLayer());
    EXPECT_EQ(a, Layer::GetNextLayer(b));
    EXPECT_EQ(nullptr, Layer::GetNextLayer(a));
    EXPECT_EQ(nullptr, Layer::GetNextLayer(Layer::s_topmostLayer));
    EXPECT_EQ(nullptr, Layer::GetNextLayer(resource));
    EXPECT_EQ(nullptr, Layer::GetNextLayer(nullptr));
    EXPECT_EQ("A", Layer::GetLayerName(0));
    EXPECT_EQ("B", Layer::GetLayerName(1));
    EXPECT_EQ("", Layer::GetLayerName(2));
    // The largest 32-bit index: a range check that added one to it would wrap round to 0 and let
    // it through.
    EXPECT_EQ("", Layer::GetLayerName(4294967295u));
}

// Once T has moved to its slot the stack is X, S, X, and the resource layers are R, X. The shared
// name shows the precedence: the resource X hides both stack ones, and after the resource layers
// go, the bottom X wins over the upper one.
TEST_F(LayerStack, GetLayerSearchesTopmostThenResourcesThenTheStackFromTheBottom)
{
    // Every list holds a layer named "X" and one of its own name.
    Layer::AddLayer(new Layer("X"));
    Layer::AddLayer(new Layer("T"));
    Layer::LockTopmostLayer();
    Layer* const topmost = Layer::s_topmostLayer;
    Layer::AddLayer(new Layer("S"));
    Layer::AddLayer(new Layer("X"));
    Layer* const bottomX = Layer::s_layers[0];
    Layer::AddResourceLayer(new Layer("R"));
    Layer::AddResourceLayer(new Layer("X"));
    Layer* const resourceX = Layer::s_resourceLayers[1];

    EXPECT_EQ(topmost, Layer::GetLayer("T"));
    EXPECT_EQ(resourceX, Layer::GetLayer("X"));
    EXPECT_EQ(Layer::s_resourceLayers[0], Layer::GetLayer("R"));
    EXPECT_EQ(Layer::s_layers[1], Layer::GetLayer("S"));
    // Names are matched with their case, so "x" does not find "X".
    EXPECT_EQ(nullptr, Layer::GetLayer("x"));
    Layer::RemoveAllLayers(Layer::s_resourceLayers);
    EXPECT_EQ(bottomX, Layer::GetLayer("X"));
}

// A null start asks the topmost layer, then the stack from the top down, then the resource layers
// from the newest. A stack layer as start skips the topmost layer and those above it: "bc" from A
// finds nothing although B and C hold it. Starting at T skips the stack, so "ar" comes from R1 and
// not from A. A resource layer as start searches the resource layers from the newest, so "all"
// from R1 gives R2.
TEST_F(LayerStack, FindActionListOrder)
{
    // Stack A (bottom), B, C (top); topmost T; resource layers R1, R2 (newest). Each name says
    // which layers hold a list of it.
    Layer::AddLayer(new Layer("T"));
    Layer::LockTopmostLayer();
    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("B"));
    Layer::AddLayer(new Layer("C"));
    Layer::AddResourceLayer(new Layer("R1"));
    Layer::AddResourceLayer(new Layer("R2"));
    Layer* const T = Layer::s_topmostLayer;
    Layer* const A = Layer::s_layers[0];
    Layer* const B = Layer::s_layers[1];
    Layer* const C = Layer::s_layers[2];
    Layer* const R1 = Layer::s_resourceLayers[0];
    Layer* const R2 = Layer::s_resourceLayers[1];
    struct Holder
    {
        Layer* layer;
        std::vector<std::string> names;
    } const holders[] = {
        {T, {"all", "tr"}}, {A, {"all", "ab", "a", "ar"}},  {B, {"all", "ab", "bc"}},
        {C, {"all", "bc"}}, {R1, {"all", "ar", "tr", "r"}}, {R2, {"all", "r"}},
    };
    for (Holder const& h : holders)
        for (std::string const& name : h.names)
        {
            h.layer->SetActionList(name, NewList());
            h.layer->SetActionSet(name, SharedPtr<ActionSet>(new ActionSet()));
        }

    struct Case
    {
        std::string name;
        Layer* start;
        Layer* expected; // null: not found (the game data's answer)
    } const cases[] = {
        {"all", nullptr, T}, {"all", T, T},      {"all", C, C},      {"all", A, A},
        {"all", R1, R2},     {"bc", nullptr, C}, {"ab", C, B},       {"a", B, A},
        {"bc", A, nullptr},  {"ar", B, A},       {"ar", T, R1},      {"tr", C, R1},
        {"tr", nullptr, T},  {"r", A, R2},       {"ab", T, nullptr}, {"none", nullptr, nullptr},
    };
    for (Case const& c : cases)
    {
        // A pointer that is neither null nor a real layer: a lookup that forgot to write its
        // result would otherwise pass the cases that expect null. It is compared but not
        // dereferenced.
        Layer* found = reinterpret_cast<Layer*>(1);
        SharedPtr<ActionList> list = Layer::FindActionList(c.name, c.start, &found);
        EXPECT_EQ(c.expected, found) << c.name << " from " << (c.start ? c.start->GetName() : "");
        EXPECT_EQ(c.expected != nullptr, bool(list)) << c.name;
        if (c.expected)
        {
            // The layers hold distinct lists under the same name, so this proves that the returned
            // list and the reported layer belong together.
            EXPECT_EQ(c.expected->GetActionList(c.name), list);
        }

        Layer* foundSet = reinterpret_cast<Layer*>(1);
        SharedPtr<ActionSet> set = Layer::FindActionSet(c.name, c.start, &foundSet);
        EXPECT_EQ(c.expected, foundSet) << c.name;
        EXPECT_EQ(c.expected != nullptr, bool(set)) << c.name;
    }
    // Without an out-parameter.
    EXPECT_TRUE(Layer::FindActionList("bc", nullptr, nullptr));
    Layer* found = nullptr;
    // The resource lookup leaves out the topmost layer: T holds "tr" too, yet R1 is the answer.
    // For "all" the newer R2 comes before R1.
    EXPECT_TRUE(Layer::FindResourceActionList("tr", &found));
    EXPECT_EQ(R1, found);
    EXPECT_TRUE(Layer::FindResourceActionSet("all", &found));
    EXPECT_EQ(R2, found);
}

TEST_F(LayerStack, FoundListsAreNewStrongMembers)
{
    Layer::AddLayer(new Layer("A"));
    Layer* const a = Layer::s_layers[0];
    SharedPtr<ActionList> list = NewList();
    ActionList* const raw = list.get();
    // The layer is handed a weak copy and the test's own strong reference is reset on the next
    // line. The list survives only if the layer's entry took strong ownership itself.
    a->SetActionList("l", list.WeakCopy());
    list.Reset();
    // The layer's entry holds the list on its own, and what a lookup gives keeps it alive.
    SharedPtr<ActionList> found = Layer::FindActionList("l", nullptr, nullptr);
    ASSERT_EQ(raw, found.get());
    EXPECT_TRUE(found.IsStrong());
    // A name that was not set gives an empty pointer. Lists and sets have separate names, so the
    // list "l" does not make a set "l" appear.
    EXPECT_FALSE(a->GetActionList("m"));
    EXPECT_FALSE(a->GetActionSet("l"));
}

// Adding a character also pushes it onto the stack, and a second one of the same name takes over
// the registry entry while the first stays in the stack. When the second goes, the entry goes with
// it and does not fall back to the first, so the lookup gives null although a "hero" layer still
// exists.
TEST_F(LayerStack, CharactersRegisterByNameAndLeaveWithTheirLayer)
{
    Character* const first = new Character("hero", nullptr);
    Layer::AddCharacter(first);
    EXPECT_EQ(first, Layer::GetCharacter("hero"));
    EXPECT_EQ(first, Layer::GetTopLayer());
    Character* const second = new Character("hero", nullptr);
    Layer::AddCharacter(second);
    EXPECT_EQ(second, Layer::GetCharacter("hero"));
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, Layer::GetCharacter("hero"));
    // The replaced entry's layer leaves without touching the registry.
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_TRUE(Layer::s_characters.empty());
    Layer::AddCharacter(new Character("hero", nullptr));
    EXPECT_NE(nullptr, Layer::GetCharacter("hero"));
}

TEST_F(LayerStack, SpriteNames)
{
    Layer layer("L");
    TestSprite* const first = new TestSprite();
    first->SetName("a");
    TestSprite* const second = new TestSprite();
    second->SetName("a");
    TestSprite* const third = new TestSprite();
    TestSprite* const fallback = new TestSprite();
    layer.AddSprite(first);
    layer.AddSprite(second);
    layer.AddSprite(third);
    layer.AddSprite(fallback);
    // A name registered twice resolves to the later sprite; both stay in the draw order.
    EXPECT_EQ(second, layer.GetSprite("a"));
    EXPECT_EQ(4u, layer.GetSprites().size());
    // Two sprites here have no name, but they are not registered under the empty one, so looking
    // it up gives null and not one of them.
    EXPECT_EQ(nullptr, layer.GetSprite(""));
    // The default sprite answers for names that are not found. Below it also shows that "a" is
    // really gone: once the second sprite is renamed, the first one, still called "a", does not
    // get the entry back.
    layer.SetDefaultSprite(fallback);
    EXPECT_EQ(fallback, layer.GetSprite("nothing"));

    // Renaming to a name another sprite holds takes it over; the old name goes.
    layer.RenameSprite(third, "c");
    layer.RenameSprite(second, "c");
    EXPECT_EQ(second, layer.GetSprite("c"));
    EXPECT_EQ("c", second->GetName());
    EXPECT_EQ(fallback, layer.GetSprite("a"));
    // Renaming a sprite whose old name another sprite took leaves that entry alone.
    layer.SetDefaultSprite(nullptr);
    layer.RenameSprite(third, "d");
    EXPECT_EQ(second, layer.GetSprite("c"));
    EXPECT_EQ(third, layer.GetSprite("d"));
}

// The flag changes before the event goes out, so a listener that rebuilds its list reads the new
// value. The recorded value starts as true so that a missing event fails the test as well.
TEST_F(LayerStack, SetVisibleAnnouncesTheItemListUpdate)
{
    Layer layer("L");
    int updates = 0;
    bool visibleWhenAnnounced = true;
    using UpdateItemList = Event<EventUpdateItemListArgListType, SafeDispatcher>;
    unsigned const id = UpdateItemList::AddListener(
        [&](EventUpdateItemListArgListType const&)
        {
            ++updates;
            visibleWhenAnnounced = layer.IsVisible();
        });
    layer.SetVisible(false);
    UpdateItemList::RemoveListener(id);
    EXPECT_EQ(1, updates);
    EXPECT_FALSE(visibleWhenAnnounced);
}

TEST_F(LayerStack, ScaleFactorsFollowTheDisplaySizeAndAreZeroForAZeroDivisor)
{
    Layer layer("L");
    EXPECT_EQ(0.0f, layer.GetLayerPerDisplayX());
    EXPECT_EQ(0.0f, layer.GetDisplayPerLayerX());
    // Width 0 (no background yet): display-per-layer stays 0 instead of infinite.
    layer.UpdateScale();
    EXPECT_EQ(0.0f, layer.GetDisplayPerLayerX());
    EXPECT_EQ(0.0f, layer.GetDisplayPerLayerY());

    // On the 800 by 600 display, 400 / 800 gives 0.5 and 150 / 600 gives 0.25 layer units per
    // pixel. The display-per-layer factors are the inverses, 2 and 4.
    layer.SetSize(400, 150);
    EXPECT_EQ(0.5f, layer.GetLayerPerDisplayX());
    EXPECT_EQ(0.25f, layer.GetLayerPerDisplayY());
    EXPECT_EQ(2.0f, layer.GetDisplayPerLayerX());
    EXPECT_EQ(4.0f, layer.GetDisplayPerLayerY());

    // The display-size event reaches every layer.
    Quorl::s_displayBounds = QuorlRect<unsigned>(100, 900, 0, 300);
    // Rectangles are given as left, right, top, bottom, so the display is now 800 by 300. The x
    // factor stays 0.5 and the y factor becomes 150 / 300 = 0.5, without a call to UpdateScale
    // from the test.
    Event<EventUpdateDisplaySizeArgListType, Dispatcher>::Dispatch(
        EventUpdateDisplaySizeArgListType());
    EXPECT_EQ(0.5f, layer.GetLayerPerDisplayX());
    EXPECT_EQ(0.5f, layer.GetLayerPerDisplayY());

    // A zero-size display area.
    Quorl::s_displayBounds = QuorlRect<unsigned>();
    layer.UpdateScale();
    // Dividing by the display's zero size is answered with 0 instead of infinity, so transforms
    // stay finite and the point below collapses to the origin.
    EXPECT_EQ(0.0f, layer.GetLayerPerDisplayX());
    EXPECT_EQ(0.0f, layer.GetDisplayPerLayerY());
    EXPECT_EQ(QuorlPoint<int>(0, 0), Layer::TransformPointToDisplay(QuorlPoint<int>(5, 7), &layer));
}

// Integer results are cut towards zero: 101 at half scale is 50.5 and becomes 50, and -101 becomes
// -50, not -51. Float points keep the fraction.
TEST_F(LayerStack, Transforms)
{
    Layer a("A");
    a.SetSize(400, 300); // half the display
    Layer b("B");
    b.SetSize(1600, 1200); // twice the display

    EXPECT_EQ(QuorlPoint<int>(50, 37),
              Layer::TransformPointFromDisplay(QuorlPoint<int>(101, 75), &a));
    EXPECT_EQ(QuorlPoint<int>(-50, -37),
              Layer::TransformPointFromDisplay(QuorlPoint<int>(-101, -75), &a));
    EXPECT_EQ(QuorlPoint<float>(50.5f, 37.5f),
              Layer::TransformPointFromDisplay(QuorlPoint<float>(101, 75), &a));
    EXPECT_EQ(QuorlPoint<int>(202, 150),
              Layer::TransformPointToDisplay(QuorlPoint<int>(101, 75), &a));
    EXPECT_EQ(QuorlRect<int>(2, 8, 4, 10),
              Layer::TransformRectToDisplay(QuorlRect<int>(1, 4, 2, 5), &a));
    EXPECT_EQ(QuorlRect<float>(0.5f, 2.0f, 1.0f, 2.5f),
              Layer::TransformRectFromDisplay(QuorlRect<float>(1, 4, 2, 5), &a));
    // Layer to layer goes by way of the display: (100, 75) in A is display (200, 150), which is
    // (400, 300) in B. The way back divides by four, so 75 becomes 18.75 and is cut to 18. The
    // factor of four also takes 2000000000 far beyond the int range, hence the saturated result
    // further down.
    EXPECT_EQ(QuorlPoint<int>(400, 300), Layer::TransformPoint(QuorlPoint<int>(100, 75), &a, &b));
    EXPECT_EQ(QuorlRect<int>(25, 50, 0, 18),
              Layer::TransformRect(QuorlRect<int>(100, 200, 0, 75), &b, &a));
    // A huge point saturates instead of overflowing.
    EXPECT_EQ(2147483647, Layer::TransformPoint(QuorlPoint<int>(2000000000, 0), &a, &b).x);
    // Without a target layer the point comes back unchanged.
    EXPECT_EQ(QuorlPoint<int>(3, 4), Layer::TransformPoint(QuorlPoint<int>(3, 4), &a, nullptr));
}

// The target's (100, 50) in B is (50, 25) in A's units. Less the mover's centre (10, 20), that
// leaves a delta of (40, 5). The duration of 250 is returned as it was passed in.
TEST_F(LayerStack, CalculateMovementCarriesTheTargetIntoThisLayer)
{
    Layer a("A");
    a.SetSize(400, 300);
    Layer b("B");
    b.SetSize(800, 600);
    TestSprite mover;
    mover.SetCenter(QuorlPoint<float>(10.0f, 20.0f));
    TestSprite target;
    target.SetCenter(QuorlPoint<float>(100.0f, 50.0f));
    QuorlPoint<float> delta;
    EXPECT_EQ(250u, a.CalculateMovement(&mover, &target, &b, 250, delta));
    EXPECT_EQ(QuorlPoint<float>(40.0f, 5.0f), delta);
}

TEST_F(LayerStack, TickWalksTopmostThenTheStackFromTheBottom)
{
    std::string order;
    auto addTicking = [&](std::string const& name)
    {
        Layer* layer = new Layer(name);
        TestSprite* sprite = new TestSprite();
        // The name is copied because the callback outlives this call. The order string is shared
        // by reference and must exist as long as ticks can run.
        sprite->onTick = [&order, name](TestSprite*) { order += name; };
        layer->AddSprite(sprite);
        return layer;
    };
    Layer::AddLayer(addTicking("T"));
    Layer::LockTopmostLayer();
    Layer::AddLayer(addTicking("A"));
    Layer::AddLayer(addTicking("B"));
    Layer::AddResourceLayer(addTicking("R"));
    // The resource layer has a ticking sprite too, and the missing "R" shows that resource layers
    // are not ticked.
    Layer::Tick();
    EXPECT_EQ("TAB", order);

    // A layer pushed during the walk is ticked in the same pass.
    order.clear();
    TestSprite* pusher = static_cast<TestSprite*>(Layer::s_layers[0]->GetSprites()[0]);
    pusher->onTick = [&](TestSprite*)
    {
        order += "A";
        // Limits the push to the first time, while only A and B are there. The walk must read the
        // stack's size anew as it goes, or C would miss this pass.
        if (Layer::s_layers.size() == 2)
            Layer::AddLayer(addTicking("C"));
    };
    Layer::Tick();
    EXPECT_EQ("TABC", order);
}

namespace
{

// Global because the callbacks that reach it may not capture anything.
int s_survivorTicks = 0;

// Replaces every layer at once, as an action list run from a tick can. The sprite whose tick
// calls this is deleted inside, so the callers capture nothing.
void ReplaceAllLayers()
{
    Layer::RemoveAllLayers();
    Layer* fresh = new Layer("N");
    TestSprite* survivor = new TestSprite();
    survivor->onTick = [](TestSprite*) { ++s_survivorTicks; };
    fresh->AddSprite(survivor);
    Layer::AddLayer(fresh);
    // The stack holds two layers again, just as before the replacement, so a walk that compared
    // only the size would not notice the swap and would carry on with M in B's old place.
    Layer::AddLayer(new Layer("M"));
}

} // namespace

TEST_F(LayerStack, TickSurvivesAReplacementOfAllLayersFromInsideASprite)
{
    // A's first sprite replaces every layer at once; A's second sprite and layer B are gone
    // and must not be touched (AddressSanitizer watches).
    Layer* a = new Layer("A");
    TestSprite* replacer = new TestSprite();
    replacer->onTick = [](TestSprite*) { ReplaceAllLayers(); };
    a->AddSprite(replacer);
    a->AddSprite(new TestSprite());
    Layer::AddLayer(a);
    Layer::AddLayer(new Layer("B"));
    Layer::Tick();
    EXPECT_EQ("NM", StackNames());
    // The pass stopped: the new layers tick from the next frame on.
    EXPECT_EQ(0, s_survivorTicks);
    Layer::Tick();
    EXPECT_EQ(1, s_survivorTicks);
}

// The stack is replaced before its own walk has begun, so pointers gathered before the topmost
// layer's tick would already be stale. RemoveAllLayers leaves the topmost layer alone, which is
// why this callback may capture: its sprite survives the call.
TEST_F(LayerStack, TickSurvivesTheTopmostLayerReplacingTheStack)
{
    int ticksOfB = 0;
    Layer* t = new Layer("T");
    TestSprite* replacer = new TestSprite();
    replacer->onTick = [&](TestSprite*)
    {
        // Holds for the original stack only, so the replacement runs once.
        if (StackNames() == "AB")
        {
            Layer::RemoveAllLayers();
            Layer::AddLayer(new Layer("C"));
        }
    };
    t->AddSprite(replacer);
    Layer::AddLayer(t);
    Layer::LockTopmostLayer();
    Layer::AddLayer(new Layer("A"));
    Layer* b = new Layer("B");
    TestSprite* counter = new TestSprite();
    counter->onTick = [&](TestSprite*) { ++ticksOfB; };
    b->AddSprite(counter);
    Layer::AddLayer(b);
    Layer::Tick();
    EXPECT_EQ("C", StackNames());
    EXPECT_EQ(0, ticksOfB);
}

// B lies beneath A and has already ticked when A's first sprite deletes A, hence its count of 1.
// The second sprite died with the layer, so the sprite walk must end without reading A's list
// again.
TEST_F(LayerStack, TickOfALayerThatRemovesItselfStopsItsSpriteWalk)
{
    int later = 0;
    Layer* a = new Layer("A");
    TestSprite* remover = new TestSprite();
    remover->onTick = [](TestSprite*) { Layer::RemoveTopLayer(Layer::s_layers); };
    TestSprite* after = new TestSprite();
    after->onTick = [&](TestSprite*) { ++later; };
    Layer* b = new Layer("B");
    TestSprite* below = new TestSprite();
    int belowTicks = 0;
    below->onTick = [&](TestSprite*) { ++belowTicks; };
    b->AddSprite(below);
    Layer::AddLayer(b);
    a->AddSprite(remover);
    a->AddSprite(after);
    Layer::AddLayer(a);
    Layer::Tick();
    EXPECT_EQ("B", StackNames());
    EXPECT_EQ(0, later);
    EXPECT_EQ(1, belowTicks);
}

TEST_F(LayerStack, DeletingTheFocusedSpriteClearsTheKeyboardFocus)
{
    Layer* layer = new Layer("A");
    TestSprite* sprite = new TestSprite();
    layer->AddSprite(sprite);
    Layer::AddLayer(layer);
    Quorl::SetKeyboardFocus(sprite);
    EXPECT_EQ(sprite, Quorl::s_keyboardFocus);
    // A single-layer removal is no layer transition, but the focus must not dangle.
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, Quorl::s_keyboardFocus);
    // With a stale focus pointer this key would be delivered to the deleted sprite.
    Quorl::PressKey(L'x');
}

// The mouse state is set by hand, without any pointer movement. The layer must clear all three
// entries as it goes, since each refers to it or to a sprite it takes along.
TEST_F(LayerStack, TheOverLayerClearsTheMouseStateWhenItGoes)
{
    Layer* layer = new Layer("A");
    TestSprite* sprite = new TestSprite();
    layer->AddSprite(sprite);
    Layer::AddLayer(layer);
    Layer::s_overLayer = layer;
    Layer::s_overSprite = sprite;
    Layer::s_lastActiveSprite = sprite;
    Layer::RemoveAllLayers();
    EXPECT_EQ(nullptr, Layer::s_overLayer);
    EXPECT_EQ(nullptr, Layer::s_overSprite.Raw());
    EXPECT_EQ(nullptr, Layer::s_lastActiveSprite.Raw());
}

// Setting the same sprite twice notifies it once. Moving the focus tells the old sprite first-hand
// that it lost it, and keys go to whichever sprite holds it at that moment: "h" to a, "i" to b.
TEST(KeyboardFocus, MovesBetweenSpritesAndTakesTheKeys)
{
    TestSprite a;
    TestSprite b;
    Quorl::SetKeyboardFocus(&a);
    Quorl::SetKeyboardFocus(&a);
    EXPECT_EQ(1, a.focusSet);
    Quorl::PressKey(L'h');
    Quorl::SetKeyboardFocus(&b);
    EXPECT_EQ(1, a.focusCleared);
    EXPECT_EQ(1, b.focusSet);
    Quorl::PressKey(L'i');
    EXPECT_EQ(L"h", a.keys);
    EXPECT_EQ(L"i", b.keys);
    Quorl::SetKeyboardFocus(nullptr);
    EXPECT_EQ(1, b.focusCleared);
    EXPECT_EQ(nullptr, Quorl::s_keyboardFocus);
}

// A is the bottom layer and unsolved, yet B's count rises as well: the walk does not stop at the
// first failure, so checks with side effects still run. T and R are unsolved throughout and do not
// hold back the result.
TEST_F(LayerStack, CheckAllSolveStatesChecksEveryStackLayerAndTakesTheSolveActionsOnce)
{
    TestLayer* a = new TestLayer("A");
    TestLayer* b = new TestLayer("B");
    TestLayer* t = new TestLayer("T");
    TestLayer* r = new TestLayer("R");
    Layer::AddLayer(t);
    Layer::LockTopmostLayer();
    Layer::AddLayer(a);
    Layer::AddLayer(b);
    Layer::AddResourceLayer(r);
    t->solved = false;
    r->solved = false;

    // An unsolved layer keeps the solve actions, and every layer is still checked.
    a->solved = false;
    Layer::s_solveActions = NewList();
    EXPECT_FALSE(Layer::CheckAllSolveStates());
    EXPECT_EQ(1, a->checks);
    EXPECT_EQ(1, b->checks);
    EXPECT_TRUE(Layer::s_solveActions);

    // All solved: the solve actions are taken out once; the topmost and resource layers take
    // no part.
    a->solved = true;
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_FALSE(Layer::s_solveActions);
    // Still solved, but with nothing left to take: the result does not depend on whether solve
    // actions were waiting.
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_EQ(0, t->checks);
    EXPECT_EQ(0, r->checks);
}

// No layer means no unsolved layer, so the check succeeds and the solve actions are taken here
// too.
TEST_F(LayerStack, CheckAllSolveStatesWithAnEmptyStackIsSolved)
{
    Layer::s_solveActions = NewList();
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_FALSE(Layer::s_solveActions);
}

namespace
{

// A layer whose solve check starts another check from inside, as a script would.
class ReentrantLayer : public TestLayer
{
public:
    using TestLayer::TestLayer;
    bool CheckSolveState() override
    {
        inner = Layer::CheckAllSolveStates();
        return TestLayer::CheckSolveState();
    }
    // Starts as true, so the test notices if the nested check did not run or was not refused.
    bool inner = true;
};

} // namespace

// The nested call has to return false at once. Without the guard it would check this layer again,
// which would start yet another check, without end. The count of 1 shows that the refused call
// checked nothing.
TEST_F(LayerStack, CheckAllSolveStatesGuardsItselfAgainstReentry)
{
    ReentrantLayer* layer = new ReentrantLayer("A");
    Layer::AddLayer(layer);
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_FALSE(layer->inner);
    EXPECT_EQ(1, layer->checks);
    // The guard is released afterwards.
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_EQ(2, layer->checks);
}

TEST_F(LayerStack, CheckAllSolveStatesSurvivesACheckThatReplacesAllLayers)
{
    class Replacer : public TestLayer
    {
    public:
        using TestLayer::TestLayer;
        bool CheckSolveState() override
        {
            // Deletes the object this method runs on, so nothing after it may touch a member.
            Layer::RemoveAllLayers();
            Layer::AddLayer(new TestLayer("N"));
            return false;
        }
    };
    Layer::AddLayer(new Replacer("A"));
    TestLayer* b = new TestLayer("B");
    // Gives the walk a second layer to go on to, which is already deleted by the time A's check
    // returns.
    Layer::AddLayer(b);
    EXPECT_FALSE(Layer::CheckAllSolveStates());
    EXPECT_EQ("N", StackNames());
}

// The page is the solved share of what was open at the start, times the last page index, cut down:
// 0.9 × 4 = 3.6 gives 3. The share is held between 0 and 1, so 2 solved of an initial 4 gives page
// 0, where a plain unsigned 2 - 4 would wrap to a huge number. The missing initial count has to be
// tested before the comparison with the total, as 0xFFFFFFFF is also above it and would otherwise
// give the last page.
TEST(SolveDisplay, ChoiceTable)
{
    using Move = Layer::SolveDisplayMove;
    struct Case
    {
        unsigned pages, total, solved, initially;
        Move::Kind kind;
        unsigned page;
    } const cases[] = {
        {5, 10, 7, 4, Move::kPlayToPage, 2},        // the example: (3 / 6) × 4
        {5, 10, 7, 0xFFFFFFFF, Move::kGotoPage, 0}, // no initial count
        {5, 10, 10, 10, Move::kGotoPage, 4},        // initially = total
        {5, 10, 3, 12, Move::kGotoPage, 4},         // initially above total
        {5, 10, 10, 4, Move::kPlayToPage, 4},       // all solved
        {5, 10, 4, 4, Move::kPlayToPage, 0},        // solved = initially
        {5, 10, 2, 4, Move::kPlayToPage, 0},        // items became unsolved again
        {5, 10, 0, 4, Move::kPlayToPage, 0},
        {5, 10, 9, 0, Move::kPlayToPage, 3},  // 0.9 × 4 = 3.6
        {5, 10, 12, 0, Move::kPlayToPage, 4}, // more than the total: at most the last
        {1, 10, 5, 0, Move::kPlayToPage, 0},
        {0, 10, 7, 4, Move::kNone, 0},    // no pages
        {5, 0, 0, 0, Move::kGotoPage, 4}, // nothing to solve
    };
    for (Case const& c : cases)
    {
        Move const move = Layer::ChooseSolveDisplayMove(c.pages, c.total, c.solved, c.initially);
        EXPECT_EQ(c.kind, move.kind)
            << c.pages << " " << c.total << " " << c.solved << " " << c.initially;
        EXPECT_EQ(c.page, move.page)
            << c.pages << " " << c.total << " " << c.solved << " " << c.initially;
    }
}

// Going through the events instead of calling the handlers proves the wiring itself. Dispatch runs
// the listeners at once, so the result can be checked on the next line.
TEST(LayerRegistration, StackListenersAreRegisteredAtStartUp)
{
    RegisterAll();
    EXPECT_NE(0u, Layer::s_removeTopLayerListener.GetId());
    EXPECT_NE(0u, Layer::s_lockTopmostLayerListener.GetId());
    EXPECT_NE(0u, Layer::s_removeTopmostLayerListener.GetId());

    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("B"));
    Event<EventLockTopmostLayerArgListType, SafeDispatcher>::Dispatch(
        EventLockTopmostLayerArgListType());
    ASSERT_NE(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("B", Layer::s_topmostLayer->GetName());
    Event<EventRemoveTopmostLayerArgListType, SafeDispatcher>::Dispatch(
        EventRemoveTopmostLayerArgListType());
    EXPECT_EQ(nullptr, Layer::s_topmostLayer);
    // There is no fixture here, and A is still on the static stack: left there, it would leak into
    // later tests.
    Layer::Shutdown();
    Clock::Shutdown();
}

TEST(LayerCoreWiring, TheTickRunsQueuedEventsBeforeTheLayersAndShutdownEmptiesTheStack)
{
    quorl::test::FakeTime time;
    RegisterAll();
    Quorl::Init();
    DestroyRecorder destroyed;
    int ticksOfA = 0;
    int ticksOfB = 0;
    // Naming std::pair in the first element fixes the element type of the list, which lets the
    // second be a bare pair of braces.
    for (auto [name, ticks] : {std::pair{"A", &ticksOfA}, {"B", &ticksOfB}})
    {
        Layer* layer = new Layer(name);
        TestSprite* sprite = new TestSprite();
        // The counter's pointer is copied under its own name because C++17 does not allow a
        // structured binding to be captured directly.
        sprite->onTick = [ticks = ticks](TestSprite*) { ++*ticks; };
        layer->AddSprite(sprite);
        Layer::AddLayer(layer);
    }
    Quorl::Tick();
    EXPECT_EQ(1, ticksOfA);
    EXPECT_EQ(1, ticksOfB);
    // A removal queued now runs in the next tick's event step, before the layers tick.
    Event<EventRemoveTopLayerArgListType, SafeDispatcher>::Queue(EventRemoveTopLayerArgListType());
    // Had the layers ticked before the events, B would have reached 2 before its removal.
    Quorl::Tick();
    EXPECT_EQ(2, ticksOfA);
    EXPECT_EQ(1, ticksOfB);
    EXPECT_EQ("B", destroyed.names);
    Quorl::Shutdown();
    EXPECT_EQ("BA", destroyed.names);
    EXPECT_TRUE(Layer::s_layers.empty());
}

// A wave belongs to the layer it was loaded for: removing B unloads "b" and leaves "a", which goes
// with A.
TEST_F(LayerStack, ADeletedLayerUnloadsItsSounds)
{
    Layer::AddLayer(new Layer("A"));
    Layer::AddLayer(new Layer("B"));
    {
        // The document's scope ends before the lookups, so what they find rests on the loaded
        // waves and not on the XML.
        XmlDocument waves(quorl::test::ParseXml(
            "<l><wave name=\"a\" file=\"a.wav\"/><wave name=\"b\" file=\"b.wav\"/></l>"));
        ASSERT_TRUE(waves);
        Audio::LoadWave(waves->begin(), Layer::s_layers[0]);
        Audio::LoadWave(waves->begin()->GetNextSibling(), Layer::s_layers[1]);
    }
    ASSERT_NE(nullptr, Audio::FindWave("a"));
    ASSERT_NE(nullptr, Audio::FindWave("b"));
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, Audio::FindWave("b"));
    EXPECT_NE(nullptr, Audio::FindWave("a"));
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, Audio::FindWave("a"));
}

// One pass runs the hook, then a layer's list just before that layer's own check, then the solve
// actions. That is why the list sees 0 checks in the first pass and 1 in the second, and why
// "solved" appears in the first pass alone. B has no list and leaves no trace.
TEST(LayerSolveLists, TheHookEachLayersListAndTheSolveActionsOnceRun)
{
    test::RegisterProbes();
    test::Probes::trace.clear();
    TestLayer* a = new TestLayer("A");
    TestLayer* b = new TestLayer("B");
    Layer::AddLayer(a);
    Layer::AddLayer(b);
    // Each list logs its id and whether it has a layer; the layers' checks are counted.
    Layer::s_checkAllSolveStatesHook = test::ParseList("<l><t_log id=\"hook\"/></l>");
    a->SetSolveCheckList(test::ParseList("<l><t_call name=\"a\"/></l>"));
    test::Probes::hooks["a"] = [&](Layer* layer, Sprite*)
    { test::Probes::trace.push_back(layer->GetName() + " checks " + std::to_string(a->checks)); };
    Layer::s_solveActions = test::ParseList("<l><t_log id=\"solved\"/></l>");
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_EQ("0:hook/nolayer A checks 0 0:solved/nolayer 0:hook/nolayer A checks 1",
              test::Probes::Trace());
    EXPECT_FALSE(Layer::s_solveActions);

    // Solve actions that set new solve actions while they run: those wait for the next check.
    Layer::s_solveActions = test::ParseList("<l><t_call name=\"again\"/></l>");
    // The running list must be taken out of the static before it runs. If it were cleared
    // afterwards, the list set here would be lost; as it is, "next" shows up one check later.
    test::Probes::hooks["again"] = [](Layer*, Sprite*)
    { Layer::s_solveActions = test::ParseList("<l><t_log id=\"next\"/></l>"); };
    test::Probes::trace.clear();
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_TRUE(Layer::s_solveActions);
    EXPECT_TRUE(Layer::CheckAllSolveStates());
    EXPECT_EQ("0:hook/nolayer A checks 2 0:hook/nolayer A checks 3 0:next/nolayer",
              test::Probes::Trace());
    // The hook and the probe callbacks are static, and one callback refers to a local of this
    // test, so both are cleared before it returns.
    Layer::s_checkAllSolveStatesHook.Reset();
    test::Probes::hooks.clear();
    Layer::Shutdown();
    Clock::Shutdown();
}

// The list runs before the check, so the layer can be gone by the time its check is due. The walk
// has to find that out without reading the layer, and the local pointer is not used after this
// call either.
TEST(LayerSolveLists, ALayerDeletedByItsOwnListIsNotChecked)
{
    test::RegisterProbes();
    TestLayer* a = new TestLayer("A");
    Layer::AddLayer(a);
    a->SetSolveCheckList(test::ParseList("<l><t_call name=\"remove\"/></l>"));
    test::Probes::hooks["remove"] = [](Layer*, Sprite*) { Layer::RemoveTopLayer(Layer::s_layers); };
    Layer::CheckAllSolveStates();
    EXPECT_EQ(nullptr, Layer::GetTopLayer());
    test::Probes::hooks.clear();
    Clock::Shutdown();
}
