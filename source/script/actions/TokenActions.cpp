/*
 * Changes, tests and displays the token count kept in a profile's Tokens section. The section is
 * looked up again at each run, so the actions follow a change of the active profile, and a null
 * section is handled in each of them. Amounts are unsigned, so sums and differences are guarded
 * against wrapping before they are stored or shown.
 */
#include "script/actions/TokenActions.h"

#include "core/XmlNode.h"
#include "game/Profile.h"
#include "game/profileSections/Tokens.h"
#include "scene/sprites/String.h"
#include "script/actions/ActionText.h"

#include <string>

#include <climits>

namespace quorl::actions
{

using profileSections::Tokens;

namespace
{
// A null node gives 0, as an absent attribute does; adding or removing 0 leaves the count as it
// was.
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
    // The room left is compared before adding, since the sum itself could wrap: 4294967290 tokens
    // leave room for 5, so an amount of 10 gives the maximum.
    return amount > UINT_MAX - tokens ? UINT_MAX : tokens + amount;
}

// --- add_tokens ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(AddTokens, "add_tokens")

AddTokens::AddTokens(XmlNode const* node) : m_amount(ReadAmount(node)) {}

int AddTokens::Execute(Layer*, Sprite*, void**)
{
    if (Tokens* const tokens = Tokens::GetActive())
        tokens->m_amount = SaturatedAdd(tokens->m_amount, m_amount);
    return kNext;
}

void AddTokens::Terminate(Layer*, Sprite*, void**) {}

// --- remove_tokens ------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(RemoveTokens, "remove_tokens")

RemoveTokens::RemoveTokens(XmlNode const* node) : m_amount(ReadAmount(node)) {}

int RemoveTokens::Execute(Layer*, Sprite*, void**)
{
    // Subtracts the smaller of the two numbers: 3 tokens less 5 takes away 3 and leaves 0.
    if (Tokens* const tokens = Tokens::GetActive())
        tokens->m_amount -= m_amount < tokens->m_amount ? m_amount : tokens->m_amount;
    return kNext;
}

void RemoveTokens::Terminate(Layer*, Sprite*, void**) {}

// --- if_has_tokens ------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfHasTokens, "if_has_tokens")

IfHasTokens::IfHasTokens(XmlNode const* node) : EvaluatedConditional(node), m_amount(ReadAmount(node))
{
}

EvaluatedConditional::Answer IfHasTokens::Evaluate(Layer*, Sprite*)
{
    Tokens const* const tokens = Tokens::GetActive();
    // Without a section the answer is false even for amount 0, which any existing section
    // satisfies.
    return tokens && tokens->m_amount >= m_amount ? kTrue : kFalse;
}

// --- set_number_tokens --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetNumberTokens, "set_number_tokens")

SetNumberTokens::SetNumberTokens(XmlNode const* node)
    : m_string(AttributeText(node, "string"), sprites::String::s_classID)
{
    if (!node)
        return;
    node->GetAttribute("slot", m_slot, 0u);
    node->GetBoolAttribute("append", m_append, false);
    node->GetBoolAttribute("total", m_total, false);
}

int SetNumberTokens::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_string.GetTypedTarget(layer, sprite, nullptr);
    // The exact type is tested because the static_cast below relies on it.
    if (!target || target->GetType() != sprites::String::s_classID)
        return kNext;
    std::wstring text;
    // When no count is to be shown, `text` stays empty and is still written below, which clears
    // the suffix of an earlier run.
    if (Profile::s_profiles.size() > 1)
    {
        // Slot 0 is split off first, so the subtraction cannot wrap; slot 1 reads section 0.
        Tokens const* const tokens = m_slot == 0 ? Tokens::GetActive() : Tokens::GetSection(m_slot - 1);
        if (tokens)
        {
            unsigned number = tokens->m_amount;
            // With 12 tokens now and 5 at the level's start 7 is shown; with 3 now and 5 then, 0
            // instead of a wrapped difference.
            if (!m_total)
                number = number > tokens->m_amountAtLevelStart ? number - tokens->m_amountAtLevelStart : 0u;
            text = std::to_wstring(number);
        }
    }
    auto* const string = static_cast<sprites::String*>(target);
    string->SetSuffix(text);
    string->SetShowText(m_append);
    return kNext;
}

void SetNumberTokens::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
