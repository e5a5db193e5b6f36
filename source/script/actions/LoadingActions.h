// The actions that load screens and resource layers, and show a loading screen meanwhile:
//   load_resources         loads the named resource layer at once (one more layer per call);
//   load_screen            pushes the named screen unread, then loads it in stages, one step
//                          per visit, and goes on once it is loaded;
//   set_loading_screen     queues the installation of the named screen as the locked topmost
//                          layer (the stack emptied), then the named list runs;
//   remove_loading_screen  queues the removal of the locked topmost layer.
// Names are resolved at every visit against the run's layer and sprite (tokens replaced, not
// looked up); a missing attribute reads as the empty name, which names no file. Queued
// changes happen in the next tick's event step. Only load_screen keeps run state. Main
// thread only.
#pragma once

#include "core/Lifeline.h"
#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/RecordPool.h"
#include "script/actions/ActionDefinition.h"

namespace quorl
{

class Screen;

namespace actions
{

class LoadResources : public Action
{
public:
    QUORL_ACTION_STATICS(LoadResources);

    // `resource` (resource-layer name with tokens, required).
    explicit LoadResources(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_resource;
};

class LoadScreen : public Action
{
public:
    QUORL_ACTION_STATICS(LoadScreen);

    // One waiting visit: the screen it loads, through its liveness handle.
    struct LoadScreenData
    {
        LivePtr<Screen> screen;
    };
    static RecordPool<LoadScreenData> s_loadScreenDataPool;

    // `screen` (screen name with tokens, required).
    explicit LoadScreen(XmlNode const* node);
    // First call: pushes the screen (Screen::StartLoading) and waits (3); 0 at once when no
    // record can be had. Later calls: one staged step (Screen::ContinueLoading); 0 when it
    // reports done or when the screen has been deleted meanwhile, else 3.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    // Gives the record back; the partly loaded screen stays with the stack.
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_screen;
};

class SetLoadingScreen : public Action
{
public:
    QUORL_ACTION_STATICS(SetLoadingScreen);

    // `screen` (screen name with tokens, required), `action_list` (list name with tokens,
    // empty: no list).
    explicit SetLoadingScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_screen;
    ActionVarName m_actionList;
};

class RemoveLoadingScreen : public Action
{
public:
    QUORL_ACTION_STATICS(RemoveLoadingScreen);

    explicit RemoveLoadingScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

} // namespace actions
} // namespace quorl
