/*
 * Keeps a profile's token count as a single attribute and finds the section through the id set at
 * registration.
 */
#include "game/profileSections/Tokens.h"

#include "core/XmlNode.h"
#include "core/XmlWriter.h"

namespace quorl::profileSections
{

unsigned Tokens::s_sectionId = Profile::kNoSection;

ProfileSection* Tokens::MakeTokens()
{
    return new Tokens();
}

void Tokens::Shutdown() {}

Tokens* Tokens::GetActive()
{
    return static_cast<Tokens*>(Profile::GetActiveSection(s_sectionId));
}

Tokens* Tokens::GetSection(unsigned slot)
{
    Profile* const profile = Profile::GetProfile(slot);
    return profile ? static_cast<Tokens*>(profile->GetSection(s_sectionId)) : nullptr;
}

void Tokens::Load(XmlNode const* element)
{
    element->GetAttribute("amount", m_amount, 0u);
    // Only one amount is stored, so a freshly loaded profile shows no gain or loss since the level
    // started.
    m_amountAtLevelStart = m_amount;
}

void Tokens::Save(XmlWriter& writer) const
{
    writer.AddAttribute("amount", m_amount);
}

} // namespace quorl::profileSections
