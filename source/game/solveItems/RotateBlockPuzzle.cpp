/*
 * Judges a grid of turnable pieces by flooding from the sources through open sides that meet; the
 * item is solved when every end is reached and, with solve_all_blocks, when every piece is also
 * fully joined. The board logic works on a plain Board of types and turns, so generating,
 * scrambling and solving touch no sprite. The first check resolves the sprites, draws a network if
 * the file has no source, and scrambles the turns. Later checks rebuild the Board from the
 * sprites' angles and run lists for pieces whose reached state changed. A list can destroy the
 * screen and this puzzle, so a live pointer is tested after each run.
 */
#include "game/solveItems/RotateBlockPuzzle.h"

#include "core/RandNum.h"
#include "core/XmlNode.h"
#include "game/Screen.h"
#include "game/solveItems/LightPuzzle.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/TargetSprite.h"

#include <algorithm>
#include <utility>

namespace quorl::solveItems
{

namespace
{

using Puzzle = RotateBlockPuzzle;

// Half of pi in radians, the step between two turns: turn 3 sets a sprite to about 4.712.
float const kQuarterTurn = 1.5707964f;

// Open sides by type (rows) and quarter turn (columns); angles grow clockwise.
unsigned const kOpenSides[7][4] = {
    {Puzzle::kUp, Puzzle::kRight, Puzzle::kDown, Puzzle::kLeft}, // source
    {Puzzle::kDown, Puzzle::kLeft, Puzzle::kUp, Puzzle::kRight}, // end
    {Puzzle::kUp | Puzzle::kDown, Puzzle::kLeft | Puzzle::kRight, Puzzle::kUp | Puzzle::kDown,
     Puzzle::kLeft | Puzzle::kRight}, // line
    {Puzzle::kDown | Puzzle::kRight, Puzzle::kDown | Puzzle::kLeft, Puzzle::kUp | Puzzle::kLeft,
     Puzzle::kUp | Puzzle::kRight}, // angle
    {Puzzle::kDown | Puzzle::kLeft | Puzzle::kRight, Puzzle::kUp | Puzzle::kDown | Puzzle::kLeft,
     Puzzle::kUp | Puzzle::kLeft | Puzzle::kRight,
     Puzzle::kUp | Puzzle::kDown | Puzzle::kRight}, // joint
    {15, 15, 15, 15},                               // cross
    {0, 0, 0, 0},                                   // none
};

// The side of (a, b) that faces (c, d); 0 when they are not neighbours.
unsigned SideToward(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Both sides of each comparison add and never subtract, so column or row 0 cannot wrap. From
    // (2,1) toward (3,1) the answer is kRight; from (3,1) toward (2,1) it is kLeft.
    if (b == d && c == a + 1)
        return Puzzle::kRight;
    if (b == d && a == c + 1)
        return Puzzle::kLeft;
    if (a == c && d == b + 1)
        return Puzzle::kDown;
    if (a == c && b == d + 1)
        return Puzzle::kUp;
    return 0;
}

// The neighbour on that side; false off the grid (unsigned, so the left and top edges too).
bool Neighbour(Puzzle::Board const& board, unsigned column, unsigned row, unsigned side,
               unsigned& outColumn, unsigned& outRow)
{
    outColumn = column;
    outRow = row;
    switch (side)
    {
    case Puzzle::kRight: ++outColumn; break;
    case Puzzle::kLeft: --outColumn; break;
    case Puzzle::kDown: ++outRow; break;
    case Puzzle::kUp: --outRow; break;
    // Takes exactly one side bit. Zero or a combined mask ends here, with the outputs still naming
    // the starting cell.
    default: return false;
    }
    return outColumn < board.columns && outRow < board.rows;
}

// The quarter-turn sides in the search's order of neighbours.
unsigned const kSearchOrder[4] = {Puzzle::kRight, Puzzle::kLeft, Puzzle::kDown, Puzzle::kUp};

} // namespace

unsigned RotateBlockPuzzle::s_classID = 0;

// The later arrays take their length from types, so types must stay declared before them in the
// class. A new board is all empty cells with no turn, which open no side until types and turns are
// filled in.
RotateBlockPuzzle::Board::Board(unsigned columnCount, unsigned rowCount)
    : columns(columnCount), rows(rowCount), types(std::size_t(columnCount) * rowCount, kNone),
      turns(types.size(), kNoTurn), locked(types.size(), 0), reached(types.size(), 0),
      connected(types.size(), 0)
{
}

// The trailing parentheses clear the arrays, so a new network has no links. The extra element
// keeps an array from being empty, as on a single row, which has no vertical links. The counts are
// computed from columns and rows, which must therefore be initialised first.
RotateBlockPuzzle::Connections::Connections(unsigned columnCount, unsigned rowCount)
    : columns(columnCount), rows(rowCount), vertical(new bool[NumVertical() + 1]()),
      horizontal(new bool[NumHorizontal() + 1]())
{
}

SolveItem* RotateBlockPuzzle::MakeRotateBlockPuzzle(XmlNode const* element, Screen* screen)
{
    return new RotateBlockPuzzle(element, screen);
}

// The looks are listed in the order of the PieceType values, because InitializePuzzle indexes them
// by type. A new type needs its entry at the same position here and in kOpenSides.
RotateBlockPuzzle::RotateBlockPuzzle(XmlNode const* element, Screen*)
    : m_looks{ActionVarName(XmlNode::GetText(element, "source")),
              ActionVarName(XmlNode::GetText(element, "destination")),
              ActionVarName(XmlNode::GetText(element, "line")),
              ActionVarName(XmlNode::GetText(element, "angle")),
              ActionVarName(XmlNode::GetText(element, "joint")),
              ActionVarName(XmlNode::GetText(element, "cross")),
              ActionVarName(XmlNode::GetText(element, "none"))},
      m_setSolvedActions(XmlNode::GetText(element, "set_solved_actions"), true),
      m_setUnsolvedActions(XmlNode::GetText(element, "set_unsolved_actions"), true),
      m_solveActions(XmlNode::GetText(element, "solve_actions"), true),
      m_unsolveActions(XmlNode::GetText(element, "unsolve_actions"), true),
      m_completeActions(XmlNode::GetText(element, "complete_actions"), true)
{
    // DrawConnections compares the level with a random fraction for each possible link, so a
    // higher level gives a denser network.
    element->GetAttribute("level", m_level, 0.0f);
    element->GetBoolAttribute("solve_all_blocks", m_solveAllBlocks, false);
    for (XmlNode const* columnNode = element->begin(); columnNode;
         columnNode = columnNode->GetNextSibling())
    {
        // The outer nodes are columns and the inner ones rows, so cells are addressed as
        // m_grid[column][row] throughout.
        m_grid.emplace_back();
        for (XmlNode const* cellNode = columnNode->begin(); cellNode;
             cellNode = cellNode->GetNextSibling())
        {
            PieceData cell;
            cellNode->GetAttribute("name", cell.name);
            char const* const type = cellNode->GetAttribute("type");
            // A missing type means an empty cell. It has to be caught here, since ParsePieceType
            // would turn null into an end.
            cell.type = type ? ParsePieceType(type) : kNone;
            m_grid.back().push_back(std::move(cell));
        }
    }
    // The first column fixes the number of rows: shorter columns gain sprite-less empty
    // cells, longer ones lose their extra cells.
    std::size_t const rows = m_grid.empty() ? 0 : m_grid[0].size();
    for (auto& column : m_grid)
        column.resize(rows);
}

RotateBlockPuzzle::~RotateBlockPuzzle() = default;

RotateBlockPuzzle::PieceType RotateBlockPuzzle::ParsePieceType(char const* text)
{
    std::string const word = text ? text : "";
    if (word == "none")
        return kNone;
    if (word == "line")
        return kLine;
    if (word == "angle")
        return kAngle;
    if (word == "joint")
        return kJoint;
    if (word == "cross")
        return kCross;
    if (word == "source")
        return kSource;
    // Any word not matched above is an end, including "destination", a misspelling and the empty
    // string made from null.
    return kEnd;
}

// Turns count clockwise from up, while the light puzzle numbers down as 1 and right as 2, so its
// value is mapped and cannot be cast. An angle between the four directions gives kNoTurn, and the
// piece then opens no side until it settles.
unsigned RotateBlockPuzzle::GetAngleTurn(float angle)
{
    // The light puzzle reads its directions through the same windows.
    switch (LightPuzzle::GetAngleDirection(angle))
    {
    case LightPuzzle::kUp: return 0;
    case LightPuzzle::kRight: return 1;
    case LightPuzzle::kDown: return 2;
    case LightPuzzle::kLeft: return 3;
    default: return kNoTurn;
    }
}

unsigned RotateBlockPuzzle::GetOpenSides(PieceType type, unsigned turn)
{
    // Guards the table lookup: kNone is the last type, and kNoTurn or anything above it is no
    // column of the table. Such a piece counts as closed on all sides.
    if (type > kNone || turn >= kNoTurn)
        return 0;
    return kOpenSides[type][turn];
}

// --- The board logic -------------------------------------------------------------------------

bool RotateBlockPuzzle::CheckConnection(Board const& board, unsigned a, unsigned b, unsigned c,
                                        unsigned d)
{
    // Answers for one direction only: whether the piece at (a, b) opens toward (c, d). A real
    // joint needs a second call with the cells swapped. A line at turn 0 opens up and down, so the
    // test toward its right neighbour fails.
    if (a >= board.columns || b >= board.rows || c >= board.columns || d >= board.rows)
        return false;
    unsigned const from = board.Index(a, b);
    if (board.types[from] == kNone || board.types[board.Index(c, d)] == kNone)
        return false;
    return (GetOpenSides(board.types[from], board.turns[from]) & SideToward(a, b, c, d)) != 0;
}

void RotateBlockPuzzle::Solve(Board& board)
{
    // The flags are cleared once, before the loop over the sources, so that what each source
    // reaches adds up. Clearing them inside the per-source overload would leave only the last
    // source's network.
    std::fill(board.reached.begin(), board.reached.end(), 0);
    std::fill(board.connected.begin(), board.connected.end(), 0);
    for (unsigned column = 0; column < board.columns; ++column)
        for (unsigned row = 0; row < board.rows; ++row)
            if (board.types[board.Index(column, row)] == kSource)
                Solve(board, column, row);
}

void RotateBlockPuzzle::Solve(Board& board, unsigned column, unsigned row)
{
    // A piece's connected flag depends only on its own sides and its neighbours', and the
    // reached set is what the sources reach, so the order of visits changes neither.
    unsigned const start = board.Index(column, row);
    // An earlier source has already flooded this network, so a second one in it adds nothing.
    if (board.reached[start])
        return;
    board.reached[start] = 1;
    std::vector<unsigned> pending{start};
    while (!pending.empty())
    {
        unsigned const index = pending.back();
        pending.pop_back();
        // Reverses Board::Index, which stores column after column. With 3 rows, index 7 is column
        // 2, row 1.
        unsigned const c = index / board.rows;
        unsigned const r = index % board.rows;
        // Assumed joined until a side disproves it below. Only an open side against a closed piece
        // clears the flag; one that points off the grid or at an empty cell is passed over.
        board.connected[index] = 1;
        for (unsigned side : kSearchOrder)
        {
            unsigned nc = 0, nr = 0;
            if (!Neighbour(board, c, r, side, nc, nr) || !CheckConnection(board, c, r, nc, nr))
                continue;
            if (!CheckConnection(board, nc, nr, c, r))
            {
                board.connected[index] = 0; // an open side against a closed neighbour
                continue;
            }
            unsigned const next = board.Index(nc, nr);
            if (!board.reached[next])
            {
                // Marked when pushed and not when popped, so a piece in a loop of the network
                // enters the list once.
                board.reached[next] = 1;
                pending.push_back(next);
            }
        }
    }
}

bool RotateBlockPuzzle::IsBoardSolved(Board const& board, bool solveAll)
{
    // Connected is set only on pieces the flood visited, so solveAll also demands that every piece
    // hangs on some source. Without solveAll, a board that has no end counts as solved.
    for (std::size_t i = 0; i < board.Size(); ++i)
    {
        if (board.types[i] == kEnd && !board.reached[i])
            return false;
        if (solveAll && board.types[i] != kNone && !board.connected[i])
            return false;
    }
    return true;
}

unsigned RotateBlockPuzzle::CountConnections(unsigned column, unsigned row, unsigned columns,
                                             unsigned rows, bool const* vertical,
                                             bool const* horizontal, bool& straight)
{
    // vertical[column + columns * row] links a cell to the one below, and horizontal[column +
    // (columns - 1) * row] to the one on its right. With 4 columns, cell (2,1) has its up link at
    // vertical 2, down at 6, left at horizontal 4 and right at 5. The edge test must come first,
    // or row - 1 would wrap at row 0.
    bool const up = row > 0 && vertical[column + columns * (row - 1)];
    bool const down = row + 1 < rows && vertical[column + columns * row];
    bool const left = column > 0 && horizontal[column - 1 + (columns - 1) * row];
    bool const right = column + 1 < columns && horizontal[column + (columns - 1) * row];
    // Tells a line from an angle when the count is 2. It is also true for counts of 3 and 4, so
    // callers must look at the count first.
    straight = (left && right) || (up && down);
    return unsigned(up) + unsigned(down) + unsigned(left) + unsigned(right);
}

bool RotateBlockPuzzle::IsValidBoard(unsigned columns, unsigned rows, bool const* vertical,
                                     bool const* horizontal, bool joints, bool crosses,
                                     bool empties)
{
    unsigned ends = 0;
    unsigned minColumn = columns, maxColumn = 0, minRow = rows, maxRow = 0;
    bool straight = false;
    for (unsigned column = 0; column < columns; ++column)
        for (unsigned row = 0; row < rows; ++row)
        {
            unsigned const count =
                CountConnections(column, row, columns, rows, vertical, horizontal, straight);
            // Rejects a cell that would need a piece the caller has not allowed: a joint for three
            // links, a cross for four, an empty cell for none.
            if ((count == 3 && !joints) || (count == 4 && !crosses) || (count == 0 && !empties))
                return false;
            if (count != 1)
                continue;
            ++ends;
            minColumn = std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
        }
    // One end becomes the source, so at least two are needed, and larger boards need more: 5 by 5
    // gives 16 / 7 = 2, and 8 by 8 gives 49 / 7 = 7. This test must precede the next one, because
    // without any end the minimum would still lie above the maximum and the unsigned difference
    // would wrap.
    if (ends < std::max(2u, ((columns - 1) * (rows - 1)) / 7))
        return false;
    // The ends must spread over about half the board each way. With 7 columns, the outermost ends
    // must lie at least 3 columns apart.
    if (maxColumn - minColumn < (columns - 1) / 2 || maxRow - minRow < (rows - 1) / 2)
        return false;

    // One network: every cell with a connection is reached from the first such cell.
    std::vector<unsigned char> seen(std::size_t(columns) * rows, 0);
    std::vector<unsigned> pending;
    unsigned members = 0, visited = 0;
    for (unsigned column = 0; column < columns; ++column)
        for (unsigned row = 0; row < rows; ++row)
            if (CountConnections(column, row, columns, rows, vertical, horizontal, straight) &&
                ++members == 1)
            {
                seen[column * rows + row] = 1;
                pending.push_back(column * rows + row);
            }
    // Marks on entry, so visited counts each cell once even where links form a loop.
    auto visit = [&](unsigned column, unsigned row) {
        if (!seen[column * rows + row])
        {
            seen[column * rows + row] = 1;
            pending.push_back(column * rows + row);
        }
    };
    while (!pending.empty())
    {
        unsigned const index = pending.back();
        pending.pop_back();
        ++visited;
        unsigned const column = index / rows, row = index % rows;
        if (row > 0 && vertical[column + columns * (row - 1)])
            visit(column, row - 1);
        if (row + 1 < rows && vertical[column + columns * row])
            visit(column, row + 1);
        if (column > 0 && horizontal[column - 1 + (columns - 1) * row])
            visit(column - 1, row);
        if (column + 1 < columns && horizontal[column + (columns - 1) * row])
            visit(column + 1, row);
    }
    // A second, separate network would be counted in members but never visited.
    return visited == members;
}

bool RotateBlockPuzzle::DrawConnections(RandNum& generator, float level, bool joints,
                                        bool crosses, bool empties, Connections& out,
                                        unsigned* attempts)
{
    unsigned const numVertical = out.NumVertical();
    unsigned const numHorizontal = out.NumHorizontal();
    unsigned long const perAttempt = numVertical + numHorizontal;
    unsigned long drawn = 0;
    unsigned made = 0;
    // An attempt starts only if all its draws still fit the budget. A board with no possible link
    // skips the loop, since drawn would never grow and the loop would not end.
    while (perAttempt > 0 && drawn + perAttempt <= kGenerationBudget)
    {
        for (unsigned i = 0; i < numVertical; ++i)
            out.vertical[i] = level > generator.NextFraction();
        for (unsigned i = 0; i < numHorizontal; ++i)
            out.horizontal[i] = level > generator.NextFraction();
        drawn += perAttempt;
        ++made;
        if (IsValidBoard(out.columns, out.rows, out.vertical.get(), out.horizontal.get(), joints,
                         crosses, empties))
        {
            // Counts the random attempts, including the successful one but not the snake. The
            // pointer may be null.
            if (attempts)
                *attempts = made;
            return true;
        }
    }
    if (attempts)
        *attempts = made;
    // The fallback always yields a usable board: a single path through every cell has two ends and
    // otherwise lines and angles, so it needs no joint, cross or empty piece. False tells the
    // caller that the random attempts failed, not that the network is unusable.
    LaySnake(generator, out);
    return false;
}

void RotateBlockPuzzle::LaySnake(RandNum& generator, Connections& out)
{
    // One draw picks among eight variants: bit 0 for runs along columns, bit 1 for starting at the
    // right, bit 2 for starting at the bottom. A value of 5 runs along columns, from the left,
    // starting at the bottom.
    unsigned const choice = generator.Next() % 8;
    bool const alongColumns = (choice & 1) != 0;
    bool const fromRight = (choice & 2) != 0;
    bool const fromBottom = (choice & 4) != 0;
    unsigned const columns = out.columns, rows = out.rows;
    // The last failed attempt is still in the arrays and has to be wiped before the path is laid.
    std::fill(out.vertical.get(), out.vertical.get() + out.NumVertical(), false);
    std::fill(out.horizontal.get(), out.horizontal.get() + out.NumHorizontal(), false);

    bool havePrevious = false;
    unsigned previousColumn = 0, previousRow = 0;
    // Links each cell to the one stepped on before it. A link is stored under its upper or left
    // cell, hence the minimum: (2,1) to (2,0) sets vertical[2 + columns * 0]. Successive cells
    // must be neighbours.
    auto step = [&](unsigned column, unsigned row) {
        if (havePrevious)
        {
            if (column == previousColumn)
                out.vertical[column + columns * std::min(row, previousRow)] = true;
            else
                out.horizontal[std::min(column, previousColumn) + (columns - 1) * row] = true;
        }
        havePrevious = true;
        previousColumn = column;
        previousRow = row;
    };
    unsigned const runs = alongColumns ? columns : rows;
    unsigned const length = alongColumns ? rows : columns;
    bool const startFar = alongColumns ? fromBottom : fromRight;
    for (unsigned k = 0; k < runs; ++k)
    {
        // Runs are taken in order from the starting side, and alternate ones go backwards. The
        // last cell of a run therefore lies beside the first of the next, which step relies on.
        unsigned const run = (alongColumns ? fromRight : fromBottom) ? runs - 1 - k : k;
        bool const far = (k % 2 == 0) == startFar; // each run turns back at the edge
        for (unsigned n = 0; n < length; ++n)
        {
            unsigned const along = far ? length - 1 - n : n;
            if (alongColumns)
                step(run, along);
            else
                step(along, run);
        }
    }
}

void RotateBlockPuzzle::ApplyBoard(RandNum& generator, Connections const& connections,
                                   Board& board)
{
    unsigned const columns = connections.columns, rows = connections.rows;
    bool const* const vertical = connections.vertical.get();
    bool const* const horizontal = connections.horizontal.get();
    bool straight = false;
    unsigned ends = 0;
    for (unsigned column = 0; column < columns; ++column)
        for (unsigned row = 0; row < rows; ++row)
            if (CountConnections(column, row, columns, rows, vertical, horizontal, straight) == 1)
                ++ends;
    // Picks which end, in column order, becomes the source. With 3 ends and a draw of 7, 7 % 3 = 1
    // selects the second. The test for zero avoids a division by zero.
    unsigned const source = ends ? generator.Next() % ends : ends;
    unsigned end = 0;
    for (unsigned column = 0; column < columns; ++column)
        for (unsigned row = 0; row < rows; ++row)
        {
            PieceType& type = board.types[board.Index(column, row)];
            switch (CountConnections(column, row, columns, rows, vertical, horizontal, straight))
            {
            case 0: type = kNone; break;
            // The ends are numbered here in the same scan order as they were counted above, so
            // exactly one of them matches source.
            case 1: type = end++ == source ? kSource : kEnd; break;
            case 2: type = straight ? kLine : kAngle; break;
            case 3: type = kJoint; break;
            default: type = kCross; break;
            }
        }
}

RotateBlockPuzzle::Board RotateBlockPuzzle::GenerateBoard(RandNum& generator, unsigned columns,
                                                          unsigned rows, float level,
                                                          bool joints, bool crosses,
                                                          bool empties)
{
    Board board(columns, rows);
    if (board.Size() < 2)
        return board; // no room for a source and an end
    Connections connections(columns, rows);
    // The result is ignored because the connections hold a usable network either way. The returned
    // board has types but no turns yet; ScrambleBoard supplies those.
    DrawConnections(generator, level, joints, crosses, empties, connections);
    ApplyBoard(generator, connections, board);
    return board;
}

unsigned RotateBlockPuzzle::ScrambleBoard(RandNum& generator, Board& board, bool solveAll)
{
    unsigned rounds = 0;
    do
    {
        ++rounds;
        for (std::size_t i = 0; i < board.Size(); ++i)
        {
            if (board.types[i] == kNone)
                continue;
            // Drawn for locked pieces too, so the lock on one cell does not shift the random turns
            // given to the cells after it.
            unsigned const turn = generator.Next() % 4;
            if (!board.locked[i])
                board.turns[i] = turn;
        }
        // Solving inside the loop also leaves the reached and connected flags matching the final
        // turns, which InitializePuzzle copies.
        Solve(board);
    } while (IsBoardSolved(board, solveAll) && rounds < kScrambleRounds);
    // The loop ends either on an unsolved board or on the round limit, so the test is repeated to
    // tell them apart. If the fallback fails too, the board stays solved.
    if (IsBoardSolved(board, solveAll))
        UnsolveDeterministically(board, solveAll);
    return rounds;
}

bool RotateBlockPuzzle::UnsolveDeterministically(Board& board, bool solveAll)
{
    std::size_t source = 0;
    while (source < board.Size() && board.types[source] != kSource)
        ++source;
    // Without a source, or with a locked first one, there is nothing to turn here, and the board
    // is left as it was.
    if (source == board.Size() || board.locked[source])
        return false;
    unsigned const column = unsigned(source / board.rows), row = unsigned(source % board.rows);
    unsigned const sourceTurn = board.turns[source];
    for (unsigned turn = 0; turn < 4; ++turn)
    {
        // Tries the source's four turns, and where it faces a piece that may turn, all four turns
        // of that piece as well: at most 16 boards. The first unsolved one is kept, with its flags
        // already computed.
        board.turns[source] = turn;
        unsigned fc = 0, fr = 0;
        // Neighbour must succeed before fc and fr are used as an index, because off the grid they
        // may have wrapped. A source opens a single side, as Neighbour requires.
        bool const faces = Neighbour(board, column, row, GetOpenSides(kSource, turn), fc, fr) &&
                           board.types[board.Index(fc, fr)] != kNone &&
                           !board.locked[board.Index(fc, fr)];
        if (!faces)
        {
            Solve(board);
            if (!IsBoardSolved(board, solveAll))
                return true;
            continue;
        }
        unsigned const faced = board.Index(fc, fr);
        unsigned const facedTurn = board.turns[faced];
        for (unsigned other = 0; other < 4; ++other)
        {
            board.turns[faced] = other;
            Solve(board);
            if (!IsBoardSolved(board, solveAll))
                return true;
        }
        // The next source turn faces another cell, so this one gets its own turn back first.
        board.turns[faced] = facedTurn;
    }
    // No combination worked: the source is put back and the flags are recomputed for the restored
    // turns.
    board.turns[source] = sourceTurn;
    Solve(board);
    return false;
}

// --- The item ----------------------------------------------------------------------------------

RotateBlockPuzzle::Board RotateBlockPuzzle::MakeBoard() const
{
    // The sprites' angles are the only record of the turns; the grid stores none. The Board is
    // thus a snapshot, to be rebuilt whenever a sprite may have turned.
    Board board(unsigned(m_grid.size()), GetNumRows());
    for (unsigned column = 0; column < board.columns; ++column)
        for (unsigned row = 0; row < board.rows; ++row)
        {
            PieceData const& cell = m_grid[column][row];
            unsigned const index = board.Index(column, row);
            board.types[index] = cell.type;
            if (Sprite* const sprite = cell.sprite.Get())
                board.turns[index] = GetAngleTurn(sprite->GetAngle());
            else
                board.locked[index] = 1;
        }
    return board;
}

void RotateBlockPuzzle::GeneratePuzzle(RandNum& generator, bool joints, bool crosses,
                                       bool empties)
{
    // Only the types are copied to the grid. The turns come later from ScrambleBoard, and the
    // links that shaped the types are dropped.
    Board const board =
        GenerateBoard(generator, unsigned(m_grid.size()), GetNumRows(), m_level, joints, crosses,
                      empties);
    for (unsigned column = 0; column < board.columns; ++column)
        for (unsigned row = 0; row < board.rows; ++row)
            m_grid[column][row].type = board.types[board.Index(column, row)];
}

bool RotateBlockPuzzle::InitializePuzzle(Screen* screen)
{
    m_isSetUp = true; // before any script runs, so a nested check never sets up again
    auto resolve = [screen](TargetActionList const& name) {
        return name.IsEmpty() ? SharedPtr<ActionList>()
                              : name.GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);
    };
    m_setSolvedList = resolve(m_setSolvedActions);
    m_setUnsolvedList = resolve(m_setUnsolvedActions);
    m_solveList = resolve(m_solveActions);
    m_unsolveList = resolve(m_unsolveActions);
    m_completeList = resolve(m_completeActions);

    bool hasSource = false;
    for (auto& column : m_grid)
        for (PieceData& cell : column)
        {
            // Noted before a missing sprite can turn the cell into an empty one, so a file that
            // names a source keeps its own board.
            if (cell.type == kSource)
                hasSource = true;
            Layer* layer = nullptr;
            Sprite* const sprite =
                cell.name.empty() ? nullptr
                                  : TargetSprite(cell.name).GetTarget(
                                        screen, static_cast<Sprite*>(nullptr), &layer);
            cell.sprite = sprite;
            cell.layer = sprite ? layer : nullptr;
            cell.name.clear();
            if (!sprite)
                cell.type = kNone; // a cell without a sprite is an empty cell of the file's board
        }

    RandNum& generator = *RandNum::GetDefault();
    std::string looks[7];
    for (unsigned type = 0; type < 7; ++type)
        m_looks[type].GetVarName(screen, static_cast<Sprite*>(nullptr), looks[type]);
    // A board without a source is replaced by a generated one. Joints, crosses and empty cells are
    // allowed only if their look has a name, since the sprites take these names below.
    if (!hasSource)
        GeneratePuzzle(generator, !looks[kJoint].empty(), !looks[kCross].empty(),
                       !looks[kNone].empty());

    Board board = MakeBoard();
    ScrambleBoard(generator, board, m_solveAllBlocks);
    for (unsigned column = 0; column < board.columns; ++column)
        for (unsigned row = 0; row < board.rows; ++row)
        {
            PieceData& cell = m_grid[column][row];
            unsigned const index = board.Index(column, row);
            // The starting state is stored so that the next check runs lists only for pieces that
            // changed since the scramble.
            cell.reached = board.reached[index] != 0;
            cell.connected = board.connected[index] != 0;
            if (Sprite* const sprite = cell.sprite.Get(); sprite && cell.type != kNone)
                sprite->SetAngle(float(board.turns[index]) * kQuarterTurn);
        }

    // Everything the puzzle needs is in place before the loop below, as its lists may check the
    // puzzle again or destroy the screen.
    LivePtr<Layer> const alive(screen);
    for (auto& column : m_grid)
        for (PieceData& cell : column)
        {
            Sprite* const sprite = cell.sprite.Get();
            if (!sprite)
                continue;
            sprite->SetName(looks[cell.type]); // the layer still finds it by its cell name
            bool const enabled = cell.type != kNone;
            if (sprite->IsEnabled() != enabled)
            {
                sprite->SetEnabled(enabled);
                sprite->UpdateMouseState();
            }
            // Every piece with a sprite gets its set list once for its starting state. The solve
            // and unsolve lists are for later changes.
            SharedPtr<ActionList> const list = cell.reached ? m_setSolvedList : m_setUnsolvedList;
            if (!list)
                continue;
            ActionList::Execute(list, cell.layer.Get(), sprite);
            if (!alive)
                return false; // the list replaced the screen, and this puzzle with it
        }
    return true;
}

void RotateBlockPuzzle::SetWasSolved()
{
    for (auto& column : m_grid)
        for (PieceData& cell : column)
        {
            // Must run before Solve, which overwrites reached; UpdateSolved then compares the two
            // to find the changes.
            cell.reachedBefore = cell.reached;
            cell.reached = false;
            cell.connected = false;
        }
}

void RotateBlockPuzzle::Solve()
{
    // Reads the angles afresh, so turns made since the last check take effect here.
    Board board = MakeBoard();
    Solve(board);
    for (unsigned column = 0; column < board.columns; ++column)
        for (unsigned row = 0; row < board.rows; ++row)
        {
            unsigned const index = board.Index(column, row);
            m_grid[column][row].reached = board.reached[index] != 0;
            m_grid[column][row].connected = board.connected[index] != 0;
        }
}

bool RotateBlockPuzzle::UpdateSolved(Screen* screen)
{
    LivePtr<Layer> const alive(screen);
    for (auto& column : m_grid)
        for (PieceData& cell : column)
        {
            // Pieces that kept their state run nothing, so repeated checks of an unchanged board
            // start no lists.
            if (cell.reached == cell.reachedBefore)
                continue;
            Sprite* const sprite = cell.sprite.Get();
            SharedPtr<ActionList> const list = cell.reached ? m_solveList : m_unsolveList;
            if (!sprite || !list)
                continue;
            ActionList::Execute(list, cell.layer.Get(), sprite);
            // False means the puzzle itself may be gone, so the caller must return without
            // touching any member.
            if (!alive)
                return false;
        }
    return true;
}

bool RotateBlockPuzzle::IsSolved() const
{
    for (auto const& column : m_grid)
        for (PieceData const& cell : column)
        {
            // The same rule as IsBoardSolved, applied to the flags that Solve copied into the
            // cells.
            if (cell.type == kEnd && !cell.reached)
                return false;
            if (m_solveAllBlocks && cell.type != kNone && !cell.connected)
                return false;
        }
    return true;
}

void RotateBlockPuzzle::DisableAllPieces()
{
    for (auto& column : m_grid)
        for (PieceData& cell : column)
            if (Sprite* const sprite = cell.sprite.Get(); sprite && sprite->IsEnabled())
            {
                sprite->SetEnabled(false);
                sprite->UpdateMouseState();
            }
}

bool RotateBlockPuzzle::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    ++counted;
    if (!m_isSetUp)
    {
        // The first check only sets up and reports unsolved. Its result is not needed, because no
        // member is used after it.
        InitializePuzzle(screen);
        return false;
    }
    // Completion is final: later checks count it without reading the angles or running lists
    // again.
    if (m_isComplete)
    {
        ++solved;
        return true;
    }
    LivePtr<Layer> const alive(screen);
    SetWasSolved();
    Solve();
    if (!UpdateSolved(screen))
        return false;
    if (!IsSolved())
        return false;
    DisableAllPieces();
    // Set before the complete list runs, so a nested check takes the short path above.
    m_isComplete = true;
    // Taken out of its field first: a complete list that checks again must not run twice.
    SharedPtr<ActionList> const complete = std::move(m_completeList);
    // Leaves the field empty whatever the move left in it. The local pointer keeps the list alive
    // while it runs, even if the list destroys this puzzle.
    m_completeList.Reset();
    if (complete)
    {
        ActionList::Execute(complete, screen, nullptr);
        if (!alive)
            return false;
    }
    ++solved;
    return true;
}

} // namespace quorl::solveItems
