#include "script/ActionList.h"

#include "core/Lifeline.h"
#include "core/PointerContainers.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/Action.h"
#include "script/RecordPool.h"

#include <cstring>
#include <list>

namespace quorl
{

// --- Records and frames -------------------------------------------------------------------
//
// A run is executing inside the call that started or resumed it, or suspended as a record in
// the queue or the active list. Every call that executes a run pushes a frame; the frames of
// one run are linked through their `nested` flag up to the run's root (the frame of a fresh
// Execute, or the pass's visit of a record).
//
// A layer transition can be raised by an action while the pass or ContinueRecursion resumes
// a record. TerminateAll then terminates the records nobody is resuming, marks every active
// record ended and frees none of them (the pass frees them after its walk). A resumed run
// that finds its record (or one of the records it is nested in) ended stops at once when its
// layer or sprite died; otherwise it goes on until its next wait and ends there, terminating
// the action it stopped at. Fresh runs hold no record and go on.

struct ActionList::Context
{
    Context(Layer* l, Sprite* s) : layer(l), sprite(s) {}

    // A layer or sprite deleted meanwhile becomes null: the run goes on detached.
    void Detach()
    {
        if (layer.Raw() && !layer)
            layer.Reset();
        if (sprite.Raw() && !sprite)
            sprite.Reset();
    }
    bool Died() const { return (layer.Raw() && !layer) || (sprite.Raw() && !sprite); }

    LivePtr<Layer> layer;
    LivePtr<Sprite> sprite;
};

struct ActionList::ActiveActionData
{
    ActiveActionData(int k, SharedPtr<ActionList> const& l, Action* a, std::size_t p,
                     Context const& c, void* d)
        : kind(k), list(l.StrongCopy()), action(a), position(p), context(c), data(d)
    {
    }

    int kind;                   // 0 list record, 1 nested record, 2 forked record
    SharedPtr<ActionList> list; // the list the run (or the forked action) belongs to
    Action* action;             // the forked action; null for kinds 0 and 1
    std::size_t position;       // where a list or nested run waits
    Context context;            // the run's layer and acting sprite
    void* data;                 // the run-state slot of the action at the position
    bool ended = false;         // marked by a TerminateAll raised during a resume
    bool resuming = false;      // a frame is resuming it now
};

struct ActionList::Frame
{
    Frame(ActiveActionData* r, bool n);
    ~Frame();
    Frame(Frame const&) = delete;
    Frame& operator=(Frame const&) = delete;

    Frame* parent;
    ActiveActionData* record; // the record being resumed, or null for a fresh run
    bool nested;              // part of the run of the frame below
    bool stop = false;        // on the root: the ended run stops at its next step
    unsigned depth;
};

namespace
{

RecordPool<ActionList::ActiveActionData> s_activeActionDataPool;
std::list<ActionList::ActiveActionData*> s_activeActions;
std::list<ActionList::ActiveActionData*> s_queuedActions;

ActionList::Frame* s_top = nullptr; // the innermost executing frame
unsigned s_jumps = 0;               // jumps and run starts within the outermost call
unsigned s_resuming = 0;            // frames resuming a record
bool s_inPass = false;
unsigned s_parseDepth = 0;

// At exit, records still suspended are destroyed before the pool's memory goes: their list
// pointers are ring members that other members may still walk.
struct ExitGuard
{
    ~ExitGuard()
    {
        for (auto* list : {&s_activeActions, &s_queuedActions})
        {
            for (ActionList::ActiveActionData* record : *list)
                s_activeActionDataPool.Destroy(record);
            list->clear();
        }
    }
} s_exitGuard;

// Counts one jump or run start against the bound of the outermost call.
bool ChargeJump()
{
    if (s_jumps >= ActionList::kMaxJumps)
        return false;
    ++s_jumps;
    return true;
}

void DeleteLabel(void*& data)
{
    delete static_cast<std::string*>(data);
    data = nullptr;
}

} // namespace

StaticEventListener<ActionList, Event<EventLayerTransitionArgListType, SafeDispatcher>>
    s_actionListLayerTransitionListener;

ActionList::Frame::Frame(ActiveActionData* r, bool n)
    : parent(s_top), record(r), nested(n), depth(s_top ? s_top->depth + 1 : 1)
{
    if (!parent)
        s_jumps = 0; // a new outermost call
    s_top = this;
    if (record)
    {
        record->resuming = true;
        ++s_resuming;
    }
}

ActionList::Frame::~Frame()
{
    s_top = parent;
    if (record)
    {
        record->resuming = false;
        --s_resuming;
    }
}

namespace
{

// The frame's run, or a run it is nested in, has been ended by a layer transition.
bool IsEnded(ActionList::Frame const* frame)
{
    for (; frame; frame = frame->parent)
    {
        if (frame->record && frame->record->ended)
            return true;
        if (!frame->nested)
            break;
    }
    return false;
}

ActionList::Frame* RootOf(ActionList::Frame* frame)
{
    while (frame->nested && frame->parent)
        frame = frame->parent;
    return frame;
}

} // namespace

// --- The list -----------------------------------------------------------------------------

ActionList::ActionList(XmlNode const* node, bool addStartEnd)
{
    ++s_parseDepth;
    if (node && s_parseDepth <= kMaxParseDepth)
    {
        // Positions are indices; reserving keeps the vector from moving while it is filled.
        m_actions.reserve(node->GetNumChildren());
        bool pending = false;
        std::string label;
        for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
        {
            if (std::strcmp(child->GetName(), "label") == 0)
            {
                pending = child->GetAttribute("name", label);
                continue;
            }
            Action* const action = Action::CreateAction(child);
            if (!action)
                continue;
            if (pending)
            {
                m_labels[label] = m_actions.size();
                pending = false;
            }
            m_actions.push_back(action);
        }
    }
    --s_parseDepth;
    if (addStartEnd)
    {
        m_labels["start"] = 0;
        m_labels["end"] = m_actions.size();
    }
}

ActionList::~ActionList()
{
    EmptyPointerContainer(m_actions);
}

SharedPtr<ActionList> ActionList::Create(XmlNode const* node, bool addStartEnd)
{
    return SharedPtr<ActionList>(new ActionList(node, addStartEnd));
}

Action* ActionList::GetAction(std::size_t index) const
{
    return index < m_actions.size() ? m_actions[index] : nullptr;
}

bool ActionList::FindLabel(std::string const& name, std::size_t& position) const
{
    auto const it = m_labels.find(name);
    if (it == m_labels.end())
        return false;
    position = it->second;
    return true;
}

// --- Running ------------------------------------------------------------------------------

int ActionList::ExecuteStep(SharedPtr<ActionList> const& listPtr, std::size_t& position,
                            Context& context, void*& data)
{
    ActionList& list = *listPtr;
    Frame* const frame = s_top;
    std::size_t const end = list.m_actions.size();
    while (position < end)
    {
        context.Detach();
        Action* const action = list.m_actions[position];
        int const result = action->Execute(context.layer.Get(), context.sprite.Get(), &data);
        if (IsEnded(frame))
        {
            Frame* const root = RootOf(frame);
            bool const holds = result == Action::kFork || result == Action::kWait;
            if (root->stop || holds || context.Died())
            {
                if (holds)
                    EndVisit(action, context, data);
                else if (result != Action::kNext)
                    DeleteLabel(data);
                data = nullptr;
                position = end;
                root->stop = true;
                return Action::kNext;
            }
        }
        if (result == Action::kWait)
            return Action::kWait;
        if (result == Action::kFork)
        {
            if (!CreateForkedAction(listPtr, action, context, data))
                EndVisit(action, context, data);
            ++position;
            data = nullptr;
        }
        else if (result == Action::kNext)
        {
            ++position;
            data = nullptr;
        }
        else
        {
            std::string* const label = static_cast<std::string*>(data);
            auto const it = label ? list.m_labels.find(*label) : list.m_labels.end();
            if (it == list.m_labels.end())
                return Action::kJump; // the label stays in the slot for the enclosing list
            DeleteLabel(data);
            if (!ChargeJump())
            {
                position = end;
                return Action::kNext;
            }
            position = it->second;
        }
    }
    return Action::kNext;
}

int ActionList::Execute(SharedPtr<ActionList> list, Layer* layer, Sprite* sprite)
{
    if (!list)
        return 1;
    Frame frame(nullptr, false);
    if (frame.depth > kMaxDepth || !ChargeJump())
        return 1;
    Context context(layer, sprite);
    std::size_t position = 0;
    void* data = nullptr;
    int const result = ExecuteStep(list, position, context, data);
    if (result == Action::kWait)
    {
        if (CreateActiveAction(false, list, position, context, data))
            return 0;
        EndVisit(list->m_actions[position], context, data);
        return 1;
    }
    if (result != Action::kNext)
        DeleteLabel(data);
    return 1;
}

int ActionList::Recurse(SharedPtr<ActionList> list, Layer* layer, Sprite* sprite, void** data)
{
    if (!list || !data)
        return Action::kNext;
    Frame frame(nullptr, true);
    if (frame.depth > kMaxDepth || !ChargeJump())
        return Action::kNext;
    Context context(layer, sprite);
    std::size_t position = 0;
    void* slot = nullptr;
    int const result = ExecuteStep(list, position, context, slot);
    if (result == Action::kWait)
    {
        if (ActiveActionData* const record =
                CreateActiveAction(true, list, position, context, slot))
        {
            *data = record;
            return Action::kWait;
        }
        EndVisit(list->m_actions[position], context, slot);
        return Action::kNext;
    }
    if (result == Action::kJump)
    {
        *data = slot;
        return Action::kJump;
    }
    return Action::kNext;
}

int ActionList::ContinueRecursion(void** data)
{
    if (!data || !s_activeActionDataPool.Owns(*data))
        return Action::kNext;
    auto* const record = static_cast<ActiveActionData*>(*data);
    if (record->kind != 1 || record->ended || record->resuming)
    {
        *data = nullptr;
        return Action::kNext;
    }
    Frame frame(record, true);
    record->context.Detach();
    int const result = ExecuteStep(record->list, record->position, record->context, record->data);
    if (record->ended)
    {
        // Ended by a layer transition while it ran; freed once the pass is over.
        *data = nullptr;
        return Action::kNext;
    }
    if (result == Action::kWait)
        return Action::kWait;
    *data = nullptr;
    if (result == Action::kJump)
    {
        *data = record->data;
        record->data = nullptr;
    }
    Terminate(record);
    return result;
}

// --- Records ------------------------------------------------------------------------------

ActionList::ActiveActionData* ActionList::CreateActiveAction(bool nested,
                                                             SharedPtr<ActionList> const& list,
                                                             std::size_t position, Context& context,
                                                             void* data)
{
    if (s_activeActionDataPool.Live() >= kMaxRecords)
        return nullptr;
    ActiveActionData* const record =
        s_activeActionDataPool.Create(nested ? 1 : 0, list, nullptr, position, context, data);
    if (record)
        s_queuedActions.push_back(record);
    return record;
}

ActionList::ActiveActionData* ActionList::CreateForkedAction(SharedPtr<ActionList> const& list,
                                                             Action* action, Context& context,
                                                             void* data)
{
    if (s_activeActionDataPool.Live() >= kMaxRecords)
        return nullptr;
    ActiveActionData* const record =
        s_activeActionDataPool.Create(2, list, action, 0, context, data);
    if (record)
        s_queuedActions.push_back(record);
    return record;
}

bool ActionList::IsComplete(ActiveActionData const* record)
{
    return record->position >= record->list->m_actions.size();
}

void ActionList::Terminate(ActiveActionData* record)
{
    record->kind = 0;
    record->position = record->list->m_actions.size();
    record->data = nullptr;
}

void ActionList::EndVisit(Action* action, Context& context, void*& data)
{
    action->Terminate(context.layer.Get(), context.sprite.Get(), &data);
    // A nested run held in the slot (a conditional's branch, a nested list) is the engine's
    // to end. Actions never touch it in their Terminate.
    if (s_activeActionDataPool.Owns(data))
    {
        auto* const nested = static_cast<ActiveActionData*>(data);
        if (nested->kind == 1 && !nested->ended && !nested->resuming && !IsComplete(nested))
        {
            nested->context.Detach();
            EndVisit(nested->list->m_actions[nested->position], nested->context, nested->data);
            Terminate(nested);
        }
    }
    data = nullptr;
}

void ActionList::Drop(ActiveActionData* record)
{
    s_activeActionDataPool.Destroy(record);
}

void ActionList::DropEnded()
{
    for (auto* list : {&s_activeActions, &s_queuedActions})
    {
        for (auto it = list->begin(); it != list->end();)
        {
            ActiveActionData* const record = *it;
            if (record->ended && !record->resuming)
            {
                it = list->erase(it);
                Drop(record);
            }
            else
                ++it;
        }
    }
}

// --- The pass -----------------------------------------------------------------------------

bool ActionList::Continue(ActiveActionData* record)
{
    Frame frame(record, false);
    record->context.Detach();
    Context& context = record->context;
    if (record->kind == 2)
    {
        int const result =
            record->action->Execute(context.layer.Get(), context.sprite.Get(), &record->data);
        bool const holds = result == Action::kFork || result == Action::kWait;
        if (record->ended)
        {
            if (holds)
                EndVisit(record->action, context, record->data);
            else if (result != Action::kNext)
                DeleteLabel(record->data);
            record->data = nullptr;
            return true;
        }
        if (holds)
            return true;
        if (result != Action::kNext)
            DeleteLabel(record->data); // a forked action's jump has no list to go to
        return false;
    }
    if (record->kind == 1)
        return true; // resumed by the action that owns it
    if (IsComplete(record))
        return false; // a nested record marked finished
    int const result = ExecuteStep(record->list, record->position, context, record->data);
    if (record->ended || result == Action::kWait)
        return true;
    if (result == Action::kJump)
        DeleteLabel(record->data);
    return false;
}

void ActionList::Continue()
{
    if (s_inPass)
        return;
    s_inPass = true;
    DropEnded(); // left by a termination raised outside a pass
    s_activeActions.splice(s_activeActions.end(), s_queuedActions);
    for (auto it = s_activeActions.begin(); it != s_activeActions.end();)
    {
        ActiveActionData* const record = *it;
        if (record->ended || Continue(record) || record->ended)
        {
            ++it;
            continue;
        }
        it = s_activeActions.erase(it);
        Drop(record);
    }
    s_inPass = false;
    DropEnded();
}

void ActionList::TerminateAll()
{
    bool const deferred = s_inPass || s_resuming != 0;
    auto const terminate = [](ActiveActionData* record)
    {
        record->context.Detach();
        Context& context = record->context;
        if (record->kind == 2)
            record->action->Terminate(context.layer.Get(), context.sprite.Get(), &record->data);
        else if (!IsComplete(record))
            record->list->m_actions[record->position]->Terminate(
                context.layer.Get(), context.sprite.Get(), &record->data);
        record->data = nullptr;
    };

    // Taken out first: whatever a Terminate starts goes to fresh lists.
    std::list<ActiveActionData*> queued;
    queued.swap(s_queuedActions);
    if (deferred)
    {
        for (ActiveActionData* const record : s_activeActions)
        {
            if (record->ended)
                continue;
            record->ended = true;
            if (!record->resuming)
                terminate(record);
        }
    }
    else
    {
        std::list<ActiveActionData*> active;
        active.swap(s_activeActions);
        for (ActiveActionData* const record : active)
        {
            if (!record->ended)
                terminate(record);
            Drop(record);
        }
    }
    for (ActiveActionData* const record : queued)
    {
        if (record->resuming)
        {
            record->ended = true;
            s_queuedActions.push_back(record);
            continue;
        }
        if (!record->ended)
            terminate(record);
        Drop(record);
    }
}

void ActionList::OnStaticEvent(EventLayerTransitionArgListType const&)
{
    TerminateAll();
}

// --- Observers ----------------------------------------------------------------------------

std::size_t ActionList::GetNumActiveRecords()
{
    return s_activeActions.size();
}

std::size_t ActionList::GetNumQueuedRecords()
{
    return s_queuedActions.size();
}

std::size_t ActionList::GetNumLiveRecords()
{
    return s_activeActionDataPool.Live();
}

// --- The inventory event's record, which holds a list ---------------------------------------

EventQueueInventoryActionListArgListType::EventQueueInventoryActionListArgListType(
    std::string& groupName, SharedPtr<ActionList> actions, int* counter)
    : group(groupName), list(actions), count(counter)
{
}

EventQueueInventoryActionListArgListType::~EventQueueInventoryActionListArgListType() = default;

} // namespace quorl
