// The actions on the active profile's flags, and the save of the profiles:
//   set_flag      raises the flag of the resolved name in the active profile;
//   clear_flag    lowers it (nothing when it was not raised);
//   if_flag       a conditional: true when the resolved name is a raised flag (never for
//                 the empty name);
//   save_profile  writes the profiles file now (Profile::Save; its answer is not used).
// Flag names are resolved at every visit against the run's layer and sprite; a missing
// `flag` reads as the empty name. Without any profile (before Profile::Init, after its
// Shutdown) no flag is raised, lowered or read raised. None keeps run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class SetFlag : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSetFlag(XmlNode const* node);

    // `flag` (flag name with tokens, required).
    explicit SetFlag(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_flag;
};

class ClearFlag : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeClearFlag(XmlNode const* node);

    // `flag` (flag name with tokens, required).
    explicit ClearFlag(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_flag;
};

class IfFlag : public Conditional
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeIfFlag(XmlNode const* node);

    // `flag` (flag name with tokens, required); the branches as every conditional reads them.
    explicit IfFlag(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_flag;
};

class SaveProfile : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeSaveProfile(XmlNode const* node);

    explicit SaveProfile(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

} // namespace quorl::actions
