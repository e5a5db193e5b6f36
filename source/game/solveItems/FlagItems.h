// The flag items: `flag_set` is solved while the named flag of the active profile's flags
// section is raised, `flag_cleared` while it is not. Each counts 1. The `flag` name (with
// its tokens) is resolved at every evaluation; a missing attribute or a name that resolves
// to the empty text is never raised, so `flag_cleared` is then solved and `flag_set` not;
// without a profile no flag is raised.
#pragma once

#include "game/SolveItem.h"
#include "script/ActionVarName.h"

namespace quorl::solveItems
{

class FlagCleared : public SolveItem
{
public:
    static unsigned s_classID;
    static SolveItem* MakeFlagCleared(XmlNode const* element, Screen* screen);

    explicit FlagCleared(XmlNode const* element);
    ~FlagCleared() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

private:
    ActionVarName m_flag;
};

class FlagSet : public SolveItem
{
public:
    static unsigned s_classID;
    static SolveItem* MakeFlagSet(XmlNode const* element, Screen* screen);

    explicit FlagSet(XmlNode const* element);
    ~FlagSet() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

private:
    ActionVarName m_flag;
};

// True when the name, resolved against the screen with no sprite, is a raised flag of the
// active profile.
bool IsFlagRaised(ActionVarName const& flag, Screen* screen);

} // namespace quorl::solveItems
