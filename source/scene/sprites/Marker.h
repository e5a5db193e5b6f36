// The marker sprite: a place in a layer that shows a copy of another sprite, drawn, ticked
// and hit-tested at the marker's position with the marker's scale, angle, colour, flags and
// action set. The marker owns the copy; the sprite it was copied from is not owned and may
// be deleted while the copy lives on. Bounds: the point (`x`, `y`), no masks of its own.
// Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "scene/Sprite.h"

namespace quorl::sprites
{

class Marker : public Sprite
{
public:
    Marker(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    // The base copy, showing nothing.
    Marker(Marker const& other, Clock const* clock);
    // Deletes the shown copy.
    ~Marker() override;

    unsigned GetType() const override { return s_classID; }
    Sprite* Copy(Clock const* clock) const override;
    bool HitTest(QuorlPoint<int> const& point) override;
    bool GetCurrentDrawData(SpriteDrawData& data) override;
    // Passes the marker's enabled, selected, over and pressed flags on to the copy.
    void UpdateMouseState() override;
    // The copy's Tick.
    void OnTick() override;

    // Shows a fresh copy of the sprite (on the marker's clock, scale 1, angle 0, at (0, 0)),
    // or nothing for null. Nothing changes when the sprite is the one last given, alive.
    void SetSprite(Sprite* sprite);
    // Puts the copy at the marker: its scale, angle and centre, the bounds re-centred.
    void UpdateAttachedSprite();
    // The copy, or null. Typed sprite lookups look through a marker to it.
    Sprite* GetShownSprite() const { return m_shown; }

    static Sprite* MakeMarker(Layer* layer, char const* folder, XmlNode const* node,
                              Clock const* clock);
    static unsigned s_classID;

private:
    LivePtr<Sprite> m_source; // the sprite last given to SetSprite; not owned
    Sprite* m_shown = nullptr; // owned
};

} // namespace quorl::sprites
