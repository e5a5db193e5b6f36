// A display of the active hidden-object list: one string sprite per entry showing its
// display text, " x<n>" while more than one item is left, and a colour and font style by
// state (all found, something to find in the current layer, alternative, elsewhere). Made by
// a screen for each `item_list_display` element; it owns itself and deletes itself when its
// screen is destroyed. Refreshes on every item-list update (never when made), answers the
// found-all-in-view question, and runs its no-current actions after a refresh that leaves
// nothing to find in the current layer. Lines and the no-items sprite are liveness handles.
// Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/SharedPtr.h"

#include <vector>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;
class XmlNode;
namespace sprites
{
class String;
}

class ItemListDisplay
{
public:
    using UpdateEvent = Event<EventUpdateItemListArgListType, SafeDispatcher>;
    using DestroyingEvent = Event<EventDestroyingLayerArgListType, SafeDispatcher>;
    using FoundAllEvent = Event<EventFoundAllInViewArgListType, Dispatcher>;

    struct Style
    {
        unsigned color;
        unsigned options;
    };

    // Registers the listeners and reads the element (null reads nothing).
    ItemListDisplay(Layer* layer, XmlNode const* element);
    ~ItemListDisplay();
    ItemListDisplay(ItemListDisplay const&) = delete;
    ItemListDisplay& operator=(ItemListDisplay const&) = delete;

    // The screen vocabulary's reader: a new display owned by itself.
    static void Create(Layer* layer, XmlNode const* element);

    void OnEvent(EventUpdateItemListArgListType const&);
    void OnEvent(EventFoundAllInViewArgListType const& e);
    // Deletes this display when the layer is its own.
    void OnEvent(EventDestroyingLayerArgListType const& e);

    bool GetNothingLeftInView() const { return m_nothingLeftInView; }
    std::size_t GetNumLines() const { return m_lines.size(); }
    Style const& GetFoundStyle() const { return m_found; }
    Lifeline const& GetLifeline() const { return m_lifeline; }

private:
    void ReadStyle(XmlNode const* child, Style& style);
    // Steps 1 to 6 of a refresh: the lines, the no-items sprite and the flag.
    void Fill();

    Layer* m_layer;
    std::vector<LivePtr<sprites::String>> m_lines;
    LivePtr<Sprite> m_noItems;
    Style m_found{0xFF808080u, 0};
    Style m_otherLayer{0xFF808080u, 0};
    Style m_alt{0xFF8080FFu, 0};
    Style m_currentLayer{0xFFFFFFFFu, 0};
    SharedPtr<ActionList> m_noCurrentActions;
    bool m_nothingLeftInView = true;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    EventListener<ItemListDisplay, UpdateEvent> m_updateListener;
    EventListener<ItemListDisplay, DestroyingEvent> m_destroyingListener;
    EventListener<ItemListDisplay, FoundAllEvent> m_foundAllListener;
    Lifeline m_lifeline;
};

} // namespace quorl
