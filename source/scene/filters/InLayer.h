// The in-layer filter: one shared attached-object record (name "in_layer_filter", a
// pre-draw callback only) that keeps a sprite inside the layer being drawn. Before each draw
// it moves the sprite, for good, just far enough that its bounds, scaled by the sprite's
// scale, lie inside the current layer size (Quorl::GetLayerSize), the left and top edges
// winning when the sprite is larger than the layer. The record has no destroy callback, so
// detaching it or destroying its host leaves it intact. Main thread only.
#pragma once

#include "scene/AttachedObject.h"

namespace quorl
{

class Sprite;

namespace filters
{

class InLayer
{
public:
    InLayer() = delete;

    // Moves the sprite back inside the layer, by whole layer units.
    static void PreDraw(Sprite* sprite, AttachedObject const* record);

    // Gives the shared record its attach type; called by the start-up registration.
    static void SetAttachType(unsigned type);

    // The record every filtered sprite holds; of attach type 0 until registered.
    static AttachedObject s_attachedObject;

private:
    static AttachedObject MakeRecord(unsigned type);
};

} // namespace filters
} // namespace quorl
