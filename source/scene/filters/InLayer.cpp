/*
 * Keeps sprites inside the current layer through a pre-draw callback held in one shared record.
 * PreDraw works out a separate shift for each axis with Push and moves the sprite's location by
 * both.
 */
#include "scene/filters/InLayer.h"

#include "core/Quorl.h"
#include "core/QuorlRect.h"
#include "scene/Sprite.h"

#include <cstdint>

namespace quorl::filters
{

AttachedObject InLayer::s_attachedObject = InLayer::MakeRecord(0);

AttachedObject InLayer::MakeRecord(unsigned type)
{
    return AttachedObject(type, "in_layer_filter", nullptr, AttachedObject::Callback(),
                          &InLayer::PreDraw, AttachedObject::Callback(),
                          AttachedObject::Callback());
}

void InLayer::SetAttachType(unsigned type)
{
    // Assigned in place, so the record keeps its address and pointers to it stay valid.
    s_attachedObject = MakeRecord(type);
}

namespace
{

// How far an extent [low, high] must move to lie inside [0, size]: right when it starts
// before 0, else left when it ends beyond size.
std::int64_t Push(int low, int high, unsigned size)
{
    // Widened before negating, as the lowest int has no positive counterpart. With size 800, an
    // extent of -10 to 50 gives 10, and one of 790 to 830 gives -30.
    if (low < 0)
        return -std::int64_t(low);
    if (std::int64_t(high) > std::int64_t(size))
        return std::int64_t(size) - high;
    return 0;
}

} // namespace

void InLayer::PreDraw(Sprite* sprite, AttachedObject const*)
{
    if (!sprite)
        return;
    QuorlRect<int> r = sprite->GetBounds();
    r.Scale(sprite->GetScale());
    unsigned width = 0;
    unsigned height = 0;
    Quorl::GetLayerSize(width, height);
    std::int64_t const dx = Push(r.left, r.right, width);
    std::int64_t const dy = Push(r.top, r.bottom, height);
    if (dx == 0 && dy == 0)
        return;
    // The sum is made in double and narrowed once, so a large shift is not rounded before it is
    // added.
    QuorlPoint<float> const& c = sprite->GetCenter();
    sprite->SetLocation(
        QuorlPoint<float>(float(double(c.x) + double(dx)), float(double(c.y) + double(dy))));
}

} // namespace quorl::filters
