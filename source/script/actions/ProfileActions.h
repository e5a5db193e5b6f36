// The actions on the active profile's flags, and the save of the profiles:
//   set_flag      raises the flag of the resolved name in the active profile;
//   clear_flag    lowers it (nothing when it was not raised);
//   if_flag       a conditional: true when the resolved name is a raised flag (never for
//                 the empty name);
//   save_profile  writes the profiles file now (Profile::Save; its answer is not used).
// The actions on the profiles themselves (slots written 1-based, taken less one in unsigned
// 32-bit arithmetic, so 0 is the global slot unless said otherwise):
//   new_profile       `string` (a string sprite), `slot`: deletes the slot's profile, makes
//                     one named from the sprite's displayed text (trailing blanks and tabs
//                     removed unless the text is nothing else) and makes that slot active;
//   delete_profile    `slot`: 0 deletes the active profile, n the profile of slot n − 1;
//   select_profile    `slot`: the active slot := slot − 1, unchecked;
//   set_profile_name  `string`, `slot`, `append`: the sprite's literal suffix := the name (0
//                     the active profile's, n that of slot n − 1; empty while no profile
//                     besides the global one exists), its table text shown with `append` or
//                     an empty name;
//   if_has_profile    `slot`: 0 whether a profile besides the global one exists, n whether
//                     slot n − 1 has a profile;
//   if_profile_active `slot`: whether slot equals the active slot + 1.
// A string sprite that does not resolve leaves the action without effect. No pointer to a
// profile or section is kept across a call.
// Flag names are resolved at every visit against the run's layer and sprite; a missing
// `flag` reads as the empty name. Without any profile (before Profile::Init, after its
// Shutdown) no flag is raised, lowered or read raised. None keeps run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"
#include "script/actions/SpriteTargetAction.h"

#include <string>

namespace quorl::actions
{

class SetFlag : public Action
{
public:
    QUORL_ACTION_STATICS(SetFlag);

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
    QUORL_ACTION_STATICS(ClearFlag);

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
    QUORL_ACTION_STATICS(IfFlag);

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
    QUORL_ACTION_STATICS(SaveProfile);

    explicit SaveProfile(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class NewProfile : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(NewProfile);
    // `string` (string sprite, required), `slot` (unsigned, 0).
    explicit NewProfile(XmlNode const* node);
    // The name a displayed text gives: trailing blanks and tabs removed, unless the text
    // holds nothing else (then unchanged).
    static std::wstring TrimName(std::wstring const& text);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    unsigned m_slot = 0;
};

class DeleteProfile : public Action
{
public:
    QUORL_ACTION_STATICS(DeleteProfile);
    // `slot` (unsigned, 0).
    explicit DeleteProfile(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_slot = 0;
};

class SelectProfile : public Action
{
public:
    QUORL_ACTION_STATICS(SelectProfile);
    // `slot` (unsigned, 0).
    explicit SelectProfile(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_slot = 0;
};

class SetProfileName : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetProfileName);
    // `string` (string sprite, required), `slot` (unsigned, 0), `append` (boolean, 0).
    explicit SetProfileName(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    unsigned m_slot = 0;
    bool m_append = false;
};

class IfHasProfile : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfHasProfile);
    // `slot` (unsigned, 0); the branches as every conditional reads them.
    explicit IfHasProfile(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    unsigned m_slot = 0;
};

class IfProfileActive : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfProfileActive);
    // `slot` (unsigned, 0); the branches as every conditional reads them.
    explicit IfProfileActive(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    unsigned m_slot = 0;
};

} // namespace quorl::actions
