/*
 * Steers the flow of action lists: jumps to a label, waits for time to pass, runs or starts
 * another list, and pauses or resumes a clock. Each Execute answers with how its list goes on, and
 * state that must outlast the call sits in the data slot: the label of a jump, the record of a
 * delay or the nested run. Names are resolved when the action executes, against the calling layer
 * and sprite.
 */
#include "script/actions/FlowActions.h"

#include "core/Clock.h"
#include "core/XmlNode.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

namespace
{

Clock* GetClock(ActionVarName const& name, Layer* layer, Sprite* sprite)
{
    return Clock::Get(ResolvedName(name, layer, sprite));
}

} // namespace

// --- goto ---------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(Goto, "goto")

Goto::Goto(XmlNode const* node) : m_label(AttributeText(node, "label")) {}

int Goto::Execute(Layer* layer, Sprite* sprite, void** data)
{
    *data = new std::string(ResolvedName(m_label, layer, sprite));
    // The label string goes to the caller with the slot; Terminate does not free it, so ownership
    // passes along with kJump.
    return kJump;
}

void Goto::Terminate(Layer*, Sprite*, void**) {}

// --- delay --------------------------------------------------------------------------------

char const* const Delay::s_qrlToken = "delay";
unsigned Delay::s_classID = 0;
RecordPool<Delay::DelayData> Delay::s_delayDataPool;

Action* Delay::MakeDelay(XmlNode const* node)
{
    return new Delay(node);
}

// Presence decides, not content: an empty `sprite` attribute still selects a sprite's clock, and
// `clock` is then ignored.
Delay::Delay(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")), m_clock(AttributeText(node, "clock")),
      m_useSprite(node->GetAttribute("sprite") != nullptr)
{
    node->GetTimeAttribute("amount", m_amount, 0);
}

int Delay::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A filled slot means the delay is running. With start 1000 and amount 500, time 1400 gives
    // 400 and waits; time 1500 gives 500 and ends it.
    if (auto* const record = static_cast<DelayData*>(*data))
    {
        // Unsigned arithmetic without wrap: a very long delay waits, it never ends early.
        if (record->clock->GetTime() - record->start < m_amount)
            return kWait;
        s_delayDataPool.Destroy(record);
        *data = nullptr;
        return kNext;
    }
    Clock const* clock = nullptr;
    if (m_useSprite)
    {
        Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
        if (!target)
            return kNext;
        clock = target->GetClock();
        if (!clock)
            clock = Clock::Get(""); // a sprite made without a clock keeps the default one
    }
    else
        clock = GetClock(m_clock, layer, sprite);
    DelayData* const record = s_delayDataPool.Create(DelayData{});
    // With no record there is nowhere to keep the start time, so the delay is skipped.
    if (!record)
        return kNext;
    record->start = clock->GetTime();
    // The clock is kept, not the sprite, so the delay does not depend on the sprite after this
    // call. The clock itself must outlive the record.
    record->clock = clock;
    *data = record;
    // The first call waits even when the amount is 0; such a delay ends at the next call.
    return kWait;
}

void Delay::Terminate(Layer*, Sprite*, void** data)
{
    s_delayDataPool.Destroy(static_cast<DelayData*>(*data));
    *data = nullptr;
}

// --- run_action_list ----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(RunActionList, "run_action_list")

RunActionList::RunActionList(XmlNode const* node)
    : m_list(AttributeText(node, "action_list"), false)
{
}

int RunActionList::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A filled slot means the nested list has already started, so it is continued and the name is
    // not looked up again.
    if (*data)
        return ActionList::ContinueRecursion(data);
    SharedPtr<ActionList> const list = m_list.GetTarget(layer, sprite, nullptr);
    if (!list)
        return kNext;
    // Nested with the caller's layer and sprite, not the layer the list was found in.
    return Recurse(list, layer, sprite, data);
}

// The nested run is a record of the engine, which ends it itself.
void RunActionList::Terminate(Layer*, Sprite*, void**) {}

// --- queue_action_list --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(QueueActionList, "queue_action_list")

QueueActionList::QueueActionList(XmlNode const* node)
    : m_list(AttributeText(node, "action_list"), true), m_sprite(AttributeText(node, "sprite"))
{
}

int QueueActionList::Execute(Layer* layer, Sprite* sprite, void**)
{
    SharedPtr<ActionList> const list = m_list.GetTarget(layer, sprite, nullptr);
    if (!list)
        return kNext;
    if (m_sprite.IsEmpty())
    {
        ActionList::Execute(list, layer, sprite);
        return kNext;
    }
    // Receives the layer the sprite was found in, so the queued list runs with its target's own
    // layer, not the caller's. The calling list goes on without waiting for it.
    Layer* found = nullptr;
    if (Sprite* const target = m_sprite.GetTarget(layer, sprite, &found))
        ActionList::Execute(list, found, target);
    return kNext;
}

void QueueActionList::Terminate(Layer*, Sprite*, void**) {}

// --- pause and resume ---------------------------------------------------------------------

QUORL_ACTION_DEFINITION(Pause, "pause")

Pause::Pause(XmlNode const* node) : m_clock(AttributeText(node, "clock")) {}

int Pause::Execute(Layer* layer, Sprite* sprite, void**)
{
    GetClock(m_clock, layer, sprite)->Pause();
    return kNext;
}

void Pause::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(Resume, "resume")

Resume::Resume(XmlNode const* node) : m_clock(AttributeText(node, "clock"))
{
    node->GetBoolAttribute("force", m_force, false);
}

int Resume::Execute(Layer* layer, Sprite* sprite, void**)
{
    GetClock(m_clock, layer, sprite)->Resume(m_force);
    return kNext;
}

void Resume::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
