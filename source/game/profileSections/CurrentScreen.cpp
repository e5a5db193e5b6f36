/*
 * Stores one screen name in a profile section, reached through the active profile or a given slot.
 */
#include "game/profileSections/CurrentScreen.h"

#include "core/XmlWriter.h"

namespace quorl::profileSections
{

// GetActive and GetSection cast whatever section this id finds without checking its type, so it
// must identify a CurrentScreen.
unsigned CurrentScreen::s_sectionId = Profile::kNoSection;

ProfileSection* CurrentScreen::MakeCurrentScreen()
{
    return new CurrentScreen();
}

void CurrentScreen::Shutdown() {}

CurrentScreen* CurrentScreen::GetActive()
{
    return static_cast<CurrentScreen*>(Profile::GetActiveSection(s_sectionId));
}

CurrentScreen* CurrentScreen::GetSection(unsigned slot)
{
    Profile* const profile = Profile::GetProfile(slot);
    return profile ? static_cast<CurrentScreen*>(profile->GetSection(s_sectionId)) : nullptr;
}

void CurrentScreen::Load(XmlNode const* element)
{
    GetText(element, "screen", m_screen);
}

void CurrentScreen::Save(XmlWriter& writer) const
{
    writer.AddAttribute("screen", m_screen);
}

} // namespace quorl::profileSections
