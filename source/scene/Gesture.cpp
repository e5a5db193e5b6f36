/*
 * Turns mouse input into gesture counts and runs the action lists waiting on them. Button and tick
 * events are fed to the recognisers, which report back through RecognizeGesture; that updates the
 * per-bit counters and the armed listeners, then makes a pass that fires those that are due.
 * Listeners armed while the button is down sit in a queue until a pass moves them in. The release
 * makes a last pass, drops single-click listeners and settles whether the click was missed. Action
 * lists can re-enter this code, so walks over the active listeners use an index and a generation
 * number rather than iterators.
 */
#include "scene/Gesture.h"

#include "core/Quorl.h"
#include "core/Utilities.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"

#include <algorithm>

namespace quorl
{

std::vector<Gesture::Listener> Gesture::s_listeners;
std::vector<Gesture::Listener> Gesture::s_queuedListeners;
// Indexed by bit position, so code 4 counts in slot 2. Kept apart from the listeners so that one
// armed in mid-press can be credited with recognitions that came before it.
unsigned Gesture::s_currentCount[32] = {};
std::map<unsigned, SharedPtr<ActionList>> Gesture::s_missedClickActions;
unsigned Gesture::s_missedClickCount = 0;
bool Gesture::s_allowMissedClicks = true;
bool Gesture::s_ranTrueActions = false;
bool Gesture::s_mouseDown = false;
unsigned Gesture::s_multiClickGestures = 0;
unsigned Gesture::s_generation = 0;
// Set only while StopAllListeners runs for a layer being destroyed; Resolve accepts this one layer
// although its handle already reads as dead.
Layer* Gesture::s_dyingLayer = nullptr;

StaticEventListener<Gesture, Event<EventLayerTransitionArgListType, SafeDispatcher>>
    s_gestureLayerTransitionListener;

namespace
{

// The counter index of a code's bit (its lowest); -1 for code 0.
int BitIndex(unsigned code)
{
    // Without this test the loop below would never end, since a zero code has no set bit to stop
    // on. Code 8 shifts three times and gives 3.
    if (code == 0)
        return -1;
    int i = 0;
    while (!(code & 1u))
    {
        code >>= 1;
        ++i;
    }
    return i;
}

unsigned s_nextGestureCode = 2;

} // namespace

// --- Listener ------------------------------------------------------------------------------

Gesture::Listener::Listener(unsigned gestures_, unsigned duration_, unsigned count_,
                            SharedPtr<ActionList> const& trueList_,
                            SharedPtr<ActionList> const& falseList_, Layer* layer_,
                            Sprite* sprite_)
    : gestures(gestures_), duration(duration_), startTime(0), count(count_),
      trueList(trueList_.StrongCopy()), falseList(falseList_.StrongCopy()), layer(layer_),
      sprite(sprite_)
{
}

Gesture::Listener::Listener(Listener const& o)
    : gestures(o.gestures), duration(o.duration), startTime(o.startTime), count(o.count),
      trueList(o.trueList.StrongCopy()), falseList(o.falseList.StrongCopy()), layer(o.layer),
      sprite(o.sprite)
{
}

Gesture::Listener::~Listener()
{
    falseList.Reset();
    trueList.Reset();
}

Gesture::Listener& Gesture::Listener::operator=(Listener const& o)
{
    if (&o == this)
        return *this;
    gestures = o.gestures;
    duration = o.duration;
    startTime = o.startTime;
    count = o.count;
    trueList = o.trueList.StrongCopy();
    falseList = o.falseList.StrongCopy();
    layer = o.layer;
    sprite = o.sprite;
    return *this;
}

// --- Recogniser base -----------------------------------------------------------------------

Gesture::Gesture()
{
    GetGestureInstances().push_back(this);
}

Gesture::~Gesture() = default;

// --- Registry ------------------------------------------------------------------------------

std::map<std::string, unsigned>& Gesture::GetGestureNameMap()
{
    // Built on the first call, so registration works whatever the order in which static objects
    // are constructed.
    static std::map<std::string, unsigned> s_names = {{"over", 1u}, {"out", 2u}};
    return s_names;
}

unsigned Gesture::RegisterGestureType(std::string const& name, bool multiClick)
{
    // Shifted before use: the start value 2 belongs to "out", so the first registered name gets 4.
    // That leaves bits 2 to 31, enough for 30 names.
    s_nextGestureCode <<= 1; // 0 once the 32 bits are given out: the name then matches nothing
    unsigned const code = s_nextGestureCode;
    GetGestureNameMap()[name] = code;
    if (multiClick)
        s_multiClickGestures |= code;
    if (int const bit = BitIndex(code); bit >= 0)
        s_currentCount[bit] = 0;
    return code;
}

unsigned Gesture::GetGestureCode(std::string const& name, bool)
{
    auto const& names = GetGestureNameMap();
    auto const it = names.find(name);
    return it == names.end() ? 0u : it->second;
}

unsigned Gesture::ParseGestures(std::string const& text)
{
    unsigned mask = 0;
    Utilities::ForEachBarPiece(text, [&mask](std::string const& name)
                               { mask |= GetGestureCode(name); });
    return mask;
}

std::vector<Gesture*>& Gesture::GetGestureInstances()
{
    static std::vector<Gesture*> s_instances;
    return s_instances;
}

// --- Input and frame entry points ------------------------------------------------------------

void Gesture::OnMouseDown(QuorlPoint<int> const& point)
{
    // Cleared before the recognisers are fed, because a recognition made in StartGesture can
    // already run a true list, and that must count for this press.
    s_ranTrueActions = false;
    s_mouseDown = true;
    for (Gesture* g : GetGestureInstances())
        g->StartGesture(point);
}

void Gesture::OnMouseMove(QuorlPoint<int> const& point)
{
    if (!s_mouseDown)
        return;
    for (Gesture* g : GetGestureInstances())
        g->UpdateGesture(point);
    RunTrueActions();
}

void Gesture::OnMouseUp(QuorlPoint<int> const& point)
{
    // Cleared first, so a single-click listener armed by a list during the release is not queued:
    // ActivateListener runs its false list at once.
    s_mouseDown = false;
    for (Gesture* g : GetGestureInstances())
        g->EndGesture(point);
    // Needed even if EndGesture recognised something: the pass made there may only have moved
    // queued listeners in, and this one is their chance to fire before the single-click ones are
    // dropped.
    RunTrueActions();
    StopSingleClickListeners();
    // Multi-click counters keep their value across releases, so recognitions from separate presses
    // add up; the others start each press from zero.
    for (int bit = 0; bit < 32; ++bit)
    {
        if (!(s_multiClickGestures & (1u << bit)))
            s_currentCount[bit] = 0;
    }
    if (!s_ranTrueActions && s_allowMissedClicks)
        MissedClick();
    else
        s_missedClickCount = 0;
}

void Gesture::OnTick()
{
    if (!s_mouseDown)
        return;
    for (Gesture* g : GetGestureInstances())
        g->Tick();
    RunTrueActions();
}

// --- Recognitions ----------------------------------------------------------------------------

void Gesture::RecognizeGesture(unsigned code, unsigned n)
{
    int const bit = BitIndex(code);
    if (bit < 0)
        return;
    s_currentCount[bit] += n;
    for (Listener& l : s_listeners)
    {
        if (!(l.gestures & code))
            continue;
        // The two repeating values are markers at the top of the unsigned range, so they must be
        // kept out of the subtraction. An ordinary count of 3 with n = 1 becomes 2, and stops at 0
        // if n is larger.
        if (l.count == kRepeatingWaiting || l.count == kRepeatingDue)
            l.count = kRepeatingDue;
        else
            l.count = n > l.count ? 0 : l.count - n;
        // Only the first recognition starts the clock, so the duration runs from there and not
        // from the moment the count reaches 0.
        if (l.startTime == 0)
            l.startTime = Quorl::s_systemTime;
    }
    RunTrueActions();
}

void Gesture::UnrecognizeGesture(unsigned code, unsigned n)
{
    int const bit = BitIndex(code);
    if (bit < 0)
        return;
    unsigned& counter = s_currentCount[bit];
    counter = counter <= n ? 0 : counter - n;
    for (Listener& l : s_listeners)
    {
        if (!(l.gestures & code))
            continue;
        // A listener that was due but still inside its duration goes back to waiting: count 0 with
        // n = 1 becomes 1, and the cleared start time makes the next recognition begin the
        // duration afresh.
        if (l.count == kRepeatingWaiting || l.count == kRepeatingDue)
            l.count = kRepeatingWaiting;
        else
            l.count += n;
        l.startTime = 0;
    }
}

// --- Listeners -----------------------------------------------------------------------------

bool Gesture::Resolve(Listener const& listener, Layer*& layer, Sprite*& sprite)
{
    layer = listener.layer.Get();
    // A raw pointer without a live one means the layer has died; no raw pointer means none was
    // given, which is valid and leaves the context null. The sprite follows the same rule.
    if (!layer && listener.layer.Raw())
    {
        if (listener.layer.Raw() != s_dyingLayer)
            return false;
        layer = s_dyingLayer;
    }
    sprite = listener.sprite.Get();
    return sprite || !listener.sprite.Raw();
}

void Gesture::Spend(Listener& listener)
{
    // The zero mask is what marks the slot as spent. The slot itself stays in the vector, so the
    // indices of a walk in progress remain valid.
    listener.gestures = 0;
    listener.duration = 0;
    listener.trueList.Reset();
    listener.falseList.Reset();
    listener.layer.Reset();
    listener.sprite.Reset();
}

void Gesture::ResetCounters()
{
    std::fill(std::begin(s_currentCount), std::end(s_currentCount), 0u);
}

void Gesture::RemoveSingleClick()
{
    // Spent listeners have gestures 0, so they go too.
    auto const end =
        std::remove_if(s_listeners.begin(), s_listeners.end(),
                       [](Listener const& l) { return !(l.gestures & s_multiClickGestures); });
    // The generation changes only when something is really removed, so a nested call that removes
    // nothing does not cut short an outer walk.
    if (end == s_listeners.end())
        return;
    s_listeners.erase(end, s_listeners.end());
    ++s_generation;
}

void Gesture::ActivateListener(Listener const& listener)
{
    if (s_mouseDown || (Layer::s_overSprite && (listener.gestures & s_multiClickGestures)))
    {
        s_queuedListeners.push_back(listener);
        return;
    }
    Layer* layer = nullptr;
    Sprite* sprite = nullptr;
    if (!listener.falseList || !Resolve(listener, layer, sprite))
        return;
    SharedPtr<ActionList> const list = listener.falseList.StrongCopy();
    ActionList::Execute(list, layer, sprite);
}

void Gesture::RunTrueActions()
{
    unsigned const now = Quorl::s_systemTime;
    unsigned const generation = s_generation;
    // Listeners appended by a pass nested in this walk wait for the next one.
    std::size_t const size = s_listeners.size();
    // Both bounds are needed: size keeps out listeners appended meanwhile, and the live size
    // guards against a vector that has shrunk. A changed generation means slots may have shifted,
    // so the index can no longer be relied on.
    for (std::size_t i = 0; i < size && i < s_listeners.size() && s_generation == generation; ++i)
    {
        Listener& l = s_listeners[i];
        // The unsigned difference survives a clock wrap: a start of 0xFFFFFFF0 and a time of 0x10
        // give 32 ms elapsed.
        if (l.gestures == 0 || l.startTime == 0 || now - l.startTime < l.duration)
            continue;
        if (l.count != 0 && l.count != kRepeatingDue)
            continue;
        Layer* layer = nullptr;
        Sprite* sprite = nullptr;
        if (!Resolve(l, layer, sprite))
        {
            Spend(l); // dropped silently; removed with the spent ones
            continue;
        }
        // The slot can be freed by the list (an immediate screen change): the list runs
        // from a local copy, after the slot has been brought to its fired state.
        SharedPtr<ActionList> const list = l.trueList.StrongCopy();
        if (l.count == 0)
            Spend(l);
        else
        {
            l.count = kRepeatingWaiting;
            l.falseList.Reset(); // a repeating listener that fired never runs its false list
        }
        if (list)
        {
            // Set before the list runs, so it already holds for anything the list triggers;
            // OnMouseUp reads it to tell a missed click.
            s_ranTrueActions = true;
            ActionList::Execute(list, layer, sprite);
        }
    }

    if (s_queuedListeners.empty())
        return;
    std::vector<Listener> queued;
    // Swapping empties the shared queue in one step, and each entry is then either moved to the
    // active list or dropped because its layer or sprite has died.
    queued.swap(s_queuedListeners);
    for (Listener& q : queued)
    {
        Layer* layer = nullptr;
        Sprite* sprite = nullptr;
        if (!Resolve(q, layer, sprite))
            continue;
        for (int bit = 0; bit < 32; ++bit)
        {
            unsigned const c = s_currentCount[bit];
            if (!(q.gestures & (1u << bit)) || c == 0)
                continue;
            if (q.count == kRepeatingWaiting)
            {
                q.startTime = now;
                q.count = kRepeatingDue;
                break;
            }
            if (q.count == 0)
                break;
            if (q.startTime == 0)
                q.startTime = now;
            // Credits recognitions already made in this press: a listener needing 3 with the
            // counter at 2 enters needing 1. With several gestures in the mask, each one's counter
            // is subtracted in turn until the count reaches 0.
            q.count = c >= q.count ? 0 : q.count - c;
        }
        s_listeners.push_back(q);
    }
}

void Gesture::StopListeners(unsigned spared)
{
    // Over the listeners present when the walk began; a script that changes the list (a new
    // generation) ends the walk.
    unsigned const generation = s_generation;
    std::size_t const size = s_listeners.size();
    for (std::size_t i = 0; i < size && i < s_listeners.size() && s_generation == generation; ++i)
    {
        Listener& l = s_listeners[i];
        if (l.gestures == 0 || (l.gestures & spared))
            continue;
        Layer* layer = nullptr;
        Sprite* sprite = nullptr;
        bool const alive = Resolve(l, layer, sprite);
        SharedPtr<ActionList> const list = l.falseList.StrongCopy();
        // Spent before its false list runs, so a nested pass or stop cannot fire or stop the same
        // listener again. The context and list were taken out beforehand because this clears them.
        Spend(l);
        if (alive && list)
            ActionList::Execute(list, layer, sprite);
    }
}

void Gesture::StopSingleClickListeners()
{
    StopListeners(s_multiClickGestures);
    // Also those a stopped walk did not reach: no single-click listener outlives the release.
    RemoveSingleClick();
}

void Gesture::StopAllListeners(Layer* dyingLayer)
{
    // Saved and put back so that nested calls work: an inner call without a layer keeps the outer
    // dying layer in force, and an inner call with one hands back the outer afterwards.
    Layer* const outerDying = s_dyingLayer;
    if (dyingLayer)
        s_dyingLayer = dyingLayer;
    StopListeners(0);
    s_dyingLayer = outerDying;
    // Also discards whatever the false lists caused to be added to the active list; the generation
    // bump below then ends any outer walk.
    s_listeners.clear();
    ResetCounters();
    ++s_generation;
}

void Gesture::ClearAllListeners()
{
    s_listeners.clear();
    s_queuedListeners.clear();
    ++s_generation;
}

void Gesture::DropLayerListeners(Layer const* layer)
{
    // Compares raw pointers, so listeners still match when the layer's handle already reads as
    // dead.
    auto const ofLayer = [layer](Listener const& l) { return l.layer.Raw() == layer; };
    s_listeners.erase(std::remove_if(s_listeners.begin(), s_listeners.end(), ofLayer),
                      s_listeners.end());
    s_queuedListeners.erase(
        std::remove_if(s_queuedListeners.begin(), s_queuedListeners.end(), ofLayer),
        s_queuedListeners.end());
    ++s_generation;
}

void Gesture::MissedClick()
{
    // Counted even when no lists are set, and held locally because a list may reset the shared
    // count. On the third miss in a row the keys tried are 0 and then 3.
    unsigned const count = ++s_missedClickCount;
    if (s_missedClickActions.empty())
        return;
    // Each list runs from a local copy: a list can empty the table (a screen change).
    for (unsigned const key : {0u, count})
    {
        auto const it = s_missedClickActions.find(key);
        if (it == s_missedClickActions.end() || !it->second)
            continue;
        SharedPtr<ActionList> const list = it->second.StrongCopy();
        ActionList::Execute(list, nullptr, nullptr);
    }
}

void Gesture::SetMissedClickActions(unsigned key, SharedPtr<ActionList> const& list)
{
    s_missedClickActions[key] = list.StrongCopy();
}

void Gesture::OnStaticEvent(EventLayerTransitionArgListType const&)
{
    // Leaves the button state and the recognisers alone, so a press that spans the transition goes
    // on being fed, with counters starting from zero.
    ClearAllListeners();
    s_missedClickActions.clear();
    s_missedClickCount = 0;
    ResetCounters();
}

} // namespace quorl
