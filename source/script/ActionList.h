// A script: the actions built from the child elements of one XML element, in document order,
// with named labels between them, and the engine that runs such lists against a context of a
// current layer and an acting sprite (either may be null).
//
// A run executes actions one after the other inside the call that starts it until an action
// waits; the waiting run is kept as a record and resumed once per tick by Continue (the last
// step of the tick). An action may fork itself off (it goes on by itself every tick) or run
// another list nested inside itself (Recurse on its first call, ContinueRecursion on later
// ones). Every suspended run ends on a layer transition and at shutdown (TerminateAll);
// removing a single layer ends none: a run whose layer or acting sprite has been deleted goes
// on detached, the dead pointer taken as null.
//
// Lists are shared through SharedPtr and own their actions; every run holds the list strongly
// while it executes and while it is suspended, so a list outlives its owner until its last run
// ends. Records come from a pool over boost::pool. Data faults end quietly at fixed bounds:
// kMaxJumps jumps and run starts within one outermost call, kMaxDepth runs nested in one
// another, kMaxRecords suspended records at once, kMaxParseDepth lists nested while parsing.
// Nothing is reported. Main thread only; the engine is re-entrant (actions may start, nest and
// fork runs, and change screens, while a run or the tick's pass is in progress).
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/SharedPtr.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quorl
{

class Action;
class Layer;
class Sprite;
class XmlNode;

class ActionList
{
public:
    // Jumps (resolved labels) and run starts (Execute, Recurse) within one outermost call,
    // shared by every run nested in or started inside it; past it the innermost run ends.
    static constexpr unsigned kMaxJumps = 100000;
    // Runs nested in one another (however reached); a run that would go deeper ends at once.
    static constexpr unsigned kMaxDepth = 64;
    // Suspended records at once; a run that would suspend beyond them ends there.
    static constexpr std::size_t kMaxRecords = 65536;
    // Lists nested in one another while parsing; a deeper one is read as an empty list.
    static constexpr unsigned kMaxParseDepth = 64;

    // An empty list without labels.
    ActionList() = default;
    // Builds the actions from the element's children (a null element gives an empty list):
    // `label` names the next action actually created (a later label, or a later equal name,
    // wins; a trailing label names nothing); unregistered tags are skipped. With addStartEnd
    // the labels "start" (the first action) and "end" (past the last) are set last, overriding
    // labels of those names.
    ActionList(XmlNode const* node, bool addStartEnd);
    // Deletes every action.
    ~ActionList();
    ActionList(ActionList const&) = delete;
    ActionList& operator=(ActionList const&) = delete;

    // A new list alone in its ring.
    static SharedPtr<ActionList> Create(XmlNode const* node, bool addStartEnd);

    // Starts a new independent run at the first action and runs it until it waits or ends,
    // inside this call. 0: it waits and was queued; 1: it ended (an unresolved jump ends it
    // and its label is deleted). An empty pointer starts nothing and gives 1.
    static int Execute(SharedPtr<ActionList> list, Layer* layer, Sprite* sprite);
    // Runs `list` nested inside the calling action, whose run-state slot is `data`: 0 the
    // nested run ended; 1 it ended in a jump it could not resolve (the label is in *data);
    // 3 it waits (*data holds its nested record, to be resumed by ContinueRecursion).
    static int Recurse(SharedPtr<ActionList> list, Layer* layer, Sprite* sprite, void** data);
    // Resumes the nested record held in *data; the same results as Recurse. A slot holding
    // no live nested record gives 0.
    static int ContinueRecursion(void** data);

    // The tick's pass: every record queued since the last pass joins the active ones, then
    // each active run is resumed once (records made meanwhile wait for the next pass).
    static void Continue();
    // Ends every suspended run: the action each waits at (or the forked action) is told to
    // Terminate once, and the records are given back. Called on a layer transition and at
    // shutdown. Raised while a record is being resumed, the records are only marked ended
    // and given back when the pass has finished.
    static void TerminateAll();

    // --- The list ----------------------------------------------------------------------
    std::size_t GetNumActions() const { return m_actions.size(); }
    Action* GetAction(std::size_t index) const;
    // The position of the label (an index; GetNumActions() for the end); false if none.
    bool FindLabel(std::string const& name, std::size_t& position) const;

    // --- Observers ---------------------------------------------------------------------
    static std::size_t GetNumActiveRecords();
    static std::size_t GetNumQueuedRecords();
    // Records taken from the pool and not given back (suspended runs, nested and forked
    // ones, and ended records the pass has not freed yet).
    static std::size_t GetNumLiveRecords();

    // The layer-transition listener: TerminateAll.
    static void OnStaticEvent(EventLayerTransitionArgListType const& e);

    // The engine's own types, defined beside it: one suspended run, one executing call of
    // a run, and a run's layer and acting sprite.
    struct ActiveActionData;
    struct Frame;
    struct Context;

private:
    static int ExecuteStep(SharedPtr<ActionList> const& list, std::size_t& position,
                           Context& context, void*& data);
    static ActiveActionData* CreateActiveAction(bool nested, SharedPtr<ActionList> const& list,
                                                std::size_t position, Context& context, void* data);
    static ActiveActionData* CreateForkedAction(SharedPtr<ActionList> const& list, Action* action,
                                                Context& context, void* data);
    // Resumes one active record for the pass; true keeps it.
    static bool Continue(ActiveActionData* record);
    // The record's position is the end of its list.
    static bool IsComplete(ActiveActionData const* record);
    // Marks a nested record finished: kind 0, position at the end, slot null.
    static void Terminate(ActiveActionData* record);
    // Ends a visit that can no longer go on: the action's Terminate, then any nested record
    // left in the slot, ended the same way and marked finished.
    static void EndVisit(Action* action, Context& context, void*& data);
    // Releases the record's list and gives it back to the pool.
    static void Drop(ActiveActionData* record);
    // Frees the ended records that nobody is resuming.
    static void DropEnded();

    std::vector<Action*> m_actions;
    std::map<std::string, std::size_t> m_labels;
};

// Registered first on the layer-transition channel by the start-up registration.
extern StaticEventListener<ActionList, Event<EventLayerTransitionArgListType, SafeDispatcher>>
    s_actionListLayerTransitionListener;

} // namespace quorl
