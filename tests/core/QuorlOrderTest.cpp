// The order of the steps of one tick, observed from inside the steps.
#include "audiokit/AudioKit.h"
#include "core/Audio.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/StringTable.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "game/GameData.h"
#include "game/Profile.h"
#include "game/Registration.h"
#include "scene/Cursor.h"
#include "scene/CursorTestSupport.h"
#include "scene/Gesture.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "scene/Sprite.h"
#include "script/Action.h"
#include "script/ActionTestSupport.h"
#include "sdl/RenderTestSupport.h"
#include "support/CallbackAction.h"
#include "support/DdsFiles.h"
#include "support/FakeTime.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

// Filled from inside the steps and compared as a whole, so the order of the entries is the order
// of the steps. It outlives a single test, so entries that do not belong to the observed steps
// have to be cleared first.
std::vector<std::string> s_log;

// Stamps a step's name with the frame count, the system time and the game clock as they stand at
// the call, which shows whether they were updated before the step ran. It needs a live game clock,
// so call it between Quorl::Init and Quorl::Shutdown.
std::string Snapshot(char const* step)
{
    return std::string(step) + " frame " + std::to_string(Quorl::s_frameCount) + " time " +
           std::to_string(Quorl::s_systemTime) + " clock " +
           std::to_string(Quorl::s_gameClock->GetTime());
}

class RecordingLayer : public Layer
{
public:
    using Layer::Layer;
    // Logs before handing on to the base class, so the entry marks the start of the layer's tick.
    void HandleTick() override
    {
        s_log.push_back(Snapshot("layer"));
        Layer::HandleTick();
    }
};

using PageEvent = Event<EventInventoryPageArgListType, SafeDispatcher>;

} // namespace

TEST(QuorlOrder, TickRunsClockThenQueuedEventsThenLayersThenSuspendedRuns)
{
    test::FakeTime time;
    test::TempFolders folders;
    test::RegisterProbes();
    test::Probes::hooks["pass"] = [](Layer*, Sprite*) { s_log.push_back(Snapshot("pass")); };
    Quorl::Init();
    Layer::AddLayer(new RecordingLayer("recording"));
    unsigned const listener = PageEvent::AddListener(
        [](EventInventoryPageArgListType const&) { s_log.push_back(Snapshot("event")); });

    time.Set(1000);
    Quorl::Tick(); // first frame: system time 1
    // Gives the clock its 100 ms limit. The next tick brings 500 ms, so the clock stops at 100
    // while the system time shows 500, and a swapped or stale value would show up in the log.
    Quorl::s_gameClock->SetTotalTime(100, 0, nullptr, true);
    EventInventoryPageArgListType page;
    PageEvent::Queue(page);
    // Suspended between two ticks: resumed in the next tick's last step.
    ActionList::Execute(test::ParseList("<l><t_wait n=\"1\"/><t_call name=\"pass\"/></l>"),
                        nullptr, nullptr);
    // The one entry is the layer's from the first tick. Neither Queue nor the Execute of a list
    // that starts with a wait has logged anything yet.
    EXPECT_EQ(1u, s_log.size()); // queued, not run yet

    time.Set(1500);
    Quorl::Tick();
    // The frame count, the system time and the game clock (stopped at its 100 ms limit) are
    // all up to date when the queued event runs, and the event runs before the layers tick;
    // the suspended runs come last.
    std::vector<std::string> const expected = {
        "layer frame 1 time 1 clock 0",
        "event frame 2 time 500 clock 100",
        "layer frame 2 time 500 clock 100",
        "pass frame 2 time 500 clock 100",
    };
    EXPECT_EQ(expected, s_log);

    PageEvent::RemoveListener(listener);
    Quorl::Shutdown();
}

TEST(QuorlOrder, GesturesStepAfterQueuedEventsAndBeforeLayers)
{
    test::FakeTime time;
    test::TempFolders folders;
    RegisterAll();
    test::RegisterCallbackAction();
    Quorl::Init();
    Layer::AddLayer(new RecordingLayer("recording"));
    unsigned const listener = PageEvent::AddListener(
        [](EventInventoryPageArgListType const&) { s_log.push_back(Snapshot("event")); });
    test::Callbacks()["gesture"] = [](Layer*, Sprite*) { s_log.push_back(Snapshot("gesture")); };

    // A press held still: "hold" is recognised in the 12th frame's gesture step.
    unsigned const pressFrame = Quorl::s_frameCount;
    Quorl::MouseDown(QuorlPoint<int>(10, 10), kMouseButtonPrimary);
    Gesture::ActivateListener(Gesture::Listener(Gesture::GetGestureCode("hold"), 0, 1,
                                                test::MakeCallList("gesture"),
                                                SharedPtr<ActionList>(), nullptr, nullptr));
    // Eleven ticks of 17 ms take the press to 187 ms; the tick after the loop is the twelfth and
    // brings it to 204 ms.
    for (int frame = 1; frame < 12; ++frame)
    {
        time.Advance(17);
        Quorl::Tick();
    }
    // Drops what the layer logged in the eleven earlier ticks, so that the log holds the twelfth
    // frame alone.
    s_log.clear();
    PageEvent::Queue(EventInventoryPageArgListType());
    time.Advance(17);
    Quorl::Tick();
    // All three in the 12th frame, with the same time.
    std::string const when = Snapshot("");
    std::vector<std::string> const expected = {"event" + when, "gesture" + when, "layer" + when};
    EXPECT_EQ(expected, s_log);
    EXPECT_EQ(pressFrame + 12, Quorl::s_frameCount);

    Quorl::MouseUp(QuorlPoint<int>(10, 10), kMouseButtonPrimary);
    PageEvent::RemoveListener(listener);
    Quorl::Shutdown();
}

TEST(QuorlOrder, GestureListenersAreClearedFirstAtShutdown)
{
    test::TempFolders folders;
    RegisterAll();
    test::RegisterCallbackAction();
    Quorl::Init();
    Layer* layer = new Layer("under the pointer");
    Layer::AddLayer(layer);
    // Set by hand, since no mouse move in this test puts the pointer over the layer.
    Layer::s_overLayer = layer;
    bool ran = false;
    test::Callbacks()["dropped"] = [&ran](Layer*, Sprite*) { ran = true; };
    // A multi-click listener left armed by a first click.
    Quorl::MouseDown(QuorlPoint<int>(10, 10), kMouseButtonPrimary);
    // The listener asks for two clicks and gets one, so it is still waiting when the shutdown
    // starts. Its second list would set the flag if the listener were stopped instead of cleared.
    Gesture::ActivateListener(Gesture::Listener(Gesture::GetGestureCode("click"), 0, 2,
                                                SharedPtr<ActionList>(),
                                                test::MakeCallList("dropped"), layer, nullptr));
    Quorl::MouseUp(QuorlPoint<int>(10, 10), kMouseButtonPrimary);
    // Without an armed listener here the checks after the shutdown would pass without testing
    // anything.
    ASSERT_EQ(1u, Gesture::s_listeners.size());

    Quorl::Shutdown();
    // Cleared before the layers go, so the destructor of the layer under the pointer has
    // no listener left to stop.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Gesture::s_listeners.empty());
}

namespace
{

// Both flags start false, so the test also fails if the shutdown never destroys the layer.
bool s_audioUpWhenLayerDied = false;
bool s_clockUpWhenLayerDied = false;

class ShutdownWitness : public Layer
{
public:
    using Layer::Layer;
    // Runs while Quorl::Shutdown destroys the layers, which makes it a probe for what is still up
    // at that moment. The state has to be copied to statics because the layer is gone when the
    // test can look.
    ~ShutdownWitness() override
    {
        s_audioUpWhenLayerDied = Audio::IsInitialized();
        s_clockUpWhenLayerDied = Quorl::s_gameClock != nullptr;
    }
};

} // namespace

TEST(QuorlOrder, LayersGoBeforeAudioAndTheGameClockAtShutdown)
{
    test::TempFolders folders;
    RegisterAll();
    // Has to come before Quorl::Init, which brings the audio up. The assertion after it makes sure
    // there is audio whose end can be observed.
    Audio::SetOpenOutput(&snd::OpenLoopback);
    Quorl::Init();
    ASSERT_TRUE(Audio::IsInitialized());
    Layer::AddLayer(new ShutdownWitness("witness"));
    Quorl::Shutdown();
    EXPECT_TRUE(s_audioUpWhenLayerDied);
    EXPECT_TRUE(s_clockUpWhenLayerDied);
    EXPECT_FALSE(Audio::IsInitialized());
    EXPECT_EQ(nullptr, Quorl::s_gameClock);
}

namespace
{

bool s_runEndedWhenLayerDied = false;

// Compares the whole probe trace at the layer's death: it has to hold exactly the termination of
// the wait with the id w, neither nothing nor something more.
class TerminationWitness : public Layer
{
public:
    using Layer::Layer;
    ~TerminationWitness() override
    {
        s_runEndedWhenLayerDied = test::Probes::Trace() == "T:w";
    }
};

} // namespace

TEST(QuorlOrder, SuspendedRunsEndBeforeTheLayersGoAtShutdown)
{
    test::TempFolders folders;
    test::RegisterProbes();
    Quorl::Init();
    Layer* const layer = new TerminationWitness("witness");
    Layer::AddLayer(layer);
    // The test never ticks, so the wait cannot run out and only the shutdown can end the run. The
    // run is bound to the layer, which is why it has to be terminated while the layer still
    // exists.
    ActionList::Execute(test::ParseList("<l><t_wait id=\"w\" n=\"100\"/></l>"), layer, nullptr);
    Quorl::Shutdown();
    EXPECT_TRUE(s_runEndedWhenLayerDied);
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

class QuorlRenderOrder : public test::RenderFixture
{
};

TEST_F(QuorlRenderOrder, LayersThenBarsThenTheLostFocusOverlay)
{
    Resize(250, 150); // a 200 × 150 display area with 25-pixel bars left and right
    ASSERT_EQ(QuorlRect<unsigned>(25, 225, 0, 150), Quorl::s_displayBounds);
    Layer* layer = new Layer("red");
    layer->SetSize(200, 150);
    layer->SetBackgroundColor(0xFFFF0000); // filled one unit beyond the layer on every side
    Layer::AddLayer(layer);

    Quorl::s_hasFocus = true;
    // The clear colour is neither the layer's red nor the bars' black, so a pixel that nothing has
    // drawn fails either check.
    Clear(0x0000FF);
    Quorl::Render();
    ReadBack();
    // (The right bar's centre is halved in integers, so it may reach into the display's last
    // column; the column before it is the layer's.)
    EXPECT_TRUE(Is(test::kRed, 25, 75));
    EXPECT_TRUE(Is(test::kRed, 223, 75));
    // The layer's background reaches one pixel into each bar; the bars are drawn after it.
    EXPECT_TRUE(Is(test::kBlack, 24, 75));
    // Column 225 is the first of the right bar, as the display bounds run from 25 up to but not
    // including 225. Red here would mean that the layer was drawn over the bar.
    EXPECT_TRUE(Is(test::kBlack, 225, 75));

    Quorl::s_hasFocus = false;
    Quorl::s_lostFocusColor = 0x80000000; // half-transparent black, drawn last
    Clear(0x0000FF);
    Quorl::Render();
    ReadBack();
    // An alpha of 0x80 is 128/255, which leaves 255 × 127/255 = 127 of the red. The tolerance of 2
    // allows for rounding in the blend. Drawn before the layer, the overlay would leave full red.
    EXPECT_TRUE(Is(test::Rgb{127, 0, 0}, 100, 75, 2));
    EXPECT_TRUE(Is(test::kBlack, 10, 75));
    // The colour is static and outlives the fixture, so it is put back for the tests that render
    // later.
    Quorl::s_lostFocusColor = 0;
}

// --- The cursor's steps ------------------------------------------------------------------

TEST(QuorlOrder, TheCursorTicksAfterTheLayers)
{
    test::FakeTime time;
    test::TempFolders folders;
    RegisterAll();
    test::RegisterProbeSprite();
    Quorl::Init();
    // The file has to exist before SetMode names it. The same kind of probe sprite serves in the
    // cursor and in the layer, so both write to one log and their order can be compared.
    test::WriteCursorFile(folders, "probe", "<cursor><probe/></cursor>");
    Cursor::GetInstance()->SetMode("probe", nullptr, nullptr);
    Layer* layer = new Layer("L");
    {
        // The document lives only to the end of this block, so it is already gone when the sprite
        // ticks.
        XmlDocument document(test::ParseXml("<probe/>"));
        layer->AddSprite(Sprite::CreateSprite(layer, "L", document.Get(), "in layer", nullptr));
    }
    Layer::AddLayer(layer);
    test::s_probeLog.clear();
    Quorl::Tick();
    std::vector<std::string> const expected = {"tick in layer", "tick probe"};
    EXPECT_EQ(expected, test::s_probeLog);
    Quorl::Shutdown();
}

namespace
{

bool s_pickupsGoneWhenLayerDied = false;

// Looks at its first sprite while it dies, so it must hold one. The sprite can still be reached
// here because the Layer base is destroyed after this body.
class PickupWitness : public Layer
{
public:
    using Layer::Layer;
    ~PickupWitness() override
    {
        s_pickupsGoneWhenLayerDied = GetSprites()[0]->GetAttachedObjects().empty();
    }
};

} // namespace

TEST(QuorlOrder, TheCursorGoesBeforeTheLayersAtShutdown)
{
    test::TempFolders folders;
    RegisterAll();
    Quorl::Init();
    Layer* layer = new PickupWitness("witness");
    test::TestSprite* host = new test::TestSprite();
    layer->AddSprite(host);
    Layer::AddLayer(layer);
    Cursor::GetInstance()->SetPickupCursor("grab", layer, host);
    // The pickup cursor hangs one object on the host. It has to be there now, or finding none at
    // the layer's death would prove nothing.
    ASSERT_EQ(1u, host->GetAttachedObjects().size());
    Quorl::Shutdown();
    EXPECT_TRUE(s_pickupsGoneWhenLayerDied);
}

TEST_F(QuorlRenderOrder, TheCursorAfterTheBarsAndBeforeTheLostFocusOverlay)
{
    test::TempFolders folders;
    folders.WriteResource("cursors/red.dds",
                          test::SolidTexture(DdsFormat::Dxt1, 16, 16, 0xFFFF0000));
    test::WriteCursorFile(folders, "red",
                          "<cursor><static image=\"red\" right=\"16\" bottom=\"16\"/></cursor>");
    Resize(250, 150); // 25-pixel bars left and right
    Cursor::GetInstance()->SetMode("red", nullptr, nullptr);
    // With 16 columns around x = 30 the image runs from 30 − 8 = 22 to 30 + 7 = 37, so it
    // straddles the edge between the left bar, which ends at 24, and the display.
    Quorl::MouseMove(QuorlPoint<int>(30, 75)); // the image covers 22 … 37
    Quorl::s_hasFocus = true;
    Clear(0x0000FF);
    Quorl::Render();
    ReadBack();
    // Column 23 belongs to the left bar, so red here shows that the cursor was drawn after the
    // bars.
    EXPECT_TRUE(Is(test::kRed, 23, 75));
    EXPECT_TRUE(Is(test::kRed, 30, 75));

    Quorl::s_hasFocus = false;
    Quorl::s_lostFocusColor = 0x80000000;
    Clear(0x0000FF);
    Quorl::Render();
    ReadBack();
    // The cursor's red is dimmed from 255 to 127 like a layer's, so the overlay lies over the
    // cursor too.
    EXPECT_TRUE(Is(test::Rgb{127, 0, 0}, 30, 75, 2));
    Quorl::s_lostFocusColor = 0;
    Cursor::Shutdown(); // its image goes while the context exists
}

// --- The mouse entry points -----------------------------------------------------------------

namespace
{

// The cursor's position is in display coordinates. Logged from inside a step, it tells whether the
// cursor has already been moved for the current mouse event.
std::string CursorAt()
{
    QuorlPoint<int> const& p = Cursor::GetInstance()->GetPosition();
    return " cursor " + std::to_string(p.x) + "," + std::to_string(p.y);
}

// A recogniser that only logs what it is fed, with where the cursor stands meanwhile. Made
// once: recognisers stay registered for the process.
class LoggingGesture : public Gesture
{
public:
    void StartGesture(QuorlPoint<int> const&) override { s_log.push_back("gesture down"); }
    void UpdateGesture(QuorlPoint<int> const&) override
    {
        s_log.push_back("gesture move" + CursorAt());
    }
    void EndGesture(QuorlPoint<int> const&) override { s_log.push_back("gesture up"); }
    void Tick() override {}
};

// Logs changes of the pressed state rather than calls: UpdateMouseState may run several times
// while nothing changes, and the remembered state keeps such repeats out of the log.
class PressedSprite : public test::TestSprite
{
public:
    void UpdateMouseState() override
    {
        if (IsPressed() != m_wasPressed)
            s_log.push_back(IsPressed() ? "layer press" : "layer release");
        m_wasPressed = IsPressed();
    }

private:
    bool m_wasPressed = false;
};

} // namespace

TEST(QuorlOrder, MovesReachTheLayersThenTheGesturesThenTheCursor)
{
    test::TempFolders folders;
    RegisterAll();
    static LoggingGesture s_gesture;
    Quorl::Init();
    // The display area starts 50 pixels into the drawing area.
    Quorl::s_displayBounds = QuorlRect<unsigned>(50, 850, 0, 600);
    Layer* const layer = new Layer("L");
    layer->SetSize(800, 600);
    PressedSprite* const sprite = new PressedSprite();
    sprite->SetBounds(QuorlRect<int>(0, 200, 0, 200), 0);
    sprite->SetClickMode(Sprite::kClickBounds);
    sprite->SetDraggable(true);
    sprite->SetDragRect(QuorlRect<int>(0, 800, 0, 600));
    sprite->SetDragCallback([](Sprite*) { s_log.push_back("layer drag" + CursorAt()); });
    layer->AddSprite(sprite);
    Layer::AddLayer(layer);

    s_log.clear();
    // Adds nothing to the log: no button is down, so the sprite is not dragged and the recogniser
    // is not fed the move.
    Quorl::MouseMove(QuorlPoint<int>(150, 100)); // display (100, 100)
    EXPECT_EQ(sprite, Layer::s_overSprite.Get());
    EXPECT_EQ(QuorlPoint<int>(100, 100), Cursor::GetInstance()->GetPosition());
    Quorl::MouseDown(QuorlPoint<int>(150, 100), kMouseButtonPrimary);
    // Display point (120, 110). The drag callback and the recogniser both still log the cursor at
    // 100,100, as it is moved last.
    Quorl::MouseMove(QuorlPoint<int>(170, 110));
    EXPECT_EQ(QuorlPoint<int>(120, 110), Cursor::GetInstance()->GetPosition());
    Quorl::MouseUp(QuorlPoint<int>(180, 120), kMouseButtonPrimary);
    std::vector<std::string> const expected = {
        "gesture down",                // a press: the gestures first
        "layer press",                 // then the layers
        "layer drag cursor 100,100",   // a move: the layers first
        "gesture move cursor 100,100", // then the gestures, then the cursor
        "layer drag cursor 120,110",   // a release: the layers first
        "layer release",
        "gesture up", // then the gestures
    };
    EXPECT_EQ(expected, s_log);
    // The press hit the sprite at its centre, (100, 100), so the centre follows the pointer
    // exactly. It ends on the release point, (180 − 50, 120), which shows that a release drags
    // once more before it lets go.
    EXPECT_EQ(QuorlPoint<float>(130, 120), sprite->GetCenter());
    Quorl::Shutdown();
}

TEST(QuorlOrder, FarOffPointsSaturateOnTheirWayToTheDisplay)
{
    test::TempFolders folders;
    RegisterAll();
    Quorl::Init();
    Quorl::s_displayBounds = QuorlRect<unsigned>(50, 850, 100, 700);
    Layer* const layer = new Layer("L");
    layer->SetSize(800, 600);
    test::TestSprite* const sprite = new test::TestSprite();
    // Covers the whole display area, so the pointer can leave the sprite only by leaving the
    // display.
    sprite->SetBounds(QuorlRect<int>(0, 800, 0, 600), 0);
    sprite->SetClickMode(Sprite::kClickBounds);
    layer->AddSprite(sprite);
    Layer::AddLayer(layer);
    Quorl::MouseMove(QuorlPoint<int>(60, 110));
    ASSERT_EQ(sprite, Layer::s_overSprite.Get());
    // Taking 50 or 100 off INT_MIN would overflow, which is undefined for signed ints; wrapped
    // round, the point would land far to the other side. It stays at INT_MIN on both axes instead.
    Quorl::MouseMove(QuorlPoint<int>(INT_MIN, INT_MIN));
    EXPECT_EQ(QuorlPoint<int>(INT_MIN, INT_MIN), Quorl::s_mouseDisplayPoint);
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());
    // The two axes differ here: INT_MAX − 50 fits and is kept exactly, while INT_MIN − 100 does
    // not and saturates.
    Quorl::MouseDown(QuorlPoint<int>(INT_MAX, INT_MIN), kMouseButtonPrimary);
    EXPECT_EQ(QuorlPoint<int>(INT_MAX - 50, INT_MIN), Quorl::s_mouseDisplayPoint);
    Quorl::MouseUp(QuorlPoint<int>(INT_MAX, INT_MAX), kMouseButtonPrimary);
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());
    Quorl::Shutdown();
}

// --- The game data's steps ---------------------------------------------------------------

namespace
{

// What the witness action found up or gone at its destruction. All flags start false, so one that
// was never set fails its check, and the destroyed flag tells a wrong order from a destructor that
// did not run.
struct GameDataWitness
{
    bool layersGone = false;
    bool profilesUp = false;
    bool stringsUp = false;
    bool audioUp = false;
    bool destroyed = false;
};
GameDataWitness s_gameDataWitness;

// Its destructor runs when the game data lets go of the list that holds it.
class WitnessAction : public Action
{
public:
    explicit WitnessAction(XmlNode const*) {}
    ~WitnessAction() override
    {
        s_gameDataWitness.destroyed = true;
        s_gameDataWitness.layersGone = Layer::s_layers.empty();
        s_gameDataWitness.profilesUp = !Profile::s_profiles.empty();
        // The key comes from the string table file the test writes, so finding it shows that the
        // table is still loaded and not merely that an instance can be had.
        s_gameDataWitness.stringsUp = StringTable::GetInstance()->HasString("probe");
        s_gameDataWitness.audioUp = Audio::IsInitialized();
    }
    int Execute(Layer*, Sprite*, void**) override { return kNext; }
    void Terminate(Layer*, Sprite*, void**) override {}
    static Action* Make(XmlNode const* node) { return new WitnessAction(node); }
};

} // namespace

TEST(QuorlOrder, TheGameDataStartsLastAndGoesAfterTheLayersBeforeTheProfiles)
{
    test::TempFolders folders;
    RegisterAll();
    test::RegisterCallbackAction();
    Action::RegisterActionClass("test_witness", &WitnessAction::Make);
    Audio::SetOpenOutput(&snd::OpenLoopback);
    folders.WriteEncipheredResource(
        "strTable.xml", R"(<t><language code="en"><string key="probe" value="p"/></language></t>)");
    // The list named kept is never executed. It holds the witness for as long as the game data
    // lives, while the start actions run during Quorl::Init and call back into the test.
    folders.WriteEncipheredResource("gamedata.xml",
                                    R"(<g><action_list name="kept"><test_witness/></action_list>)"
                                    R"(<start_actions><test_call name="start"/></start_actions></g>)");
    bool clockUp = false;
    bool profilesUp = false;
    bool audioUp = false;
    bool stringsUp = false;
    // Runs inside Quorl::Init and notes what is already up. Nothing has been created for the start
    // actions to run on, so the layer they get is null.
    test::Callbacks()["start"] = [&](Layer* layer, Sprite*)
    {
        EXPECT_EQ(nullptr, layer);
        clockUp = Quorl::s_gameClock != nullptr;
        profilesUp = !Profile::s_profiles.empty();
        audioUp = Audio::IsInitialized();
        stringsUp = StringTable::GetInstance()->HasString("probe");
        Layer::AddLayer(new Layer("first")); // what the start actions choose
    };
    Quorl::Init();
    EXPECT_TRUE(clockUp);
    EXPECT_TRUE(profilesUp);
    EXPECT_TRUE(audioUp);
    EXPECT_TRUE(stringsUp);
    // The layer added by the start actions is still there after Init, so no later step of the
    // start has cleared the layers.
    EXPECT_EQ("first", Layer::GetLayerName(0));

    Quorl::Shutdown();
    EXPECT_EQ(nullptr, GameData::PeekInstance());
    EXPECT_TRUE(s_gameDataWitness.destroyed);
    EXPECT_TRUE(s_gameDataWitness.layersGone);
    EXPECT_TRUE(s_gameDataWitness.profilesUp);
    EXPECT_TRUE(s_gameDataWitness.stringsUp);
    EXPECT_TRUE(s_gameDataWitness.audioUp);
    // The start callback refers to locals of this test, so it must not stay registered once they
    // are gone.
    test::Callbacks().clear();
}
