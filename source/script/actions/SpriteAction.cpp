/*
 * Carries a timed change of one sprite through repeated visits. The first visit makes a record and
 * takes a ticket; later ones find the record in the data slot, carry on a waiting side list, then
 * check target, turn and interruption before the subclass starts or steps the change. The record's
 * state number tells a visit where to resume, and a run that has a record ends through Finish.
 */
#include "script/actions/SpriteAction.h"

#include "core/XmlNode.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"

#include <cstring>

namespace quorl::actions
{

// The sprite must not be null. With a last ticket of 4 this run gets 5 and stores 5, so the next
// gets 6: turns follow the order of creation.
SpriteAction::SpriteActionData::SpriteActionData(Sprite* sprite)
    : target(sprite), ticket(sprite->GetLastTicket() + 1)
{
    sprite->SetLastTicket(ticket);
}

SpriteAction::SpriteAction(XmlNode const* node)
{
    node->GetInvBoolAttribute("wait", m_noWait, true);
    node->GetBoolAttribute("force", m_force, false);
    node->GetBoolAttribute("block", m_block, true);
    XmlNode const* notStarted = nullptr;
    XmlNode const* starting = nullptr;
    XmlNode const* interrupted = nullptr;
    XmlNode const* complete = nullptr;
    for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
    {
        char const* const name = child->GetName();
        XmlNode const** slot = nullptr;
        if (std::strcmp(name, "not_started") == 0)
            slot = &notStarted;
        else if (std::strcmp(name, "starting") == 0)
            slot = &starting;
        else if (std::strcmp(name, "interrupted") == 0)
            slot = &interrupted;
        else if (std::strcmp(name, "complete") == 0)
            slot = &complete;
        if (slot && !*slot)
            *slot = child;
    }
    if (notStarted)
        m_notStartedList = ActionList::Create(notStarted, true);
    if (starting)
        m_startingList = ActionList::Create(starting, true);
    if (interrupted)
        m_interruptedList = ActionList::Create(interrupted, true);
    if (complete)
        m_completeList = ActionList::Create(complete, true);
    // Once one child bears a side-list name, children with other names are left out; the whole
    // element serves as the complete list only when none does.
    if (!notStarted && !starting && !interrupted && !complete && node->begin())
        m_completeList = ActionList::Create(node, true);
}

SpriteAction::~SpriteAction() = default;

int SpriteAction::Finish(int result, Layer* layer, Sprite* sprite, void** data,
                         SpriteActionData* record)
{
    // A run that ends while it holds the turn passes it on: one whose starting list jumped
    // away, or one ended from outside. Any other ending has passed its turn already.
    if (Sprite* const target = record->GetTarget())
        target->AbandonTicket(record->ticket);
    // Cleanup still sees the whole record. The nested value must reach the slot before the record
    // that holds it is destroyed.
    Cleanup(layer, sprite, record);
    *data = record->nested;
    DestroyActionData(record);
    return result;
}

int SpriteAction::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // Only a first visit can answer kFork; later visits find a record and answer kWait until the
    // run ends.
    int pending = kWait;
    auto* record = static_cast<SpriteActionData*>(*data);
    if (!record)
    {
        record = CreateActionData(layer, sprite);
        if (!record)
            return kNext;
        *data = record;
        if (m_force)
            record->GetTarget()->ForceTicket(record->ticket);
        if (m_noWait)
            pending = kFork;
    }

    // A running side list goes on to its end whatever became of the target. The run is due
    // (the serving ticket only grows), so the queue is not asked.
    if (record->nested)
    {
        int const result = ActionList::ContinueRecursion(record->GetNestedSlot());
        if (result == kWait)
            return pending;
        // Only a starting list (state 2) that ended normally leads on to the change. The end of
        // another side list, or a jump, ends the run.
        if (record->state != 2 || result != kNext)
            return Finish(result, layer, sprite, data, record);
        record->nested = nullptr;
    }

    Sprite* target = record->GetTarget();
    if (!target)
        return Finish(kNext, layer, sprite, data, record);
    // Ticket 5 waits while 4 is served and goes on at 5 or more, so a run that already let the
    // next one start still passes here at 6.
    if (target->GetServingTicket() < record->ticket)
        return pending;

    // Tested after the start too, so a change under way can be cut off: with a threshold of 7,
    // tickets 5 and 6 stop and 7 goes on.
    if (record->ticket < target->GetInterruptThreshold())
    {
        SharedPtr<ActionList> const& list =
            record->state == 0 ? m_notStartedList : m_interruptedList;
        if (!list)
            return Finish(kNext, layer, sprite, data, record);
        int const result = Recurse(list, layer, sprite, record->GetNestedSlot());
        if (result != kWait)
            return Finish(result, layer, sprite, data, record);
        record->state = 1;
        return pending;
    }

    if (record->state == 0)
    {
        // Set before the list runs, so a visit after a wait skips this block and does not pass the
        // turn twice.
        record->state = 2;
        if (!m_block)
            target->AdvanceServingTicket();
        if (m_startingList)
        {
            int const result = Recurse(m_startingList, layer, sprite, record->GetNestedSlot());
            if (result == kWait)
                return pending;
            if (result != kNext)
                return Finish(result, layer, sprite, data, record);
            // The starting list may have deleted the target, so it is fetched again.
            target = record->GetTarget();
            if (!target)
                return Finish(kNext, layer, sprite, data, record);
        }
    }

    bool done = false;
    if (record->state == 2)
    {
        // Set first, so that StartAction runs once and later visits step.
        record->state = 3;
        done = StartAction(layer, sprite, record);
    }
    else
        done = StepAction(layer, sprite, record);
    if (!done)
        return pending;

    target = record->GetTarget();
    if (!target)
        return Finish(kNext, layer, sprite, data, record);
    // Passed on before the complete list, so the next run need not wait for that list.
    if (m_block)
        target->AdvanceServingTicket();
    record->state = 4;
    if (!m_completeList)
        return Finish(kNext, layer, sprite, data, record);
    int const result = Recurse(m_completeList, layer, sprite, record->GetNestedSlot());
    if (result == kWait)
        return pending;
    return Finish(result, layer, sprite, data, record);
}

void SpriteAction::Terminate(Layer* layer, Sprite* sprite, void** data)
{
    auto* const record = static_cast<SpriteActionData*>(*data);
    if (!record)
        return;
    // A side list still waiting stays in the slot: the engine ends it.
    Finish(kNext, layer, sprite, data, record);
}

void SpriteAction::Cleanup(Layer*, Sprite*, SpriteActionData*) {}

} // namespace quorl::actions
