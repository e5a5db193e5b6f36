// A volume slider: a draggable tick sprite moving along a track sprite sets one or more of
// the three audio volumes (looped stream, stream, wave) as it is dragged; pressing the track
// makes the tick jump to the pressed point (the track stands for the tick). Self-owned: it
// deletes itself when its screen, the track's layer or the tick's layer is destroyed. The
// track and the tick can die alone and are held as LivePtr. Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/QuorlRect.h"

#include <string>

namespace quorl
{

class Layer;
class Sprite;
class XmlNode;

class Slider
{
public:
    enum : unsigned
    {
        kLoopedStream = 1,
        kStream = 2,
        kWave = 4,
    };

    // The `slider` element of a screen's logic file (`track`, `tick`, `value`), its names
    // resolved against the screen with no sprite. Null, and nothing changes, when the track
    // or the tick does not resolve, when both are one sprite, or when the tick already has
    // a surrogate; else the slider, which places the tick at the current volume and makes
    // it draggable along the track line.
    static Slider* Make(Layer* layer, XmlNode const* element);
    // Clears the tick's drag flag and drag callback and the track's surrogate, each only
    // while that sprite lives.
    ~Slider();
    Slider(Slider const&) = delete;
    Slider& operator=(Slider const&) = delete;

    // The tick's drag callback: the tick's position along the line as a volume of 0 to 254,
    // handed to each channel of the slider (looped stream, stream, wave, in that order).
    void Update(Sprite* sprite);
    // Deletes the slider when the layer is its screen, the track's layer or the tick's.
    void OnEvent(EventDestroyingLayerArgListType const& e);

    // The line the tick moves along, in the tick's layer (top and bottom equal).
    QuorlRect<int> const& GetTrack() const { return m_track; }
    unsigned GetChannels() const { return m_channels; }
    Lifeline const& GetLifeline() const { return m_lifeline; }

    // The channel bits of a `value` text: "loop", "stream" and "wave" anywhere in it.
    static unsigned ParseChannels(std::string const& value);

private:
    Slider(Layer* layer, Layer* trackLayer, Sprite* track, Layer* tickLayer, Sprite* tick,
           unsigned channels);

    Lifeline m_lifeline;
    Layer* m_layer;      // compared by address only
    Layer* m_trackLayer; // compared by address only
    QuorlRect<int> m_track;
    LivePtr<Sprite> m_trackSprite;
    Layer* m_tickLayer; // compared by address only
    LivePtr<Sprite> m_tickSprite;
    unsigned m_channels;
    EventListener<Slider, Event<EventDestroyingLayerArgListType, SafeDispatcher>> m_destroyListener;
};

} // namespace quorl
