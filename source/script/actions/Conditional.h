// The base of the conditional actions: a test made when the run reaches the action, then one
// of two branches (a true list and a false list) run nested inside the action. The enclosing
// run waits while the branch waits; a jump the branch cannot resolve continues in the
// enclosing list (branches carry no "start" or "end" labels of their own).
//
// The branches come from the element: its first `true` child and its first `false` child;
// when it has neither, its own children are the true list (with allowImplicit) and there is
// no false list. Other children beside a `true` or `false` child are ignored. A missing
// branch runs nothing (result 0). The conditional owns its branches through SharedPtr.
//
// Every subclass's Execute follows one pattern: a non-null slot means a branch waits from an
// earlier call, so return ActionList::ContinueRecursion(data); otherwise evaluate the test
// once (a main target that does not resolve returns 0 without a branch, unless the test is
// the resolution itself) and return RecurseCondition(test, ...). Terminate does nothing: a
// waiting branch is a nested record that the engine ends itself, and a subclass's Terminate
// must never touch it.
#pragma once

#include "core/SharedPtr.h"
#include "script/Action.h"

namespace quorl
{

class XmlNode;

namespace actions
{

class Conditional : public Action
{
public:
    Conditional() = default;
    // Reads the branches with allowImplicit true.
    explicit Conditional(XmlNode const* node);
    ~Conditional() override;

    // Reads the branches as the class comment says; the implicit true list is built only
    // with allowImplicit, when neither `true` nor `false` gave a list and the element has
    // children.
    void ParseConditionalActions(XmlNode const* node, bool allowImplicit);
    // Runs the true list when condition holds, else the false list, nested with the given
    // context and slot: 0 the branch ended (or there is none), 1 it ended in a jump it could
    // not resolve (the label is in the slot), 3 it waits (the slot holds its nested record).
    int RecurseCondition(bool condition, Layer* layer, Sprite* sprite, void** data);

    SharedPtr<ActionList> const& GetTrueList() const { return m_trueList; }
    SharedPtr<ActionList> const& GetFalseList() const { return m_falseList; }

private:
    SharedPtr<ActionList> m_trueList;
    SharedPtr<ActionList> m_falseList;
};

// A conditional whose subclass supplies only the test: Execute follows the pattern above,
// with no branch for an unresolved answer.
class EvaluatedConditional : public Conditional
{
public:
    enum Answer
    {
        kUnresolved = -1, // a main target does not resolve: no branch runs
        kFalse = 0,
        kTrue = 1,
    };

    using Conditional::Conditional;

    int Execute(Layer* layer, Sprite* sprite, void** data) final;
    void Terminate(Layer* layer, Sprite* sprite, void** data) final;

    // The test, made once per visit with the run's layer and acting sprite.
    virtual Answer Evaluate(Layer* layer, Sprite* sprite) = 0;
};

} // namespace actions
} // namespace quorl
