/*
 * Marks sprites as found and lets scripts branch on what has been found. The sprite and the active
 * section are looked up afresh on each visit, so a change of profile between visits is picked up.
 * The two conditionals only work out an answer in Evaluate; acting on it is left to
 * EvaluatedConditional.
 */
#include "script/actions/ItemListActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/XmlNode.h"
#include "game/profileSections/ItemList.h"

namespace quorl::actions
{

using profileSections::ItemList;

// --- find_item --------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(FindItem, "find_item")

FindItem::FindItem(XmlNode const* node) : m_item(XmlNode::GetText(node, "item")) {}

int FindItem::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_item.GetTarget(layer, sprite, nullptr);
    ItemList* const section = ItemList::GetActive();
    if (target && section)
        section->Find(target);
    return 0;
}

void FindItem::Terminate(Layer*, Sprite*, void**) {}

// --- if_found_item ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfFoundItem, "if_found_item")

IfFoundItem::IfFoundItem(XmlNode const* node)
    : EvaluatedConditional(node), m_sprite(XmlNode::GetText(node, "sprite"))
{
}

EvaluatedConditional::Answer IfFoundItem::Evaluate(Layer* layer, Sprite* sprite)
{
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    // A missing sprite is told apart from a missing section: the first gives kUnresolved, the
    // second kFalse.
    if (!target)
        return kUnresolved;
    ItemList const* const section = ItemList::GetActive();
    return section && section->FoundItem(target) ? kTrue : kFalse;
}

// --- if_found_all_in_view ---------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfFoundAllInView, "if_found_all_in_view")

IfFoundAllInView::IfFoundAllInView(XmlNode const* node) : EvaluatedConditional(node) {}

EvaluatedConditional::Answer IfFoundAllInView::Evaluate(Layer*, Sprite*)
{
    bool all = true;
    EventFoundAllInViewArgListType args;
    // Handlers write into this local through the pointer, so the event must be dispatched and not
    // queued. With no handler the answer stays true.
    args.result = &all;
    Event<EventFoundAllInViewArgListType, Dispatcher>::Dispatch(args);
    return all ? kTrue : kFalse;
}

} // namespace quorl::actions
