// The actions that steer the flow of a script and the clocks it runs on:
//   goto               jumps to a label (result 1 with the resolved label);
//   delay              holds its run for `amount` on the acting or a named sprite's clock, or
//                      on a named clock (3 until the time has passed, at least one resume);
//   run_action_list    runs a list nested inside itself with the same layer and sprite;
//   queue_action_list  starts a list as an independent run, at once, up to its first wait;
//   pause, resume      pause a named clock once more, undo one pause (or all with `force`).
// Names are resolved at every visit; a main target that does not resolve does nothing and
// gives 0. Only `delay` keeps run state: a record from its pool, given back when the time
// has passed or on Terminate. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/RecordPool.h"
#include "script/TargetActionList.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

namespace quorl
{

class Clock;

namespace actions
{

class Goto : public Action
{
public:
    QUORL_ACTION_STATICS(Goto);

    // `label` (text with tokens, required).
    explicit Goto(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_label;
};

class Delay : public Action
{
public:
    QUORL_ACTION_STATICS(Delay);

    // One waiting visit: the start on the clock it waits on (kept for the whole wait).
    struct DelayData
    {
        unsigned start;
        Clock const* clock;
    };
    static RecordPool<DelayData> s_delayDataPool;

    // `amount` (seconds, 0; saturating milliseconds), `sprite` (its presence, even empty,
    // selects the sprite's clock), `clock` (clock name, empty: the default clock).
    explicit Delay(XmlNode const* node);
    // First call: 3 with a record (0 at once when a given sprite does not resolve). Later
    // calls: 0 once clock time − start ≥ amount, else 3.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_amount = 0;
    TargetSprite m_sprite;
    ActionVarName m_clock;
    bool m_useSprite = false;
};

class RunActionList : public Action
{
public:
    QUORL_ACTION_STATICS(RunActionList);

    // `action_list` (list name without the global search, required).
    explicit RunActionList(XmlNode const* node);
    // The nested run's result: 0, 1 (a jump for the calling list) or 3.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
};

class QueueActionList : public Action
{
public:
    QUORL_ACTION_STATICS(QueueActionList);

    // `action_list` (list name, the global search allowed, required), `sprite` (empty: the
    // caller's layer and sprite; else that sprite and the layer it was found in).
    explicit QueueActionList(XmlNode const* node);
    // Always 0; a given sprite that does not resolve starts nothing.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetActionList m_list;
    TargetSprite m_sprite;
};

class Pause : public Action
{
public:
    QUORL_ACTION_STATICS(Pause);

    // `clock` (clock name, empty: the default clock).
    explicit Pause(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_clock;
};

class Resume : public Action
{
public:
    QUORL_ACTION_STATICS(Resume);

    // `clock` (clock name, empty: the default clock), `force` (boolean, 0).
    explicit Resume(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_clock;
    bool m_force = false;
};

} // namespace actions
} // namespace quorl
