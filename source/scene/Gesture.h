// The gesture engine: the gesture-name registry, the recognisers that turn one press of the
// mouse button into recognitions, and the listeners that wait for recognitions and then run
// their true action list (or, when dropped unfired, their false list).
//
// Gesture is both the abstract base of the recognisers (gestures::ClickHold, SideSide,
// UpDown; one instance each, registered at start-up in the order they are fed) and, through
// its statics, the engine. Gesture codes are single bits of a 32-bit mask: "over" 1 and
// "out" 2 (delivered by the mouse routing, never recognised here), then one bit per
// registered name. Points are in display units less the letterbox. Durations are ms of
// Quorl::s_systemTime, compared wrap-safe.
//
// Listeners keep liveness handles for their layer and sprite: one whose layer or sprite died
// is dropped without running a list. Running a list can change the listener lists: every
// walk goes by index and stops when a removal bumps the walk generation; a listener is spent
// before its true list runs. Listeners armed during a walk wait in the queue for the next
// pass. Unknown names give code 0, which nothing matches. Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/QuorlPoint.h"
#include "core/SharedPtr.h"

#include <map>
#include <string>
#include <vector>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;

class Gesture
{
public:
    // A listener's count: N recognitions still needed, or one of these two.
    static constexpr unsigned kRepeatingWaiting = 0xFFFFFFFFu;
    static constexpr unsigned kRepeatingDue = 0xFFFFFFFEu;

    // One armed listener, held by value in the listener lists. The lists are shared; the
    // layer and sprite are the context of both lists and are not owned.
    struct Listener
    {
        Listener(unsigned gestures, unsigned duration, unsigned count,
                 SharedPtr<ActionList> const& trueList, SharedPtr<ActionList> const& falseList,
                 Layer* layer, Sprite* sprite);
        Listener(Listener const& other);
        Listener& operator=(Listener const& other);
        // Releases the false list, then the true list.
        ~Listener();

        unsigned gestures;  // mask waited for; 0 = fired and spent
        unsigned duration;  // ms between the first recognition and the firing, at least
        unsigned startTime; // system time of the first recognition touching it; 0 = none
        unsigned count;     // recognitions still needed, or kRepeatingWaiting / kRepeatingDue
        SharedPtr<ActionList> trueList;
        SharedPtr<ActionList> falseList;
        LivePtr<Layer> layer;
        LivePtr<Sprite> sprite;
    };

    // --- The recogniser interface -------------------------------------------------------
    // Appends this recogniser to the instance list; recognisers are never removed.
    Gesture();
    Gesture(Gesture const&) = delete;
    Gesture& operator=(Gesture const&) = delete;
    virtual ~Gesture();
    virtual void StartGesture(QuorlPoint<int> const& point) = 0;
    virtual void UpdateGesture(QuorlPoint<int> const& point) = 0;
    virtual void EndGesture(QuorlPoint<int> const& point) = 0;
    virtual void Tick() = 0;

    // --- Registry ------------------------------------------------------------------------
    // Name to code; "over" 1 and "out" 2 are entered on the first call.
    static std::map<std::string, unsigned>& GetGestureNameMap();
    // The next power of two from 4 upwards (a name registered twice takes the later code);
    // multi-click codes join s_multiClickGestures. 0 once all 32 bits are given out.
    static unsigned RegisterGestureType(std::string const& name, bool multiClick);
    // 0 for an unregistered name (exact, case-sensitive). The flag is not read.
    static unsigned GetGestureCode(std::string const& name, bool unused = false);
    // The OR of the codes of the '|'-separated names; unknown names and empty pieces add 0.
    static unsigned ParseGestures(std::string const& text);
    // The recognisers in construction order, which is the order they are fed.
    static std::vector<Gesture*>& GetGestureInstances();

    // --- Input and frame entry points (Quorl) ------------------------------------------------
    static void OnMouseDown(QuorlPoint<int> const& point);
    // Only while the button is down: the recognisers, then a pass.
    static void OnMouseMove(QuorlPoint<int> const& point);
    // The last recognitions, a pass, the single-click listeners dropped, the missed click.
    static void OnMouseUp(QuorlPoint<int> const& point);
    // Only while the button is down: the recognisers' frame step, then a pass.
    static void OnTick();

    // --- Recognitions (recognisers) ----------------------------------------------------------
    // n more recognitions of the code's gesture: counter and listeners updated, then a pass.
    static void RecognizeGesture(unsigned code, unsigned n);
    // n recognitions withdrawn: counter lowered (not below 0), listeners wait again.
    static void UnrecognizeGesture(unsigned code, unsigned n);

    // --- Listeners -----------------------------------------------------------------------------
    // Queued while the button is down, or over a sprite for a multi-click gesture; otherwise
    // its false list runs at once and it is discarded.
    static void ActivateListener(Listener const& listener);
    // The pass: fires the listeners that are due, then moves the queue in, up to date with
    // this press's recognitions (examined from the next pass on).
    static void RunTrueActions();
    // Drops every listener without a multi-click gesture, running its false list.
    static void StopSingleClickListeners();
    // Runs every active listener's false list, empties the active list and the counters;
    // the queue stays. `dyingLayer`, a layer whose destructor calls this, still serves as
    // its listeners' context although its lifeline has ended.
    static void StopAllListeners(Layer* dyingLayer = nullptr);
    // Empties both lists; no list runs.
    static void ClearAllListeners();
    // Drops, without running a list, every active and queued listener of the layer (its
    // destructor calls this).
    static void DropLayerListeners(Layer const* layer);
    // One more consecutive missed click: the list under key 0, then the one under the new
    // count, each with no layer or sprite.
    static void MissedClick();
    // Key 0: every missed click; key N: the N-th consecutive one. An empty list runs nothing.
    static void SetMissedClickActions(unsigned key, SharedPtr<ActionList> const& list);

    // The layer transition: clears the listeners, the missed-click lists and count and the
    // counters, running no list.
    static void OnStaticEvent(EventLayerTransitionArgListType const& e);

    // --- Statics ---------------------------------------------------------------------------------
    static std::vector<Listener> s_listeners;       // active, in arming order
    static std::vector<Listener> s_queuedListeners; // armed since the last pass
    static unsigned s_currentCount[32];             // recognitions, by bit index
    static std::map<unsigned, SharedPtr<ActionList>> s_missedClickActions;
    static unsigned s_missedClickCount;  // consecutive missed clicks
    static bool s_allowMissedClicks;     // false over a layer that blocks the mouse
    static bool s_ranTrueActions;        // a true list ran during this press
    static bool s_mouseDown;
    static unsigned s_multiClickGestures; // gestures whose listeners survive a release
    static unsigned s_generation;         // bumped whenever listeners are removed

private:
    // The listener's context; false when its layer or sprite has died.
    static bool Resolve(Listener const& listener, Layer*& layer, Sprite*& sprite);
    // Marks a listener fired and spent: gestures, duration, lists and context cleared.
    static void Spend(Listener& listener);
    // Spends every armed listener but those waiting for a gesture of `spared`, running the
    // false list of each whose layer and sprite are still alive.
    static void StopListeners(unsigned spared);
    static void ResetCounters();
    // Removes the spent listeners and those without a multi-click gesture.
    static void RemoveSingleClick();

    static Layer* s_dyingLayer;
};

// The gesture engine's place on the layer-transition channel.
extern StaticEventListener<Gesture, Event<EventLayerTransitionArgListType, SafeDispatcher>>
    s_gestureLayerTransitionListener;

} // namespace quorl
