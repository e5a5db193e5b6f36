// The tokens section: the tokens held and the amount when the current level started. Only
// the amount is written (attribute `amount`); reading it sets both counters to it.
#pragma once

#include "game/Profile.h"

namespace quorl::profileSections
{

class Tokens : public ProfileSection
{
public:
    static unsigned s_sectionId;

    static ProfileSection* MakeTokens();
    static void Shutdown();
    // The section of the active profile (Profile::GetActiveSection); null without profiles.
    static Tokens* GetActive();
    // The section of Profile::GetProfile(slot), or null when no profile has that slot.
    static Tokens* GetSection(unsigned slot);

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    unsigned m_amount = 0;
    unsigned m_amountAtLevelStart = 0; // not saved
};

} // namespace quorl::profileSections
