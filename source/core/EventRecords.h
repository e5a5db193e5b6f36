// The twenty event records, each with its channel's dispatcher kind.
//
// Records are plain structures passed to listeners as const&. A "word" record carries no
// data: its one 32-bit word is 0 and nobody reads it. Strings are copied into the record when
// it is built and again when it is queued. Pointers to layers and sprites are plain: a
// queued record's pointer may name an object that an earlier queued event deleted, so its
// listener compares it with what it knows and never follows it blindly. The two records that
// point into their raiser's frame (queue-inventory-list, found-all-in-view) are dispatched
// at once only; queuing them does not compile.
#pragma once

#include "core/EventDispatcher.h"
#include "core/Lifeline.h"
#include "core/SharedPtr.h"

#include <cstdint>
#include <string>
#include <utility>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;

// The exit: marks the system as exiting and closes the window. Immediate and queued.
struct EventExitArgListType
{
    std::uint32_t word = 0;
};
template <> struct ChannelKind<EventExitArgListType> : ChannelTraits<DispatchKind::Dispatcher>
{
};

// The application became active or inactive. Immediate.
struct EventAppFocusArgListType
{
    bool hasFocus = false;
};
template <>
struct ChannelKind<EventAppFocusArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// The display area changed; layers recompute their scale. Immediate.
struct EventUpdateDisplaySizeArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventUpdateDisplaySizeArgListType> : ChannelTraits<DispatchKind::Dispatcher>
{
};

// A new windowed size in pixels. Queued.
struct EventSetWindowedSizeArgListType
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
template <>
struct ChannelKind<EventSetWindowedSizeArgListType> : ChannelTraits<DispatchKind::Dispatcher>
{
};

// All layers are about to be replaced. Immediate.
struct EventLayerTransitionArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventLayerTransitionArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// The layer stack is about to delete this layer. Immediate.
struct EventDestroyingLayerArgListType
{
    Layer* layer = nullptr;
};
template <>
struct ChannelKind<EventDestroyingLayerArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Removes the top layer of the stack. Queued.
struct EventRemoveTopLayerArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventRemoveTopLayerArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Deletes the locked topmost layer. Queued.
struct EventRemoveTopmostLayerArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventRemoveTopmostLayerArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Locks the top layer as the topmost one. Queued.
struct EventLockTopmostLayerArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventLockTopmostLayerArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Changes to the named screen. Queued.
struct EventSetScreenArgListType
{
    explicit EventSetScreenArgListType(std::string name) : screenName(std::move(name)) {}

    std::string screenName;
};
template <>
struct ChannelKind<EventSetScreenArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Makes the named screen the locked topmost layer, empties the stack and runs the named
// action list (none when empty). Queued. The members are destroyed in reverse order: the
// action-list name first, then the screen name.
struct EventSetTopmostScreenArgListType
{
    EventSetTopmostScreenArgListType(std::string screen, std::string actionList)
        : screenName(std::move(screen)), actionListName(std::move(actionList))
    {
    }

    std::string screenName;
    std::string actionListName;
};
template <>
struct ChannelKind<EventSetTopmostScreenArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Moves to the next screen of the current screen sequence. Immediate and queued.
struct EventSetNextScreenArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventSetNextScreenArgListType> : ChannelTraits<DispatchKind::Dispatcher>
{
};

// Loads the named resource layer. Immediate.
struct EventLoadResourcesArgListType
{
    explicit EventLoadResourcesArgListType(std::string name) : resourceLayerName(std::move(name)) {}

    std::string resourceLayerName;
};
template <>
struct ChannelKind<EventLoadResourcesArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Adds the named character, on the given layer or (null) the default one. Immediate.
struct EventAddCharacterArgListType
{
    EventAddCharacterArgListType(std::string name, Layer* onLayer)
        : characterName(std::move(name)), layer(onLayer)
    {
    }

    std::string characterName;
    Layer* layer;
};
template <>
struct ChannelKind<EventAddCharacterArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// The inventory changed. Immediate.
struct EventUpdateInventoryArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventUpdateInventoryArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Turns the inventory display one page forward (true) or back (false). Queued. Safe: a
// display made during a pass hears the next one.
struct EventInventoryPageArgListType
{
    bool next = false;
};
template <>
struct ChannelKind<EventInventoryPageArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Runs the list on each shown inventory item of the group (of any group when it is empty),
// adding one to *count for each when count is not null. The group and the count live in the
// raiser's frame; the list is held by a strong copy. Immediate only. Safe: a display made
// during a pass answers the next one.
//
// The constructor and destructor join and leave the list's ring, which needs ActionList
// complete: they are defined out of line, beside ActionList.
struct EventQueueInventoryActionListArgListType
{
    EventQueueInventoryActionListArgListType(std::string& groupName, SharedPtr<ActionList> actions,
                                             int* counter);
    ~EventQueueInventoryActionListArgListType();

    std::string& group;
    SharedPtr<ActionList> list;
    int* count;
};
template <>
struct ChannelKind<EventQueueInventoryActionListArgListType>
    : ChannelTraits<DispatchKind::SafeDispatcher, false>
{
};

// The active item list changed. Immediate.
struct EventUpdateItemListArgListType
{
    std::uint32_t word = 0;
};
template <>
struct ChannelKind<EventUpdateItemListArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

// Asks the item-list displays whether everything in view has been found; a display clears
// the raiser's bool (preset to true) when something is left. Immediate only.
struct EventFoundAllInViewArgListType
{
    bool* result = nullptr;
};
template <>
struct ChannelKind<EventFoundAllInViewArgListType> : ChannelTraits<DispatchKind::Dispatcher, false>
{
};

// Selects the level whose slot shows the sprite (may be empty). Queued: a liveness handle,
// because an event dispatched earlier in the same tick (a screen change) may free the sprite,
// and a new sprite at the same address must not match a slot.
struct EventSelectLevelArgListType
{
    LivePtr<Sprite> sprite;
};
template <>
struct ChannelKind<EventSelectLevelArgListType> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};

} // namespace quorl
