/*
 * Reads and changes the profile state that lives in static members of Profile: the list of
 * profiles, the active slot and, through it, the active profile's flags. The actions work on that
 * state directly and look it up at each run, so a change made by one is seen by the next in the
 * same list. Slots are kept as the script writes them and become zero-based only at use, with 0
 * either tested first or left to wrap. The conditionals only work out a yes or no; their base
 * classes take care of the branches.
 */
#include "script/actions/ProfileActions.h"

#include "core/XmlNode.h"
#include "game/Profile.h"
#include "game/profileSections/Flags.h"
#include "scene/sprites/String.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

using profileSections::Flags;

// --- set_flag -----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetFlag, "set_flag")

SetFlag::SetFlag(XmlNode const* node) : m_flag(AttributeText(node, "flag")) {}

int SetFlag::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string name = ResolvedName(m_flag, layer, sprite);
    // Asked for at each run, because another profile may have become active or the old one may be
    // gone since the last visit.
    if (Flags* const flags = Flags::GetActive())
        flags->m_flags.insert(std::move(name));
    return kNext;
}

void SetFlag::Terminate(Layer*, Sprite*, void**) {}

// --- clear_flag ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(ClearFlag, "clear_flag")

ClearFlag::ClearFlag(XmlNode const* node) : m_flag(AttributeText(node, "flag")) {}

int ClearFlag::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string const name = ResolvedName(m_flag, layer, sprite);
    if (Flags* const flags = Flags::GetActive())
        flags->m_flags.erase(name);
    return kNext;
}

void ClearFlag::Terminate(Layer*, Sprite*, void**) {}

// --- if_flag ------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfFlag, "if_flag")

IfFlag::IfFlag(XmlNode const* node) : Conditional(node), m_flag(AttributeText(node, "flag")) {}

int IfFlag::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A set *data means that a branch begun by an earlier call is still waiting. It is continued
    // without testing the flag again, so the first answer holds even when the branch itself
    // changes the flag.
    if (*data)
        return ActionList::ContinueRecursion(data);
    std::string const name = ResolvedName(m_flag, layer, sprite);
    Flags const* const flags = Flags::GetActive();
    // The null test comes first, so without an active section the condition is simply false.
    return RecurseCondition(flags && flags->GetFlag(name), layer, sprite, data);
}

// A waiting branch is a nested record of the engine, which ends it itself.
void IfFlag::Terminate(Layer*, Sprite*, void**) {}

// --- save_profile -------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SaveProfile, "save_profile")

SaveProfile::SaveProfile(XmlNode const*) {}

int SaveProfile::Execute(Layer*, Sprite*, void**)
{
    // A failed write leaves the old file as it was; a script has no use for the answer.
    Profile::Save();
    return kNext;
}

void SaveProfile::Terminate(Layer*, Sprite*, void**) {}

// --- the profiles themselves ---------------------------------------------------------------

namespace
{

// Whether a profile besides the global one exists.
bool HasUserProfile()
{
    // The global profile stands in the same list, so a list that is not empty proves nothing and
    // each slot has to be compared. The entries are used without a null test, so the list must
    // hold none.
    for (Profile const* const profile : Profile::s_profiles)
        if (profile->GetSlot() != Profile::kGlobalSlot)
            return true;
    return false;
}

sprites::String* AsString(Sprite* sprite)
{
    // This test is what makes the cast below valid. An id of 0 means that the class is not
    // registered yet, and then no sprite is accepted, even one whose type also reads 0.
    if (!sprite || sprites::String::s_classID == 0 ||
        sprite->GetType() != sprites::String::s_classID)
        return nullptr;
    return static_cast<sprites::String*>(sprite);
}

} // namespace

QUORL_ACTION_DEFINITION(NewProfile, "new_profile")

NewProfile::NewProfile(XmlNode const* node)
    : SpriteTargetAction(node, "string", sprites::String::s_classID)
{
    node->GetAttribute("slot", m_slot, 0u);
}

std::wstring NewProfile::TrimName(std::wstring const& text)
{
    std::size_t const end = text.find_last_not_of(L" \t");
    // Without this case npos + 1 would wrap to 0 and a text of blanks would become an empty name.
    // Otherwise only the end is cut: two blanks, "Ann", a blank and a tab give end 4 and keep the
    // first 5 characters, leading blanks included.
    if (end == std::wstring::npos)
        return text;
    return text.substr(0, end + 1);
}

void NewProfile::Apply(Sprite* target, Layer*, Sprite*)
{
    // Checked before anything is deleted, so that a missing text sprite does not cost the player
    // the old profile.
    sprites::String* const string = AsString(target);
    if (!string)
        return;
    unsigned const slot = m_slot - 1u;
    // The slot is emptied before CreateProfile fills it again; slot 1 in the script is index 0
    // here.
    Profile::DeleteProfile(slot);
    std::wstring text;
    string->GetDisplayedText(text);
    Profile::CreateProfile(slot, TrimName(text));
    // Set last, when the slot already holds the new profile; the flag actions that follow then
    // work on it.
    Profile::s_activeSlot = slot;
}

QUORL_ACTION_DEFINITION(DeleteProfile, "delete_profile")

DeleteProfile::DeleteProfile(XmlNode const* node)
{
    node->GetAttribute("slot", m_slot, 0u);
}

int DeleteProfile::Execute(Layer*, Sprite*, void**)
{
    // Zero is tested before the subtraction, which would otherwise wrap it to the global slot.
    // With active index 2, both slot 0 and slot 3 delete index 2.
    Profile::DeleteProfile(m_slot == 0 ? Profile::s_activeSlot : m_slot - 1u);
    return kNext;
}

void DeleteProfile::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SelectProfile, "select_profile")

SelectProfile::SelectProfile(XmlNode const* node)
{
    node->GetAttribute("slot", m_slot, 0u);
}

int SelectProfile::Execute(Layer*, Sprite*, void**)
{
    // Only the index is written, so the effect shows at the next lookup of the active profile.
    // Slot 2 gives index 1.
    Profile::s_activeSlot = m_slot - 1u;
    return kNext;
}

void SelectProfile::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetProfileName, "set_profile_name")

SetProfileName::SetProfileName(XmlNode const* node)
    : SpriteTargetAction(node, "string", sprites::String::s_classID)
{
    node->GetAttribute("slot", m_slot, 0u);
    node->GetBoolAttribute("append", m_append, false);
}

void SetProfileName::Apply(Sprite* target, Layer*, Sprite*)
{
    sprites::String* const string = AsString(target);
    if (!string)
        return;
    std::wstring name;
    // Guards the case of slot 0 while the global profile is the active one: its name must not
    // appear as a player's name.
    if (HasUserProfile())
    {
        Profile const* const profile =
            m_slot == 0 ? Profile::GetActiveProfile() : Profile::GetProfile(m_slot - 1u);
        if (profile)
            name = profile->GetName();
    }
    string->SetSuffix(name);
    // With the name "Ann" and no append the sprite shows just "Ann"; with append its table text is
    // shown too. An empty name turns the table text on in both cases, so the sprite is not left
    // without text.
    string->SetShowText(m_append || name.empty());
}

QUORL_ACTION_DEFINITION(IfHasProfile, "if_has_profile")

IfHasProfile::IfHasProfile(XmlNode const* node) : EvaluatedConditional(node)
{
    node->GetAttribute("slot", m_slot, 0u);
}

EvaluatedConditional::Answer IfHasProfile::Evaluate(Layer*, Sprite*)
{
    bool const has = m_slot == 0 ? HasUserProfile() : Profile::GetProfile(m_slot - 1u) != nullptr;
    return has ? kTrue : kFalse;
}

QUORL_ACTION_DEFINITION(IfProfileActive, "if_profile_active")

IfProfileActive::IfProfileActive(XmlNode const* node) : EvaluatedConditional(node)
{
    node->GetAttribute("slot", m_slot, 0u);
}

EvaluatedConditional::Answer IfProfileActive::Evaluate(Layer*, Sprite*)
{
    // Here 0 is no special case: the addition wraps the global slot's index to 0, so slot 0 asks
    // whether the global profile is active. Active index 1 answers to slot 2.
    return m_slot == Profile::s_activeSlot + 1u ? kTrue : kFalse;
}

} // namespace quorl::actions
