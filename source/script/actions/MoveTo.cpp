/*
 * Moves a sprite, and optionally a set with it, in a straight line to a destination.
 * CreateActionData finds the mover and takes a record from the pool, StartAction fills in clock,
 * start points, offset and rate, and StepAction turns the elapsed time into a fraction of the
 * offset. Positions are worked out from the recorded starts and not from the last step, so
 * rounding does not build up.
 */
#include "script/actions/MoveTo.h"

#include "core/Clock.h"
#include "core/Truncate.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/actions/FadeActions.h"

#include <cmath>
#include <string>

namespace quorl::actions
{

namespace
{

std::string Text(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

} // namespace

char const* const MoveTo::s_qrlToken = "move_to";
unsigned MoveTo::s_classID = 0;
RecordPool<MoveTo::MoveData> MoveTo::s_moveDataPool;

MoveTo::MoveData::MoveData(Sprite* mover, Layer* moverLayer)
    : SpriteActionData(mover), layer(moverLayer)
{
}

Action* MoveTo::MakeMoveTo(XmlNode const* node)
{
    return new MoveTo(node);
}

MoveTo::MoveTo(XmlNode const* node)
    : SpriteAction(node), m_sprite(Text(node, "sprite")), m_target(Text(node, "target")),
      m_set(Text(node, "set"))
{
    node->GetTimeAttribute("duration", m_duration, 0);
}

SpriteAction::SpriteActionData* MoveTo::CreateActionData(Layer* layer, Sprite* sprite)
{
    Layer* moverLayer = nullptr;
    Sprite* const mover = m_sprite.GetTarget(layer, sprite, &moverLayer);
    if (!mover)
        return nullptr;
    return s_moveDataPool.Create(mover, moverLayer);
}

void MoveTo::DestroyActionData(SpriteActionData* data)
{
    s_moveDataPool.Destroy(static_cast<MoveData*>(data));
}

bool MoveTo::StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data)
{
    auto* const record = static_cast<MoveData*>(data);
    Sprite* const mover = record->GetTarget();
    Layer* const moverLayer = record->layer.Get();
    record->clock = ClockOf(mover);
    record->startTime = record->clock->GetTime();
    record->start = mover->GetCenter();
    Layer* destinationLayer = nullptr;
    Sprite* const destination = m_target.GetTarget(layer, sprite, &destinationLayer);
    if (!destination || !moverLayer)
        return true;
    // Recorded before anything is placed, since Place adds the offset to these starting centres. A
    // centre of (10.7, -3.2) is kept as (10, -3).
    CaptureSet(m_set, layer, sprite, record->members,
               [](Sprite* member)
               {
                   QuorlPoint<float> const centre = member->GetCenter();
                   return SetSpriteData{member, TruncateToInt(centre.x), TruncateToInt(centre.y)};
               });
    unsigned const time = moverLayer->CalculateMovement(mover, destination, destinationLayer,
                                                        m_duration, record->offset);
    if (time == 0)
    {
        Place(record, record->offset);
        return true;
    }
    // The share of the way covered per clock unit: a time of 500 gives 0.002, so the halfway point
    // comes after 250. The zero case has already returned, which keeps the division defined.
    record->rate = 1.0f / float(time);
    return false;
}

bool MoveTo::StepAction(Layer*, Sprite*, SpriteActionData* data)
{
    auto* const record = static_cast<MoveData*>(data);
    float const t = FadeFraction(record->clock, record->startTime, record->rate, false);
    // A late step can land past the end, so the last placement uses the full offset and not offset
    // times t, and everything stops exactly on its goal.
    if (t >= 1.0f)
    {
        Place(record, record->offset);
        return true;
    }
    Place(record, QuorlPoint<float>(record->offset.x * t, record->offset.y * t));
    return false;
}

void MoveTo::Place(MoveData* record, QuorlPoint<float> const& offset)
{
    if (Sprite* const mover = record->GetTarget())
        mover->SetLocation(record->start + offset);
    // The offset is truncated once, so the members shift by the same whole amount and keep their
    // spacing: 7.9 becomes 7, taking 10 to 17 and -3 to 4. Doubles hold the sums exactly even
    // beyond the int range, before TruncateToInt brings them back.
    double const dx = std::trunc(double(offset.x));
    double const dy = std::trunc(double(offset.y));
    for (SetSpriteData const& member : record->members)
    {
        // A member deleted during the slide is skipped, and the rest move on.
        if (Sprite* const alive = member.sprite.Get())
            alive->SetLocation(QuorlPoint<int>(TruncateToInt(double(member.x) + dx),
                                               TruncateToInt(double(member.y) + dy)));
    }
}

} // namespace quorl::actions
