#include "script/actions/TokenActions.h"

#include "core/XmlNode.h"
#include "game/profileSections/Tokens.h"

#include <climits>

namespace quorl::actions
{

using profileSections::Tokens;

namespace
{
unsigned ReadAmount(XmlNode const* node)
{
    unsigned amount = 0;
    if (node)
        node->GetAttribute("amount", amount, 0u);
    return amount;
}
} // namespace

unsigned SaturatedAdd(unsigned tokens, unsigned amount)
{
    return amount > UINT_MAX - tokens ? UINT_MAX : tokens + amount;
}

// --- add_tokens ---------------------------------------------------------------------------

char const* const AddTokens::s_qrlToken = "add_tokens";
unsigned AddTokens::s_classID = 0;

Action* AddTokens::MakeAddTokens(XmlNode const* node)
{
    return new AddTokens(node);
}

AddTokens::AddTokens(XmlNode const* node) : m_amount(ReadAmount(node)) {}

int AddTokens::Execute(Layer*, Sprite*, void**)
{
    if (Tokens* const tokens = Tokens::GetActive())
        tokens->m_amount = SaturatedAdd(tokens->m_amount, m_amount);
    return kNext;
}

void AddTokens::Terminate(Layer*, Sprite*, void**) {}

// --- remove_tokens ------------------------------------------------------------------------

char const* const RemoveTokens::s_qrlToken = "remove_tokens";
unsigned RemoveTokens::s_classID = 0;

Action* RemoveTokens::MakeRemoveTokens(XmlNode const* node)
{
    return new RemoveTokens(node);
}

RemoveTokens::RemoveTokens(XmlNode const* node) : m_amount(ReadAmount(node)) {}

int RemoveTokens::Execute(Layer*, Sprite*, void**)
{
    if (Tokens* const tokens = Tokens::GetActive())
        tokens->m_amount -= m_amount < tokens->m_amount ? m_amount : tokens->m_amount;
    return kNext;
}

void RemoveTokens::Terminate(Layer*, Sprite*, void**) {}

// --- if_has_tokens ------------------------------------------------------------------------

char const* const IfHasTokens::s_qrlToken = "if_has_tokens";
unsigned IfHasTokens::s_classID = 0;

Action* IfHasTokens::MakeIfHasTokens(XmlNode const* node)
{
    return new IfHasTokens(node);
}

IfHasTokens::IfHasTokens(XmlNode const* node) : EvaluatedConditional(node), m_amount(ReadAmount(node))
{
}

EvaluatedConditional::Answer IfHasTokens::Evaluate(Layer*, Sprite*)
{
    Tokens const* const tokens = Tokens::GetActive();
    return tokens && tokens->m_amount >= m_amount ? kTrue : kFalse;
}

} // namespace quorl::actions
