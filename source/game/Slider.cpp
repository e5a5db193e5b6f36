/*
 * Maps a tick's position along a horizontal line to an audio volume and back. Make resolves both
 * sprites and their layers, the constructor turns the current volume into a tick position and
 * hooks the tick's drag callback, and each drag then runs the reverse calculation in Update. Both
 * directions share m_track, so it must be set before the tick is placed.
 */
#include "game/Slider.h"

#include "core/Audio.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/TargetSprite.h"

#include <string>

namespace quorl
{

// The tests are independent, so words combine in any order: "wave loop" gives 4 | 1 = 5, and a
// text with none of them gives 0.
unsigned Slider::ParseChannels(std::string const& value)
{
    unsigned channels = 0;
    if (value.find("loop") != std::string::npos)
        channels |= kLoopedStream;
    if (value.find("stream") != std::string::npos)
        channels |= kStream;
    if (value.find("wave") != std::string::npos)
        channels |= kWave;
    return channels;
}

Slider* Slider::Make(Layer* layer, XmlNode const* element)
{
    std::string trackName;
    std::string tickName;
    std::string value;
    element->GetAttribute("track", trackName);
    element->GetAttribute("tick", tickName);
    element->GetAttribute("value", value);
    Layer* trackLayer = nullptr;
    Layer* tickLayer = nullptr;
    Sprite* const track = TargetSprite(trackName).GetTarget(layer, nullptr, &trackLayer);
    Sprite* const tick = TargetSprite(tickName).GetTarget(layer, nullptr, &tickLayer);
    // A track that is its tick would be its own surrogate, and a tick that stands for
    // another sprite would pass its drags on: neither can work.
    if (!track || !tick || track == tick || tick->HasSurrogate())
        return nullptr;
    return new Slider(layer, trackLayer, track, tickLayer, tick, ParseChannels(value));
}

Slider::Slider(Layer* layer, Layer* trackLayer, Sprite* track, Layer* tickLayer, Sprite* tick,
               unsigned channels)
    : m_layer(layer), m_trackLayer(trackLayer), m_trackSprite(track), m_tickLayer(tickLayer),
      m_tickSprite(tick), m_channels(channels), m_destroyListener(this)
{
    // Converted into the tick's layer because the tick's centre, location and drag rectangle are
    // all compared with it or set from it.
    m_track = Layer::TransformRect(track->GetBounds(), trackLayer, tickLayer);
    m_track.top = m_track.bottom = int(tick->GetCenter().y);

    // With several channels only one can place the tick: wave wins over stream, stream over looped
    // stream. With none it starts at the left end.
    unsigned volume = 0;
    if (channels & kWave)
        volume = Audio::s_waveVolume;
    else if (channels & kStream)
        volume = Audio::s_streamVolume;
    else if (channels & kLoopedStream)
        volume = Audio::s_loopedStreamVolume;
    int const width = m_track.right - m_track.left;
    // For a line from 100 to 300, volume 128 gives 100 + int(100.39) = 200.
    int const x = m_track.left + int(float(volume) / 255.0f * float(width));
    tick->SetLocation(QuorlPoint<int>(x, m_track.top));

    tick->SetDraggable(true);
    tick->SetDragRect(m_track);
    tick->SetDragCallback([this](Sprite* sprite) { Update(sprite); });
    track->SetSurrogate(tickLayer, tick);
}

Slider::~Slider()
{
    m_lifeline.End();
    if (Sprite* const tick = m_tickSprite.Get())
    {
        tick->SetDraggable(false);
        // The installed callback captures this slider, so it must not outlive it.
        tick->SetDragCallback(Sprite::DragCallback());
    }
    if (Sprite* const track = m_trackSprite.Get())
        track->SetSurrogate(nullptr, nullptr);
}

void Slider::Update(Sprite*)
{
    Sprite const* const tick = m_tickSprite.Get();
    if (!tick)
        return;
    float fraction = (tick->GetCenter().x - float(m_track.left)) /
                     (float(m_track.right) - float(m_track.left));
    // Written as "not greater" and "not less", so that a zero-width track (NaN) clamps.
    if (!(fraction > 0.000001f))
        fraction = 0.000001f;
    // The upper clamp keeps the product below 255, so the right end gives 254. On a line from 100
    // to 300, a tick at 200 gives int(127.5) = 127.
    if (!(fraction < 0.999999f))
        fraction = 0.999999f;
    auto const volume = static_cast<unsigned char>(int(fraction * 255.0f));
    if (m_channels & kLoopedStream)
        Audio::SetLoopedStreamVolume(volume);
    if (m_channels & kStream)
        Audio::SetStreamVolume(volume);
    if (m_channels & kWave)
        Audio::SetWaveVolume(volume);
}

void Slider::OnEvent(EventDestroyingLayerArgListType const& e)
{
    // One combined test, so the slider is deleted once even when the three layers are the same. No
    // member may be touched after it.
    if (e.layer == m_layer || e.layer == m_trackLayer || e.layer == m_tickLayer)
        delete this;
}

} // namespace quorl
