/*
 * Traces coloured beams through a grid of cells, from each line's source over mirrors to its
 * destination, and is solved when every line arrives. The constructor reads the grid and lines,
 * SetUp resolves the sprites at the first test, and each IsSolved removes the old beams and traces
 * all lines afresh. Mirrors are read from their sprites' angles, so turning a sprite is what
 * changes the result. Each line remembers whether it arrived last time, so action lists run only
 * on a change.
 */
#include "game/solveItems/LightPuzzle.h"

#include "core/Audio.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/Screen.h"
#include "scene/AttachedObject.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/sprites/Marker.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/TargetSprite.h"

namespace quorl::solveItems
{

namespace
{

// Radians, indexed by Direction in the order up, down, right, left. GetAngleDirection recognises
// the same four angles, so the two must change together.
float const kDirectionAngles[4] = {0.0f, 3.1415927f, 1.5707964f, 4.712389f};

bool Within(float value, float low, float high)
{
    return value >= low && value <= high;
}

// The sprite of that name in the screen itself, after the name's tokens are resolved.
Sprite* ResolveScreenSprite(ActionVarName const& name, Screen* screen)
{
    std::string text;
    name.GetVarName(screen, static_cast<Sprite*>(nullptr), text);
    return screen->GetSprite(text);
}

} // namespace

unsigned LightPuzzle::s_classID = 0;

SolveItem* LightPuzzle::MakeLightPuzzle(XmlNode const* element, Screen* screen)
{
    return new LightPuzzle(element, screen);
}

LightPuzzle::LightPuzzle(XmlNode const* element, Screen* screen)
    : m_full(XmlNode::GetText(element, "full")),
      m_half(XmlNode::GetText(element, "half")),
      m_source(XmlNode::GetText(element, "source")),
      m_destination(XmlNode::GetText(element, "destination")),
      m_mirror(XmlNode::GetText(element, "mirror")),
      m_mirrorActionSet(XmlNode::GetText(element, "mirror_action_set"), true),
      m_solveDestinationActions(XmlNode::GetText(element, "solve_destination_actions"), true),
      m_unsolveDestinationActions(XmlNode::GetText(element, "unsolve_destination_actions"),
                                  true)
{
    // The outer children are columns and the inner ones rows, so the grid is indexed [x][y].
    // Columns may differ in length, which is why later checks test the row against its own column.
    unsigned column = 0;
    for (XmlNode const* columnNode = element->begin(); columnNode;
         columnNode = columnNode->GetNextSibling(), ++column)
    {
        m_grid.emplace_back();
        unsigned row = 0;
        for (XmlNode const* cellNode = columnNode->begin(); cellNode;
             cellNode = cellNode->GetNextSibling(), ++row)
        {
            PieceData cell;
            cellNode->GetAttribute("name", cell.name);
            char const* const type = cellNode->GetAttribute("type");
            // A missing `type` means a space, but an unknown word becomes a destination in
            // ParsePieceType. For `direction`, missing means up and unknown means left.
            cell.type = type ? ParsePieceType(type) : kSpace;
            cellNode->GetAttribute("wave", cell.wave);
            char const* const direction = cellNode->GetAttribute("direction");
            cell.direction = direction ? ParseDirection(direction) : kUp;
            for (XmlNode const* lineNode = cellNode->begin(); lineNode;
                 lineNode = lineNode->GetNextSibling())
            {
                // Tested before the lookup below, which would otherwise create a line for a name
                // found under a mirror or wall.
                if (cell.type != kSource && cell.type != kDestination)
                    continue;
                // The source and destination cells of one line share its name; whichever is read
                // first creates the entry and the other fills in its half.
                LineData& line = m_lines[XmlNode::GetText(lineNode, "name")];
                if (cell.type == kSource)
                {
                    line.sourceColumn = column;
                    line.sourceRow = row;
                    // A missing direction is passed on as null and reads as left, unlike the
                    // cell's own, which defaults to up.
                    line.direction = ParseDirection(lineNode->GetAttribute("direction"));
                    line.color = Utilities::ParseColor(lineNode, screen, nullptr, 0xFFFFFFFFu);
                }
                else
                {
                    line.destinationColumn = column;
                    line.destinationRow = row;
                }
            }
            m_grid.back().push_back(std::move(cell));
        }
    }
}

LightPuzzle::~LightPuzzle()
{
    // The host sprites may outlive the puzzle, so its beams are taken off them.
    ClearAll();
}

LightPuzzle::PieceType LightPuzzle::ParsePieceType(char const* text)
{
    std::string const word = text ? text : "";
    if (word == "source")
        return kSource;
    if (word == "mirror")
        return kMirror;
    if (word == "space")
        return kSpace;
    if (word == "wall")
        return kWall;
    return kDestination;
}

LightPuzzle::Direction LightPuzzle::ParseDirection(char const* text)
{
    std::string const word = text ? text : "";
    if (word == "up")
        return kUp;
    if (word == "down")
        return kDown;
    if (word == "right")
        return kRight;
    return kLeft;
}

void LightPuzzle::SetSpriteDirection(Sprite* sprite, Direction direction)
{
    // kNone has no angle and would index past the table.
    if (sprite && direction < kNone)
        sprite->SetAngle(kDirectionAngles[direction]);
}

LightPuzzle::Direction LightPuzzle::GetSpriteDirection(Sprite* sprite)
{
    return sprite ? GetAngleDirection(sprite->GetAngle()) : kNone;
}

LightPuzzle::Direction LightPuzzle::GetAngleDirection(float angle)
{
    // A tolerance of about 0.001 absorbs rounding. Up needs a second window because a full turn,
    // about 6.2832, looks the same as 0. An angle in between, such as 0.8 in the middle of a turn,
    // matches nothing and gives kNone.
    if (Within(angle, -0.001f, 0.001f) || Within(angle, 6.2821856f, 6.2841854f))
        return kUp;
    if (Within(angle, 3.1405928f, 3.1425927f))
        return kDown;
    if (Within(angle, 1.5697963f, 1.5717964f))
        return kRight;
    if (Within(angle, 4.711389f, 4.713389f))
        return kLeft;
    return kNone; // NaN fails every window
}

// Gives the direction in which a beam leaves a mirror, or kNone when it is blocked. Each
// orientation lets through one path, usable both ways: a mirror facing up turns a beam travelling
// up to the right, and one travelling left to down.
LightPuzzle::Direction LightPuzzle::Reflect(Direction mirror, Direction travel)
{
    // Rows: the mirror's orientation; columns: the travel direction up, down, right, left.
    static Direction const kTable[4][4] = {
        {kRight, kNone, kNone, kDown},
        {kNone, kLeft, kUp, kNone},
        {kLeft, kNone, kDown, kNone},
        {kNone, kRight, kNone, kUp},
    };
    if (mirror >= kNone || travel >= kNone)
        return kNone;
    return kTable[mirror][travel];
}

LightPuzzle::Direction LightPuzzle::Opposite(Direction direction)
{
    switch (direction)
    {
    case kUp: return kDown;
    case kDown: return kUp;
    case kRight: return kLeft;
    case kLeft: return kRight;
    default: return kNone;
    }
}

bool LightPuzzle::AdvanceNode(QuorlPoint<unsigned>& cell, Direction direction) const
{
    // The step is tried on a copy, so a failed one leaves the caller's cell unchanged.
    QuorlPoint<unsigned> next = cell;
    switch (direction)
    {
    case kUp: --next.y; break;
    case kDown: ++next.y; break;
    case kRight: ++next.x; break;
    case kLeft: --next.x; break;
    default: return false;
    }
    // Unsigned: a step off the left or top edge wraps round and fails here too.
    if (next.x >= m_grid.size() || next.y >= GetNumRows() || next.y >= m_grid[next.x].size())
        return false;
    cell = next;
    return true;
}

void LightPuzzle::SetUp(Screen* screen)
{
    // Names are resolved once; a sprite that is not found now is not looked for again.
    m_isSetUp = true;
    m_fullBeam = ResolveScreenSprite(m_full, screen);
    m_halfBeam = ResolveScreenSprite(m_half, screen);
    Sprite* const sourceLook = ResolveScreenSprite(m_source, screen);
    Sprite* const destinationLook = ResolveScreenSprite(m_destination, screen);
    Sprite* const mirrorLook = ResolveScreenSprite(m_mirror, screen);
    SharedPtr<ActionSet> const mirrorSet =
        m_mirrorActionSet.GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);

    for (auto& column : m_grid)
        for (PieceData& cell : column)
        {
            Layer* layer = nullptr;
            Sprite* const sprite =
                TargetSprite(cell.name).GetTarget(screen, static_cast<Sprite*>(nullptr), &layer);
            cell.sprite = sprite;
            cell.layer = layer;
            cell.name.clear();
            // The cell stays in the grid without a sprite, and FollowLine treats it as a wall.
            if (!sprite)
                continue;
            // The shared looks are given to markers only. A mirror of another sprite type keeps
            // its own look but is still turned and given the action set.
            auto* const marker = sprite->GetType() == sprites::Marker::s_classID
                                     ? static_cast<sprites::Marker*>(sprite)
                                     : nullptr;
            switch (cell.type)
            {
            case kSource:
                if (marker && sourceLook)
                    marker->SetSprite(sourceLook);
                break;
            case kDestination:
                if (marker && destinationLook)
                    marker->SetSprite(destinationLook);
                break;
            case kMirror:
                if (marker && mirrorLook)
                    marker->SetSprite(mirrorLook);
                // FollowLine reads this angle back from the sprite, not cell.direction, so it must
                // be set before the first trace.
                SetSpriteDirection(sprite, cell.direction);
                sprite->SetActionSet(mirrorSet);
                break;
            default: break;
            }
        }

    // With an empty name the list stays null, and IsSolved then runs nothing for that change.
    if (!m_solveDestinationActions.GetListName().GetText().empty())
        m_solveList =
            m_solveDestinationActions.GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);
    if (!m_unsolveDestinationActions.GetListName().GetText().empty())
        m_unsolveList =
            m_unsolveDestinationActions.GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);
}

bool LightPuzzle::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    // Counted first, so the puzzle adds its 1 on the early return below as well.
    ++counted;
    if (!m_isSetUp)
        SetUp(screen);
    // The trace attaches a complete new set of beams, so the old ones must go first or they would
    // pile up.
    ClearAll();
    for (auto& column : m_grid)
        for (PieceData& cell : column)
        {
            // All cells are shifted before any line is traced, since lines can cross. AttachLight
            // compares the two flags to tell a newly lit cell from one that was lit at the last
            // test.
            cell.litBefore = cell.lit;
            cell.lit = false;
        }

    // Kept on the stack, because the members can no longer be read once a list has destroyed the
    // puzzle.
    LivePtr<Layer> const alive(screen);
    bool allComplete = true;
    for (auto& entry : m_lines)
    {
        LineData& line = entry.second;
        bool const complete = FollowLine(line);
        // A broken line does not end the loop, so the remaining beams are still drawn.
        if (!complete)
            allComplete = false;
        if (complete == line.reached)
            continue;
        // Stored before the list runs, as the line may be gone afterwards.
        line.reached = complete;
        // The local pointer holds the list while it runs, even if the puzzle goes meanwhile.
        SharedPtr<ActionList> const list = complete ? m_solveList : m_unsolveList;
        if (!list)
            continue;
        RunActionListOnDestination(line, list);
        if (!alive)
            return false; // the list replaced the screen, and this puzzle with it
    }
    if (allComplete)
        ++solved;
    return allComplete;
}

void LightPuzzle::ClearAll()
{
    // A destroyed host reads as null here, and its attached object is then left untouched.
    for (AttachedData const& beam : m_beams)
        if (Sprite* const host = beam.host.Get())
            host->DetachObject(beam.object);
    m_beams.clear();
}

// Lights one cell and, where it has a sprite, attaches a beam to it. The point must lie inside the
// grid; FollowLine checks that before each call.
void LightPuzzle::AttachLight(QuorlPoint<unsigned>& cellPoint, Direction direction, Sprite* beam,
                              unsigned color)
{
    PieceData& cell = m_grid[cellPoint.x][cellPoint.y];
    Sprite* const host = cell.sprite.Get();
    if (host && beam)
    {
        if (AttachedObject* const object = host->AttachBaseSprite(beam, std::string(), false))
        {
            if (auto* const copy = static_cast<Sprite*>(object->GetData()))
            {
                // Angle and colour go on the attachment's sprite, because `beam` itself serves
                // many cells and lines.
                SetSpriteDirection(copy, direction);
                copy->SetColor(color);
            }
            m_beams.push_back({LivePtr<Sprite>(host), object});
        }
    }
    // One sound per change from dark to lit: a mirror gets two half beams in one trace, and the
    // second finds `lit` already set.
    if (!cell.lit && !cell.litBefore && !cell.wave.empty())
        Audio::Play(cell.wave);
    cell.lit = true;
}

bool LightPuzzle::FollowLine(LineData& line)
{
    // A name that appears only under a destination still makes a line, so the source is checked
    // before it is used as an index.
    if (line.sourceColumn >= m_grid.size() || line.sourceRow >= GetNumRows() ||
        line.sourceRow >= m_grid[line.sourceColumn].size())
        return false;
    QuorlPoint<unsigned> cell{line.sourceColumn, line.sourceRow};
    if (!m_grid[cell.x][cell.y].sprite)
        return false; // a source without a sprite starts no beam
    Direction travel = line.direction;
    AttachLight(cell, travel, m_halfBeam.Get(), line.color);
    // Each state (cell, travel) has at most one predecessor, so a trace that does not stop
    // returns to its source; the bound only guards against that argument being broken.
    std::size_t steps = 4 * m_grid.size() * GetNumRows() + 1;
    // Example: a source at (0, 2) sends right, (1, 2) is a space and (2, 2) a mirror facing down.
    // The space gets a full beam, the mirror two halves pointing left and up, and the trace goes
    // on at (2, 1).
    while (steps-- > 0)
    {
        if (!AdvanceNode(cell, travel))
            return false;
        PieceData const& piece = m_grid[cell.x][cell.y];
        // A sprite that was never found or has since been destroyed blocks the beam.
        PieceType const type = piece.sprite ? piece.type : kWall;
        switch (type)
        {
        case kSpace:
            AttachLight(cell, travel, m_fullBeam.Get(), line.color);
            break;
        case kMirror:
        {
            // A mirror caught in mid-turn or hit from a blocked side gives kNone, and the beam
            // ends in the cell before it.
            Direction const out = Reflect(GetSpriteDirection(piece.sprite.Get()), travel);
            if (out == kNone)
                return false;
            // The first half points back to where the beam came from, the second along its new
            // direction.
            AttachLight(cell, Opposite(travel), m_halfBeam.Get(), line.color);
            AttachLight(cell, out, m_halfBeam.Get(), line.color);
            travel = out;
            break;
        }
        case kDestination:
            AttachLight(cell, Opposite(travel), m_halfBeam.Get(), line.color);
            // Any destination stops and shows the beam, but only the line's own completes it.
            return cell.x == line.destinationColumn && cell.y == line.destinationRow;
        default:
            // Walls and sources end here, lit on the side that was hit.
            AttachLight(cell, Opposite(travel), m_halfBeam.Get(), line.color);
            return false;
        }
    }
    return false;
}

void LightPuzzle::RunActionListOnDestination(LineData& line, SharedPtr<ActionList> list)
{
    if (line.destinationColumn >= m_grid.size() ||
        line.destinationRow >= m_grid[line.destinationColumn].size())
        return;
    PieceData const& cell = m_grid[line.destinationColumn][line.destinationRow];
    // The layer and sprite were resolved in SetUp, and either may be null by now.
    ActionList::Execute(list, cell.layer.Get(), cell.sprite.Get());
}

} // namespace quorl::solveItems
