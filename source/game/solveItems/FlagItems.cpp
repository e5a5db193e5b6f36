/*
 * Two opposite solve items share one test: IsFlagRaised resolves the stored name and asks the
 * active profile's flags, and each item hands the answer, plain or negated, to Tally with the
 * counters.
 */
#include "game/solveItems/FlagItems.h"

#include "core/XmlNode.h"
#include "game/Screen.h"
#include "game/profileSections/Flags.h"

#include <string>

namespace quorl::solveItems
{

bool IsFlagRaised(ActionVarName const& flag, Screen* screen)
{
    std::string name;
    flag.GetVarName(screen, static_cast<Sprite*>(nullptr), name);
    profileSections::Flags const* const flags = profileSections::Flags::GetActive();
    return flags && flags->GetFlag(name);
}

unsigned FlagCleared::s_classID = 0;

SolveItem* FlagCleared::MakeFlagCleared(XmlNode const* element, Screen*)
{
    return new FlagCleared(element);
}

FlagCleared::FlagCleared(XmlNode const* element) : m_flag(XmlNode::GetText(element, "flag")) {}

FlagCleared::~FlagCleared() = default;

bool FlagCleared::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    // The negation comes after the fallbacks in IsFlagRaised, so a lack of profile solves this
    // item. The flag_cleared requirement in Levels::IsMet does the reverse and fails without one.
    return Tally(!IsFlagRaised(m_flag, screen), counted, solved);
}

unsigned FlagSet::s_classID = 0;

SolveItem* FlagSet::MakeFlagSet(XmlNode const* element, Screen*)
{
    return new FlagSet(element);
}

FlagSet::FlagSet(XmlNode const* element) : m_flag(XmlNode::GetText(element, "flag")) {}

FlagSet::~FlagSet() = default;

bool FlagSet::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    return Tally(IsFlagRaised(m_flag, screen), counted, solved);
}

} // namespace quorl::solveItems
