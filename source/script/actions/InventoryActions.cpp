/*
 * Connects script actions to the active inventory and to the displays that show it. Item actions
 * go through Target, which joins the inventory lookup and the name resolution so that one null
 * test covers both failures. The page actions never touch the inventory: they queue an event and
 * return. The group run instead dispatches its event at once, because it needs the count the
 * handlers write back before it can choose a branch. The two conditionals check their data slot
 * first, to continue a branch already chosen.
 */
#include "script/actions/InventoryActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "game/profileSections/Inventory.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{
namespace
{

using profileSections::Inventory;
using PageEvent = Event<EventInventoryPageArgListType, SafeDispatcher>;
using GroupRunEvent = Event<EventQueueInventoryActionListArgListType, SafeDispatcher>;

// The active inventory and the resolved item name; null when there is no inventory or the
// name resolves to the empty text.
Inventory* Target(ActionVarName const& item, Layer* layer, Sprite* sprite, std::string& type)
{
    // The inventory is checked first, so type is left as the caller passed it when there is none.
    // Callers must use type only after a non-null result.
    Inventory* const inventory = Inventory::GetActive();
    if (!inventory)
        return nullptr;
    type = ResolvedName(item, layer, sprite);
    return type.empty() ? nullptr : inventory;
}

void QueuePage(bool next)
{
    EventInventoryPageArgListType e;
    e.next = next;
    // Queued rather than dispatched, so no display has turned its page yet when the calling action
    // returns to its list.
    PageEvent::Queue(e);
}

} // namespace

// --- add, remove and replace ----------------------------------------------------------------

QUORL_ACTION_DEFINITION(AddInventoryItem, "add_inventory_item")

AddInventoryItem::AddInventoryItem(XmlNode const* node) : m_item(AttributeText(node, "item")) {}

AddInventoryItem::~AddInventoryItem() = default;

int AddInventoryItem::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string type;
    if (Inventory* const inventory = Target(m_item, layer, sprite, type))
        inventory->AddItem(type);
    return kNext;
}

void AddInventoryItem::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(RemoveInventoryItem, "remove_inventory_item")

RemoveInventoryItem::RemoveInventoryItem(XmlNode const* node)
    : m_item(AttributeText(node, "item"))
{
}

RemoveInventoryItem::~RemoveInventoryItem() = default;

int RemoveInventoryItem::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string type;
    if (Inventory* const inventory = Target(m_item, layer, sprite, type))
        inventory->RemoveItem(type, true);
    return kNext;
}

void RemoveInventoryItem::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(ReplaceInventoryItem, "replace_inventory_item")

ReplaceInventoryItem::ReplaceInventoryItem(XmlNode const* node)
    : m_current(AttributeText(node, "current")), m_new(AttributeText(node, "new"))
{
}

ReplaceInventoryItem::~ReplaceInventoryItem() = default;

int ReplaceInventoryItem::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string current;
    // Target checks only the current name; the new one needs its own empty test below. If either
    // is empty, the current entry stays as it is.
    Inventory* const inventory = Target(m_current, layer, sprite, current);
    if (!inventory)
        return kNext;
    std::string const replacement = ResolvedName(m_new, layer, sprite);
    if (!replacement.empty())
        inventory->ReplaceItem(current, replacement, true);
    return kNext;
}

void ReplaceInventoryItem::Terminate(Layer*, Sprite*, void**) {}

// --- the test -------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfHasInventoryItem, "if_has_inventory_item")

IfHasInventoryItem::IfHasInventoryItem(XmlNode const* node)
    : Conditional(node), m_item(AttributeText(node, "item"))
{
}

IfHasInventoryItem::~IfHasInventoryItem() = default;

int IfHasInventoryItem::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // While the chosen branch is unfinished the item is not tested again, so a branch that removes
    // the item and then waits still runs to its end.
    if (*data)
        return ActionList::ContinueRecursion(data);
    std::string type;
    Inventory const* const inventory = Target(m_item, layer, sprite, type);
    // A null inventory also stands for an empty item name, and the short circuit turns both into
    // the false branch.
    return RecurseCondition(inventory && inventory->GetNumItems(type) != 0, layer, sprite, data);
}

void IfHasInventoryItem::Terminate(Layer*, Sprite*, void**) {}

// --- the pages ------------------------------------------------------------------------------

char const* const NextInventoryPage::s_qrlToken = "next_inventory_page";
// The statics and the factory are written out for the two page actions, which are
// default-constructed, while the other actions here use QUORL_ACTION_DEFINITION and are built from
// their node.
unsigned NextInventoryPage::s_classID = 0;

Action* NextInventoryPage::MakeNextInventoryPage(XmlNode const*)
{
    // Nothing here keeps the pointer, so ownership goes to the caller.
    return new NextInventoryPage();
}

NextInventoryPage::~NextInventoryPage() = default;

int NextInventoryPage::Execute(Layer*, Sprite*, void**)
{
    QueuePage(true);
    return kNext;
}

void NextInventoryPage::Terminate(Layer*, Sprite*, void**) {}

// Same hand-written set as NextInventoryPage; the two classes differ in their token and in the
// direction they queue.
char const* const PreviousInventoryPage::s_qrlToken = "previous_inventory_page";
unsigned PreviousInventoryPage::s_classID = 0;

Action* PreviousInventoryPage::MakePreviousInventoryPage(XmlNode const*)
{
    return new PreviousInventoryPage();
}

PreviousInventoryPage::~PreviousInventoryPage() = default;

int PreviousInventoryPage::Execute(Layer*, Sprite*, void**)
{
    QueuePage(false);
    return kNext;
}

void PreviousInventoryPage::Terminate(Layer*, Sprite*, void**) {}

// --- the group run --------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(QueueInventoryActionList, "queue_inventory_action_list")

QueueInventoryActionList::QueueInventoryActionList(XmlNode const* node)
    : Conditional(node), m_list(AttributeText(node, "action_list"), false),
      m_group(AttributeText(node, "inventory_group"))
{
}

QueueInventoryActionList::~QueueInventoryActionList() = default;

int QueueInventoryActionList::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // Without this return, each resume of a waiting branch would dispatch the event again and
    // start the list on the items once more.
    if (*data)
        return ActionList::ContinueRecursion(data);
    // Resolved before anything is sent: with no list there is no event, and the false branch runs
    // on the visit's own layer and sprite.
    SharedPtr<ActionList> const list = m_list.GetTarget(layer, sprite, nullptr);
    if (!list)
        return RecurseCondition(false, layer, sprite, data);
    // The runs may end this run's layer or sprite: the branch then runs detached.
    LivePtr<Layer> const liveLayer(layer);
    LivePtr<Sprite> const liveSprite(sprite);
    // Starts at 0, so the condition is false when no handler raises it. The event carries the
    // address of this local, so it must be dispatched, not queued: a queued event would still hold
    // the pointer after Execute had returned.
    int counter = 0;
    std::string group = ResolvedName(m_group, layer, sprite);
    GroupRunEvent::Dispatch(EventQueueInventoryActionListArgListType(group, list, &counter));
    // The guards are read only now, after the dispatched runs, so a layer or sprite that died in
    // them is not passed to the branch.
    return RecurseCondition(counter != 0, liveLayer.Get(), liveSprite.Get(), data);
}

void QueueInventoryActionList::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
