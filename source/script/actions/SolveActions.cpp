/*
 * Starts solve checks, stores the lists and the flipbook that belong to solving, and resets or
 * stops the game clock. Most of the solve actions work either on one named layer or on static
 * members of Layer that stand for all layers. Which of the two applies is decided in the
 * constructor from whether the attribute was empty, so a name that fails to resolve later is not
 * mistaken for no name. The lists and sprites are looked up at each run, and what is stored stays
 * in force until another run replaces it.
 */
#include "script/actions/SolveActions.h"

#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "scene/Layer.h"
#include "scene/sprites/Flipbook.h"
#include "script/ActionList.h"

#include <string>

namespace quorl::actions
{

namespace
{

// The named list, or none for an empty name.
SharedPtr<ActionList> FindList(TargetActionList const& list, Layer* layer, Sprite* sprite)
{
    // Skipping the lookup gives the callers an empty pointer to store, which is how a script takes
    // away a list it set earlier.
    if (list.IsEmpty())
        return SharedPtr<ActionList>();
    return list.GetTarget(layer, sprite, nullptr);
}

} // namespace

// --- check_solve_state --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(CheckSolveState, "check_solve_state")

CheckSolveState::CheckSolveState(XmlNode const* node)
    : m_layer(XmlNode::GetText(node, "screen")), m_layerGiven(!m_layer.IsEmpty())
{
}

CheckSolveState::~CheckSolveState() = default;

int CheckSolveState::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The test is on the attribute, not on the lookup: a named layer that is not there checks
    // nothing instead of falling back to all layers.
    if (!m_layerGiven)
        Layer::CheckAllSolveStates();
    else if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->CheckSolveState();
    return kNext;
}

void CheckSolveState::Terminate(Layer*, Sprite*, void**) {}

// --- hook_check_solve_state ---------------------------------------------------------------

QUORL_ACTION_DEFINITION(HookCheckSolveState, "hook_check_solve_state")

HookCheckSolveState::HookCheckSolveState(XmlNode const* node)
    : m_layer(XmlNode::GetText(node, "screen")),
      m_list(XmlNode::GetText(node, "action_list"), true), m_layerGiven(!m_layer.IsEmpty())
{
}

HookCheckSolveState::~HookCheckSolveState() = default;

int HookCheckSolveState::Execute(Layer* layer, Sprite* sprite, void**)
{
    // What gets stored is the list found at this visit, not its name, so a different list under
    // that name is used only after the action runs again.
    SharedPtr<ActionList> const list = FindList(m_list, layer, sprite);
    if (!m_layerGiven)
        Layer::s_checkAllSolveStatesHook = list;
    else if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetSolveCheckList(list);
    return kNext;
}

void HookCheckSolveState::Terminate(Layer*, Sprite*, void**) {}

// --- reset_game_clock ---------------------------------------------------------------------

char const* const ResetGameClock::s_qrlToken = "reset_game_clock";
unsigned ResetGameClock::s_classID = 0;

// The element has no attributes to read, so the node is ignored. The caller takes over the new
// object.
Action* ResetGameClock::MakeResetGameClock(XmlNode const*)
{
    return new ResetGameClock;
}

ResetGameClock::~ResetGameClock() = default;

int ResetGameClock::Execute(Layer*, Sprite*, void**)
{
    // There may be no clock yet; the action then does nothing and the script still goes on.
    if (Quorl::s_gameClock)
        Quorl::s_gameClock->Reset();
    return kNext;
}

void ResetGameClock::Terminate(Layer*, Sprite*, void**) {}

// --- set_solve_actions --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetSolveActions, "set_solve_actions")

SetSolveActions::SetSolveActions(XmlNode const* node)
    : m_list(XmlNode::GetText(node, "action_list"), false)
{
}

SetSolveActions::~SetSolveActions() = default;

int SetSolveActions::Execute(Layer* layer, Sprite* sprite, void**)
{
    // There is one such list for all layers, so this replaces whatever any earlier run stored,
    // also with an empty pointer.
    Layer::s_solveActions = FindList(m_list, layer, sprite);
    return kNext;
}

void SetSolveActions::Terminate(Layer*, Sprite*, void**) {}

// --- set_solve_display --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetSolveDisplay, "set_solve_display")

SetSolveDisplay::SetSolveDisplay(XmlNode const* node)
    : m_layer(XmlNode::GetText(node, "layer")),
      m_flipbook(XmlNode::GetText(node, "flipbook"), sprites::Flipbook::s_classID),
      m_layerGiven(!m_layer.IsEmpty()), m_flipbookGiven(!m_flipbook.IsEmpty())
{
}

SetSolveDisplay::~SetSolveDisplay() = default;

int SetSolveDisplay::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Stays null when no flipbook is named, when the sprite classes are not registered, or when
    // the name finds no flipbook; each of these clears the display below. The name is tested
    // separately because an empty sprite name otherwise stands for the acting sprite.
    sprites::Flipbook* flipbook = nullptr;
    // Typed to the flipbook class, so the cast holds; before the sprite classes registered
    // the id is 0 and nothing is taken.
    if (m_flipbookGiven && m_flipbook.GetRequiredClassId() != 0)
        flipbook =
            static_cast<sprites::Flipbook*>(m_flipbook.GetTypedTarget(layer, sprite, nullptr));
    // A given layer name never reaches the shared display further down. Layer "board" without a
    // flipbook clears only that layer's display; with both attributes empty, the shared one is
    // reset.
    if (m_layerGiven)
    {
        Layer* const target = m_layer.GetTarget(layer, sprite);
        if (!target)
            return kNext;
        if (flipbook)
            target->SetSolveDisplay(flipbook);
        else
            target->ClearSolveDisplay();
        return kNext;
    }
    // The shared display is a static that outlasts this run, so it is held through a LivePtr and
    // not as the plain pointer found above.
    if (flipbook)
        Layer::s_solveDisplay = LivePtr<sprites::Flipbook>(flipbook);
    else
        Layer::s_solveDisplay.Reset();
    return kNext;
}

void SetSolveDisplay::Terminate(Layer*, Sprite*, void**) {}

// --- stop_game_clock ----------------------------------------------------------------------

char const* const StopGameClock::s_qrlToken = "stop_game_clock";
unsigned StopGameClock::s_classID = 0;

Action* StopGameClock::MakeStopGameClock(XmlNode const*)
{
    return new StopGameClock;
}

StopGameClock::~StopGameClock() = default;

int StopGameClock::Execute(Layer*, Sprite*, void**)
{
    // Only the clock's running is affected; s_gameClock stays set, so a later reset_game_clock
    // still finds it.
    if (Quorl::s_gameClock)
        Quorl::s_gameClock->Stop();
    return kNext;
}

void StopGameClock::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
