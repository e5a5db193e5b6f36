/*
 * Fills marker slots with item types of the active inventory and runs action lists as types are
 * shown, cleared, gained or lost. AddDisplayData resolves sprites and lists into the shared
 * records once, from the defaults of that moment, so SetDefaultDisplayData must come first.
 * Inventory and page events lead to UpdateDisplay, which repeats RefreshOnce while the lists it
 * runs ask for more. Since a list can delete the display, a false result from Run is passed
 * straight up without touching a member.
 */
#include "game/InventoryDisplay.h"

#include "core/XmlNode.h"
#include "game/profileSections/Inventory.h"
#include "scene/Layer.h"
#include "scene/SpriteSet.h"
#include "scene/sprites/Marker.h"
#include "scene/sprites/String.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/TargetSprite.h"

namespace quorl
{

std::vector<InventoryDisplay::DisplayData> InventoryDisplay::s_displayData;
ActionVarName InventoryDisplay::s_defaultEnabledSprite;
ActionVarName InventoryDisplay::s_defaultDisabledSprite;
TargetActionList InventoryDisplay::s_defaultLoadActions;
TargetActionList InventoryDisplay::s_defaultUnloadActions;
TargetActionList InventoryDisplay::s_defaultSetDisplayActions;
TargetActionList InventoryDisplay::s_defaultClearDisplayActions;
TargetActionSet InventoryDisplay::s_defaultActionSet;
bool InventoryDisplay::s_defaultAlwaysShowCount = false;

namespace
{

using profileSections::Inventory;

// The name given to a slot once it is cleared. FindRecord gives -1 for it as long as no record
// bears this name, so later refreshes leave the slot alone.
constexpr char kEmptySlot[] = "empty_inventory";
// Lists that change the inventory on each refresh would otherwise keep UpdateDisplay looping. A
// request made during the eighth round is dropped, and the slots wait for the next event.
constexpr unsigned kMaxRounds = 8;

// No active inventory counts as an empty one, so the slot loop dereferences the pointer only after
// a position has proved less than this number.
unsigned NumEntries(Inventory const* inventory)
{
    return inventory ? inventory->GetNumEntries() : 0;
}

sprites::Marker* AsMarker(Sprite* sprite)
{
    return sprite && sprite->GetType() == sprites::Marker::s_classID
               ? static_cast<sprites::Marker*>(sprite)
               : nullptr;
}

// The sprite the resource layer holds under the resolved name; none for an empty name.
Sprite* RecordSprite(Layer* layer, ActionVarName const& name, std::string const& type)
{
    std::string resolved;
    name.GetVarName(layer, type, resolved);
    if (resolved.empty() || !layer)
        return nullptr;
    Sprite* const sprite = layer->GetSprite(resolved);
    return sprite && sprite->GetName() == resolved ? sprite : nullptr;
}

// The element's own name (plain names not looked up globally), else the default's.
TargetActionList ListName(XmlNode const* element, char const* attribute,
                          TargetActionList const& def)
{
    std::string text;
    if (!element->GetAttribute(attribute, text))
        return def;
    return TargetActionList(text, false);
}

SharedPtr<ActionList> ResolveList(TargetActionList const& target, Layer* layer,
                                  std::string const& type)
{
    if (target.IsEmpty())
        return SharedPtr<ActionList>();
    return target.GetTarget(layer, type, nullptr);
}

} // namespace

// --- Making and ending --------------------------------------------------------------------

InventoryDisplay* InventoryDisplay::Create(Layer* layer, XmlNode const* element)
{
    auto* const display = new InventoryDisplay(layer, element);
    LivePtr<InventoryDisplay> const live(display);
    display->UpdateDisplay();
    return live.Get();
}

InventoryDisplay::InventoryDisplay(Layer* layer, XmlNode const* element)
    : m_layer(layer), m_updateListener(this), m_pageListener(this), m_queueListener(this),
      m_destroyListener(this)
{
    std::string setName;
    element->GetAttribute("set", setName);
    if (!setName.empty())
    {
        if (SpriteSet const* const set = layer->GetSpriteSet(setName))
            for (LivePtr<Sprite> const& member : set->GetSprites())
                if (sprites::Marker* const marker = AsMarker(member.Get()))
                    m_slots.emplace_back(marker);
    }
    else
    {
        for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
        {
            std::string name;
            child->GetAttribute("name", name);
            TargetSprite const target(name, sprites::Marker::s_classID);
            // A child that resolves to no marker leaves no gap: if the second of three fails, the
            // third becomes slot 1 and shows position m_first + 1.
            if (sprites::Marker* const marker =
                    AsMarker(target.GetTypedTarget(layer, nullptr, nullptr)))
                m_slots.emplace_back(marker);
        }
    }
    std::string name;
    if (element->GetAttribute("next", name))
        m_next = TargetSprite(name).GetTarget(layer, nullptr, nullptr);
    name.clear();
    if (element->GetAttribute("previous", name))
        m_previous = TargetSprite(name).GetTarget(layer, nullptr, nullptr);
    // Decided once, here: with only one button found, RefreshOnce drives neither. A later death is
    // caught there by a null test.
    m_buttons = m_next.IsAlive() && m_previous.IsAlive();
    element->GetBoolAttribute("hide", m_hide, false);
    name.clear();
    if (element->GetAttribute("count", name))
        m_count = TargetSprite(name, sprites::String::s_classID)
                      .GetTypedTarget(layer, nullptr, nullptr);
}

InventoryDisplay::~InventoryDisplay()
{
    // Handles must read dead before the other members go. m_lifeline is declared first and so
    // destroyed last, hence the explicit end.
    m_lifeline.End();
}

void InventoryDisplay::OnEvent(EventDestroyingLayerArgListType const& e)
{
    if (e.layer == m_layer)
        delete this;
}

// --- The refresh --------------------------------------------------------------------------

int InventoryDisplay::FindRecord(std::string const& name)
{
    for (std::size_t i = 0; i < s_displayData.size(); ++i)
        if (s_displayData[i].name == name)
            return int(i);
    return -1;
}

// Callers pass a list they hold in a local: Execute may load a layer that appends records, which
// can move the vector's elements. The handle is on the stack, so it can be asked after the display
// is gone.
bool InventoryDisplay::Run(SharedPtr<ActionList> const& list, Sprite* sprite)
{
    LivePtr<InventoryDisplay> const live(this);
    ActionList::Execute(list, m_layer, sprite);
    return live.IsAlive();
}

void InventoryDisplay::UpdateDisplay()
{
    if (m_refreshing)
    {
        // Reached when a list run by this display changes the inventory or the page. The request
        // is only noted, so the slots are not walked again inside the walk in progress.
        m_again = true;
        return;
    }
    m_refreshing = true;
    for (unsigned round = 0; round < kMaxRounds; ++round)
    {
        m_again = false;
        // The display is gone, so not even m_refreshing may be reset.
        if (!RefreshOnce())
            return;
        if (!m_again)
            break;
    }
    m_refreshing = false;
    m_again = false;
}

bool InventoryDisplay::RefreshOnce()
{
    for (std::size_t k = 0; k < m_slots.size(); ++k)
    {
        LivePtr<sprites::Marker> const slot = m_slots[k];
        sprites::Marker* const marker = slot.Get();
        if (!marker)
            continue;
        // Read afresh at every slot: a list of an earlier slot may have changed them.
        Inventory* const inventory = Inventory::GetActive();
        unsigned const n = NumEntries(inventory);
        unsigned const p = m_first + unsigned(k);
        int const shown = FindRecord(marker->GetName());
        if (p < n)
        {
            unsigned count = 0;
            std::string const type = inventory->GetItemType(p, count)->type;
            // An unchanged slot is left alone; without this test each refresh would rerun the
            // clear and set lists of the whole page.
            if (marker->GetName() == type)
                continue;
            if (shown >= 0)
            {
                // The outgoing item's list runs while the marker still has the old name and
                // sprite. It is copied out because the record may move meanwhile.
                SharedPtr<ActionList> const clear = s_displayData[std::size_t(shown)].clearDisplay;
                if (clear && !Run(clear, marker))
                    return false;
                if (!slot)
                    continue;
            }
            // Named before the set list runs, so that GetItemGroup sees the new type and another
            // round finds the slot up to date instead of running the list twice.
            marker->SetName(type);
            int const wanted = FindRecord(type);
            if (wanted < 0)
            {
                marker->SetSprite(nullptr);
                marker->SetActionSet(SharedPtr<ActionSet>());
                continue;
            }
            DisplayData const& record = s_displayData[std::size_t(wanted)];
            SharedPtr<ActionList> const setDisplay = record.setDisplay;
            marker->SetSprite(record.enabled.Get());
            marker->SetActionSet(record.actionSet);
            if (setDisplay && !Run(setDisplay, marker))
                return false;
        }
        else if (shown >= 0)
        {
            // Past the end of the inventory, only a slot whose name has a record is emptied. The
            // name changes after the clear list, which can still read the outgoing type.
            SharedPtr<ActionList> const clear = s_displayData[std::size_t(shown)].clearDisplay;
            if (clear && !Run(clear, marker))
                return false;
            if (!slot)
                continue;
            marker->SetName(kEmptySlot);
            marker->SetSprite(nullptr);
            marker->SetActionSet(SharedPtr<ActionSet>());
        }
    }

    if (m_buttons)
    {
        unsigned const n = NumEntries(Inventory::GetActive());
        // With 12 entries and 5 slots, `more` holds at m_first 0 (12 > 5) and 5 (12 > 10) and
        // fails at 10 (12 > 15).
        bool const more = n > m_first + unsigned(m_slots.size());
        bool const back = m_first != 0;
        for (auto const& [button, wanted] : {std::make_pair(m_next.Get(), more),
                                             std::make_pair(m_previous.Get(), back)})
        {
            if (!button)
                continue;
            if (m_hide)
                button->SetVisible(wanted);
            else if (button->IsEnabled() != wanted)
            {
                button->SetEnabled(wanted);
                button->UpdateMouseState();
            }
        }
    }

    // By index: a list may load a resource layer that appends records.
    for (std::size_t i = 0; i < s_displayData.size(); ++i)
    {
        Inventory const* const inventory = Inventory::GetActive();
        DisplayData& record = s_displayData[i];
        bool const held = inventory && inventory->HasItemType(record.name);
        if (held == record.loaded)
            continue;
        // Set before the list runs: the flag is shared, so another display that refreshes
        // meanwhile or afterwards finds nothing to do. Each gain or loss thus runs its list once,
        // on the layer of the display that noticed it first. Without an active inventory, every
        // loaded record is unloaded.
        record.loaded = held;
        SharedPtr<ActionList> const list = held ? record.load : record.unload;
        if (list && !Run(list, nullptr))
            return false;
    }
    return true;
}

void InventoryDisplay::OnEvent(EventUpdateInventoryArgListType const&)
{
    UpdateDisplay();
}

void InventoryDisplay::OnEvent(EventInventoryPageArgListType const& e)
{
    unsigned const step = unsigned(m_slots.size());
    // Five slots give pages at 0, 5 and 10; the sender must not ask for the previous page at 0. If
    // a list pages during a refresh, the remaining slots already use the new m_first and a further
    // round redoes the earlier ones.
    m_first = e.next ? m_first + step : m_first - step;
    UpdateDisplay();
}

void InventoryDisplay::OnEvent(EventQueueInventoryActionListArgListType const& e)
{
    // The slots as they are now: the lists usually change the inventory, and the refreshes
    // they cause must not change what this run walks.
    std::vector<LivePtr<sprites::Marker>> chosen;
    unsigned const n = NumEntries(Inventory::GetActive());
    for (std::size_t k = 0; k < m_slots.size(); ++k)
    {
        sprites::Marker* const marker = m_slots[k].Get();
        if (!marker || m_first + unsigned(k) >= n)
            continue;
        // An empty group takes every filled slot. A type without a record has the empty group, so
        // a named group never matches it.
        if (e.group.empty() || e.group == GetItemGroup(marker->GetName()))
            chosen.push_back(m_slots[k]);
    }
    SharedPtr<ActionList> const list = e.list;
    LivePtr<InventoryDisplay> const live(this);
    // The refreshes that the lists ask for wait until the walk is over, so that every slot
    // keeps the item it showed when the event arrived.
    bool const outer = !m_refreshing;
    // If a refresh or another such walk is under way, it owns the flag, and this call leaves the
    // clearing and any noted request to it.
    m_refreshing = true;
    for (LivePtr<sprites::Marker> const& slot : chosen)
    {
        if (!live)
            return;
        sprites::Marker* const marker = slot.Get();
        if (!marker)
            continue;
        if (e.count)
            ++*e.count;
        ActionList::Execute(list, m_layer, marker);
    }
    if (!live || !outer)
        return;
    // Cleared first, or UpdateDisplay would only note another request and return.
    m_refreshing = false;
    if (m_again)
        UpdateDisplay();
}

// --- The records --------------------------------------------------------------------------

void InventoryDisplay::AddDisplayData(Layer* layer, XmlNode const* element)
{
    DisplayData record;
    if (!element->GetAttribute("name", record.name) || record.name.empty())
        return;
    std::string const& type = record.name;
    element->GetAttribute("group", record.group);

    std::string text;
    ActionVarName enabled = s_defaultEnabledSprite;
    if (element->GetAttribute("enabled", text))
        enabled.Parse(text);
    record.enabled = RecordSprite(layer, enabled, type);
    ActionVarName disabled = s_defaultDisabledSprite;
    text.clear();
    if (element->GetAttribute("disabled", text))
        disabled.Parse(text);
    record.disabled = RecordSprite(layer, disabled, type);

    record.load = ResolveList(ListName(element, "load", s_defaultLoadActions), layer, type);
    record.unload = ResolveList(ListName(element, "unload", s_defaultUnloadActions), layer, type);
    record.setDisplay =
        ResolveList(ListName(element, "set_display", s_defaultSetDisplayActions), layer, type);
    record.clearDisplay = ResolveList(
        ListName(element, "clear_display", s_defaultClearDisplayActions), layer, type);

    TargetActionSet set = s_defaultActionSet;
    text.clear();
    if (element->GetAttribute("action_set", text))
        set.Parse(text, false);
    if (!set.IsEmpty())
        record.actionSet = set.GetTarget(layer, type, nullptr);

    element->GetBoolAttribute("always_show_count", record.alwaysShowCount,
                              s_defaultAlwaysShowCount);
    // The record starts with `loaded` false, so if the type is already held, its load list runs at
    // the next refresh; none is asked for here.
    s_displayData.push_back(std::move(record));
}

void InventoryDisplay::SetDefaultDisplayData(XmlNode const* element)
{
    // A missing attribute yields the empty text, so nothing carries over from an earlier element.
    // Records already made keep what they resolved.
    auto text = [element](char const* attribute)
    {
        std::string value;
        element->GetAttribute(attribute, value);
        return value;
    };
    s_defaultEnabledSprite.Parse(text("enabled"));
    s_defaultDisabledSprite.Parse(text("disabled"));
    s_defaultLoadActions.Parse(text("load"), true);
    s_defaultUnloadActions.Parse(text("unload"), true);
    s_defaultSetDisplayActions.Parse(text("set_display"), true);
    s_defaultClearDisplayActions.Parse(text("clear_display"), true);
    s_defaultActionSet.Parse(text("action_set"), true);
    element->GetBoolAttribute("always_show_count", s_defaultAlwaysShowCount, false);
}

std::string const& InventoryDisplay::GetItemGroup(std::string const& type)
{
    // A static, because the result is a reference. The other result points into a record and holds
    // only until records are appended or cleared.
    static std::string const s_none;
    int const index = FindRecord(type);
    return index < 0 ? s_none : s_displayData[std::size_t(index)].group;
}

void InventoryDisplay::Shutdown()
{
    // The statics would otherwise hold their lists and action sets until the program's static
    // destruction.
    s_displayData.clear();
    s_defaultEnabledSprite.Clear();
    s_defaultDisabledSprite.Clear();
    s_defaultLoadActions = TargetActionList();
    s_defaultUnloadActions = TargetActionList();
    s_defaultSetDisplayActions = TargetActionList();
    s_defaultClearDisplayActions = TargetActionList();
    s_defaultActionSet = TargetActionSet();
    s_defaultAlwaysShowCount = false;
}

} // namespace quorl
