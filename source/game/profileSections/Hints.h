// The hints section: the hints available now, the most the player may hold, and one action
// list per hint count that shows that count (set by the screen's scripts, not saved). Its
// member layer-transition listener empties the update lists at every transition, in every
// profile, active or not; it registers when the section is made and goes with it. Written
// as the attributes `number` and `max` (read with 0 as the default).
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/SharedPtr.h"
#include "game/Profile.h"

#include <map>

namespace quorl
{
class ActionList;
}

namespace quorl::profileSections
{

class Hints : public ProfileSection
{
public:
    using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;

    static unsigned s_sectionId;

    static ProfileSection* MakeHints();
    static void Shutdown();
    // The section of the active profile (Profile::GetActiveSection); null without profiles.
    static Hints* GetActive();

    Hints();

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    // Stores both counts as given (number may exceed max); UpdateDisplay when `update`.
    void SetHints(unsigned number, unsigned max, bool update);
    // False and nothing else when number >= max; else one more, UpdateDisplay when `update`.
    bool AddHint(bool update);
    // False and nothing else when number is 0; else one fewer, UpdateDisplay when `update`.
    bool UseHint(bool update);
    // Stores the list under the count (an empty pointer removes it); UpdateDisplay when the
    // count is the current number.
    void SetUpdateActions(unsigned count, SharedPtr<ActionList> list);
    // Runs the list stored under the current number, if any, with no layer and no sprite.
    // The list may delete this section's profile while it runs.
    void UpdateDisplay();
    void OnEvent(EventLayerTransitionArgListType const&);

    unsigned GetNumber() const { return m_number; }
    unsigned GetMax() const { return m_max; }
    unsigned GetTransitionListenerId() const { return m_transitionListener.GetId(); }

private:
    unsigned m_number = 0;
    unsigned m_max = 0;
    std::map<unsigned, SharedPtr<ActionList>> m_updateLists;
    EventListener<Hints, TransitionEvent> m_transitionListener;
};

} // namespace quorl::profileSections
