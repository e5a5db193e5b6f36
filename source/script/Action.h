// One action of an action list, built from one XML element by the factory registered under
// the element's name (its tag). An action keeps only what its element says, never state of
// a run: one parsed action may take part in several runs at once. What a visit of a run
// needs across calls lives in the run-state slot that the engine passes in (`data`), which
// is null when the run reaches the action.
//
// Execute reports by its result what the engine does next (any other value counts as a
// jump):
//   0 next: finished; the slot is released and the run goes on.
//   1 jump: the slot holds a label (a std::string made with new, now the engine's); the run
//           continues at that label, or hands the jump to the enclosing list.
//   2 fork: the action goes on by itself with the slot's content, called again every tick
//           while it answers 2 or 3; the run goes on at once.
//   3 wait: the run stops here; the action is called again on later ticks with the slot.
// Terminate is called instead of any further Execute when the engine ends a visit from
// outside while the action waits (3) or runs forked (2): it releases the slot's state and
// changes nothing else. Never after 0 or 1. An action's Terminate must never touch a nested
// run held in its slot: the engine ends nested runs on its own.
//
// Actions are made and run on the main thread only; they report nothing and throw nothing.
#pragma once

#include "core/SharedPtr.h"

#include <map>
#include <string>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;
class XmlNode;

class Action
{
public:
    enum Result
    {
        kNext = 0,
        kJump = 1,
        kFork = 2,
        kWait = 3,
    };

    using Factory = Action* (*)(XmlNode const* node);

    Action() = default;
    Action(Action const&) = delete;
    Action& operator=(Action const&) = delete;
    virtual ~Action() = default;

    // `layer` is the run's current layer and `sprite` its acting sprite; either may be null.
    virtual int Execute(Layer* layer, Sprite* sprite, void** data) = 0;
    virtual void Terminate(Layer* layer, Sprite* sprite, void** data) = 0;

    // The action for one element: its tag's factory, or null for an unregistered tag or a
    // tag registered without a factory.
    static Action* CreateAction(XmlNode const* node);
    // Stores `make` under `tag` (replacing an earlier entry; null registers the tag without
    // a factory), counts s_nextClassID up and returns its new value: the class id.
    static unsigned RegisterActionClass(char const* tag, Factory make);
    // The last class id given out; the first registration receives 101.
    static unsigned s_nextClassID;

    // Runs `list` nested inside this action (ActionList::Recurse) with a strong copy held
    // for the call: 0 the nested run ended, 1 it ended in a jump it could not resolve (the
    // label is in *data), 3 it waits (*data holds its nested record).
    int Recurse(SharedPtr<ActionList> list, Layer* layer, Sprite* sprite, void** data);
};

// The tag registry: tag to factory. Made on its first use, kept until exit.
std::map<std::string, Action::Factory>& GetFactoryMap();

} // namespace quorl
