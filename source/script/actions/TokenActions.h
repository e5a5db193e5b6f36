// The actions on the active profile's token count:
//   add_tokens     tokens := tokens + `amount`, held at 4294967295 instead of wrapping;
//   remove_tokens  tokens := tokens - `amount`, never below 0;
//   if_has_tokens  a conditional: true when tokens >= `amount`.
//   set_number_tokens  shows a token count as the literal suffix of the String named by
//                  `string` (typed lookup; nothing when it does not resolve), its show-text
//                  flag := `append`. The count is that of the active profile (`slot` 0) or
//                  of the profile with slot `slot` - 1; with `total` the amount, else the
//                  amount earned since start_level (0 when it fell below). The text is empty
//                  while only one profile exists or that profile has no section.
// `amount` is an unsigned integer read once (default 0). Without profiles the first two do
// nothing and the conditional is false. None keeps run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class AddTokens : public Action
{
public:
    QUORL_ACTION_STATICS(AddTokens);

    explicit AddTokens(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_amount = 0;
};

class RemoveTokens : public Action
{
public:
    QUORL_ACTION_STATICS(RemoveTokens);

    explicit RemoveTokens(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_amount = 0;
};

class IfHasTokens : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfHasTokens);

    explicit IfHasTokens(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    unsigned m_amount = 0;
};

class SetNumberTokens : public Action
{
public:
    QUORL_ACTION_STATICS(SetNumberTokens);

    explicit SetNumberTokens(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_string;
    unsigned m_slot = 0;
    bool m_append = false;
    bool m_total = false;
};

// tokens + amount, held at the unsigned maximum.
unsigned SaturatedAdd(unsigned tokens, unsigned amount);

} // namespace quorl::actions
