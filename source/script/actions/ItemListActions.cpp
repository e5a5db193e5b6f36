#include "script/actions/ItemListActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/XmlNode.h"
#include "game/profileSections/ItemList.h"

namespace quorl::actions
{

using profileSections::ItemList;

// --- find_item --------------------------------------------------------------------------------

char const* const FindItem::s_qrlToken = "find_item";
unsigned FindItem::s_classID = 0;

Action* FindItem::MakeFindItem(XmlNode const* node)
{
    return new FindItem(node);
}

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

char const* const IfFoundItem::s_qrlToken = "if_found_item";
unsigned IfFoundItem::s_classID = 0;

Action* IfFoundItem::MakeIfFoundItem(XmlNode const* node)
{
    return new IfFoundItem(node);
}

IfFoundItem::IfFoundItem(XmlNode const* node)
    : EvaluatedConditional(node), m_sprite(XmlNode::GetText(node, "sprite"))
{
}

EvaluatedConditional::Answer IfFoundItem::Evaluate(Layer* layer, Sprite* sprite)
{
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!target)
        return kUnresolved;
    ItemList const* const section = ItemList::GetActive();
    return section && section->FoundItem(target) ? kTrue : kFalse;
}

// --- if_found_all_in_view ---------------------------------------------------------------------

char const* const IfFoundAllInView::s_qrlToken = "if_found_all_in_view";
unsigned IfFoundAllInView::s_classID = 0;

Action* IfFoundAllInView::MakeIfFoundAllInView(XmlNode const* node)
{
    return new IfFoundAllInView(node);
}

IfFoundAllInView::IfFoundAllInView(XmlNode const* node) : EvaluatedConditional(node) {}

EvaluatedConditional::Answer IfFoundAllInView::Evaluate(Layer*, Sprite*)
{
    bool all = true;
    EventFoundAllInViewArgListType args;
    args.result = &all;
    Event<EventFoundAllInViewArgListType, Dispatcher>::Dispatch(args);
    return all ? kTrue : kFalse;
}

} // namespace quorl::actions
