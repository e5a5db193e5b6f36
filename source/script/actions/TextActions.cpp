#include "script/actions/TextActions.h"

#include "core/RandNum.h"
#include "core/StringTable.h"
#include "core/XmlNode.h"
#include "scene/sprites/String.h"

#include <climits>
#include <string>

namespace quorl::actions
{

namespace
{

// The string sprite a typed lookup found (a marker's copy included), or null.
sprites::String* AsString(Sprite* sprite)
{
    if (!sprite || sprite->GetType() != sprites::String::s_classID)
        return nullptr;
    return static_cast<sprites::String*>(sprite);
}

} // namespace

// --- set_string ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetString, "set_string")

SetString::SetString(XmlNode const* node)
    : SpriteTargetAction(node, "string", sprites::String::s_classID),
      m_key(AttributeText(node, "key"))
{
}

void SetString::Apply(Sprite* target, Layer* layer, Sprite* sprite)
{
    sprites::String* const string = AsString(target);
    if (!string)
        return;
    std::string key;
    m_key.GetVarName(layer, sprite, key);
    string->SetKey(key);
}

// --- set_string_letter --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetStringLetter, "set_string_letter")

SetStringLetter::SetStringLetter(XmlNode const* node)
    : SpriteTargetAction(node, "string", sprites::String::s_classID)
{
    std::string const text = AttributeText(node, "index");
    if (text.empty())
        return;
    if (text[0] == 'r')
    {
        // One draw per parsed action: every run of it selects the same letter.
        m_value = int(RandNum::GetDefault()->Next()); // below 2^31
        return;
    }
    m_value = XmlNode::TextToInt(text.c_str());
    m_relative = text[0] == '+' || text[0] == '-';
}

void SetStringLetter::Apply(Sprite* target, Layer*, Sprite*)
{
    sprites::String* const string = AsString(target);
    if (!string)
        return;
    if (m_relative)
    {
        string->AdjustLetter(m_value);
        return;
    }
    if (m_value == 0)
    {
        string->SetSelectedLetterIndex(-1);
        return;
    }
    // Letter v is index v − 1. The saturated minimum has no such int: it is stored as it is
    // and the missing step taken by the wrap, which only happens with a key.
    int const step = m_value == INT_MIN ? -1 : 0;
    string->SetSelectedLetterIndex(m_value == INT_MIN ? INT_MIN : m_value - 1);
    if (!string->GetKey().empty())
        string->AdjustLetter(step);
}

// --- if_string_letter ---------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfStringLetter, "if_string_letter")

IfStringLetter::IfStringLetter(XmlNode const* node)
    : EvaluatedConditional(node),
      m_string(AttributeText(node, "string"), sprites::String::s_classID),
      m_key(AttributeText(node, "key"))
{
    node->GetAttribute("index", m_index, 1u);
    if (m_index == 0)
        m_index = 1;
}

EvaluatedConditional::Answer IfStringLetter::Evaluate(Layer* layer, Sprite* sprite)
{
    sprites::String* const string = AsString(m_string.GetTypedTarget(layer, sprite, nullptr));
    if (!string)
        return kUnresolved;
    if (m_key.IsEmpty())
        return string->MatchesLetter(m_index - 1) ? kTrue : kFalse;
    std::string key;
    m_key.GetVarName(layer, sprite, key);
    // The inserting lookup: a key the table lacks is entered empty, without a font.
    std::wstring const text = (*StringTable::GetInstance())[key].text;
    if (text.size() < m_index)
        return kUnresolved;
    return string->GetLetterValue() == text[m_index - 1] ? kTrue : kFalse;
}

// --- if_string_exists ---------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfStringExists, "if_string_exists")

IfStringExists::IfStringExists(XmlNode const* node)
    : EvaluatedConditional(node), m_key(AttributeText(node, "key"))
{
}

EvaluatedConditional::Answer IfStringExists::Evaluate(Layer* layer, Sprite* sprite)
{
    std::string key;
    m_key.GetVarName(layer, sprite, key);
    return StringTable::GetInstance()->HasString(key) ? kTrue : kFalse;
}

} // namespace quorl::actions
