#include "game/Registration.h"

#include "core/Audio.h"
#include "core/Config.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "game/GameData.h"
#include "game/GameTimeDisplay.h"
#include "game/ResourceLayer.h"
#include "game/Screen.h"
#include "game/profileSections/SectionRegistration.h"
#include "game/solveItems/SolveItemRegistration.h"
#include "scene/AttachedObjectTypes.h"
#include "scene/Character.h"
#include "scene/Gesture.h"
#include "scene/Layer.h"
#include "scene/SpriteFactory.h"
#include "scene/gestures/ClickHold.h"
#include "scene/gestures/Shake.h"
#include "script/ActionList.h"
#include "script/ActionRegistration.h"
#include "script/ActionVarName.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"

namespace quorl
{

namespace
{

// The static event listeners. Each channel's dispatcher already exists: a static listener
// builds it when the listener itself is built, so at exit the listener, removing itself,
// never finds its dispatcher destroyed.
//
// The layer-transition channel runs its listeners in this order:
//   1. the action-list engine (ends every suspended and queued action list),
//   2. audio (stops the one-shot streams, then the looping waves),
//   3. the gesture engine (clears the gesture listeners and missed-click state),
//   4. Quorl (keyboard focus and the global action lists),
//   5. the profile sections: each hints section, then each item-list section (made after
//      it, by section id) adds its member listener when its profile is made, which is after
//      all of these, so they run last, in the order the profiles were made.
// The other channels have one static listener each.
void RegisterStaticListeners()
{
    // 1. The action-list engine.
    s_actionListLayerTransitionListener.Register();
    // 2. Audio (its app-focus listener is the only one of that channel).
    Audio::s_appFocusListener.Register();
    Audio::s_layerTransitionListener.Register();
    // 3. The gesture engine.
    s_gestureLayerTransitionListener.Register();
    // 4. Quorl.
    Quorl::s_layerTransitionListener.Register();
    Quorl::s_setWindowedSizeListener.Register();
    // The layer stack: remove top layer, lock the topmost layer, remove the topmost layer.
    Layer::RegisterStaticListeners();
    // The characters: add character.
    Character::s_addCharacterListener.Register();
    // Resource layers (load resources), then screens (set screen, set topmost screen).
    ResourceLayer::s_loadResourcesListener.Register();
    Screen::s_setScreenListener.Register();
    Screen::s_setTopmostScreenListener.Register();
}

// What core reads for the script names, handed over through the hooks core offers.
void SetGlobalLookup(bool allowDefaultGlobal)
{
    TargetActionList::s_allowDefaultGlobal = allowDefaultGlobal;
    TargetActionSet::s_allowDefaultGlobal = allowDefaultGlobal;
}

void ResolveColorName(std::string const& text, Layer* layer, Sprite* sprite, std::string& out)
{
    ActionVarName(text).GetVarName(layer, sprite, out);
}

// The colour readers' names: the game data's colour table, which the first name read
// creates, reading its file.
bool LookUpColor(std::string const& name, unsigned& color)
{
    GameData const* const data = GameData::GetInstance();
    if (!data->HasColor(name))
        return false;
    color = data->GetColor(name);
    return true;
}

void RegisterHooks()
{
    Config::SetGlobalLookupSetter(&SetGlobalLookup);
    Utilities::SetColorNameResolver(&ResolveColorName);
    Utilities::SetColorLookup(&LookUpColor);
}

} // namespace

void RegisterAll()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // The class registries, each numbering its classes in its own order.
    RegisterActionClasses();
    RegisterSpriteClasses();
    RegisterSolveItemClasses();
    // The gesture types, before any action set parses gesture names: "over" and "out", then
    // the recognisers in the order they are fed, which fixes the codes any 4, click 8,
    // hold 16, sideside 32 and updown 64.
    Gesture::GetGestureNameMap();
    gestures::CreateClickHold();
    gestures::CreateSideSide();
    gestures::CreateUpDown();
    RegisterAttachTypes();
    GameTimeDisplay::s_attachType = AttachTypes::s_gameTimeDisplay;
    RegisterProfileSections();
    // The logic-file vocabularies of screens and resource layers.
    Screen::RegisterVocabulary();
    ResourceLayer::RegisterVocabulary();
    RegisterStaticListeners();
    // Before the configuration is read: it hands over the lookup flag and reads a colour.
    RegisterHooks();
}

} // namespace quorl
