// The inventory display: a page of marker slots showing the active profile's inventory, one
// held item type per slot from position `first` on, with optional next-page and
// previous-page buttons. How a type looks and behaves in a slot comes from the game-wide
// display records that resource layers define (`inventory_item`, with the defaults of
// `inventory_default`); the records and their `loaded` flags are shared by every display.
//
// A display belongs to no container: it deletes itself when its screen is destroyed. It
// refreshes on every inventory change, on every page event and once when it is made. Each
// marker's sprite name records what its slot shows (the item type, or "empty_inventory").
// Slots, buttons and record sprites may die alone and are held as LivePtr; scripts that the
// display runs may delete it, and it touches nothing of itself afterwards. Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/SharedPtr.h"
#include "script/ActionVarName.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"

#include <string>
#include <vector>

namespace quorl
{

class ActionList;
class ActionSet;
class Layer;
class Sprite;
class XmlNode;
namespace sprites
{
class Marker;
class String;
} // namespace sprites

class InventoryDisplay
{
public:
    // One item type's display record.
    struct DisplayData
    {
        std::string name;
        std::string group;
        LivePtr<Sprite> enabled;  // its copy is what a slot shows
        LivePtr<Sprite> disabled; // kept; nothing reads it
        SharedPtr<ActionList> load;
        SharedPtr<ActionList> unload;
        bool loaded = false; // the type was held at the last refresh
        SharedPtr<ActionList> setDisplay;
        SharedPtr<ActionList> clearDisplay;
        SharedPtr<ActionSet> actionSet;
        bool alwaysShowCount = false; // kept; nothing reads it
    };

    // Every record in order of definition; lookups take the first of a name.
    static std::vector<DisplayData> s_displayData;
    // The defaults of `inventory_item`'s attributes.
    static ActionVarName s_defaultEnabledSprite;
    static ActionVarName s_defaultDisabledSprite;
    static TargetActionList s_defaultLoadActions;
    static TargetActionList s_defaultUnloadActions;
    static TargetActionList s_defaultSetDisplayActions;
    static TargetActionList s_defaultClearDisplayActions;
    static TargetActionSet s_defaultActionSet;
    static bool s_defaultAlwaysShowCount;

    // The `inventory_display` element of a screen's logic file: the display is made (its
    // listeners, its slots and buttons), then its first refresh runs. Null when a script of
    // that refresh deleted it.
    static InventoryDisplay* Create(Layer* layer, XmlNode const* element);
    ~InventoryDisplay();
    InventoryDisplay(InventoryDisplay const&) = delete;
    InventoryDisplay& operator=(InventoryDisplay const&) = delete;

    // The refresh: every slot compared with the entry at its position, the page buttons,
    // then the records' load and unload lists. A refresh asked for while one runs marks
    // another round (at most 8 in all).
    void UpdateDisplay();
    void OnEvent(EventUpdateInventoryArgListType const& e);
    // One page forward or back (unsigned, not clamped), then the refresh.
    void OnEvent(EventInventoryPageArgListType const& e);
    // Runs the event's list on the displayed slots of the group, as they are when the event
    // arrives, counting them.
    void OnEvent(EventQueueInventoryActionListArgListType const& e);
    // Deletes the display when its screen is destroyed.
    void OnEvent(EventDestroyingLayerArgListType const& e);

    // `inventory_item` of a resource layer: appends a record (skipped without a `name`).
    static void AddDisplayData(Layer* layer, XmlNode const* element);
    // `inventory_default`: replaces every default at once.
    static void SetDefaultDisplayData(XmlNode const* element);
    // The group of the first record of the type; the empty text when none has it.
    static std::string const& GetItemGroup(std::string const& type);
    // Empties the records and the defaults (at the engine's shutdown, after the layers).
    static void Shutdown();

    std::vector<LivePtr<sprites::Marker>> const& GetSlots() const { return m_slots; }
    unsigned GetFirst() const { return m_first; }
    Lifeline const& GetLifeline() const { return m_lifeline; }

private:
    InventoryDisplay(Layer* layer, XmlNode const* element);

    // The index of the first record of that name, or -1.
    static int FindRecord(std::string const& name);
    // One round of the refresh; false when the display died.
    bool RefreshOnce();
    // Runs the list on the display's layer; false when the display died.
    bool Run(SharedPtr<ActionList> const& list, Sprite* sprite);

    Lifeline m_lifeline;
    Layer* m_layer; // the display ends with it
    std::vector<LivePtr<sprites::Marker>> m_slots;
    LivePtr<Sprite> m_count; // a string sprite; nothing reads it
    LivePtr<Sprite> m_next;
    LivePtr<Sprite> m_previous;
    bool m_buttons = false; // both next and previous were given
    unsigned m_first = 0;
    bool m_hide = false;
    bool m_refreshing = false;
    bool m_again = false;
    EventListener<InventoryDisplay, Event<EventUpdateInventoryArgListType, SafeDispatcher>>
        m_updateListener;
    EventListener<InventoryDisplay, Event<EventInventoryPageArgListType, SafeDispatcher>>
        m_pageListener;
    EventListener<InventoryDisplay,
                  Event<EventQueueInventoryActionListArgListType, SafeDispatcher>>
        m_queueListener;
    EventListener<InventoryDisplay, Event<EventDestroyingLayerArgListType, SafeDispatcher>>
        m_destroyListener;
};

} // namespace quorl
