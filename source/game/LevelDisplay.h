// The level display of a screen's `level_display` element: one slot per child, each a group
// of named sprites (title, picture marker, description, time limit, reward, fast time, fast
// reward) showing one level of profileSections::Levels::s_levels, chosen once, when the
// display is made, around the level after the active profile's highest passed one; a slot
// that finds no level shows a placeholder with its sprites disabled. A queued select-level
// event naming a slot's sprite makes that slot's level the current one and starts its select
// list on the display's layer.
//
// Self-owned: made by the screen's reader, deleted when the destroying-layer event names its
// screen. The slots hold their sprites as liveness handles (a name with a layer part may
// resolve into another layer that dies first); a dead sprite is neither filled nor matched.
// Draws from the default generator for a `range` and for each placeholder choice. Main
// thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"

#include <string>
#include <vector>

namespace quorl
{

class Layer;
class XmlNode;

namespace sprites
{
class Marker;
class String;
} // namespace sprites

class LevelDisplay
{
public:
    struct SlotData
    {
        int levelIndex = -1; // -1: a placeholder
        LivePtr<sprites::String> name;
        LivePtr<sprites::Marker> display;
        LivePtr<sprites::String> description;
        LivePtr<sprites::String> timeLimit;
        LivePtr<sprites::String> reward;
        LivePtr<sprites::String> fastTime;
        LivePtr<sprites::String> fastReward;
    };

    // Registers both listeners and builds the slots in document order.
    LevelDisplay(Layer* layer, XmlNode const* element);
    LevelDisplay(LevelDisplay const&) = delete;
    LevelDisplay& operator=(LevelDisplay const&) = delete;

    // An earlier slot holds that level index.
    bool IsDisplayed(unsigned index) const;
    // The level's requirements (inherited ones first) are not all met by the active profile;
    // false for an index off the table.
    static bool IsLocked(unsigned index);

    // The first slot holding the event's live sprite selects its level (not a placeholder).
    void OnEvent(EventSelectLevelArgListType const& e);
    // Deletes the display when the event names its layer.
    void OnEvent(EventDestroyingLayerArgListType const& e);

    // Minutes, and seconds as two digits, of a time in milliseconds rounded to the second.
    static void FormatTime(unsigned ms, std::wstring& minutes, std::wstring& seconds);

    std::vector<SlotData> const& GetSlots() const { return m_slots; }

private:
    ~LevelDisplay() = default;

    // Resolves the attribute's sprite name against the screen with the typed lookup; false
    // (out empty) when absent or not found.
    template <typename T> bool GetSprite(XmlNode const* element, char const* attribute,
                                         LivePtr<T>& out) const;
    unsigned ChooseLevel(XmlNode const* child, unsigned base) const;
    void FillSlot(SlotData& slot) const;

    Layer* m_layer;
    std::vector<SlotData> m_slots;
    EventListener<LevelDisplay, Event<EventSelectLevelArgListType, SafeDispatcher>>
        m_selectListener;
    EventListener<LevelDisplay, Event<EventDestroyingLayerArgListType, SafeDispatcher>>
        m_destroyListener;
};

} // namespace quorl
