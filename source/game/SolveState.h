// A screen's solve condition: an ordered list of solve blocks, passed one after the other,
// and the state's own items, evaluated once every block is passed. Built while the screen's
// logic file is read; evaluated only when a script asks (Screen::CheckSolveState).
//
// A block passes once: bypassed by its raised bypass flag at its first visit, or found
// solved after it was activated (its start actions run). Its start and solve actions are
// taken out of their fields before they run, so each runs at most once. The state's solve and
// unsolve actions stay and run at every change of the state's answer, which starts unsolved.
//
// The state owns its blocks and items, the blocks their items; all die with the screen. Lists
// and items may run scripts that delete the screen (and with it this state and the progress):
// after every list and every item answer the evaluation asks the screen's liveness and, when
// it is gone, returns false at once, touching nothing. Main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "script/ActionVarName.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorl
{

class ActionList;
class Layer;
class Screen;
class SolveItem;
class XmlNode;

class SolveBlock
{
public:
    // Reads `bypass_flag` and `name` (both empty for a null element), then tells the active
    // profile that the block begins (Profile::StartSolveBlock with the name, element and
    // layer).
    SolveBlock(XmlNode const* element, Layer* layer);
    ~SolveBlock();
    SolveBlock(SolveBlock const&) = delete;
    SolveBlock& operator=(SolveBlock const&) = delete;

    // Tells the active profile that the block's element is finished.
    void EndBlock();
    // Takes ownership.
    void AddItem(SolveItem* item);
    void SetSolveActions(SharedPtr<ActionList> const& list);
    void SetStartActions(SharedPtr<ActionList> const& list);

    // True when the bypass flag, resolved against the screen with no sprite, is not empty
    // and raised in the active profile.
    bool CheckBypass(Screen* screen) const;
    // The profile's start-activate hook, the start actions (taken out, then run on the
    // screen with no sprite), the profile's finish-activate hook; stops after the actions
    // when the screen died.
    void Activate(Screen* screen);
    // Asks every item in order (none skipped); when all are solved, runs the solve actions
    // once (taken out first) and answers true. False when the screen died.
    bool Check(Screen* screen);

    std::string const& GetName() const { return m_name; }
    std::vector<SolveItem*> const& GetItems() const { return m_items; }
    SharedPtr<ActionList> const& GetSolveActions() const { return m_solveActions; }
    SharedPtr<ActionList> const& GetStartActions() const { return m_startActions; }

private:
    std::vector<SolveItem*> m_items;
    SharedPtr<ActionList> m_solveActions;
    SharedPtr<ActionList> m_startActions;
    ActionVarName m_bypassFlag;
    std::string m_name;
};

class SolveState
{
public:
    // Where an evaluation stands, kept by the screen: the current block as an index into the
    // block list (its size meaning "past the last block"), and whether that block has been
    // visited. A fresh value is "the first block, not visited".
    struct SolveData
    {
        bool visited = false;
        std::size_t current = 0;
    };

    SolveState() = default;
    ~SolveState();
    SolveState(SolveState const&) = delete;
    SolveState& operator=(SolveState const&) = delete;

    // --- Building -------------------------------------------------------------------------
    // A new block of the element is appended and receives what follows until EndBlock.
    void StartBlock(XmlNode const* element, Layer* layer);
    void EndBlock();
    // Takes ownership: the last block's while in a block, else the state's own.
    void AddItem(SolveItem* item);
    // The last block's while in a block, else the state's.
    void AddSolveActions(SharedPtr<ActionList> const& list);
    // The last block's, in a block or after it; dropped while there is no block.
    void AddStartActions(SharedPtr<ActionList> const& list);
    void SetUnsolveActions(SharedPtr<ActionList> const& list);

    // --- Evaluation -----------------------------------------------------------------------
    // Passes blocks while the current one passes, then IsSolved.
    bool Check(Screen* screen, SolveData& progress);
    // The current block: at its first visit, passed at once when bypassed, else activated;
    // then its Check.
    bool CheckBlock(Screen* screen, SolveData& progress);
    // False while blocks remain (nothing evaluated); else the state's items with fresh
    // counters, and the solve or unsolve actions when the answer changed.
    bool IsSolved(Screen* screen, SolveData& progress);

    bool IsInBlock() const { return m_inBlock; }
    std::vector<SolveBlock*> const& GetBlocks() const { return m_blocks; }
    std::vector<SolveItem*> const& GetItems() const { return m_items; }
    SharedPtr<ActionList> const& GetSolveActions() const { return m_solveActions; }
    SharedPtr<ActionList> const& GetUnsolveActions() const { return m_unsolveActions; }
    bool IsSolvedFlag() const { return m_solved; }
    // The counters of the last evaluation of the state's own items.
    unsigned GetCounted() const { return m_counted; }
    unsigned GetSolvedCount() const { return m_solvedCount; }

private:
    bool m_inBlock = false;
    std::vector<SolveBlock*> m_blocks;
    std::vector<SolveItem*> m_items;
    SharedPtr<ActionList> m_solveActions;
    SharedPtr<ActionList> m_unsolveActions;
    bool m_solved = false;
    unsigned m_counted = 0;
    unsigned m_solvedCount = 0;
};

} // namespace quorl
