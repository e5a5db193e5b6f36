/*
 * Starts, completes and selects levels for the active profile. Starting and completing both go
 * through CurrentLevel, which finds the section and its entry in the level table and stops them
 * when either is missing. Completing records the score first, then pays the reward, and launches
 * the level's own list last. Selecting touches no profile data and only queues an event.
 */
#include "script/actions/LevelActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/actions/TokenActions.h"

namespace quorl::actions
{

using profileSections::Levels;
using profileSections::Tokens;

namespace
{
// The active profile's current level entry, or null when there is none to read.
Levels::LevelData const* CurrentLevel(Levels const*& section)
{
    // A non-null result also guarantees a non-null section, which callers rely on. The range check
    // covers an empty table too: index 0 against size 0 gives null. The result points into the
    // table, so it must not be kept across a call that can grow it.
    section = Levels::GetActive();
    if (!section || section->m_currentLevel >= Levels::s_levels.size())
        return nullptr;
    return &Levels::s_levels[section->m_currentLevel];
}
} // namespace

// --- start_level --------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(StartLevel, "start_level")

StartLevel::StartLevel(XmlNode const*) {}

int StartLevel::Execute(Layer*, Sprite*, void**)
{
    Levels const* section = nullptr;
    Levels::LevelData const* const level = CurrentLevel(section);
    if (!level)
        return kNext;
    if (Quorl::s_gameClock)
        Quorl::s_gameClock->SetTotalTime(level->timeLimit, level->fastTime, nullptr, true);
    if (Tokens* const tokens = Tokens::GetActive())
        tokens->m_amountAtLevelStart = tokens->m_amount;
    return kNext;
}

void StartLevel::Terminate(Layer*, Sprite*, void**) {}

// --- complete_level -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(CompleteLevel, "complete_level")

CompleteLevel::CompleteLevel(XmlNode const* node)
{
    if (node)
        node->GetBoolAttribute("passed", m_passed, false);
}

int CompleteLevel::Execute(Layer* layer, Sprite* sprite, void**)
{
    Levels const* section = nullptr;
    Levels::LevelData const* const level = CurrentLevel(section);
    if (!level)
        return kNext;
    Levels::LevelScore score;
    score.index = section->m_currentLevel;
    score.passed = m_passed;
    score.time = Quorl::s_gameClock ? Quorl::s_gameClock->GetTime() : 0u;
    // Fetched again because section points to const and UpdateScore changes the profile.
    Levels::GetActive()->UpdateScore(score);
    // Copies: the list may load level data (growing the table) or end the profile.
    SharedPtr<ActionList> list;
    if (m_passed)
    {
        // Saturates instead of wrapping: 4294967290 plus a reward of 10 gives 4294967295, not 4.
        if (Tokens* const tokens = Tokens::GetActive())
            tokens->m_amount = SaturatedAdd(tokens->m_amount, level->reward);
        list = level->passActions.StrongCopy();
    }
    else
        list = level->failActions.StrongCopy();
    // Comes last so that the list already sees the new score and token amount. The level pointer
    // may be stale afterwards and is not used again.
    if (list && list->GetNumActions() > 0)
        ActionList::Execute(list, layer, sprite);
    return kNext;
}

void CompleteLevel::Terminate(Layer*, Sprite*, void**) {}

// --- select_level -------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SelectLevel, "select_level")

SelectLevel::SelectLevel(XmlNode const* node) : m_sprite(XmlNode::GetText(node, "sprite")) {}

int SelectLevel::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!target)
        return kNext;
    EventSelectLevelArgListType e;
    // The event outlives this call, and the sprite may be deleted before it is handled, so it
    // carries a live handle and not a raw pointer.
    e.sprite = LivePtr<Sprite>(target);
    Event<EventSelectLevelArgListType, SafeDispatcher>::Queue(e);
    return kNext;
}

void SelectLevel::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
