#include "script/actions/ProfileActions.h"

#include "core/XmlNode.h"
#include "game/Profile.h"
#include "game/profileSections/Flags.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

using profileSections::Flags;

// --- set_flag -----------------------------------------------------------------------------

char const* const SetFlag::s_qrlToken = "set_flag";
unsigned SetFlag::s_classID = 0;

Action* SetFlag::MakeSetFlag(XmlNode const* node)
{
    return new SetFlag(node);
}

SetFlag::SetFlag(XmlNode const* node) : m_flag(AttributeText(node, "flag")) {}

int SetFlag::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string name = ResolvedName(m_flag, layer, sprite);
    if (Flags* const flags = Flags::GetActive())
        flags->m_flags.insert(std::move(name));
    return kNext;
}

void SetFlag::Terminate(Layer*, Sprite*, void**) {}

// --- clear_flag ---------------------------------------------------------------------------

char const* const ClearFlag::s_qrlToken = "clear_flag";
unsigned ClearFlag::s_classID = 0;

Action* ClearFlag::MakeClearFlag(XmlNode const* node)
{
    return new ClearFlag(node);
}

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

char const* const IfFlag::s_qrlToken = "if_flag";
unsigned IfFlag::s_classID = 0;

Action* IfFlag::MakeIfFlag(XmlNode const* node)
{
    return new IfFlag(node);
}

IfFlag::IfFlag(XmlNode const* node) : Conditional(node), m_flag(AttributeText(node, "flag")) {}

int IfFlag::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (*data)
        return ActionList::ContinueRecursion(data);
    std::string const name = ResolvedName(m_flag, layer, sprite);
    Flags const* const flags = Flags::GetActive();
    return RecurseCondition(flags && flags->GetFlag(name), layer, sprite, data);
}

// A waiting branch is a nested record of the engine, which ends it itself.
void IfFlag::Terminate(Layer*, Sprite*, void**) {}

// --- save_profile -------------------------------------------------------------------------

char const* const SaveProfile::s_qrlToken = "save_profile";
unsigned SaveProfile::s_classID = 0;

Action* SaveProfile::MakeSaveProfile(XmlNode const* node)
{
    return new SaveProfile(node);
}

SaveProfile::SaveProfile(XmlNode const*) {}

int SaveProfile::Execute(Layer*, Sprite*, void**)
{
    // A failed write leaves the old file as it was; a script has no use for the answer.
    Profile::Save();
    return kNext;
}

void SaveProfile::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
