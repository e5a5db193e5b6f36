// The gesture engine and its three recognisers, driven by input scripts: presses, frames,
// moves and releases go in; the trace of the true and false lists that ran comes out.
#include "scene/Gesture.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "support/CallbackAction.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace quorl;

namespace
{

// What the lists' actions saw: their names in order, and the context of each run.
struct Seen
{
    // The action's name as written in the list; AddPart joins these into the trace, so their order
    // here is the order in which the actions ran.
    std::string text;
    // Both pointers are kept only to be compared. The tests destroy layers and sprites while lists
    // run, so neither may be dereferenced when an entry is checked.
    Layer* layer;
    Sprite* sprite;
};
// Shared by the whole file because the callback that fills it captures nothing. It has to be
// emptied before each test and between scripts: the later tests index it from 0 and check its
// total size.
std::vector<Seen> s_seen;

// Every name without a function of its own is traced.
void TraceNames()
{
    // Names that Run puts into test::Callbacks(), such as "!arm" and "!clear", have functions of
    // their own and so leave no entry: the list "A+ !arm" shows up in a trace as "A+" alone.
    test::FallbackCallback() = [](std::string const& name, Layer* layer, Sprite* sprite)
    { s_seen.push_back({name, layer, sprite}); };
}

// Takes names separated by spaces, one action each, run from left to right: "T+ !clear T2" traces
// T+, removes the layers, then traces T2.
SharedPtr<ActionList> MakeList(std::string const& words)
{
    return test::MakeCallList(words);
}

// The arguments of one Gesture::Listener in a form that fits a table row. Layer and sprite are
// left out because Arm adds those of the running script.
struct ListenerSpec
{
    // Names joined by '|', turned into a bit mask by ParseGestures. The order of rows does not fix
    // the order of the trace: kRecognitions lists "any" before "click", yet a release in place
    // traces "click any", the order of recognition.
    char const* gestures;
    // Milliseconds to wait between the recognition and the true list. With 0 the list runs in the
    // very pass that recognises the gesture.
    unsigned duration;
    // How many recognitions the listener needs before it fires; a click listener with 2 survives
    // the first release. kRepeatingWaiting makes it fire on every recognition instead.
    unsigned count;
    // The names must differ between the two lists, since the trace shows nothing else to tell a
    // true run from a false one; hence pairs such as "H+" and "H-".
    char const* onTrue;
    char const* onFalse;
};

// A repeating listener per recognised gesture, its true list naming it: the trace then
// shows every recognition, in order.
std::vector<ListenerSpec> const kRecognitions = {
    {"any", 0, Gesture::kRepeatingWaiting, "any", ""},
    {"click", 0, Gesture::kRepeatingWaiting, "click", ""},
    {"hold", 0, Gesture::kRepeatingWaiting, "hold", ""},
    {"sideside", 0, Gesture::kRepeatingWaiting, "sideside", ""},
    {"updown", 0, Gesture::kRepeatingWaiting, "updown", ""},
};

// One row of kScripts. All rows go through the same Run and the same static engine, so a row must
// not rely on what an earlier one left behind.
struct Script
{
    // Shown by SCOPED_TRACE when the row fails, which is the only way to tell which script it was.
    char const* what;
    // Nothing is armed by itself: the "arm" step does it, usually after "down", because with the
    // button up a listener may run its false list at once. Each further "arm" step arms the whole
    // set again.
    std::vector<ListenerSpec> listeners; // armed by "arm"
    // Steps separated by ';', each a word with up to two numbers: a point for "down", "move" and
    // "up", a frame count for "tick", a gesture name for "count".
    char const* steps;
    // Holds only the steps that ran a list, plus every "count" step, joined by " | ". An empty
    // text therefore claims that no list ran at all.
    char const* trace;
    std::vector<ListenerSpec> late;                            // armed by a list's "!arm"
    // Key 0 stands for every missed click, key 2 for the second in a row. The default lets the
    // other rows leave this field out.
    std::vector<std::pair<unsigned, char const*>> missed = {}; // missed-click lists by key
};

// Converts durations into frames. A hold is recognised at frame 12, and 2000 ms are 2000 / 20 =
// 100 frames more, so its list runs at tick112; 100 ms are 5 frames and give tick17.
constexpr unsigned kFrameMs = 20;

// Drives the gesture engine through its static functions. As listeners, counters, the clock and
// the layers are all static, SetUp and TearDown must bring them to a known state around each test.
class GestureScripts : public test::SceneTest
{
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        RegisterAll();
        test::RegisterCallbackAction();
        TraceNames();
        s_seen.clear();
        // A layer transition empties the missed-click table, so no entry set by an earlier test
        // can answer a release here.
        Gesture::OnStaticEvent(EventLayerTransitionArgListType());
        Gesture::s_allowMissedClicks = true;
        // A fixed start for the clock, which then moves only when a "tick" step adds kFrameMs;
        // real time never affects a duration.
        Quorl::s_systemTime = 1000;
    }
    void TearDown() override
    {
        // Listeners go first, while the sprite they were armed with still exists.
        Gesture::ClearAllListeners();
        Layer::s_overLayer = nullptr;
        Layer::s_overSprite = nullptr;
        // Null in the tests that never call Run and after the script loop, where the delete does
        // nothing.
        delete m_sprite;
        test::SceneTest::TearDown();
    }

    // Uses the current m_layer and m_sprite, so Run must have created them. It also serves "!arm",
    // which calls it from inside a running list, in the middle of a pass over the listeners.
    void Arm(std::vector<ListenerSpec> const& specs)
    {
        for (ListenerSpec const& s : specs)
            Gesture::ActivateListener(Gesture::Listener(Gesture::ParseGestures(s.gestures),
                                                        s.duration, s.count, MakeList(s.onTrue),
                                                        MakeList(s.onFalse), m_layer, m_sprite));
    }

    // Runs the steps; returns "label texts | label texts ..." for the steps that ran lists.
    std::string Run(Script const& script)
    {
        m_layer = new test::TestLayer("garden");
        Layer::AddLayer(m_layer);
        // Not added to the layer, so the fixture owns it and "killsprite" can end it while the
        // layer lives on.
        m_sprite = new test::TestSprite();
        for (auto const& [key, words] : script.missed)
            Gesture::SetMissedClickActions(key, MakeList(words));
        // Set anew in each run, because the function refers to that run's script and its late
        // listeners.
        test::Callbacks()["!arm"] = [this, &script](Layer*, Sprite*) { Arm(script.late); };
        // Removes the layers from within a true list, which raises the layer transition in the
        // middle of the engine's walk. m_layer is not updated, so no script arms anything after
        // it.
        test::Callbacks()["!clear"] = [](Layer*, Sprite*) { Layer::RemoveAllLayers(); };

        std::vector<std::string> parts;
        // Counts each word over the whole script, so the second release is "up2" whichever press
        // it ends. Moves and frames have counters of their own.
        std::map<std::string, int> occurrences;
        int ticks = 0;
        int moves = 0;
        std::istringstream steps(script.steps);
        for (std::string step; std::getline(steps, step, ';');)
        {
            std::istringstream in(step);
            std::string word;
            in >> word;
            // Steps without numbers keep 0 for both. For "count hold" the read fails on the name,
            // which is why that branch parses the step again.
            int x = 0, y = 0;
            in >> x >> y;
            std::string label = word + std::to_string(++occurrences[word]);
            // Everything logged from this index on was run by this step.
            std::size_t const before = s_seen.size();
            std::string extra;
            if (word == "down")
            {
                // Frame and move labels count from the press, so "tick12" is the 12th frame with
                // the button down. Moves in between do not restart the numbers: a second hold can
                // show as "tick24".
                ticks = moves = 0;
                Gesture::OnMouseDown(QuorlPoint<int>(x, y));
            }
            else if (word == "up")
                Gesture::OnMouseUp(QuorlPoint<int>(x, y));
            else if (word == "move")
            {
                label = "move" + std::to_string(++moves);
                Gesture::OnMouseMove(QuorlPoint<int>(x, y));
            }
            else if (word == "tick")
            {
                // "tick N": N frames, each labelled by its number since the press.
                for (int i = 0; i < std::max(x, 1); ++i)
                {
                    // The clock moves before the frame is handled, so the engine sees the new time
                    // in that frame. A bare "tick" is one frame, as x is raised to 1.
                    Quorl::s_systemTime += kFrameMs;
                    std::size_t const start = s_seen.size();
                    Gesture::OnTick();
                    ++ticks;
                    AddPart(parts, "tick" + std::to_string(ticks), start);
                }
                // Each frame has added its own part. Going on to the common AddPart would list the
                // same runs again under "tick1", the number of the step rather than of the frame.
                continue;
            }
            else if (word == "arm")
                Arm(script.listeners);
            else if (word == "leave")
                Gesture::StopAllListeners();
            else if (word == "over")
                Layer::s_overSprite = m_sprite;
            else if (word == "block")
                Gesture::s_allowMissedClicks = false;
            else if (word == "allow")
                Gesture::s_allowMissedClicks = true;
            else if (word == "transition")
                Gesture::OnStaticEvent(EventLayerTransitionArgListType());
            else if (word == "count")
            {
                std::string name;
                std::istringstream(step) >> word >> name;
                // s_currentCount is indexed by bit number, not by mask, so the loop below finds
                // the highest set bit: hold is 16, and 16 >> 4 is 1 while 16 >> 5 is 0, which
                // gives index 4.
                unsigned const code = Gesture::GetGestureCode(name);
                int bit = 0;
                while (code >> (bit + 1))
                    ++bit;
                // Added directly, since AddPart would drop a step that ran no list. In the
                // withdrawn-hold script this shows 1 after frame 12 and 0 once the move has taken
                // the hold back, so a count of 2 is never reached.
                parts.push_back("count " + name + "=" +
                                std::to_string(Gesture::s_currentCount[bit]));
                continue;
            }
            else if (word == "killsprite")
            {
                delete m_sprite;
                // Cleared so that neither the script loop nor TearDown deletes it a second time.
                m_sprite = nullptr;
            }
            else
                ADD_FAILURE() << "unknown step " << word;
            // Reached after an unknown step too: the failure is recorded and the script goes on.
            AddPart(parts, label, before);
        }
        std::string trace;
        for (std::string const& p : parts)
            trace += (trace.empty() ? "" : " | ") + p;
        return trace;
    }

    // Adds "label name name ..." for the entries logged since from, and nothing if there are none;
    // that keeps idle frames out of the trace.
    static void AddPart(std::vector<std::string>& parts, std::string const& label,
                        std::size_t from)
    {
        if (s_seen.size() == from)
            return;
        std::string part = label;
        for (std::size_t i = from; i < s_seen.size(); ++i)
            part += " " + s_seen[i].text;
        parts.push_back(part);
    }

    // Handed to Layer::AddLayer by Run; the fixture never deletes it itself.
    test::TestLayer* m_layer = nullptr;
    test::TestSprite* m_sprite = nullptr;
};

// clang-format off
std::vector<Script> const kScripts = {
    // The recognisers.
    {"click and any, in this order, at a release in place",
     kRecognitions, "down 100 100; arm; tick 3; up 101 99", "up1 click any", {}},
    {"hold at the 12th frame, then only any at the release",
     kRecognitions, "down 100 100; arm; tick 20; up 100 100", "tick12 hold | up1 any", {}},
    {"moving three units away and back leaves any only",
     kRecognitions, "down 100 100; arm; tick 2; move 103 100; move 100 100; up 100 100",
     "up1 any", {}},
    {"jitter inside the box never resets the frame count",
     kRecognitions, "down 100 100; arm; tick 5; move 102 98; tick 5; move 98 102; tick 2; up 100 100",
     "tick12 hold | up1 any", {}},
    {"a move out of the box before the 12th frame starts the count again",
     kRecognitions, "down 100 100; arm; tick 11; move 103 100; tick 11; up 103 100", "up1 any", {}},
    {"a hold withdrawn by moving out, then a new hold 12 frames later; a waiting count is "
     "restored",
     {kRecognitions[0], kRecognitions[2], {"hold", 0, 2, "two+", "two-"}},
     "down 100 100; arm; tick 12; count hold; move 110 100; count hold; tick 12; up 110 100",
     "tick12 hold | count hold=1 | count hold=0 | tick24 hold | up1 any two-", {}},
    {"a 40-unit horizontal shake with drift: once per crossing away from the starting side",
     kRecognitions,
     "down 100 100; arm; move 140 102; move 100 98; move 140 102; move 100 98; move 140 102; "
     "move 100 98; up 140 100",
     "move2 sideside | move4 sideside | move6 sideside | up1 any", {}},
    {"a vertical extent of 20 stops tracking; it starts anew once the box is back in shape",
     kRecognitions,
     "down 100 100; arm; move 140 100; move 100 100; move 140 124; move 100 100; move 140 100; "
     "move 100 100; move 140 100; move 100 100; move 140 100; move 100 100; up 140 100",
     "move2 sideside | move8 sideside | move10 sideside | up1 any", {}},
    {"a box that shrinks to exactly 30 units stops tracking: no shake",
     kRecognitions, "down 100 100; arm; move 132 100; move 100 100; move 132 100; up 100 100",
     "up1 any", {}},
    {"the vertical shake mirrors the horizontal one",
     kRecognitions, "down 100 100; arm; move 102 140; move 98 100; move 102 140; move 98 100; "
     "up 100 140",
     "move2 updown | move4 updown | up1 any", {}},

    // Listeners.
    {"a hold with a 2 s duration fires 2 s after the hold, with the button still down",
     {{"hold", 2000, 1, "H+", "H-"}}, "down 0 0; arm; tick 200; up 0 0", "tick112 H+", {}},
    {"releasing before the duration has passed runs the false list",
     {{"hold", 2000, 1, "H+", "H-"}}, "down 0 0; arm; tick 50; up 0 0", "up1 H-", {}},
    {"click count 2 survives the first release and fires on the second",
     {{"click", 0, 2, "double+", "double-"}}, "down 0 0; arm; up 0 0; down 0 0; up 0 0",
     "up2 double+", {}},
    {"leaving the sprite runs the multi-click false lists and resets the counters",
     {{"click", 0, 2, "double+", "double-"}},
     "down 0 0; arm; up 0 0; count click; leave; count click; down 0 0; up 0 0",
     "count click=1 | leave1 double- | count click=0", {}},
    {"a listener armed during a pass is examined from the next pass on",
     {{"hold", 100, 1, "A+ !arm", ""}}, "down 0 0; arm; tick 20; up 0 0",
     "tick17 A+ | tick18 B+", {{"hold", 0, 1, "B+", "B-"}}},
    {"one armed in a recognition's pass is examined in the frame's own pass",
     {{"hold", 0, 1, "A+ !arm", ""}}, "down 0 0; arm; tick 14; up 0 0", "tick12 A+ B+",
     {{"hold", 0, 1, "B+", "B-"}}},
    {"armed with the button up: false list at once, unless multi-click over a sprite",
     {{"hold", 0, 1, "H+", "H-"}, {"click", 0, 1, "C+", "C-"}},
     "arm; over; arm; down 0 0; up 0 0", "arm1 H- C- | arm2 H- | up1 C+", {}},
    {"unknown gesture names give mask 0: the listener never fires and goes as a spent one",
     {{"wave|shake", 0, 1, "W+", "W-"}}, "down 0 0; arm; tick 14; up 0 0", "", {}},
    {"a listener whose sprite died is dropped, never run",
     {{"hold", 0, 1, "H+", "H-"}, {"click", 0, 2, "C+", "C-"}},
     "down 0 0; arm; tick 2; killsprite; tick 12; up 0 0; leave", "", {}},

    // Missed clicks: A on every one, B on the second in a row.
    {"the missed-click sequence",
     {}, "down 0 0; up 0 0; down 0 0; up 0 0; down 0 0; up 0 0", "up1 A | up2 A B | up3 A", {},
     {{0, "A"}, {2, "B"}}},
    {"a press that runs a true list resets the sequence",
     {{"click", 0, 1, "C+", ""}},
     "down 0 0; up 0 0; down 0 0; arm; up 0 0; down 0 0; up 0 0; down 0 0; up 0 0",
     "up1 A | up2 C+ | up3 A | up4 A B", {}, {{0, "A"}, {2, "B"}}},
    {"a press over a layer that blocks the mouse resets the sequence",
     {}, "down 0 0; up 0 0; block; down 0 0; up 0 0; allow; down 0 0; up 0 0; down 0 0; up 0 0",
     "up1 A | up3 A | up4 A B", {}, {{0, "A"}, {2, "B"}}},
    {"a layer transition empties the missed-click table",
     {}, "down 0 0; up 0 0; transition; down 0 0; up 0 0", "up1 A", {}, {{0, "A"}, {2, "B"}}},

    // A true list that changes screens in the middle of a walk: the walk stops, nothing
    // later runs, and the run goes on detached.
    {"a true list that raises a layer transition mid-walk",
     {{"hold", 0, 1, "T+ !clear T2", "T-"}, {"hold", 0, 1, "B+", "B-"},
      {"click", 0, 2, "C+", "C-"}},
     "down 0 0; arm; tick 14; up 0 0; leave", "tick12 T+ T2", {}},
};
// clang-format on

TEST_F(GestureScripts, TraceOfEachScript)
{
    // All scripts share one fixture, so the loop body does the cleaning that TearDown does
    // elsewhere. EXPECT_EQ does not leave the loop, so one failing script does not hide the
    // others.
    for (Script const& script : kScripts)
    {
        SCOPED_TRACE(script.what);
        EXPECT_EQ(script.trace, Run(script));
        // Reset between scripts: no listener, counter or missed click carries over.
        Gesture::OnMouseUp(QuorlPoint<int>(0, 0));
        // Comes after the release, which may still count as a missed click and run a list; the
        // transition then empties the table for the next script.
        Gesture::OnStaticEvent(EventLayerTransitionArgListType());
        Gesture::s_allowMissedClicks = true;
        // Cleared before the sprite is deleted, as the "over" step may have left the pointer on
        // it.
        Layer::s_overSprite = nullptr;
        Layer::RemoveAllLayers();
        delete m_sprite;
        m_sprite = nullptr;
        // Last, so that names traced by the cleaning above are thrown away as well.
        s_seen.clear();
    }
}

TEST(GestureNames, ParseGesturesOrsTheKnownNames)
{
    RegisterAll();
    struct Case
    {
        char const* text;
        unsigned mask;
    };
    // Known names are ORed: click 8 and hold 16 give 24, and a name given twice still gives its
    // one bit, 32. Unknown and empty parts add nothing. Names must match exactly, in case and
    // spaces, so "click |hold" yields hold's 16 alone.
    Case const cases[] = {
        {"click", 8},     {"click|hold", 24}, {"over|out|any", 7}, {"wave|hold", 16},
        {"", 0},          {"wave", 0},        {"click|", 8},       {"|updown", 64},
        {"Click", 0},     {"click |hold", 16}, {"||", 0},          {"sideside|sideside", 32},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.mask, Gesture::ParseGestures(c.text)) << '"' << c.text << '"';
    // 0 is no gesture's bit, so it can mean "unknown" without clashing with a real code.
    EXPECT_EQ(0u, Gesture::GetGestureCode("nothing"));
}

TEST_F(GestureScripts, TheLayerUnderThePointerDiesWithListenersArmed)
{
    // "garden" is under the pointer; "other" below it holds a listener too.
    auto* other = new test::TestLayer("other");
    // Added first and so below "garden", which becomes the top layer that RemoveTopLayer takes.
    Layer::AddLayer(other);
    auto* garden = new test::TestLayer("garden");
    auto* rose = new test::TestSprite();
    garden->AddSprite(rose);
    Layer::AddLayer(garden);
    // Set by hand, since no pointer move is played here. The engine treats the layer under the
    // pointer differently from others when it dies.
    Layer::s_overLayer = garden;
    Layer::s_overSprite = rose;
    // Starts as false so that the check for true further down proves that the layer's death
    // restored it.
    Gesture::s_allowMissedClicks = false;

    auto arm = [](char const* gestures, unsigned count, char const* onFalse, Layer* layer,
                  Sprite* sprite)
    {
        Gesture::ActivateListener(Gesture::Listener(Gesture::ParseGestures(gestures), 0, count,
                                                    SharedPtr<ActionList>(), MakeList(onFalse),
                                                    layer, sprite));
    };
    // A first press leaves two multi-click listeners waiting for a second click; the dying
    // layer's false list waits after its first action.
    Gesture::OnMouseDown(QuorlPoint<int>(0, 0));
    XmlNode const* waiting = test::ParseXml(
        R"(<list><test_call name="garden-click"/><delay amount="1"/><test_call name="after"/></list>)");
    // Mask 8 is click and the count is 2, so the first release leaves this listener waiting, with
    // one click still to come.
    Gesture::ActivateListener(Gesture::Listener(8, 0, 2, SharedPtr<ActionList>(),
                                                ActionList::Create(waiting, true), garden, rose));
    // Closed before the list has run even its first action; the list is already built.
    XmlNode::CloseFile(waiting);
    arm("click", 2, "other-click", other, nullptr);
    Gesture::OnMouseUp(QuorlPoint<int>(0, 0));
    // The release has moved both listeners from the queue to the active ones, and neither has
    // fired: each has one click of the two it needs.
    ASSERT_EQ(2u, Gesture::s_listeners.size());
    // The second press queues a listener of the dying layer.
    Gesture::OnMouseDown(QuorlPoint<int>(0, 0));
    arm("hold", 1, "garden-hold", garden, rose);
    // No pass has run since this press, so the listener is still queued. The test needs one
    // listener in each container, because they are treated differently below.
    ASSERT_EQ(1u, Gesture::s_queuedListeners.size());

    Layer::RemoveTopLayer(Layer::s_layers);
    // The active listeners' false lists ran, the dying layer's with its sprite (the layer's
    // lifeline has ended, so its run holds the layer as gone); the queued one of the dying
    // layer is dropped unrun.
    ASSERT_EQ(2u, s_seen.size());
    EXPECT_EQ("garden-click", s_seen[0].text);
    EXPECT_EQ(nullptr, s_seen[0].layer);
    EXPECT_EQ(static_cast<Sprite*>(rose), s_seen[0].sprite);
    // The surviving layer's listener is ended too, and its list still receives a live layer,
    // unlike the one before it.
    EXPECT_EQ("other-click", s_seen[1].text);
    EXPECT_EQ(static_cast<Layer*>(other), s_seen[1].layer);
    EXPECT_TRUE(Gesture::s_listeners.empty());
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    EXPECT_TRUE(Gesture::s_allowMissedClicks);
    EXPECT_EQ(nullptr, Layer::s_overLayer);

    // Fourteen frames are two more than a hold needs, so a queued listener that had survived would
    // have had its chance.
    for (int i = 0; i < 14; ++i)
    {
        Gesture::OnTick();
        ActionList::Continue(); // the suspended false list goes on detached
    }
    Gesture::OnMouseUp(QuorlPoint<int>(0, 0));
    EXPECT_EQ(2u, s_seen.size());
    // The one record is the dying layer's false list, still held in its delay: "after" has not
    // been traced.
    EXPECT_EQ(1u, ActionList::GetNumActiveRecords());
    // Ends that suspended list so that it does not run on into another test.
    ActionList::TerminateAll();
}

TEST_F(GestureScripts, AnotherLayerDyingDropsItsListenersUnrun)
{
    auto* other = new test::TestLayer("other");
    auto* daisy = new test::TestSprite();
    other->AddSprite(daisy);
    Layer::AddLayer(other);
    auto* garden = new test::TestLayer("garden");
    Layer::AddLayer(garden);
    // The pointer is over "garden", so this time the layer that dies is not the one under it and
    // its listeners are dropped without a run.
    Layer::s_overLayer = garden;

    // One active multi-click listener and one queued hold listener, both of "other", as
    // activate_listener arms them for another layer's sprite; one of "garden".
    Gesture::OnMouseDown(QuorlPoint<int>(0, 0));
    Gesture::ActivateListener(Gesture::Listener(8, 0, 2, MakeList("other+"), MakeList("other-"),
                                                other, daisy));
    // The first of two clicks: the listener becomes active and waits. The next press then lets the
    // two hold listeners stay in the queue.
    Gesture::OnMouseUp(QuorlPoint<int>(0, 0));
    Gesture::OnMouseDown(QuorlPoint<int>(0, 0));
    Gesture::ActivateListener(Gesture::Listener(16, 0, 1, MakeList("hold+"), MakeList("hold-"),
                                                other, daisy));
    Gesture::ActivateListener(Gesture::Listener(16, 0, 1, MakeList("garden+"),
                                                MakeList("garden-"), garden, nullptr));

    // "other" goes: its lists never run, not now and not later.
    Layer::s_layers.erase(Layer::s_layers.begin());
    Layer::DestroyLayer(other);
    EXPECT_TRUE(s_seen.empty());
    // Two holds were queued; only the one of "garden" is left.
    ASSERT_EQ(1u, Gesture::s_queuedListeners.size());

    // Exactly the 12 frames of a hold. The clock stands still here, which does not matter as the
    // duration is 0.
    for (int i = 0; i < 12; ++i)
        Gesture::OnTick();
    // The release and the stop would bring out "other-" or "hold-" if one of those listeners were
    // still around. "garden-" stays silent because its listener fired and was used up.
    Gesture::OnMouseUp(QuorlPoint<int>(0, 0));
    Gesture::StopAllListeners();
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ("garden+", s_seen[0].text);
}

TEST_F(GestureScripts, QuorlHandsTheDisplayPointToTheEngine)
{
    Gesture::ActivateListener(Gesture::Listener(8, 0, Gesture::kRepeatingWaiting,
                                                MakeList("click"), SharedPtr<ActionList>(),
                                                nullptr, nullptr));
    // Not armed: the button was up and no sprite is under the pointer.
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());

    // Goes in through Quorl rather than Gesture, to show that the press and its point reach the
    // engine.
    Quorl::MouseDown(QuorlPoint<int>(125, 50), kMouseButtonPrimary);
    EXPECT_TRUE(Gesture::s_mouseDown);
    // One listener for two gestures, click 8 and any 4. It repeats, so a single release in place
    // runs its list twice.
    Gesture::ActivateListener(Gesture::Listener(8 | 4, 0, Gesture::kRepeatingWaiting,
                                                MakeList("click-or-any"), SharedPtr<ActionList>(),
                                                nullptr, nullptr));
    Quorl::MouseMove(QuorlPoint<int>(127, 52)); // within 2 units: still a click
    Quorl::MouseUp(QuorlPoint<int>(127, 52), kMouseButtonPrimary);
    EXPECT_FALSE(Gesture::s_mouseDown);
    ASSERT_EQ(2u, s_seen.size()); // the click, then "any"
    EXPECT_EQ("click-or-any", s_seen[0].text);

    Gesture::StopAllListeners(); // the multi-click listener above would hear the next "any"
    s_seen.clear();
    Quorl::MouseDown(QuorlPoint<int>(125, 50), kMouseButtonPrimary);
    // Armed after the press, so neither list runs at once. The point then moves from 125 to 128,
    // one unit beyond the 2 allowed, and TearDown removes the waiting listener.
    Gesture::ActivateListener(Gesture::Listener(8, 0, 1, MakeList("click"), MakeList("no-click"),
                                                nullptr, nullptr));
    Quorl::MouseMove(QuorlPoint<int>(128, 50));
    Quorl::MouseUp(QuorlPoint<int>(128, 50), kMouseButtonPrimary);
    // Moved 3 units: no click. (The listener is multi-click and stays armed.)
    EXPECT_TRUE(s_seen.empty());
}

} // namespace
