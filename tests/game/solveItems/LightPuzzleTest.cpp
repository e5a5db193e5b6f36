// The light-beam puzzle: tracing over a 4 x 3 board with two crossing lines, the beam copies
// it hangs and takes down again, a crossing's wave heard once, a sweep of random boards,
// the destination lists, angle reading, data that does not resolve, and lists or layer
// removals that take sprites away between or during evaluations.
#include "game/solveItems/LightPuzzle.h"

#include "../SolveTestSupport.h"
#include "core/Audio.h"
#include "core/AudioTestSupport.h"
#include "scene/AttachedObject.h"
#include "scene/sprites/Marker.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quorl;
using solveItems::LightPuzzle;

namespace
{

// Builds small screens from XML text, creates the puzzle item on them and evaluates it repeatedly,
// then reads the outcome from the sprites' attached objects, the puzzle's beam list and the note
// journal. Open has to run before Make and Check, because both use the screen it stores. The
// mirrors' sprite angles are the input a test changes between evaluations. The first evaluation
// also does the set-up and puts the mirrors at their starting directions, so a test that wants its
// own angles checks once, turns, and checks again. Destroying the item takes its beam copies off
// the sprites.
std::string const kSprites =
    "<sprites><t_sprite name=\"full\"/><t_sprite name=\"half\"/><t_sprite name=\"lsrc\"/>"
    "<t_sprite name=\"ldst\"/><t_sprite name=\"lmir\"/>"
    "<marker name=\"s0\"/><marker name=\"s1\"/><t_sprite name=\"w0\"/>"
    "<t_sprite name=\"e0\"/><t_sprite name=\"e1\"/><t_sprite name=\"w1\"/>"
    "<marker name=\"m0\"/><t_sprite name=\"e2\"/><marker name=\"d0\"/>"
    "<marker name=\"d1\"/><marker name=\"m1\"/><t_sprite name=\"e3\"/></sprites>";

// The lists on and off leave a note each, so the journal shows which one ran and how often. The
// list gone calls the hook named remove, which a test has to install itself. The set turn gives
// the mirrors an action set to receive.
std::string const kLogic = "<screen><action_list name=\"on\"><note id=\"on\"/></action_list>"
                           "<action_list name=\"off\"><note id=\"off\"/></action_list>"
                           "<action_list name=\"gone\"><t_call name=\"remove\"/></action_list>"
                           "<action_set name=\"turn\"><e/></action_set></screen>";

// Columns left to right: two sources leaving right, spaces, a mirror above the crossing
// space and amber's destination, blue's destination above a mirror.
std::string Board(std::string const& attributes)
{
    // Cells are listed column by column, so the first p of a c is row 0. With m0 turned right and
    // m1 down, amber runs s0, e0, m0, e2, d0 and blue runs s1, e1, e2, m1, d1, which makes e2 the
    // one cell both cross. The attributes go in as text so that a test can leave one out or swap a
    // list.
    return "<light_puzzle " + attributes +
           "><c><p name=\"s0\" type=\"source\"><l name=\"amber\" direction=\"right\" red=\"255\" "
           "green=\"128\"/></p><p name=\"s1\" type=\"source\"><l name=\"blue\" "
           "direction=\"right\" blue=\"255\"/></p><p name=\"w0\" type=\"wall\"/></c>"
           "<c><p name=\"e0\"/><p name=\"e1\"/><p name=\"w1\" type=\"wall\"/></c>"
           "<c><p name=\"m0\" type=\"mirror\"/><p name=\"e2\"/><p name=\"d0\" type=\"dest\">"
           "<l name=\"amber\"/></p></c>"
           "<c><p name=\"d1\" type=\"dest\"><l name=\"blue\"/></p><p name=\"m1\" "
           "type=\"mirror\"/><p name=\"e3\"/></c></light_puzzle>";
}

std::string const kAll = "full=\"full\" half=\"half\" source=\"lsrc\" destination=\"ldst\" "
                         "mirror=\"lmir\" mirror_action_set=\"turn\" "
                         "solve_destination_actions=\"on\" unsolve_destination_actions=\"off\"";

// Radians, clockwise from up, a quarter turn apart: 0, pi/2, pi and 3 pi/2 for up, right, down and
// left. Beam angles are compared with these floats exactly, so a copy must carry the very same
// value.
float const kUp = 0.0f, kDown = 3.1415927f, kRight = 1.5707964f, kLeft = 4.712389f;

class LightPuzzleTest : public test::SolveFixture
{
protected:
    // The layer stack owns the screen; the fixture keeps a plain pointer for Make, Check and Get,
    // and hands the same pointer back.
    Screen* Open()
    {
        WriteLayer("S", kSprites, kLogic);
        Screen::AddScreen("S");
        m_screen = static_cast<Screen*>(Layer::GetTopLayer());
        return m_screen;
    }
    // The parsed document is destroyed on return, so the item must have taken all it needs from
    // the element by then. The caller owns the item and decides when its beam copies come down.
    std::unique_ptr<SolveItem> Make(std::string const& xml)
    {
        XmlDocument const element(test::ParseXml(xml));
        return std::unique_ptr<SolveItem>(SolveItem::CreateSolveItem(element.Get(), m_screen));
    }
    // The counters start at zero, so exactly 1 in counted means the puzzle registers as one item
    // whether it is solved or not. The solved counter is compared here, while the answer goes back
    // to the caller, who has to test it separately.
    bool Check(SolveItem& item, unsigned expectedSolved)
    {
        unsigned counted = 0, solved = 0;
        bool const answer = item.IsSolved(m_screen, counted, solved);
        EXPECT_EQ(1u, counted);
        EXPECT_EQ(expectedSolved, solved);
        return answer;
    }
    Sprite* Get(char const* name) { return m_screen->GetSprite(name); }
    // Writes the angles straight to the sprites, with no turning animation. Nothing is traced
    // until the next evaluation, and the very first evaluation overwrites both values.
    void Turn(float m0, float m1)
    {
        Get("m0")->SetAngle(m0);
        Get("m1")->SetAngle(m1);
    }

    // Not owned: once the screen is removed from the stack this pointer dangles, so no helper may
    // be used after that.
    Screen* m_screen = nullptr;
};

TEST_F(LightPuzzleTest, SetUpGivesLooksAnglesAndTheActionSet)
{
    Open();
    // An angle that is no quarter turn, set before the item exists, proves that set-up overwrites
    // what the sprite had.
    Get("m1")->SetAngle(1.0f);
    auto item = Make(Board(kAll));
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(Check(*item, 0));
    // The two sources, two destinations and two mirrors are markers, which show nothing until
    // set-up hands them the look for their type.
    for (char const* marker : {"s0", "s1", "d0", "d1", "m0", "m1"})
        EXPECT_NE(nullptr, static_cast<sprites::Marker*>(Get(marker))->GetShownSprite()) << marker;
    EXPECT_EQ(kUp, Get("m1")->GetAngle()); // the starting direction, "up" by default
    // The action set goes to mirrors alone; a space such as e0 stays without one.
    EXPECT_TRUE(Get("m0")->GetActionSet());
    EXPECT_FALSE(Get("e0")->GetActionSet());
    auto const* const puzzle = static_cast<LightPuzzle const*>(item.get());
    // After set-up the grid works with the resolved sprites, and the cell's name has been emptied.
    EXPECT_TRUE(puzzle->GetGrid()[0][0].name.empty());
    // Colours are packed as alpha, red, green, blue. Amber's red 255 and green 128 give FF and 80,
    // its missing blue counts as 0, and alpha is full.
    EXPECT_EQ(0xFFFF8000u, puzzle->GetLines().at("amber").color);
    EXPECT_EQ(0xFF0000FFu, puzzle->GetLines().at("blue").color);
}

TEST_F(LightPuzzleTest, OnlyOneOrientationPairSolvesTheBoard)
{
    Open();
    auto item = Make(Board(kAll));
    // Up comes first on purpose for the loop below: the first evaluation turns both mirrors up
    // anyway, so it still tests the pair the loop has just set.
    float const angles[] = {kUp, kDown, kRight, kLeft};
    unsigned solutions = 0;
    for (float a : angles)
        for (float b : angles)
        {
            // Sixteen pairs on one item, without making it anew, so a beam left over from the pair
            // before would show up as a false solution.
            Turn(a, b);
            unsigned counted = 0, solved = 0;
            // Called directly because Check needs to know the solved count beforehand, and here
            // that count is what the loop finds out.
            if (item->IsSolved(m_screen, counted, solved))
            {
                ++solutions;
                EXPECT_EQ(kRight, a);
                EXPECT_EQ(kDown, b);
            }
            EXPECT_EQ(1u, counted);
        }
    EXPECT_EQ(1u, solutions);
}

TEST_F(LightPuzzleTest, BeamsCrossInASpaceAndStopInTheBlockingCell)
{
    Open();
    auto item = Make(Board(kAll));
    Check(*item, 0); // set up: the mirrors start up
    Turn(kRight, kDown);
    EXPECT_TRUE(Check(*item, 1));
    auto const* const puzzle = static_cast<LightPuzzle const*>(item.get());
    // amber: source, space, mirror in and out, crossing, destination; blue the same count.
    EXPECT_EQ(12u, puzzle->GetBeams().size());
    // The order of the copies on a host follows the order in which the lines are traced: amber
    // hangs first, blue second.
    auto const& crossing = Get("e2")->GetAttachedObjects();
    ASSERT_EQ(2u, crossing.size());
    auto const* const amber = static_cast<Sprite const*>(crossing[0]->GetData());
    auto const* const blue = static_cast<Sprite const*>(crossing[1]->GetData());
    // A full beam is turned to the direction of travel. Amber came into m0 going right and left it
    // going down; blue passes straight through.
    EXPECT_EQ(kDown, amber->GetAngle());
    EXPECT_EQ(0xFFFF8000u, amber->GetColor());
    EXPECT_EQ(kRight, blue->GetAngle());
    EXPECT_EQ(0xFF0000FFu, blue->GetColor());
    // A mirror shows two half beams, one for the side the light enters and one for the side it
    // leaves. A destination shows just the entering half.
    EXPECT_EQ(2u, Get("m0")->GetAttachedObjects().size());
    EXPECT_EQ(1u, Get("d1")->GetAttachedObjects().size());

    // m1 up has no entry for a beam travelling right: blue stops, drawing nothing in m1.
    Turn(kRight, kUp);
    // The same item is evaluated again, so these counts also show that the copies of the solved
    // board were taken down first.
    EXPECT_FALSE(Check(*item, 0));
    EXPECT_EQ(0u, Get("m1")->GetAttachedObjects().size());
    EXPECT_EQ(0u, Get("d1")->GetAttachedObjects().size());
    // m0 down turns amber up, off the top edge, after both half beams in m0.
    Turn(kDown, kDown);
    EXPECT_FALSE(Check(*item, 0));
    // The beam leaves the grid from row 0, yet the mirror was passed properly, so both halves
    // stay. Compare m1 above, where a beam that cannot enter draws nothing.
    EXPECT_EQ(2u, Get("m0")->GetAttachedObjects().size());
    EXPECT_EQ(1u, Get("e2")->GetAttachedObjects().size()); // blue only

    // The copies hang on sprites that outlive the item, so its destructor has to detach them. The
    // list below names the nine cells that a beam has touched in this test.
    item.reset();
    for (char const* cell : {"s0", "s1", "e0", "e1", "e2", "m0", "m1", "d0", "d1"})
        EXPECT_TRUE(Get(cell)->GetAttachedObjects().empty()) << cell;
}

TEST_F(LightPuzzleTest, DestinationListsRunOnEachChangeOnTheDestinationCell)
{
    Open();
    auto item = Make(Board(kAll));
    Turn(kRight, kDown);
    EXPECT_FALSE(Check(*item, 0)); // set-up turns both mirrors up
    EXPECT_EQ("", test::ScreenJournal::Text());
    Turn(kRight, kDown);
    EXPECT_TRUE(Check(*item, 1));
    EXPECT_TRUE(Check(*item, 1));
    // Two destinations were reached, so two notes, each with the screen and a sprite. The second
    // solved check adds none, because the lists run on a change and not on a state.
    EXPECT_EQ("on@S+sprite on@S+sprite", test::ScreenJournal::Text());
    test::ScreenJournal::notes.clear();
    // With m1 turned right, blue is sent down through e3 and off the board. Amber still arrives,
    // so one off note is expected here, and one on note when m1 turns back.
    Turn(kRight, kRight);
    Check(*item, 0);
    Check(*item, 0);
    Turn(kRight, kDown);
    Check(*item, 1);
    EXPECT_EQ("off@S+sprite on@S+sprite", test::ScreenJournal::Text());
}

TEST_F(LightPuzzleTest, ABeamThatTurnsAroundStopsInItsOwnSource)
{
    // 4 x 4: a source at (1,2) leaving right; mirrors (3,2) down, (3,1) right, (2,1) up,
    // (2,3) down, (1,3) left; every other cell a space.
    std::string sprites = "<sprites><t_sprite name=\"half\"/><t_sprite name=\"full\"/>";
    // The tests imply that a mirror joins two neighbouring sides: up joins right and below, right
    // joins below and left, down joins left and above, left joins above and right. The path is
    // (1,2), (2,2), (3,2), (3,1), (2,1), (2,2), (2,3), (1,3) and back to (1,2).
    std::string xml = "<light_puzzle full=\"full\" half=\"half\">";
    // Keys are column digit then row digit, so 32 is column 3, row 2. Each value finishes a p
    // element whose opening and name are written in the loop below.
    std::map<std::string, std::string> const special = {
        {"12", "type=\"source\"><l name=\"x\" direction=\"right\"/></p>"},
        {"32", "type=\"mirror\" direction=\"down\"/>"},
        {"31", "type=\"mirror\" direction=\"right\"/>"},
        {"21", "type=\"mirror\" direction=\"up\"/>"},
        {"23", "type=\"mirror\" direction=\"down\"/>"},
        {"13", "type=\"mirror\" direction=\"left\"/>"}};
    for (int column = 0; column < 4; ++column)
    {
        xml += "<c>";
        for (int row = 0; row < 4; ++row)
        {
            std::string const key = std::to_string(column) + std::to_string(row);
            auto const found = special.find(key);
            // Source and mirrors become markers and the spaces plain sprites; the same lookup
            // picks the sprite kind here and the cell type for the puzzle XML.
            sprites += (found == special.end() ? "<t_sprite" : "<marker") +
                       std::string(" name=\"c") + key + "\"/>";
            xml += "<p name=\"c" + key + "\" " + (found == special.end() ? "/>" : found->second);
        }
        xml += "</c>";
    }
    WriteLayer("S", sprites + "</sprites>", "<screen/>");
    Screen::AddScreen("S");
    m_screen = static_cast<Screen*>(Layer::GetTopLayer());
    auto item = Make(xml + "</light_puzzle>");
    // The line has no destination, so it cannot be solved; what matters is that tracing ends
    // although the path leads back to its start.
    EXPECT_FALSE(Check(*item, 0));
    // Two halves in each of the five mirrors make 10, the space (2,2) is crossed twice for 2 more,
    // and the source holds 1 leaving and 1 entering: 14.
    EXPECT_EQ(14u, static_cast<LightPuzzle const*>(item.get())->GetBeams().size());
    auto const& crossing = Get("c22")->GetAttachedObjects();
    ASSERT_EQ(2u, crossing.size());
    EXPECT_EQ(kRight, static_cast<Sprite const*>(crossing[0]->GetData())->GetAngle());
    EXPECT_EQ(kDown, static_cast<Sprite const*>(crossing[1]->GetData())->GetAngle());
    auto const& source = Get("c12")->GetAttachedObjects();
    ASSERT_EQ(2u, source.size()); // leaving right, then entered from below
    // The entering half points at the side the light came from. The beam travels up into the
    // source, so that half points down.
    EXPECT_EQ(kDown, static_cast<Sprite const*>(source[1]->GetData())->GetAngle());
}

TEST_F(LightPuzzleTest, AnglesReadAsDirectionsOnlyNearAQuarterTurn)
{
    // NaN fails each comparison, so it has to end as no direction and not slip through as a match.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The tolerance is a thousandth of a radian on either side of a quarter turn. It also applies
    // around a full turn: 6.2841854 is 0.001 past 2 pi and still reads as up, while 6.2845 does
    // not.
    struct Case
    {
        float angle;
        LightPuzzle::Direction direction;
    } const cases[] = {
        {0.0f, LightPuzzle::kUp},          {0.001f, LightPuzzle::kUp},
        {-0.001f, LightPuzzle::kUp},       {0.0011f, LightPuzzle::kNone},
        {6.2831855f, LightPuzzle::kUp},    {6.2841854f, LightPuzzle::kUp},
        {6.2845f, LightPuzzle::kNone},     {3.1415927f, LightPuzzle::kDown},
        {1.5707964f, LightPuzzle::kRight}, {4.712389f, LightPuzzle::kLeft},
        {0.7853982f, LightPuzzle::kNone},  {nan, LightPuzzle::kNone},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.direction, LightPuzzle::GetAngleDirection(c.angle)) << c.angle;
    // A word that names no direction reads as left, so a misspelt attribute gives no error.
    EXPECT_EQ(LightPuzzle::kLeft, LightPuzzle::ParseDirection("sideways"));
    EXPECT_EQ(LightPuzzle::kDestination, LightPuzzle::ParsePieceType("dest"));
    EXPECT_EQ(LightPuzzle::kWall, LightPuzzle::ParsePieceType("wall"));
}

TEST_F(LightPuzzleTest, AMirrorCaughtMidTurnStopsTheBeamUntilTheTurnEnds)
{
    Open();
    auto item = Make(Board(kAll));
    Check(*item, 0);
    // 0.3 radians is far outside the tolerance, as when the player's turn is still running. The
    // beam must stop before m0 without drawing half of a pass.
    Turn(kRight + 0.3f, kDown);
    EXPECT_FALSE(Check(*item, 0));
    EXPECT_TRUE(Get("m0")->GetAttachedObjects().empty());
    Turn(kRight, kDown);
    EXPECT_TRUE(Check(*item, 1));
}

TEST_F(LightPuzzleTest, DataThatDoesNotResolveIsNotDrawnAndNeverCrashes)
{
    Open();
    // No full beam: set-up still happens once, so the cells keep their sprites.
    auto item = Make(Board("half=\"half\" mirror_action_set=\"turn\""));
    Check(*item, 0);
    // Turning after the first check works even with no full beam, which shows that set-up is not
    // repeated and does not reset the mirrors.
    Turn(kRight, kDown);
    EXPECT_TRUE(Check(*item, 1));
    auto const* const puzzle = static_cast<LightPuzzle const*>(item.get());
    EXPECT_TRUE(puzzle->GetGrid()[1][0].sprite);
    EXPECT_TRUE(Get("e0")->GetAttachedObjects().empty());
    // The solved board has twelve copies, four of them full beams: amber's in e0 and e2, blue's in
    // e1 and e2. Without those, eight are left, and the answer is still solved.
    EXPECT_EQ(8u, puzzle->GetBeams().size()); // the half beams only
    // No look for a source was given, so its marker keeps showing nothing.
    EXPECT_EQ(nullptr, static_cast<sprites::Marker*>(Get("s0"))->GetShownSprite());
    // The cases below reuse s0, d0 and e0, so this item has to take its copies down before they
    // start.
    item.reset();

    // With no grid there is no line left to satisfy, so the puzzle counts as solved. A line that
    // lacks its source or its destination, or whose path is cut, keeps its puzzle unsolved.
    struct Case
    {
        char const* what;
        std::string xml;
        bool solved;
    } const cases[] = {
        {"no grid", "<light_puzzle/>", true},
        {"a line only at a destination",
         "<light_puzzle half=\"half\"><c><p name=\"d0\" type=\"d\"><l name=\"x\"/></p></c>"
         "</light_puzzle>",
         false},
        {"a line without a destination",
         "<light_puzzle half=\"half\"><c><p name=\"s0\" type=\"source\"><l name=\"x\" "
         "direction=\"down\"/></p><p name=\"e0\"/></c></light_puzzle>",
         false},
        {"a step into the cell a shorter column lacks",
         "<light_puzzle half=\"half\"><c><p name=\"e0\"/><p name=\"s0\" type=\"source\">"
         "<l name=\"x\" direction=\"right\"/></p></c><c><p name=\"d0\" type=\"d\">"
         "<l name=\"x\"/></p></c></light_puzzle>",
         false},
        {"a cell sprite that does not resolve acts as a wall",
         "<light_puzzle half=\"half\"><c><p name=\"s0\" type=\"source\"><l name=\"x\" "
         "direction=\"down\"/></p><p name=\"nothing\"/><p name=\"d0\" type=\"d\"><l name=\"x\"/>"
         "</p></c></light_puzzle>",
         false},
        {"a line on one column, source left of nothing",
         "<light_puzzle><c><p name=\"s0\" type=\"source\"><l name=\"x\" direction=\"left\"/>"
         "</p><p name=\"d0\" type=\"d\"><l name=\"x\"/></p></c></light_puzzle>",
         false},
    };
    for (Case const& c : cases)
    {
        auto one = Make(c.xml);
        ASSERT_NE(nullptr, one) << c.what;
        // The first check does the set-up and the second runs on what it left behind; both have to
        // give the same answer.
        EXPECT_EQ(c.solved, Check(*one, c.solved ? 1u : 0u)) << c.what;
        EXPECT_EQ(c.solved, Check(*one, c.solved ? 1u : 0u)) << c.what;
    }
}

TEST_F(LightPuzzleTest, ADestinationListThatRemovesTheScreenEndsTheEvaluation)
{
    // The hook takes the top layer away while the puzzle is still inside its evaluation, so the
    // sprites and the screen it was given are destroyed under it.
    test::Probes::hooks["remove"] = [](Layer*, Sprite*) { Layer::RemoveTopLayer(Layer::s_layers); };
    Open();
    std::string gone = kAll;
    // The quotes belong to the search text, since the letters on also occur inside words such as
    // actions. Four characters are replaced: two letters and two quotes.
    gone.replace(gone.find("\"on\""), 4, "\"gone\"");
    auto item = Make(Board(gone));
    Check(*item, 0);
    Turn(kRight, kDown);
    unsigned counted = 0, solved = 0;
    // The angles are the solving pair, yet the answer is false: after the list has run, the
    // evaluation must not go on with the destroyed sprites. Check is avoided because the counters
    // are not defined by this test.
    EXPECT_FALSE(item->IsSolved(m_screen, counted, solved));
    EXPECT_TRUE(Layer::s_layers.empty());
    item.reset(); // its hosts died with the screen
}

TEST_F(LightPuzzleTest, EachEvaluationLeavesOnlyItsOwnCopiesOnTheHosts)
{
    Open();
    auto item = Make(Board(kAll));
    auto const* const puzzle = static_cast<LightPuzzle const*>(item.get());
    char const* const cells[] = {"s0", "s1", "w0", "e0", "e1", "w1",
                                 "m0", "e2", "d0", "d1", "m1", "e3"};
    // Every copy on a host is one the puzzle holds, and it holds no other.
    auto hung = [&]
    {
        // Each hung object is looked up among the held beams, and the caller compares the two
        // counts. Together they catch a copy forgotten on a host as well as a held one that hangs
        // nowhere.
        std::size_t count = 0;
        for (char const* cell : cells)
            for (auto const* object : Get(cell)->GetAttachedObjects())
            {
                ++count;
                bool held = false;
                for (auto const& beam : puzzle->GetBeams())
                    held = held || beam.object == object;
                EXPECT_TRUE(held) << cell;
            }
        return count;
    };
    // The steps go from few copies to many, back and up again, so both leftovers and missing
    // copies would change a count.
    struct Step
    {
        float m0, m1;
        std::size_t copies;
    } const steps[] = {
        {kUp, kUp, 5},       // set-up; amber stops in m0, blue in m1, drawing nothing there
        {kRight, kDown, 12}, // solved: six copies each
        {kRight, kUp, 9},    // blue stops in m1 again
        {kRight, kDown, 12},
    };
    for (Step const& step : steps)
    {
        Turn(step.m0, step.m1);
        // The answer differs from step to step and is not the subject here, so the result of the
        // evaluation is dropped.
        unsigned counted = 0, solved = 0;
        item->IsSolved(m_screen, counted, solved);
        EXPECT_EQ(step.copies, hung()) << step.m0 << " " << step.m1;
        EXPECT_EQ(step.copies, puzzle->GetBeams().size());
    }
}

TEST_F(LightPuzzleTest, ACellSpriteInAnotherLayerRemovedBeforeTheNextEvaluation)
{
    WriteLayer("S",
               "<sprites><t_sprite name=\"full\"/><t_sprite name=\"half\"/>"
               "<t_sprite name=\"s0\"/><t_sprite name=\"d0\"/></sprites>",
               kLogic);
    // A cell name of the form O:x reaches a sprite of another layer. This second layer holds the
    // middle cell and can be removed alone while the puzzle's own screen stays.
    WriteLayer("O", "<sprites><t_sprite name=\"x\"/></sprites>", "<screen/>");
    Screen::AddScreen("S");
    m_screen = static_cast<Screen*>(Layer::GetTopLayer());
    Screen::AddScreen("O");
    ASSERT_EQ((std::vector<std::string>{"S", "O"}), StackNames());
    Sprite* const other = Layer::GetTopLayer()->GetSprite("x");
    auto item = Make("<light_puzzle full=\"full\" half=\"half\" "
                     "unsolve_destination_actions=\"off\"><c><p name=\"s0\" type=\"source\">"
                     "<l name=\"x\" direction=\"down\"/></p><p name=\"O:x\"/><p name=\"d0\" "
                     "type=\"d\"><l name=\"x\"/></p></c></light_puzzle>");
    EXPECT_TRUE(Check(*item, 1));
    EXPECT_EQ(1u, other->GetAttachedObjects().size()); // the full beam across the other layer
    auto const* const puzzle = static_cast<LightPuzzle const*>(item.get());
    // One half at the source, one full beam on the foreign sprite, one half at the destination.
    EXPECT_EQ(3u, puzzle->GetBeams().size());

    Layer::RemoveTopLayer(Layer::s_layers); // the copy goes with its host
    ASSERT_EQ((std::vector<std::string>{"S"}), StackNames());
    // The cell now blocks like a wall, and nothing is hung on it.
    EXPECT_FALSE(Check(*item, 0));
    // What is left is the half beam leaving s0. The copy on the removed sprite was destroyed with
    // it, so the puzzle must drop its record without touching it.
    EXPECT_EQ(1u, puzzle->GetBeams().size());
    EXPECT_TRUE(Get("d0")->GetAttachedObjects().empty());
    // Losing the cell counts as an ordinary change at d0, so the unsolve list runs. The earlier
    // success left no note because this puzzle names no solve list.
    EXPECT_EQ("off@S+sprite", test::ScreenJournal::Text());
    EXPECT_FALSE(Check(*item, 0));
    item.reset();
    EXPECT_TRUE(Get("s0")->GetAttachedObjects().empty());
}

// Random 5 x 5 boards of every cell type, one to three lines, mirrors at quarter turns and
// caught mid-turn: no trace draws more than 8 x W x H + 2 copies of its line, and the
// copies hung are the ones the puzzle holds.
TEST_F(LightPuzzleTest, RandomBoardsKeepEveryTraceWithinItsBound)
{
    // For this size the bound is 8 x 25 + 2 = 202. A cell can be entered in four directions, and
    // one pass draws at most two halves, which gives the 8.
    constexpr unsigned kSize = 5;
    std::string sprites = "<sprites><t_sprite name=\"full\"/><t_sprite name=\"half\"/>"
                          "<t_sprite name=\"look\"/>";
    for (unsigned c = 0; c < kSize; ++c)
        for (unsigned r = 0; r < kSize; ++r)
            sprites += "<marker name=\"c" + std::to_string(c) + std::to_string(r) + "\"/>";
    WriteLayer("S", sprites + "</sprites>", "<screen/>");
    Screen::AddScreen("S");
    m_screen = static_cast<Screen*>(Layer::GetTopLayer());

    // Space and mirror are listed twice, so each gets a third of the free cells and wall and
    // destination a sixth each; too many walls would end most beams early.
    char const* const types[] = {"space", "wall", "mirror", "mirror", "space", "dest"};
    char const* const directions[] = {"up", "down", "right", "left"};
    // The last two angles are outside the tolerance, so about one mirror in three is caught
    // mid-turn after the first evaluation.
    float const turns[] = {kUp, kDown, kRight, kLeft, 0.5f, kLeft + 0.01f};
    // A fixed seed gives the same boards in each run, so a failing board number can be found
    // again.
    std::mt19937 random(20261219u);
    unsigned completeLines = 0;
    for (int board = 0; board < 150; ++board)
    {
        unsigned const lines = 1 + random() % 3;
        // The cell of each line's source and destination (a source may be overwritten by
        // another line's, which leaves that line without a source).
        std::map<unsigned, std::string> special;
        for (unsigned l = 0; l < lines; ++l)
        {
            std::string const name = "l" + std::to_string(l);
            unsigned const colour = 0xFF000000u | (l + 1);
            special[random() % (kSize * kSize)] =
                "type=\"source\"><l name=\"" + name + "\" direction=\"" +
                directions[random() % 4] + "\" blue=\"" + std::to_string(colour & 0xFF) +
                "\"/></p>";
            special[random() % (kSize * kSize)] =
                "type=\"dest\"><l name=\"" + name + "\"/></p>";
        }
        std::string xml = "<light_puzzle full=\"full\" half=\"half\" mirror=\"look\">";
        for (unsigned c = 0; c < kSize; ++c)
        {
            xml += "<c>";
            for (unsigned r = 0; r < kSize; ++r)
            {
                xml += "<p name=\"c" + std::to_string(c) + std::to_string(r) + "\" ";
                // The key counts down the columns: column 2, row 3 is cell 13. It must match the
                // range of the random cell numbers drawn above, 0 to 24.
                auto const found = special.find(c * kSize + r);
                if (found != special.end())
                    xml += found->second;
                else
                    xml += std::string("type=\"") + types[random() % 6] + "\" direction=\"" +
                           directions[random() % 4] + "\"/>";
            }
            xml += "</c>";
        }
        auto item = Make(xml + "</light_puzzle>");
        ASSERT_NE(nullptr, item);
        auto const* const puzzle = static_cast<LightPuzzle const*>(item.get());
        // The first round uses the directions from the XML; the other three turn the mirrors of
        // the same item, so copies are also replaced on random boards.
        for (int evaluation = 0; evaluation < 4; ++evaluation)
        {
            if (evaluation > 0)
                for (unsigned c = 0; c < kSize; ++c)
                    for (unsigned r = 0; r < kSize; ++r)
                        if (puzzle->GetGrid()[c][r].type == LightPuzzle::kMirror)
                            Get(("c" + std::to_string(c) + std::to_string(r)).c_str())
                                ->SetAngle(turns[random() % 6]);
            unsigned counted = 0, solved = 0;
            item->IsSolved(m_screen, counted, solved);
            std::map<unsigned, std::size_t> perLine; // by the copy's colour
            std::size_t hung = 0;
            for (unsigned c = 0; c < kSize; ++c)
                for (unsigned r = 0; r < kSize; ++r)
                    for (auto const* object :
                         Get(("c" + std::to_string(c) + std::to_string(r)).c_str())
                             ->GetAttachedObjects())
                    {
                        // Beam copies have an empty name. A marker's other attached objects, such
                        // as its look, are left out by this test and must not enter the count.
                        if (object->GetName().empty())
                        {
                            ++hung;
                            ++perLine[static_cast<Sprite const*>(object->GetData())->GetColor()];
                        }
                    }
            EXPECT_EQ(puzzle->GetBeams().size(), hung) << "board " << board;
            for (auto const& [colour, copies] : perLine)
                EXPECT_LE(copies, 8u * kSize * kSize + 2u)
                    << "board " << board << ", line " << (colour & 0xFF);
            for (auto const& [name, line] : puzzle->GetLines())
                completeLines += line.reached ? 1 : 0;
        }
    }
    // Guards the sweep itself: if no line ever arrived, the bounds above would hold without
    // testing much.
    EXPECT_LT(0u, completeLines); // the boards are not all blocked at once
}

// A crossing heard on the audio layer's loopback device: the wave of a space lit by two lines
// in one evaluation plays once, and not again while it stays lit.
class LightPuzzleWave : public LightPuzzleTest
{
protected:
    void SetUp() override
    {
        LightPuzzleTest::SetUp();
        // The wave sounds on the left side alone and lasts long enough to be heard in both
        // renderings of the test.
        m_folders.WriteResource("waves/lit.wav",
                                test::SideWaveBytes(test::Side::kLeft, 3 * test::kRate));
        // The loopback has to be chosen before Init, which opens the output; otherwise the test
        // would use a real device.
        Audio::SetOpenOutput(&snd::OpenLoopback);
        Audio::Init();
        ASSERT_TRUE(Audio::IsInitialized());
        Audio::SetWaveVolume(255);
        XmlDocument document(test::ParseXml("<wave name=\"lit\" file=\"lit.wav\"/>"));
        Audio::LoadWave(document.Get(), nullptr);
        ASSERT_TRUE(Audio::FindWave("lit"));
    }
    void TearDown() override
    {
        // The reverse of SetUp: audio stops first, then the replaced output is withdrawn, then the
        // base fixture takes down the rest.
        Audio::Shutdown();
        Audio::SetOpenOutput(nullptr);
        LightPuzzleTest::TearDown();
    }
};

TEST_F(LightPuzzleWave, TwoLinesCrossingInASpacePlayItsWaveOnce)
{
    // 3 x 3: "h" from (0,1) right to (2,1), "v" from (1,0) down to (1,2), crossing at (1,1).
    WriteLayer("S",
               "<sprites><t_sprite name=\"full\"/><t_sprite name=\"half\"/><t_sprite name=\"a\"/>"
               "<t_sprite name=\"sh\"/><t_sprite name=\"b\"/><t_sprite name=\"sv\"/>"
               "<t_sprite name=\"x\"/><t_sprite name=\"dv\"/><t_sprite name=\"c\"/>"
               "<t_sprite name=\"dh\"/><t_sprite name=\"d\"/></sprites>",
               "<screen/>");
    Screen::AddScreen("S");
    m_screen = static_cast<Screen*>(Layer::GetTopLayer());
    auto item = Make(
        "<light_puzzle full=\"full\" half=\"half\"><c><p name=\"a\"/><p name=\"sh\" "
        "type=\"source\"><l name=\"h\" direction=\"right\"/></p><p name=\"b\"/></c>"
        "<c><p name=\"sv\" type=\"source\"><l name=\"v\" direction=\"down\"/></p>"
        "<p name=\"x\" wave=\"lit\"/><p name=\"dv\" type=\"d\"><l name=\"v\"/></p></c>"
        "<c><p name=\"c\"/><p name=\"dh\" type=\"d\"><l name=\"h\"/></p><p name=\"d\"/></c>"
        "</light_puzzle>");
    EXPECT_EQ(test::Levels(), test::RenderLevels()) << "silent before the first evaluation";
    EXPECT_TRUE(Check(*item, 1));
    EXPECT_EQ(2u, Get("x")->GetAttachedObjects().size()); // both full beams
    // Left 254 and right 0 fit the left-side wave at volume 255. Both lines lit x in this
    // evaluation, but the cell asks for its wave once.
    EXPECT_EQ((test::Levels{254, 0}), test::RenderLevels()) << "one play for two lines";
    // The beams are drawn anew in each evaluation, so the puzzle has to compare with the lit state
    // before it, not with the moment the copies are hung.
    EXPECT_TRUE(Check(*item, 1));
    EXPECT_EQ((test::Levels{254, 0}), test::RenderLevels()) << "still lit: no new play";
}

} // namespace

