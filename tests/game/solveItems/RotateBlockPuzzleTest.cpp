// The rotate-block puzzle: the open-sides table, the search over plain boards, board
// generation and the scramble with fixed seeds, and the item on a screen of test sprites
// (set-up, the per-piece lists, solving, and lists that replace the screen).
#include "game/solveItems/RotateBlockPuzzle.h"

#include "../SolveTestSupport.h"
#include "core/RandNum.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;
using solveItems::RotateBlockPuzzle;
using Board = RotateBlockPuzzle::Board;
using Connections = RotateBlockPuzzle::Connections;

namespace
{

// Tests the puzzle in two layers. The static functions work on plain boards: connections are
// drawn, ApplyBoard turns them into piece types, ScrambleBoard turns the pieces, Solve marks what
// the source reaches and IsBoardSolved reads those marks. The fixture then runs the same logic
// through an item on a screen, where sprite angles stand for turns and action lists write to a
// journal. Random steps share one generator, so seeded results depend on the exact order of calls.
// On a screen, the first check does the set-up and scramble, so tests turn pieces only after it.
unsigned const U = RotateBlockPuzzle::kUp, R = RotateBlockPuzzle::kRight,
               D = RotateBlockPuzzle::kDown, L = RotateBlockPuzzle::kLeft;
// A quarter turn in radians. Multiples up to 3 stay well inside the tolerance that GetAngleTurn
// allows.
float const kQuarter = 1.5707964f;

// Letters without a case, the dot among them, give an empty cell.
RotateBlockPuzzle::PieceType TypeOf(char c)
{
    switch (c)
    {
    case 'S': return RotateBlockPuzzle::kSource;
    case 'E': return RotateBlockPuzzle::kEnd;
    case 'L': return RotateBlockPuzzle::kLine;
    case 'A': return RotateBlockPuzzle::kAngle;
    case 'J': return RotateBlockPuzzle::kJoint;
    case 'X': return RotateBlockPuzzle::kCross;
    default: return RotateBlockPuzzle::kNone;
    }
}

// One string per column, top to bottom: a type letter (S E L A J X, '.' none) and a turn
// digit per cell.
Board MakeBoard(std::vector<std::string> const& columns)
{
    // The first string sets the number of rows, two characters for each, so all strings must be
    // equally long. S2L0E2 is one column of three cells.
    Board board(unsigned(columns.size()), unsigned(columns[0].size() / 2));
    for (unsigned c = 0; c < board.columns; ++c)
        for (unsigned r = 0; r < board.rows; ++r)
        {
            board.types[board.Index(c, r)] = TypeOf(columns[c][2 * r]);
            // For an empty cell written as two dots the turn becomes '.' - '0' = -2 as an unsigned
            // number. It has no effect, because a cell of type none opens nowhere at any turn.
            board.turns[board.Index(c, r)] = unsigned(columns[c][2 * r + 1] - '0');
        }
    return board;
}

// Reached and connected flags as text, column after column: 'c' connected, 'r' reached only,
// '-' neither.
std::string Flags(Board const& board)
{
    // Columns are separated by a space, so a 3 x 2 board reads like c- r- c-. Connected is tested
    // first, because it is the stronger of the two marks.
    std::string text;
    for (unsigned c = 0; c < board.columns; ++c)
    {
        if (c)
            text += ' ';
        for (unsigned r = 0; r < board.rows; ++r)
        {
            unsigned const i = board.Index(c, r);
            text += board.connected[i] ? 'c' : board.reached[i] ? 'r' : '-';
        }
    }
    return text;
}

// Vertical links are stored in rows of k.columns entries, horizontal ones in rows of k.columns -
// 1. In a 3 x 2 grid the link between (1,1) and (2,1) is horizontal entry 1 + 2 x 1 = 3.
unsigned SidesOf(Connections const& k, unsigned c, unsigned r)
{
    unsigned sides = 0;
    // The border test has to come first: in row 0, r - 1 would wrap round and index far outside
    // the array.
    if (r > 0 && k.vertical[c + k.columns * (r - 1)])
        sides |= U;
    if (r + 1 < k.rows && k.vertical[c + k.columns * r])
        sides |= D;
    if (c > 0 && k.horizontal[c - 1 + (k.columns - 1) * r])
        sides |= L;
    if (c + 1 < k.columns && k.horizontal[c + (k.columns - 1) * r])
        sides |= R;
    return sides;
}

// Turns every piece to open exactly toward its connections; false when a type cannot.
bool MatchTurns(Board& board, Connections const& k)
{
    for (unsigned c = 0; c < board.columns; ++c)
        for (unsigned r = 0; r < board.rows; ++r)
        {
            unsigned const i = board.Index(c, r);
            if (board.types[i] == RotateBlockPuzzle::kNone)
                continue;
            unsigned turn = 0;
            // The first fitting turn wins. A line has two equal ones: up and down are open at turn
            // 0 as well as at turn 2, and 0 is taken.
            while (turn < 4 &&
                   RotateBlockPuzzle::GetOpenSides(board.types[i], turn) != SidesOf(k, c, r))
                ++turn;
            if (turn == 4)
                return false;
            board.turns[i] = turn;
        }
    return true;
}

// What every generated board must be: one source, an end, the bans kept, types that match
// the connection counts, and solvable with every piece connected.
void ExpectUsable(Board board, Connections const& k, bool joints, bool crosses, bool empties,
                  std::string const& what)
{
    unsigned sources = 0, ends = 0;
    for (unsigned c = 0; c < board.columns; ++c)
        for (unsigned r = 0; r < board.rows; ++r)
        {
            auto const type = board.types[board.Index(c, r)];
            bool straight = false;
            unsigned const count = RotateBlockPuzzle::CountConnections(
                c, r, k.columns, k.rows, k.vertical.get(), k.horizontal.get(), straight);
            sources += type == RotateBlockPuzzle::kSource;
            ends += type == RotateBlockPuzzle::kEnd;
            // The number of links fixes the type except in two places: two links need the straight
            // flag to tell a line from an angle, and one link may be the source or an end. In that
            // last case the type is compared with itself and the next check does the work.
            RotateBlockPuzzle::PieceType const expected =
                count == 0   ? RotateBlockPuzzle::kNone
                : count == 1 ? type // source or end
                : count == 2 ? (straight ? RotateBlockPuzzle::kLine : RotateBlockPuzzle::kAngle)
                : count == 3 ? RotateBlockPuzzle::kJoint
                             : RotateBlockPuzzle::kCross;
            EXPECT_EQ(expected, type) << what << " at " << c << "," << r;
            if (count == 1)
            {
                EXPECT_TRUE(type == RotateBlockPuzzle::kSource || type == RotateBlockPuzzle::kEnd)
                    << what;
            }
            // A ban is read as: when the kind is not allowed, no cell may have it.
            EXPECT_FALSE(!joints && type == RotateBlockPuzzle::kJoint) << what;
            EXPECT_FALSE(!crosses && type == RotateBlockPuzzle::kCross) << what;
            EXPECT_FALSE(!empties && type == RotateBlockPuzzle::kNone) << what;
        }
    EXPECT_EQ(1u, sources) << what;
    // At least one end is required, since a board without one would count as solved as soon as
    // nothing is missing.
    EXPECT_LE(1u, ends) << what;
    // If this fails, the rest of the helper is skipped, as solving a half-turned board would only
    // add misleading failures.
    ASSERT_TRUE(MatchTurns(board, k)) << what;
    // IsBoardSolved reads the marks that Solve leaves in the board, so the order of the two calls
    // matters.
    RotateBlockPuzzle::Solve(board);
    // Solved with every piece connected: one network, reached from the source.
    EXPECT_TRUE(RotateBlockPuzzle::IsBoardSolved(board, true)) << what;
    for (std::size_t i = 0; i < board.Size(); ++i)
    {
        // Reached is tested for each piece as well, which rules out a second network or a closed
        // loop apart from the source.
        if (board.types[i] != RotateBlockPuzzle::kNone)
        {
            EXPECT_TRUE(board.reached[i]) << what;
        }
    }
}

// --- The open-sides table -----------------------------------------------------------------

TEST(RotateBlockTable, OpenSidesByTypeAndQuarterTurn)
{
    // Each turn moves the open sides one step clockwise. A source starts open at the top and an
    // end at the bottom, so at turn 2 the source opens down and the end up: S2 above E2 fit
    // together.
    struct Case
    {
        char type;
        unsigned sides[4];
    } const cases[] = {
        {'S', {U, R, D, L}},
        {'E', {D, L, U, R}},
        {'L', {U | D, L | R, U | D, L | R}},
        {'A', {D | R, D | L, U | L, U | R}},
        {'J', {D | L | R, U | D | L, U | L | R, U | D | R}},
        {'X', {15, 15, 15, 15}},
        {'.', {0, 0, 0, 0}},
    };
    for (Case const& c : cases)
        for (unsigned turn = 0; turn < 4; ++turn)
        {
            EXPECT_EQ(c.sides[turn], RotateBlockPuzzle::GetOpenSides(TypeOf(c.type), turn))
                << c.type << turn;
            // A piece between two quarter turns has no open side, whatever its type, even a cross.
            EXPECT_EQ(0u, RotateBlockPuzzle::GetOpenSides(TypeOf(c.type),
                                                         RotateBlockPuzzle::kNoTurn));
        }
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The turn 4 stands for no quarter turn. The tolerance lies between 0.0009 and 0.0011 on both
    // sides of a quarter, and a full turn reads as 0 again.
    struct Angle
    {
        float angle;
        unsigned turn;
    } const angles[] = {
        {0.0f, 0},        {0.0009f, 0},        {-0.0009f, 0},  {0.0011f, 4},
        {kQuarter, 1},    {kQuarter + 0.0011f, 4}, {3.1415927f, 2}, {4.712389f, 3},
        {6.2831855f, 0},  {0.7853982f, 4},     {nan, 4},
    };
    for (Angle const& a : angles)
        EXPECT_EQ(a.turn, RotateBlockPuzzle::GetAngleTurn(a.angle)) << a.angle;
    // The spelling pipe_end and a missing type both read as an end.
    EXPECT_EQ(RotateBlockPuzzle::kEnd, RotateBlockPuzzle::ParsePieceType("pipe_end"));
    EXPECT_EQ(RotateBlockPuzzle::kEnd, RotateBlockPuzzle::ParsePieceType(nullptr));
    EXPECT_EQ(RotateBlockPuzzle::kJoint, RotateBlockPuzzle::ParsePieceType("joint"));
}

// --- The search -----------------------------------------------------------------------------

TEST(RotateBlockSearch, ReachedAndConnectedFollowTheOpenSides)
{
    // A piece is reached when the path from a source enters it. It is connected when, besides, no
    // open side of it meets a closed piece; the board's edge and empty cells do no harm. In S2L1E2
    // the source opens down onto a line lying across, so the source itself is only reached.
    struct Case
    {
        char const* what;
        std::vector<std::string> columns;
        std::string flags;
        // Without the stricter rule the ends decide. The joint with one side against a closed line
        // is reached but not connected, so its board is solved without solve_all_blocks and
        // unsolved with it. A board with no end at all can count as solved.
        bool solved;    // without solve_all_blocks
        bool solvedAll; // with it
    } const cases[] = {
        {"a straight run", {"S2L0E2"}, "ccc", true, true},
        {"a line turned across closes the source", {"S2L1E2"}, "r--", false, false},
        {"a source facing the edge", {"S0L0E2"}, "c--", false, false},
        {"a source facing an empty cell", {"S2..E2"}, "c--", false, false},
        {"an end facing the edge stays unreached", {"S2E0"}, "r-", false, false},
        {"a line open to the edge is reached and connected", {"S1", "L1"}, "c c", true, true},
        {"a joint with its third side against a closed line",
         {"S1..", "J0L1", "E1.."},
         "c- r- c-",
         true,
         false},
        {"the same joint with its third side on the edge", {"S1..", "J2..", "E1.."}, "c- c- c-",
         true, true},
        {"two sources, each to its end", {"S2E2", "S2E2"}, "cc cc", true, true},
        {"two sources, one turned away", {"S2E2", "S0E2"}, "cc c-", false, false},
        {"a cross joins all four", {"..S1..", "S2X0E2", "..E1.."}, "-c- ccc -c-", true, true},
        {"a piece mid-turn opens nowhere", {"S2L4E2"}, "r--", false, false},
    };
    for (Case const& c : cases)
    {
        Board board = MakeBoard(c.columns);
        // Solve must run before the flags and both answers are read, as those functions look at
        // its marks and do not search themselves.
        RotateBlockPuzzle::Solve(board);
        EXPECT_EQ(c.flags, Flags(board)) << c.what;
        EXPECT_EQ(c.solved, RotateBlockPuzzle::IsBoardSolved(board, false)) << c.what;
        EXPECT_EQ(c.solvedAll, RotateBlockPuzzle::IsBoardSolved(board, true)) << c.what;
    }
}

TEST(RotateBlockSearch, HugeBoardsAreSearchedWithoutExhaustingTheStack)
{
    // One column of 200000 cells forces the longest possible path. A search that called itself for
    // each cell would need that many nested calls.
    Board line(1, 200000);
    for (unsigned r = 0; r < line.rows; ++r)
    {
        line.types[r] = RotateBlockPuzzle::kLine;
        line.turns[r] = 0;
    }
    line.types[0] = RotateBlockPuzzle::kSource;
    // The source opens down at turn 2, the lines run up and down at turn 0, and the end opens up
    // at turn 2.
    line.turns[0] = 2;
    line.types[line.rows - 1] = RotateBlockPuzzle::kEnd;
    line.turns[line.rows - 1] = 2;
    RotateBlockPuzzle::Solve(line);
    EXPECT_TRUE(RotateBlockPuzzle::IsBoardSolved(line, true));

    RandNum generator(1);
    // 400 x 400 gives a path of 160000 cells that also turns corners, so the search is tried on
    // both link directions.
    Connections snake(400, 400);
    RotateBlockPuzzle::LaySnake(generator, snake);
    Board board(400, 400);
    RotateBlockPuzzle::ApplyBoard(generator, snake, board);
    // All three bans can be claimed, because a single path through the whole grid needs no joint,
    // no cross and no empty cell.
    ExpectUsable(board, snake, false, false, false, "400 x 400 snake");
}

// --- Generation -------------------------------------------------------------------------------

TEST(RotateBlockGenerator, TheWorkedSeed)
{
    // The same generator is handed from the drawing to the board and on to the scramble. One extra
    // or missing random number anywhere changes all results after it.
    RandNum generator(1);
    Connections k(3, 2);
    unsigned attempts = 0;
    EXPECT_TRUE(
        RotateBlockPuzzle::DrawConnections(generator, 0.6f, true, true, true, k, &attempts));
    // Six drawn layouts were thrown away and the seventh was kept; the true result says that no
    // fallback was needed.
    EXPECT_EQ(7u, attempts);
    // vertical: (1,0)-(1,1) only; horizontal: (0,0)-(1,0) and (1,1)-(2,1).
    EXPECT_EQ((std::vector<bool>{false, true, false}),
              (std::vector<bool>{k.vertical[0], k.vertical[1], k.vertical[2]}));
    EXPECT_EQ((std::vector<bool>{true, false, false, true}),
              (std::vector<bool>{k.horizontal[0], k.horizontal[1], k.horizontal[2],
                                 k.horizontal[3]}));
    Board board(3, 2);
    RotateBlockPuzzle::ApplyBoard(generator, k, board);
    using P = RotateBlockPuzzle;
    // Types are stored column after column: (0,0), (0,1), (1,0), (1,1), (2,0), (2,1). The path
    // goes right from the source, down in the middle column and right again to the end.
    EXPECT_EQ((std::vector<P::PieceType>{P::kSource, P::kNone, P::kAngle, P::kAngle, P::kNone,
                                         P::kEnd}),
              board.types);
    // One round was enough. The 4 at the two empty cells is the mark for no turn, since there is
    // nothing to turn there.
    EXPECT_EQ(1u, RotateBlockPuzzle::ScrambleBoard(generator, board, false));
    EXPECT_EQ((std::vector<unsigned>{3, 4, 2, 2, 4, 3}), board.turns);
}

TEST(RotateBlockGenerator, SweepOfSeedsAndSizes)
{
    struct Bans
    {
        // True means allowed. The second set still allows joints, because it bans crosses and
        // empty cells alone.
        bool joints, crosses, empties;
    } const bans[] = {{true, true, true}, {true, false, false}};
    unsigned cases = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
        for (Bans const& ban : bans)
            for (unsigned size : {21u, 22u, 32u, 33u, 44u, 53u, 66u})
            {
                // Sizes are packed as two digits, columns then rows: 53 is 5 columns by 3 rows,
                // and 21 is the two-cell grid.
                unsigned const columns = size / 10, rows = size % 10;
                std::string const what = "seed " + std::to_string(seed) + " size " +
                                         std::to_string(columns) + "x" + std::to_string(rows) +
                                         (ban.empties ? "" : " banned");
                RandNum generator(seed * 7919u);
                Connections k(columns, rows);
                // The result is ignored here: a drawn layout and the fallback both have to pass
                // the same checks.
                RotateBlockPuzzle::DrawConnections(generator, 0.6f, ban.joints, ban.crosses,
                                                   ban.empties, k);
                Board board(columns, rows);
                RotateBlockPuzzle::ApplyBoard(generator, k, board);
                ExpectUsable(board, k, ban.joints, ban.crosses, ban.empties, what);
                RotateBlockPuzzle::ScrambleBoard(generator, board, false);
                // No call of Solve comes between, so the scramble has to leave the marks fresh for
                // its final turns.
                EXPECT_FALSE(RotateBlockPuzzle::IsBoardSolved(board, false)) << what;
                ++cases;
            }
    // 40 seeds x 2 sets x 7 sizes = 560, which shows that no combination was skipped.
    EXPECT_EQ(560u, cases);
}

TEST(RotateBlockGenerator, EveryGridEndsWithAUsableBoard)
{
    struct Case
    {
        char const* what;
        unsigned columns, rows;
        float level;
        bool joints, crosses, empties;
        // A level of 0, of 1 or below 0 gives no usable layout, and on 8 x 8 the three bans
        // together reject the draws. The search must give up there and still leave a layout that
        // works.
        bool fallsBack;
    } const cases[] = {
        {"level 0", 3, 3, 0.0f, true, true, true, true},
        {"level 1", 3, 3, 1.0f, true, true, true, true},
        {"a negative level", 2, 2, -1.0f, true, true, true, true},
        {"8 x 8 without joints, crosses and empty cells", 8, 8, 0.5f, false, false, false, true},
        {"a two-cell grid", 2, 1, 0.6f, true, true, true, false},
    };
    for (Case const& c : cases)
    {
        RandNum generator(12345);
        Connections k(c.columns, c.rows);
        // DrawConnections answers false when it had to use the fallback, so the expectation is
        // turned round.
        EXPECT_EQ(!c.fallsBack, RotateBlockPuzzle::DrawConnections(generator, c.level, c.joints,
                                                                   c.crosses, c.empties, k))
            << c.what;
        Board board(c.columns, c.rows);
        RotateBlockPuzzle::ApplyBoard(generator, k, board);
        ExpectUsable(board, k, c.joints, c.crosses, c.empties, c.what);
    }
    // Below two cells nothing is drawn and the cell is empty.
    for (unsigned cells : {0u, 1u})
    {
        RandNum generator(5);
        Board const board =
            RotateBlockPuzzle::GenerateBoard(generator, cells, cells, 0.6f, true, true, true);
        // The state is still 5, so not one random number was used. With 0 cells the list of types
        // is empty and the loop below does nothing.
        EXPECT_EQ(5u, generator.GetState());
        for (auto type : board.types)
            EXPECT_EQ(RotateBlockPuzzle::kNone, type);
    }
}

TEST(RotateBlockGenerator, EachSnakeIsOnePathThroughEveryCell)
{
    // All eight choices run on four shapes, among them a single column (15) and a single row (51),
    // where a snake has no room to turn.
    for (unsigned choice = 0; choice < 8; ++choice)
        for (unsigned size : {54u, 45u, 15u, 51u})
        {
            unsigned const columns = size / 10, rows = size % 10;
            std::string const what = "choice " + std::to_string(choice) + " " +
                                     std::to_string(columns) + "x" + std::to_string(rows);
            // A state whose next value mod 8 is the choice.
            RandNum generator(1);
            while ((generator.GetState() * 16807u) % 2147483647u % 8 != choice)
                generator.Next();
            Connections k(columns, rows);
            RotateBlockPuzzle::LaySnake(generator, k);
            unsigned ends = 0;
            bool straight = false;
            for (unsigned c = 0; c < columns; ++c)
                for (unsigned r = 0; r < rows; ++r)
                {
                    unsigned const count = RotateBlockPuzzle::CountConnections(
                        c, r, columns, rows, k.vertical.get(), k.horizontal.get(), straight);
                    // Each cell has one or two links and exactly two cells have one. That alone
                    // would allow a path with closed loops beside it; ExpectUsable excludes those
                    // by asking that each piece is reached.
                    EXPECT_TRUE(count == 1 || count == 2) << what;
                    ends += count == 1;
                }
            EXPECT_EQ(2u, ends) << what;
            Board board(columns, rows);
            RotateBlockPuzzle::ApplyBoard(generator, k, board);
            ExpectUsable(board, k, false, false, false, what);
        }
}

// --- The scramble bound ---------------------------------------------------------------------

TEST(RotateBlockScramble, TheDeterministicStepUnsolvesASolvedGeneratedBoard)
{
    RandNum generator(99);
    for (unsigned size : {21u, 33u, 46u})
    {
        Connections k(size / 10, size % 10);
        RotateBlockPuzzle::DrawConnections(generator, 0.6f, true, true, true, k);
        Board board(k.columns, k.rows);
        RotateBlockPuzzle::ApplyBoard(generator, k, board);
        // Turned to fit its links, the generated board is solved. The step under test needs such a
        // start, so a failure here ends the test.
        ASSERT_TRUE(MatchTurns(board, k));
        RotateBlockPuzzle::Solve(board);
        ASSERT_TRUE(RotateBlockPuzzle::IsBoardSolved(board, false));
        // Takes no random generator, so it gives the scramble a way out when random turns happen
        // to leave a board solved.
        EXPECT_TRUE(RotateBlockPuzzle::UnsolveDeterministically(board, false)) << size;
        EXPECT_FALSE(RotateBlockPuzzle::IsBoardSolved(board, false)) << size;
    }
    // Solved in every orientation: a source among crosses, no end. The bound ends it.
    Board always = MakeBoard({"S0X0", "X0X0"});
    // The return value is the number of rounds used, so the full limit means that the scramble
    // gave up. The board stays solved and the caller has to live with that.
    EXPECT_EQ(RotateBlockPuzzle::kScrambleRounds,
              RotateBlockPuzzle::ScrambleBoard(generator, always, false));
    EXPECT_TRUE(RotateBlockPuzzle::IsBoardSolved(always, false));
}

// --- The item on a screen -------------------------------------------------------------------

std::string const kLists =
    "<action_list name=\"ss\"><t_call name=\"ss\"/></action_list>"
    "<action_list name=\"su\"><t_call name=\"su\"/></action_list>"
    "<action_list name=\"on\"><t_call name=\"on\"/></action_list>"
    "<action_list name=\"off\"><t_call name=\"off\"/></action_list>"
    "<action_list name=\"done\"><t_call name=\"done\"/></action_list>";

// Open puts no sprites with these l_ names on the screen. The tests read the looks back through
// the name fields of the cell sprites.
std::string const kLooks =
    "source=\"l_src\" destination=\"l_end\" line=\"l_line\" angle=\"l_angle\" "
    "joint=\"l_joint\" cross=\"l_cross\" none=\"l_none\" set_solved_actions=\"ss\" "
    "set_unsolved_actions=\"su\" solve_actions=\"on\" unsolve_actions=\"off\"";

// The demo's pipes board: one solution, source 1, (1,0) 0, (1,1) 1, (1,2) 3, (2,0) 1, (2,2) 1.
char const* const kPipeTypes[3][3] = {
    {"none", "source", "none"}, {"angle", "joint", "angle"}, {"end", "none", "end"}};
// Indexed by column, then row, as the types are. The source opens right into the joint, whose
// upper and lower sides lead through an angle each to an end that opens left. The zeros at the
// empty cells are fillers and are not used.
unsigned const kPipeSolution[3][3] = {{0, 1, 0}, {0, 1, 3}, {1, 0, 1}};

class RotateBlockPuzzleTest : public test::SolveFixture
{
protected:
    // A screen "S" with sprites p<column><row> for a grid of that size and the lists above;
    // `extra` joins the logic file (a solve_state with the puzzle, say).
    Screen* Open(unsigned columns, unsigned rows, std::string const& extra = "")
    {
        // Each cell gets a plain sprite named after its place, so a test can reach any piece by
        // column and row.
        std::string sprites = "<sprites>";
        for (unsigned c = 0; c < columns; ++c)
            for (unsigned r = 0; r < rows; ++r)
                sprites += "<t_sprite name=\"" + Cell(c, r) + "\"/>";
        WriteLayer("S", sprites + "</sprites>", "<screen>" + kLists + extra + "</screen>");
        Screen::AddScreen("S");
        m_screen = static_cast<Screen*>(Layer::GetTopLayer());
        // Each list calls a hook of its own name. The entry on:p11 means that the list on ran for
        // that sprite; a dash means it ran without one, and @other marks a layer that is not the
        // current screen. The hooks hold the fixture itself, so they follow m_screen when a test
        // opens a new screen.
        for (char const* list : {"ss", "su", "on", "off", "done"})
            test::Probes::hooks[list] = [this, list](Layer* layer, Sprite* sprite) {
                m_journal += std::string(m_journal.empty() ? "" : " ") + list + ":" +
                             (sprite ? CellOf(sprite) : "-") +
                             (layer == m_screen ? "" : "@other");
            };
        return m_screen;
    }
    static std::string Cell(unsigned c, unsigned r)
    {
        // One digit for each part, so the names are unique only while a grid has at most ten
        // columns and rows.
        return "p" + std::to_string(c) + std::to_string(r);
    }
    // Looks the sprite up by asking the layer for each cell name. The sprite's own name would not
    // help, because set-up replaces it by the look.
    std::string CellOf(Sprite* sprite)
    {
        for (unsigned c = 0; c < 10; ++c)
            for (unsigned r = 0; r < 10; ++r)
                if (m_screen->GetSprite(Cell(c, r)) == sprite)
                    return Cell(c, r);
        return "?";
    }
    static std::string Pipes(std::string const& attributes)
    {
        // This builder writes col and cell where other tests write c and p; the puzzle accepts
        // both spellings.
        std::string xml = "<rotate_block_puzzle " + attributes + ">";
        for (unsigned c = 0; c < 3; ++c)
        {
            xml += "<col>";
            for (unsigned r = 0; r < 3; ++r)
                xml += "<cell name=\"" + Cell(c, r) + "\" type=\"" + kPipeTypes[c][r] + "\"/>";
            xml += "</col>";
        }
        return xml + "</rotate_block_puzzle>";
    }
    std::unique_ptr<SolveItem> Make(std::string const& xml)
    {
        // The document lasts no longer than this function, so the item may not hold on to the
        // element.
        XmlDocument const element(test::ParseXml(xml));
        return std::unique_ptr<SolveItem>(SolveItem::CreateSolveItem(element.Get(), m_screen));
    }
    bool Check(SolveItem& item)
    {
        unsigned counted = 0, solved = 0;
        bool const answer = item.IsSolved(m_screen, counted, solved);
        EXPECT_EQ(1u, counted);
        // The counter and the answer must agree on every call, which also holds for the first
        // check with its set-up.
        EXPECT_EQ(answer ? 1u : 0u, solved);
        return answer;
    }
    Sprite* Get(unsigned c, unsigned r) { return m_screen->GetSprite(Cell(c, r)); }
    unsigned TurnOf(unsigned c, unsigned r)
    {
        return RotateBlockPuzzle::GetAngleTurn(Get(c, r)->GetAngle());
    }
    void SetTurn(unsigned c, unsigned r, unsigned turn) { Get(c, r)->SetAngle(turn * kQuarter); }
    // Sets the angles and nothing more; the lists run and the answer changes at the next check.
    // Before the first check it would be useless, since the scramble would turn the pieces again.
    void Solve()
    {
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 3; ++r)
                if (std::string(kPipeTypes[c][r]) != "none")
                    SetTurn(c, r, kPipeSolution[c][r]);
    }

    Screen* m_screen = nullptr;
    std::string m_journal;
};

TEST_F(RotateBlockPuzzleTest, SetUpScramblesAFileBoardAndPreparesEveryPiece)
{
    Open(3, 3);
    // An angle that is no quarter turn shows later that the scramble left this empty cell alone.
    Get(0, 0)->SetAngle(0.5f);
    auto item = Make(Pipes(kLooks + " solve_all_blocks=\"1\""));
    ASSERT_NE(nullptr, item);
    // The seed is set after the item is made and before the first check, because that check is
    // where the random turns are drawn.
    RandNum::GetDefault()->SetState(1);
    EXPECT_FALSE(Check(*item));
    // One round of quarter turns in column-then-row order; the source faces the left edge.
    unsigned const expected[3][3] = {{4, 3, 4}, {1, 3, 2}, {3, 4, 2}};
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
        {
            bool const none = std::string(kPipeTypes[c][r]) == "none";
            if (!none)
            {
                EXPECT_EQ(expected[c][r], TurnOf(c, r)) << c << r;
            }
            // Set-up enables the sprites that hold a piece and disables the empty cells, so only
            // pieces can be clicked.
            EXPECT_EQ(!none, Get(c, r)->IsEnabled()) << c << r;
        }
    EXPECT_EQ(0.5f, Get(0, 0)->GetAngle()); // an empty cell keeps its angle
    // The name fields are the looks; the layer still finds the cell names.
    EXPECT_EQ("l_src", Get(0, 1)->GetName());
    EXPECT_EQ("l_joint", Get(1, 1)->GetName());
    EXPECT_EQ("l_none", Get(2, 1)->GetName());
    auto const* const puzzle = static_cast<RotateBlockPuzzle const*>(item.get());
    // The grid's own cell name is emptied once the sprite is resolved.
    EXPECT_TRUE(puzzle->GetGrid()[0][1].name.empty());
    EXPECT_EQ(RotateBlockPuzzle::kSource, puzzle->GetGrid()[0][1].type);
    EXPECT_EQ(RotateBlockPuzzle::kEnd, puzzle->GetGrid()[2][2].type);
    // All nine cells get one set-up list, empty ones included, column by column. The source counts
    // as reached whichever way it faces, so it alone gets the solved one.
    EXPECT_EQ("su:p00 ss:p01 su:p02 su:p10 su:p11 su:p12 su:p20 su:p21 su:p22", m_journal);
}

TEST_F(RotateBlockPuzzleTest, ListsRunInGridOrderAsPiecesJoinAndLeave)
{
    Open(3, 3);
    auto item = Make(Pipes(kLooks + " solve_all_blocks=\"1\" complete_actions=\"done\""));
    RandNum::GetDefault()->SetState(1);
    Check(*item);
    m_journal.clear();
    // Source right, joint toward it with its lower branch: the joint and the lower angle join.
    SetTurn(1, 0, 2);
    SetTurn(0, 1, 1);
    SetTurn(1, 1, 1);
    SetTurn(1, 2, 3);
    EXPECT_FALSE(Check(*item));
    // The joint is reached but not connected, as its upper side meets the closed angle. Its list
    // runs all the same, so the lists follow the reached mark and not the connected one.
    EXPECT_EQ("on:p11 on:p12", m_journal);
    m_journal.clear();
    // Mid-turn: the joint opens nowhere, and everything behind it leaves.
    Get(1, 1)->SetAngle(kQuarter + 0.4f);
    EXPECT_FALSE(Check(*item));
    // The lower angle was not touched, but its way to the source went through the joint. Both
    // leave in grid order, not in the order of the path.
    EXPECT_EQ("off:p11 off:p12", m_journal);
    m_journal.clear();
    SetTurn(1, 1, 1);
    EXPECT_FALSE(Check(*item));
    EXPECT_EQ("on:p11 on:p12", m_journal);
    m_journal.clear();
    Solve();
    EXPECT_TRUE(Check(*item));
    // The joint and the lower angle were lit before and stay silent. The complete list comes last,
    // after the lists of the pieces, and gets no sprite.
    EXPECT_EQ("on:p10 on:p20 on:p22 done:-", m_journal);
    // Once solved, every cell is disabled, so the player cannot turn the finished board.
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 3; ++r)
            EXPECT_FALSE(Get(c, r)->IsEnabled());
    // Later checks answer solved, without the complete list.
    m_journal.clear();
    // The source is turned away on purpose: a solved puzzle no longer looks at its pieces, so no
    // list runs and the answer stays true.
    SetTurn(0, 1, 0);
    EXPECT_TRUE(Check(*item));
    EXPECT_EQ("", m_journal);
}

TEST_F(RotateBlockPuzzleTest, WithSolveAllBlocksEveryPieceMustBeConnected)
{
    // The joint's third side faces the closed side of a line piece: all ends reached, yet
    // unsolved until the line turns to face it.
    Open(3, 2);
    std::string const xml = "<rotate_block_puzzle " + kLooks +
                            " solve_all_blocks=\"1\"><c><p name=\"p00\" type=\"source\"/>"
                            "<p name=\"p01\"/></c><c><p name=\"p10\" type=\"joint\"/>"
                            "<p name=\"p11\" type=\"line\"/></c><c><p name=\"p20\" "
                            "type=\"end\"/><p name=\"p21\"/></c></rotate_block_puzzle>";
    auto item = Make(xml);
    // The first check scrambles with whatever state the generator has. That does no harm, since
    // all four pieces are turned explicitly below.
    Check(*item);
    SetTurn(0, 0, 1);
    SetTurn(1, 0, 0);
    SetTurn(2, 0, 1);
    // Turn 1 lays the line across, so it is closed toward the joint's lower side. The path from
    // source to end is complete, yet two pieces are not connected.
    SetTurn(1, 1, 1);
    EXPECT_FALSE(Check(*item));
    // Upright, the line meets the joint above and the board's edge below, and an edge is allowed.
    SetTurn(1, 1, 0);
    EXPECT_TRUE(Check(*item));
}

TEST_F(RotateBlockPuzzleTest, TheCompleteListRunsOnceEvenWhenItChecksAgain)
{
    std::string const puzzle =
        Pipes(kLooks + " complete_actions=\"again\"");
    // The puzzle sits in the screen's own solve state here, because the list's check_solve_state
    // has to lead back to the same puzzle.
    Open(3, 3,
         "<action_list name=\"again\"><t_call name=\"done\"/><check_solve_state/>"
         "</action_list><solve_state>" +
             puzzle + "</solve_state>");
    RandNum::GetDefault()->SetState(1);
    EXPECT_FALSE(m_screen->CheckSolveState());
    Solve();
    m_journal.clear();
    // While this check runs the complete list, the list starts another check of the same puzzle.
    // The puzzle must already count as complete by then, or the list would call itself again
    // without end.
    EXPECT_TRUE(m_screen->CheckSolveState());
    EXPECT_TRUE(m_screen->CheckSolveState());
    // Five pieces join at once, as the scrambled source faced the edge and lit none of them. The
    // single done covers the nested check and the later one.
    EXPECT_EQ("on:p10 on:p11 on:p12 on:p20 on:p22 done:-", m_journal);
}

TEST_F(RotateBlockPuzzleTest, AGeneratedBoardFollowsTheWorkedSeed)
{
    Open(3, 2);
    // The level makes the puzzle generate its board. The types line and cross given to the cells
    // are there to show that they are ignored.
    std::string xml = "<rotate_block_puzzle " + kLooks + " level=\"0.6\">";
    for (unsigned c = 0; c < 3; ++c)
        xml += "<c><p name=\"" + Cell(c, 0) + "\" type=\"line\"/><p name=\"" + Cell(c, 1) +
               "\" type=\"cross\"/></c>";
    auto item = Make(xml + "</rotate_block_puzzle>");
    // The same seed, size and level as the worked seed above, so types and turns must come out the
    // same. An extra random number drawn during set-up would break this.
    RandNum::GetDefault()->SetState(1);
    EXPECT_FALSE(Check(*item));
    auto const& grid = static_cast<RotateBlockPuzzle const*>(item.get())->GetGrid();
    using P = RotateBlockPuzzle;
    P::PieceType const types[3][2] = {
        {P::kSource, P::kNone}, {P::kAngle, P::kAngle}, {P::kNone, P::kEnd}};
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned r = 0; r < 2; ++r)
            EXPECT_EQ(types[c][r], grid[c][r].type) << c << r;
    EXPECT_EQ(3u, TurnOf(0, 0));
    EXPECT_EQ(2u, TurnOf(1, 0));
    EXPECT_EQ(2u, TurnOf(1, 1));
    EXPECT_EQ(3u, TurnOf(2, 1));
    // Looks are given out after generation: p11 was a cross in the file and carries the look of
    // the angle it became.
    EXPECT_EQ("l_angle", Get(1, 1)->GetName());
    EXPECT_EQ("l_none", Get(2, 0)->GetName());
}

TEST_F(RotateBlockPuzzleTest, BoardsThatCannotBeScrambledOrHoldNothing)
{
    Open(2, 2);
    struct Case
    {
        char const* what;
        std::string xml;
        // What the second and third checks should answer. The first one is expected to be false in
        // all cases, even for a board that no scramble can unsolve.
        bool laterSolved = true;
    } const cases[] = {
        {"solved in every orientation",
         "<rotate_block_puzzle " + kLooks +
             "><c><p name=\"p00\" type=\"source\"/><p name=\"p01\" type=\"cross\"/></c>"
             "<c><p name=\"p10\" type=\"cross\"/><p name=\"p11\" type=\"cross\"/></c>"
             "</rotate_block_puzzle>"},
        {"no cells", "<rotate_block_puzzle " + kLooks + "/>"},
        {"columns without cells", "<rotate_block_puzzle " + kLooks + "><c/><c/></rotate_block_puzzle>"},
        {"one cell, no source", "<rotate_block_puzzle " + kLooks +
                                    "><c><p name=\"p00\" type=\"line\"/></c></rotate_block_puzzle>"},
        // A generated board on cells without sprites cannot be solved, and does not crash.
        {"an empty first name, nothing resolves, no lists",
         "<rotate_block_puzzle source=\"a\" destination=\"b\"><c><p/><p name=\"x\"/></c>"
         "</rotate_block_puzzle>",
         false},
    };
    for (Case const& c : cases)
    {
        // The same state for each case, so the outcome of one does not depend on the cases before
        // it.
        RandNum::GetDefault()->SetState(7);
        auto item = Make(c.xml);
        ASSERT_NE(nullptr, item) << c.what;
        EXPECT_FALSE(Check(*item)) << c.what;
        // A board with no end to reach counts as solved from the second check on, and the third
        // shows that the answer holds.
        EXPECT_EQ(c.laterSolved, Check(*item)) << c.what;
        EXPECT_EQ(c.laterSolved, Check(*item)) << c.what;
    }
}

TEST_F(RotateBlockPuzzleTest, RaggedColumnsAndUnresolvedCells)
{
    Open(3, 3);
    // The second column is short (padded with empty cells), the third long (cut); p11's
    // sprite is missing, so the file board has an empty cell there.
    std::string const xml =
        "<rotate_block_puzzle " + kLooks +
        "><c><p name=\"p00\" type=\"source\"/><p name=\"p01\" type=\"end\"/></c>"
        "<c><p name=\"gone\" type=\"line\"/></c>"
        "<c><p name=\"p20\" type=\"end\"/><p name=\"p21\" type=\"end\"/><p name=\"p22\"/>"
        "</c></rotate_block_puzzle>";
    RandNum::GetDefault()->SetState(3);
    auto item = Make(xml);
    EXPECT_FALSE(Check(*item));
    auto const& grid = static_cast<RotateBlockPuzzle const*>(item.get())->GetGrid();
    ASSERT_EQ(3u, grid.size());
    // The first column sets the number of rows for the whole grid, here 2, whatever the others
    // list.
    for (auto const& column : grid)
        EXPECT_EQ(2u, column.size());
    // A cell whose sprite is not found loses its type as well, so the search sees a gap and not a
    // line that could not be turned.
    EXPECT_EQ(RotateBlockPuzzle::kNone, grid[1][0].type);
    EXPECT_FALSE(grid[1][0].sprite);
    EXPECT_FALSE(Check(*item)); // the ends on the right are cut off: never solved
}

TEST_F(RotateBlockPuzzleTest, ListsThatReplaceTheScreenEndTheCheck)
{
    struct Case
    {
        char const* what;
        // Each case swaps one list name for gone. The first two run during the first check; the
        // other two need pieces that join or a solved board, and so a second check.
        std::string replace; // the list of kLooks that removes the screen
        bool duringSetUp;
    } const cases[] = {
        {"set solved", "ss", true},
        {"set unsolved", "su", true},
        {"solve", "on", false},
        {"complete", "done", false},
    };
    for (Case const& c : cases)
    {
        std::string looks = kLooks + " complete_actions=\"done\"";
        // The quotes keep the search from hitting the letters inside an attribute name; the + 2
        // covers them in the length.
        looks.replace(looks.find("\"" + c.replace + "\""), c.replace.size() + 2, "\"gone\"");
        // The puzzle lives in the screen's solve state, so it dies with it.
        Open(3, 3,
             "<action_list name=\"gone\"><t_call name=\"remove\"/></action_list><solve_state>" +
                 Pipes(looks) + "</solve_state>");
        // Set again for each case after Open. It removes the screen, and with it the puzzle, in
        // the middle of the puzzle's own check.
        test::Probes::hooks["remove"] = [](Layer*, Sprite*) {
            Layer::RemoveTopLayer(Layer::s_layers);
        };
        RandNum::GetDefault()->SetState(1);
        // With this seed the source starts against the edge, so no piece joins in the first check
        // and the list on cannot run too early.
        m_screen->CheckSolveState();
        if (!c.duringSetUp)
        {
            // m_screen may be used below only if set-up left the screen standing; if not, it would
            // point to a destroyed object.
            ASSERT_FALSE(Layer::s_layers.empty()) << c.what;
            Solve();
            m_screen->CheckSolveState();
        }
        // Reaching this line at all is half of the test: after the list, the check must return
        // without touching the destroyed puzzle, its sprites or the screen.
        EXPECT_TRUE(Layer::s_layers.empty()) << c.what;
        // Empties the stack even if the expectation above failed, so the next case can open its
        // screen afresh.
        Layer::RemoveAllLayers();
    }
}

} // namespace
