/*
 * Carries a screen name between the layer stack, the current-screen section of a profile and a
 * text sprite. Saving writes the section's m_screen, and the other two actions read it, so they
 * depend on a save having run for that profile. Saving and showing act at once, while restoring
 * only queues an event and leaves the stack as it is during the action.
 */
#include "script/actions/SavedScreenActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/XmlNode.h"
#include "game/profileSections/CurrentScreen.h"
#include "scene/Layer.h"
#include "scene/sprites/String.h"
#include "script/actions/ActionText.h"

namespace quorl::actions
{

using profileSections::CurrentScreen;

// --- save_screen --------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SaveScreen, "save_screen")

SaveScreen::SaveScreen(XmlNode const*) {}

int SaveScreen::Execute(Layer*, Sprite*, void**)
{
    // The name comes from layer 0 and not from the layer the action runs on, so a save started
    // from a screen stacked on top still keeps the one at the bottom.
    if (CurrentScreen* const section = CurrentScreen::GetActive())
        section->m_screen = Layer::GetLayerName(0);
    return kNext;
}

void SaveScreen::Terminate(Layer*, Sprite*, void**) {}

// --- restore_screen -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(RestoreScreen, "restore_screen")

RestoreScreen::RestoreScreen(XmlNode const*) {}

int RestoreScreen::Execute(Layer*, Sprite*, void**)
{
    // The name as kept now goes into the record: a later save_screen in this tick does not
    // change the change already queued.
    CurrentScreen const* const section = CurrentScreen::GetActive();
    // Queued even without a section, so having no profile ends the same way as a profile that has
    // kept no screen.
    Event<EventSetScreenArgListType, SafeDispatcher>::Queue(
        EventSetScreenArgListType(section ? section->m_screen : std::string()));
    return kNext;
}

void RestoreScreen::Terminate(Layer*, Sprite*, void**) {}

// --- set_current_screen -------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetCurrentScreen, "set_current_screen")

SetCurrentScreen::SetCurrentScreen(XmlNode const* node)
    : m_string(AttributeText(node, "string"), sprites::String::s_classID)
{
    node->GetAttribute("slot", m_slot, 0u);
    node->GetBoolAttribute("append", m_append, false);
    node->GetAttribute("default_key", m_defaultKey);
}

SetCurrentScreen::Choice SetCurrentScreen::Choose(unsigned slot, bool append,
                                                  std::string const& defaultKey)
{
    // Zero is tested first, so slot - 1 cannot wrap; slot 3 reads index 2.
    CurrentScreen const* const section =
        slot == 0 ? CurrentScreen::GetActive() : CurrentScreen::GetSection(slot - 1);
    // The default key is not used here: it stands in for a name not yet kept, not for a profile
    // that does not exist.
    if (!section)
        return Choice{true, std::string(), true};
    // The reference is copied into the result, so the caller holds nothing that points into the
    // section. A kept "harbor" without append gives the key "harbor" and hides the sprite's own
    // text; if the default is empty too, that text is shown.
    std::string const& key = section->m_screen.empty() ? defaultKey : section->m_screen;
    return Choice{false, key, append || key.empty()};
}

int SetCurrentScreen::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_string.GetTypedTarget(layer, sprite, nullptr);
    // The type is asked again: a target made before the sprite types were registered
    // would accept any sprite.
    if (!target || sprites::String::s_classID == 0 ||
        target->GetType() != sprites::String::s_classID)
        return kNext;
    auto* const text = static_cast<sprites::String*>(target);
    Choice const choice = Choose(m_slot, m_append, m_defaultKey);
    // The argument type picks the overload: a wide string is literal text, a narrow one is a
    // string-table key.
    if (choice.literal)
        text->SetSuffix(std::wstring());
    else
        text->SetSuffix(choice.suffixKey);
    text->SetShowText(choice.showText);
    return kNext;
}

void SetCurrentScreen::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
