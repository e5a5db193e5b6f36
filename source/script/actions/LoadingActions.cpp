#include "script/actions/LoadingActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/XmlNode.h"
#include "game/Screen.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

// --- load_resources -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(LoadResources, "load_resources")

LoadResources::LoadResources(XmlNode const* node) : m_resource(AttributeText(node, "resource")) {}

int LoadResources::Execute(Layer* layer, Sprite* sprite, void**)
{
    Event<EventLoadResourcesArgListType, SafeDispatcher>::Dispatch(
        EventLoadResourcesArgListType(ResolvedName(m_resource, layer, sprite)));
    return kNext;
}

void LoadResources::Terminate(Layer*, Sprite*, void**) {}

// --- load_screen --------------------------------------------------------------------------

char const* const LoadScreen::s_qrlToken = "load_screen";
unsigned LoadScreen::s_classID = 0;
RecordPool<LoadScreen::LoadScreenData> LoadScreen::s_loadScreenDataPool;

Action* LoadScreen::MakeLoadScreen(XmlNode const* node)
{
    return new LoadScreen(node);
}

LoadScreen::LoadScreen(XmlNode const* node) : m_screen(AttributeText(node, "screen")) {}

int LoadScreen::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (auto* const record = static_cast<LoadScreenData*>(*data))
    {
        // The step may run the screen's scripts, which may delete it, or end this run: the
        // record stays in the slot until the answer is known, so a Terminate finds it.
        Screen* const screen = record->screen.Get();
        if (screen && !screen->ContinueLoading())
            return kWait;
        s_loadScreenDataPool.Destroy(record);
        *data = nullptr;
        return kNext;
    }
    LoadScreenData* const record = s_loadScreenDataPool.Create();
    if (!record)
        return kNext;
    record->screen = Screen::StartLoading(ResolvedName(m_screen, layer, sprite));
    *data = record;
    // Never done in the tick it starts: the first step comes with the next visit.
    return kWait;
}

void LoadScreen::Terminate(Layer*, Sprite*, void** data)
{
    s_loadScreenDataPool.Destroy(static_cast<LoadScreenData*>(*data));
    *data = nullptr;
}

// --- set_loading_screen -------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetLoadingScreen, "set_loading_screen")

SetLoadingScreen::SetLoadingScreen(XmlNode const* node)
    : m_screen(AttributeText(node, "screen")), m_actionList(AttributeText(node, "action_list"))
{
}

int SetLoadingScreen::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Both only with their tokens replaced: the handler looks the list name up itself.
    Event<EventSetTopmostScreenArgListType, SafeDispatcher>::Queue(EventSetTopmostScreenArgListType(
        ResolvedName(m_screen, layer, sprite), ResolvedName(m_actionList, layer, sprite)));
    return kNext;
}

void SetLoadingScreen::Terminate(Layer*, Sprite*, void**) {}

// --- remove_loading_screen ----------------------------------------------------------------

QUORL_ACTION_DEFINITION(RemoveLoadingScreen, "remove_loading_screen")

RemoveLoadingScreen::RemoveLoadingScreen(XmlNode const*) {}

int RemoveLoadingScreen::Execute(Layer*, Sprite*, void**)
{
    Event<EventRemoveTopmostLayerArgListType, SafeDispatcher>::Queue(
        EventRemoveTopmostLayerArgListType());
    return kNext;
}

void RemoveLoadingScreen::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
