// The `light_puzzle` item: a grid of cells (sources, destinations, mirrors, spaces, walls)
// through which named coloured lines of light run from their sources, turning at mirrors by
// the mirror's current angle. Each evaluation redraws every beam as copies of the full- and
// half-beam sprites attached to the cells' sprites, plays a cell's wave when it becomes lit,
// and runs the per-line lists when a line becomes complete or incomplete. It counts 1, solved
// when every line ends in its own destination. Sprites are resolved once, at the first
// evaluation; anything that does not resolve is simply not drawn (a cell without a sprite
// acts as a wall). The puzzle owns its beam copies through their hosts and removes them when
// it dies. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/QuorlPoint.h"
#include "core/SharedPtr.h"
#include "game/SolveItem.h"
#include "script/ActionVarName.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"

#include <map>
#include <string>
#include <vector>

namespace quorl
{
class ActionList;
class AttachedObject;
class Layer;
class Sprite;
} // namespace quorl

namespace quorl::solveItems
{

class LightPuzzle : public SolveItem
{
public:
    enum PieceType : unsigned
    {
        kSource = 0,
        kDestination = 1,
        kMirror = 2,
        kSpace = 3,
        kWall = 4,
    };
    enum Direction : unsigned
    {
        kUp = 0,
        kDown = 1,
        kRight = 2,
        kLeft = 3,
        kNone = 4,
    };
    static constexpr unsigned kNoCell = 0xFFFFFFFFu;

    struct PieceData
    {
        std::string name; // emptied once resolved
        PieceType type = kSpace;
        LivePtr<Sprite> sprite;
        LivePtr<Layer> layer;
        Direction direction = kUp; // a mirror's starting orientation
        std::string wave;
        bool lit = false;
        bool litBefore = false;
    };
    struct LineData
    {
        unsigned sourceColumn = kNoCell;
        unsigned sourceRow = kNoCell;
        unsigned destinationColumn = kNoCell;
        unsigned destinationRow = kNoCell;
        unsigned color = 0xFFFFFFFFu;
        Direction direction = kUp;
        bool reached = false;
    };
    struct AttachedData
    {
        LivePtr<Sprite> host;
        AttachedObject const* object = nullptr;
    };

    static unsigned s_classID;
    static SolveItem* MakeLightPuzzle(XmlNode const* element, Screen* screen);

    LightPuzzle(XmlNode const* element, Screen* screen);
    // Detaches every beam copy from the hosts still alive.
    ~LightPuzzle() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

    // "source", "mirror", "space", "wall"; any other word (null included) a destination.
    static PieceType ParsePieceType(char const* text);
    // "up", "down", "right"; any other word (null included) left.
    static Direction ParseDirection(char const* text);
    // Radians of each direction; none leaves the angle.
    static void SetSpriteDirection(Sprite* sprite, Direction direction);
    // The direction the angle reads as (within 0.001, up also near 2 pi), none otherwise.
    static Direction GetSpriteDirection(Sprite* sprite);
    static Direction GetAngleDirection(float angle);
    // The outgoing travel direction of the mirror table, none for no entry.
    static Direction Reflect(Direction mirror, Direction travel);
    static Direction Opposite(Direction direction);

    // Read access for tests and tools.
    std::vector<std::vector<PieceData>> const& GetGrid() const { return m_grid; }
    std::map<std::string, LineData> const& GetLines() const { return m_lines; }
    std::vector<AttachedData> const& GetBeams() const { return m_beams; }

private:
    void SetUp(Screen* screen);
    // A step one cell on; false (the cell unchanged) off the grid or into a missing cell.
    bool AdvanceNode(QuorlPoint<unsigned>& cell, Direction direction) const;
    void ClearAll();
    void AttachLight(QuorlPoint<unsigned>& cell, Direction direction, Sprite* beam,
                     unsigned color);
    bool FollowLine(LineData& line);
    void RunActionListOnDestination(LineData& line, SharedPtr<ActionList> list);
    unsigned GetNumRows() const { return m_grid.empty() ? 0u : unsigned(m_grid[0].size()); }

    ActionVarName m_full;
    ActionVarName m_half;
    ActionVarName m_source;
    ActionVarName m_destination;
    ActionVarName m_mirror;
    TargetActionSet m_mirrorActionSet;
    TargetActionList m_solveDestinationActions;
    TargetActionList m_unsolveDestinationActions;
    LivePtr<Sprite> m_fullBeam;
    LivePtr<Sprite> m_halfBeam;
    SharedPtr<ActionList> m_solveList;
    SharedPtr<ActionList> m_unsolveList;
    std::vector<std::vector<PieceData>> m_grid;
    std::map<std::string, LineData> m_lines;
    std::vector<AttachedData> m_beams;
    bool m_isSetUp = false;
};

} // namespace quorl::solveItems
