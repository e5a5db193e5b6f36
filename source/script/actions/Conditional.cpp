/*
 * Reads the two branches of a conditional action and runs the one its test picks. Parsing fills
 * the lists before a run. A first visit makes the test and enters a branch; visits made while that
 * branch waits only resume it.
 */
#include "script/actions/Conditional.h"

#include "core/XmlNode.h"
#include "script/ActionList.h"

#include <cstring>

namespace quorl::actions
{

Conditional::Conditional(XmlNode const* node)
{
    ParseConditionalActions(node, true);
}

Conditional::~Conditional() = default;

void Conditional::ParseConditionalActions(XmlNode const* node, bool allowImplicit)
{
    m_trueList.Reset();
    m_falseList.Reset();
    if (!node)
        return;
    XmlNode const* const trueNode = node->GetChild("true");
    XmlNode const* const falseNode = node->GetChild("false");
    if (trueNode)
        m_trueList = ActionList::Create(trueNode, false);
    if (falseNode)
        m_falseList = ActionList::Create(falseNode, false);
    // The nodes are tested, not the lists, so a `true` element without children still rules out
    // the implicit list.
    if (allowImplicit && !trueNode && !falseNode && node->begin())
        m_trueList = ActionList::Create(node, false);
}

int Conditional::RecurseCondition(bool condition, Layer* layer, Sprite* sprite, void** data)
{
    SharedPtr<ActionList> const& branch = condition ? m_trueList : m_falseList;
    if (!branch)
        return kNext;
    return Recurse(branch, layer, sprite, data);
}

int EvaluatedConditional::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // Testing again here could pick the other branch while the first still waits.
    if (*data)
        return ActionList::ContinueRecursion(data);
    Answer const answer = Evaluate(layer, sprite);
    if (answer == kUnresolved)
        return kNext;
    return RecurseCondition(answer == kTrue, layer, sprite, data);
}

void EvaluatedConditional::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
