// move_to: slides a sprite (and the members of a `set` with it) onto the centre of a
// destination sprite over `duration`, as a sprite action on the mover's queue. The offset is
// fixed when the run starts, through Layer::CalculateMovement of the layer the mover was found
// in (which may also set the time: a character layer walks at its own speed); a time of 0
// places everything in the start step. Time runs on the mover's clock. A destination that
// does not resolve, or a mover whose layer has died, completes the run without moving.
// Member positions are whole units: recorded centre plus the truncated offset, saturated.
// Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/QuorlPoint.h"
#include "script/RecordPool.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/SpriteAction.h"

#include <vector>

namespace quorl
{

class Clock;

namespace actions
{

class MoveTo : public SpriteAction
{
public:
    QUORL_ACTION_STATICS(MoveTo);

    // A set member and its centre at the start, truncated toward zero.
    struct SetSpriteData
    {
        LivePtr<Sprite> sprite;
        int x;
        int y;
    };
    struct MoveData : SpriteActionData
    {
        MoveData(Sprite* mover, Layer* moverLayer);
        unsigned startTime = 0;
        float rate = 0.0f;
        LivePtr<Layer> layer; // where the mover was found
        QuorlPoint<float> start;
        QuorlPoint<float> offset;
        Clock const* clock = nullptr;
        std::vector<SetSpriteData> members;
    };
    static RecordPool<MoveData> s_moveDataPool;

    // `sprite` (the mover; empty: the acting sprite), `target` (the destination), `set`,
    // `duration` (seconds, 0).
    explicit MoveTo(XmlNode const* node);

    SpriteActionData* CreateActionData(Layer* layer, Sprite* sprite) override;
    void DestroyActionData(SpriteActionData* data) override;
    bool StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;
    bool StepAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;

private:
    // The mover at start + offset, the members at their centres plus the truncated offset.
    static void Place(MoveData* record, QuorlPoint<float> const& offset);

    TargetSprite m_sprite;
    TargetSprite m_target;
    unsigned m_duration = 0;
    TargetSpriteSet m_set;
};

} // namespace actions
} // namespace quorl
