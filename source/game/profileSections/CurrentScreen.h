// The current-screen section: a screen name kept for later (save_screen, restore_screen,
// set_current_screen). Empty in a new profile. Written as the attribute `screen`, also when
// empty; read with its entities decoded (empty when absent).
#pragma once

#include "game/Profile.h"

#include <string>

namespace quorl::profileSections
{

class CurrentScreen : public ProfileSection
{
public:
    static unsigned s_sectionId;

    static ProfileSection* MakeCurrentScreen();
    static void Shutdown();
    // The section of the active profile (Profile::GetActiveSection); null without profiles.
    static CurrentScreen* GetActive();
    // The section of Profile::GetProfile(slot), or null when no profile has that slot.
    static CurrentScreen* GetSection(unsigned slot);

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    std::string m_screen;
};

} // namespace quorl::profileSections
