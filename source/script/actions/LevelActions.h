// The actions on the current level of the active profile (the levels section's current
// index into profileSections::Levels::s_levels):
//   start_level     restarts the core's game clock with the level's time limit and fast
//                   time, then the amount at level start := the token amount;
//   complete_level  records {current, `passed`, game time, score 0} with UpdateScore; a pass
//                   adds the level's reward (held at 4294967295) and starts its pass list,
//                   a fail starts its fail list, each as an independent run on the visit's
//                   layer and sprite that the action does not wait for.
// Both do nothing when there are no profiles or the current level is past the table (as
// before any level data was loaded). Without a game clock the time recorded is 0 and
// start_level only sets the amount at level start. None keeps run state. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

namespace quorl::actions
{

class StartLevel : public Action
{
public:
    QUORL_ACTION_STATICS(StartLevel);

    explicit StartLevel(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class CompleteLevel : public Action
{
public:
    QUORL_ACTION_STATICS(CompleteLevel);

    // `passed` (boolean, false).
    explicit CompleteLevel(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    bool m_passed = false;
};

// select_level: queues EventSelectLevelArgListType with a liveness handle of `sprite`
// (empty: the acting sprite); the level displays answer it at the next tick. A sprite that
// does not resolve queues nothing.
class SelectLevel : public Action
{
public:
    QUORL_ACTION_STATICS(SelectLevel);

    explicit SelectLevel(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
};

} // namespace quorl::actions
