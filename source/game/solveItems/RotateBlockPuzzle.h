// The `rotate_block_puzzle` item: a grid of pipe pieces (sources, ends, lines, angles, joints,
// crosses and empty cells), each shown by a sprite that scripts turn in quarter turns. Every
// evaluation follows the open sides from each source, runs a piece's solve or unsolve list
// when it joins or leaves a source's network, and answers solved when every end is reached
// (with `solve_all_blocks`, also when every piece is fully connected); the pieces are then
// disabled and the complete list runs once. At the first evaluation (which answers unsolved)
// the puzzle resolves its sprites, makes a random board when the file gives no source, and
// scrambles the pieces with the default generator until the board is unsolved. It counts 1.
// The board logic is also offered as pure functions over a plain grid, for tests and tools.
// Sprites are kept as liveness handles; a list that deletes the screen ends the evaluation
// at once. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/SharedPtr.h"
#include "game/SolveItem.h"
#include "script/ActionVarName.h"
#include "script/TargetActionList.h"

#include <memory>
#include <string>
#include <vector>

namespace quorl
{
class ActionList;
class Layer;
class RandNum;
class Sprite;
} // namespace quorl

namespace quorl::solveItems
{

class RotateBlockPuzzle : public SolveItem
{
public:
    enum PieceType : unsigned
    {
        kSource = 0,
        kEnd = 1,
        kLine = 2,
        kAngle = 3,
        kJoint = 4,
        kCross = 5,
        kNone = 6,
    };
    // Open sides, as bits.
    enum Side : unsigned
    {
        kUp = 1,
        kRight = 2,
        kDown = 4,
        kLeft = 8,
    };
    // A quarter-turn count that no angle within reach of a quarter turn gives.
    static constexpr unsigned kNoTurn = 4;
    // Connections drawn in all before generation gives up and lays a snake.
    static constexpr unsigned long kGenerationBudget = 10000000;
    // Scramble rounds before the deterministic step.
    static constexpr unsigned kScrambleRounds = 64;

    struct PieceData
    {
        std::string name; // emptied once resolved
        LivePtr<Layer> layer;
        LivePtr<Sprite> sprite;
        PieceType type = kNone;
        bool reached = false;
        bool reachedBefore = false;
        bool connected = false;
    };

    // A board without sprites: cell (column, row) at index column × rows + row.
    struct Board
    {
        unsigned columns = 0;
        unsigned rows = 0;
        std::vector<PieceType> types;
        std::vector<unsigned> turns;        // 0..3, or kNoTurn: opens nowhere
        std::vector<unsigned char> locked;  // 1: no sprite, so the scramble cannot turn it
        std::vector<unsigned char> reached; // results of the last search
        std::vector<unsigned char> connected;

        Board() = default;
        Board(unsigned columnCount, unsigned rowCount);
        unsigned Index(unsigned column, unsigned row) const { return column * rows + row; }
        std::size_t Size() const { return types.size(); }
    };

    // Connections of a generated board: vertical (i, j)-(i, j + 1) at i + W × j, horizontal
    // (i, j)-(i + 1, j) at i + (W - 1) × j.
    struct Connections
    {
        unsigned columns = 0;
        unsigned rows = 0;
        std::unique_ptr<bool[]> vertical;
        std::unique_ptr<bool[]> horizontal;

        Connections(unsigned columnCount, unsigned rowCount);
        unsigned NumVertical() const { return columns * (rows ? rows - 1 : 0); }
        unsigned NumHorizontal() const { return (columns ? columns - 1 : 0) * rows; }
    };

    static unsigned s_classID;
    static SolveItem* MakeRotateBlockPuzzle(XmlNode const* element, Screen* screen);

    RotateBlockPuzzle(XmlNode const* element, Screen* screen);
    ~RotateBlockPuzzle() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

    // "none", "line", "angle", "joint", "cross", "source"; any other word (null included) an end.
    static PieceType ParsePieceType(char const* text);
    // The quarter turns an angle reads as (within 0.001, 0 also near 2 pi), kNoTurn otherwise.
    static unsigned GetAngleTurn(float angle);
    // The sides a piece opens toward; none for kNoTurn.
    static unsigned GetOpenSides(PieceType type, unsigned turn);

    // --- The board logic, without sprites -------------------------------------------------
    // Joined through each other's open sides: (a, b) opens toward (c, d), both in the grid,
    // neither none.
    static bool CheckConnection(Board const& board, unsigned a, unsigned b, unsigned c,
                                unsigned d);
    // Reached and connected from every source, in column-then-row order (clears the last
    // search first).
    static void Solve(Board& board);
    // Reached and connected from one piece, as a depth-first search would find them
    // (iterative, so any board size is safe); a piece already reached stops it.
    static void Solve(Board& board, unsigned column, unsigned row);
    // Every end reached and, with solveAll, every piece but none connected.
    static bool IsBoardSolved(Board const& board, bool solveAll);
    static unsigned CountConnections(unsigned column, unsigned row, unsigned columns,
                                     unsigned rows, bool const* vertical, bool const* horizontal,
                                     bool& straight);
    static bool IsValidBoard(unsigned columns, unsigned rows, bool const* vertical,
                             bool const* horizontal, bool joints, bool crosses, bool empties);
    // Draws connections at `level` until a board passes IsValidBoard or the budget runs out,
    // then lays a snake through every cell. False when it fell back.
    static bool DrawConnections(RandNum& generator, float level, bool joints, bool crosses,
                                bool empties, Connections& out, unsigned* attempts = nullptr);
    // The snake path: one generator value picks its direction and corner.
    static void LaySnake(RandNum& generator, Connections& out);
    // The types of the connections, the source drawn among the end points.
    static void ApplyBoard(RandNum& generator, Connections const& connections, Board& board);
    // A generated board (types; turns left unreadable), or all none below two cells.
    static Board GenerateBoard(RandNum& generator, unsigned columns, unsigned rows, float level,
                               bool joints, bool crosses, bool empties);
    // Random quarter turns until the board is unsolved, at most kScrambleRounds rounds, then
    // the deterministic step. Leaves the last search in the board; the rounds made.
    static unsigned ScrambleBoard(RandNum& generator, Board& board, bool solveAll);
    // For the first source, the first pair of its quarter turn and that of the piece it
    // faces that leaves the board unsolved; false (the board as it was) when none does.
    static bool UnsolveDeterministically(Board& board, bool solveAll);

    // Read access for tests and tools.
    std::vector<std::vector<PieceData>> const& GetGrid() const { return m_grid; }
    float GetLevel() const { return m_level; }
    bool GetSolveAllBlocks() const { return m_solveAllBlocks; }

private:
    bool InitializePuzzle(Screen* screen);
    void GeneratePuzzle(RandNum& generator, bool joints, bool crosses, bool empties);
    Board MakeBoard() const;
    void SetWasSolved();
    void Solve();
    bool UpdateSolved(Screen* screen);
    bool IsSolved() const;
    void DisableAllPieces();
    unsigned GetNumRows() const { return m_grid.empty() ? 0u : unsigned(m_grid[0].size()); }

    ActionVarName m_looks[7]; // by piece type
    TargetActionList m_setSolvedActions;
    TargetActionList m_setUnsolvedActions;
    TargetActionList m_solveActions;
    TargetActionList m_unsolveActions;
    TargetActionList m_completeActions;
    float m_level = 0.0f;
    bool m_solveAllBlocks = false;
    SharedPtr<ActionList> m_setSolvedList;
    SharedPtr<ActionList> m_setUnsolvedList;
    SharedPtr<ActionList> m_solveList;
    SharedPtr<ActionList> m_unsolveList;
    SharedPtr<ActionList> m_completeList;
    std::vector<std::vector<PieceData>> m_grid;
    bool m_isSetUp = false;
    bool m_isComplete = false;
};

} // namespace quorl::solveItems
