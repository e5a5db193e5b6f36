/*
 * Registers the profile section kinds with Profile, giving each an element name, a factory and a
 * shutdown function, and stores the returned id in its class. Levels and Tokens look up their
 * section by that id, so this has to run before they are used.
 */
#include "game/profileSections/SectionRegistration.h"

#include "game/Profile.h"
#include "game/profileSections/CurrentScreen.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/Inventory.h"
#include "game/profileSections/ItemList.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"

namespace quorl
{

void RegisterProfileSections()
{
    static bool s_registered = false;
    // A second pass would register the kinds again and overwrite ids already in use.
    if (s_registered)
        return;
    s_registered = true;
    using namespace profileSections;
    // The ids follow the order of these calls, so a kind inserted in the middle would shift those
    // after it.
    CurrentScreen::s_sectionId = Profile::RegisterSectionFactory(
        "current_screen", &CurrentScreen::MakeCurrentScreen, &CurrentScreen::Shutdown);
    Flags::s_sectionId =
        Profile::RegisterSectionFactory("flags", &Flags::MakeFlags, &Flags::Shutdown);
    Hints::s_sectionId =
        Profile::RegisterSectionFactory("hints", &Hints::MakeHints, &Hints::Shutdown);
    Inventory::s_sectionId = Profile::RegisterSectionFactory("inventory", &Inventory::MakeInventory,
                                                             &Inventory::Shutdown);
    ItemList::s_sectionId = Profile::RegisterSectionFactory("item_list", &ItemList::MakeItemList,
                                                            &ItemList::Shutdown);
    Levels::s_sectionId =
        Profile::RegisterSectionFactory("levels", &Levels::MakeLevels, &Levels::Shutdown);
    Tokens::s_sectionId =
        Profile::RegisterSectionFactory("tokens", &Tokens::MakeTokens, &Tokens::Shutdown);
}

} // namespace quorl
