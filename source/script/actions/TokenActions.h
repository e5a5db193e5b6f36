// The actions on the active profile's token count:
//   add_tokens     tokens := tokens + `amount`, held at 4294967295 instead of wrapping;
//   remove_tokens  tokens := tokens - `amount`, never below 0;
//   if_has_tokens  a conditional: true when tokens >= `amount`.
// `amount` is an unsigned integer read once (default 0). Without profiles the first two do
// nothing and the conditional is false. None keeps run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class AddTokens : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeAddTokens(XmlNode const* node);

    explicit AddTokens(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_amount = 0;
};

class RemoveTokens : public Action
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeRemoveTokens(XmlNode const* node);

    explicit RemoveTokens(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_amount = 0;
};

class IfHasTokens : public EvaluatedConditional
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static Action* MakeIfHasTokens(XmlNode const* node);

    explicit IfHasTokens(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    unsigned m_amount = 0;
};

// tokens + amount, held at the unsigned maximum.
unsigned SaturatedAdd(unsigned tokens, unsigned amount);

} // namespace quorl::actions
