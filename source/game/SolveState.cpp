/*
 * Evaluates a screen's solve condition in steps that can be resumed. Check moves the caller's
 * SolveData through the blocks, CheckBlock activates or bypasses the current one, and IsSolved
 * turns to the state's own items after the last. Any list or item may delete the screen or ask the
 * state again, so results are stored before lists run, and liveness is tested before members are
 * used again.
 */
#include "game/SolveState.h"

#include "core/Lifeline.h"
#include "core/PointerContainers.h"
#include "core/XmlNode.h"
#include "game/Profile.h"
#include "game/Screen.h"
#include "game/SolveItem.h"
#include "game/solveItems/FlagItems.h"
#include "script/ActionList.h"

#include <utility>

namespace quorl
{

// --- SolveBlock -------------------------------------------------------------------------------

SolveBlock::SolveBlock(XmlNode const* element, Layer* layer)
    : m_bypassFlag(XmlNode::GetText(element, "bypass_flag")),
      m_name(XmlNode::GetText(element, "name"))
{
    // Runs after the initializer list, so m_name is already filled when the profile receives it.
    if (Profile* const profile = Profile::GetActiveProfile())
        profile->StartSolveBlock(m_name, element, layer);
}

SolveBlock::~SolveBlock()
{
    EmptyPointerContainer(m_items);
}

void SolveBlock::EndBlock()
{
    if (Profile* const profile = Profile::GetActiveProfile())
        profile->EndSolveBlock(m_name);
}

void SolveBlock::AddItem(SolveItem* item)
{
    // Null items are dropped here, which lets Check call each entry without a test.
    if (item)
        m_items.push_back(item);
}

void SolveBlock::SetSolveActions(SharedPtr<ActionList> const& list)
{
    m_solveActions = list;
}

void SolveBlock::SetStartActions(SharedPtr<ActionList> const& list)
{
    m_startActions = list;
}

bool SolveBlock::CheckBypass(Screen* screen) const
{
    return solveItems::IsFlagRaised(m_bypassFlag, screen);
}

void SolveBlock::Activate(Screen* screen)
{
    LivePtr<Layer> const live(screen);
    // The name outlives the block if the start actions delete the screen.
    std::string const name = m_name;
    if (Profile* const profile = Profile::GetActiveProfile())
        profile->StartActivateSolveBlock(name);
    if (m_startActions)
    {
        // Out of the field first: it runs once, even when it checks this state again.
        SharedPtr<ActionList> const run = std::move(m_startActions);
        ActionList::Execute(run, screen, nullptr);
        // Once the screen is gone the block is gone too, so the finish hook is skipped.
        if (!live)
            return;
    }
    if (Profile* const profile = Profile::GetActiveProfile())
        profile->FinishActivateSolveBlock(name);
}

bool SolveBlock::Check(Screen* screen)
{
    LivePtr<Layer> const live(screen);
    bool all = true;
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        // Counters of the block's own, dropped after the answer.
        unsigned counted = 0;
        unsigned solved = 0;
        bool const answer = m_items[i]->IsSolved(screen, counted, solved);
        if (!live)
            return false;
        // The item is asked before the answers are combined, so one unsolved item doesn't stop
        // later ones from being evaluated. A block without items counts as solved.
        all = all && answer;
    }
    if (!all)
        return false;
    if (m_solveActions)
    {
        // The local pointer keeps the list alive while it runs, and a nested Check finds the field
        // empty.
        SharedPtr<ActionList> const run = std::move(m_solveActions);
        ActionList::Execute(run, screen, nullptr);
        if (!live)
            return false;
    }
    return true;
}

// --- SolveState -------------------------------------------------------------------------------

SolveState::~SolveState()
{
    EmptyPointerContainer(m_blocks);
    EmptyPointerContainer(m_items);
}

void SolveState::StartBlock(XmlNode const* element, Layer* layer)
{
    m_inBlock = true;
    m_blocks.push_back(new SolveBlock(element, layer));
}

void SolveState::EndBlock()
{
    // The finished block stays last in the list, so AddStartActions can still reach it, while
    // items and solve actions now go to the state.
    m_inBlock = false;
    if (!m_blocks.empty())
        m_blocks.back()->EndBlock();
}

void SolveState::AddItem(SolveItem* item)
{
    if (!item)
        return;
    if (m_inBlock && !m_blocks.empty())
        m_blocks.back()->AddItem(item);
    else
        m_items.push_back(item);
}

void SolveState::AddSolveActions(SharedPtr<ActionList> const& list)
{
    if (m_inBlock && !m_blocks.empty())
        m_blocks.back()->SetSolveActions(list);
    else
        m_solveActions = list;
}

void SolveState::AddStartActions(SharedPtr<ActionList> const& list)
{
    // Before the first block there is none to receive them.
    if (!m_blocks.empty())
        m_blocks.back()->SetStartActions(list);
}

void SolveState::SetUnsolveActions(SharedPtr<ActionList> const& list)
{
    m_unsolveActions = list;
}

bool SolveState::Check(Screen* screen, SolveData& progress)
{
    LivePtr<Layer> const live(screen);
    // With three blocks where the first passes and the second doesn't, current stops at 1 with
    // visited set. The next call resumes at the second block without activating it again.
    while (progress.current < m_blocks.size())
    {
        bool const passed = CheckBlock(screen, progress);
        if (!live)
            return false;
        if (!passed)
            break;
        ++progress.current;
        // Gives the next block its own bypass test and activation.
        progress.visited = false;
    }
    return IsSolved(screen, progress);
}

bool SolveState::CheckBlock(Screen* screen, SolveData& progress)
{
    if (progress.current >= m_blocks.size())
        return true;
    SolveBlock* const block = m_blocks[progress.current];
    if (!progress.visited)
    {
        // Set before the start actions run: a list that checks the state again finds the block
        // visited, and the progress may no longer exist afterwards.
        progress.visited = true;
        // A bypassed block runs neither of its lists and asks none of its items. Raising the flag
        // after the first visit has no effect.
        if (block->CheckBypass(screen))
            return true;
        LivePtr<Layer> const live(screen);
        block->Activate(screen);
        if (!live)
            return false;
    }
    return block->Check(screen);
}

bool SolveState::IsSolved(Screen* screen, SolveData& progress)
{
    if (progress.current < m_blocks.size())
        return false;
    LivePtr<Layer> const live(screen);
    m_counted = 0;
    m_solvedCount = 0;
    bool result = true;
    for (std::size_t i = 0; i < m_items.size(); ++i)
    {
        // Local counters, stored after each answer: an item may run lists that delete the
        // screen, and with it these members.
        unsigned counted = m_counted;
        unsigned solved = m_solvedCount;
        bool const answer = m_items[i]->IsSolved(screen, counted, solved);
        if (!live)
            return false;
        m_counted = counted;
        m_solvedCount = solved;
        result = result && answer;
    }
    // Lists run only when the answer changes. A state without items answers true, so its first
    // evaluation here already runs the solve actions.
    if (result != m_solved)
    {
        // Stored before the list runs, so a nested check with the same answer doesn't start it
        // again.
        m_solved = result;
        // A strong copy: the list stays for the next change, and lives through its run.
        SharedPtr<ActionList> const run =
            result ? m_solveActions.StrongCopy() : m_unsolveActions.StrongCopy();
        if (run)
        {
            ActionList::Execute(run, screen, nullptr);
            if (!live)
                return false;
        }
    }
    // The field is returned, not the local result, because a nested check during the list may have
    // changed it.
    return m_solved;
}

} // namespace quorl
