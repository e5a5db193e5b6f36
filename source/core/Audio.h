// The engine's sound: the registry of named streams and waves that the data files declare
// (each entry remembers the layer whose file declared it, null for the game data), the user
// volumes, and one piece of music at a time (the active looping stream) with a timed
// cross-fade whenever other music is asked for. Starts, services and closes the audio layer.
//
// Volumes are bytes, 0 to 255; a volume handed to a sound is a user volume times an entry
// volume shifted right by 8 bits (255 and 255 give 254). Fade times are milliseconds of
// Quorl::s_systemTime.
//
// Failures are quiet: without an output device Init leaves the audio not started, Tick does
// nothing and every sound object plays nothing. Unregistered names are ignored. The volume
// setters and the registry work before Init. Main thread only; Shutdown must run before exit.
#pragma once

#include "core/EventFwd.h"
#include "core/SharedPtr.h"
#include "core/Stream.h"
#include "core/Wave.h"

#include <map>
#include <string>

namespace quorl
{

class Layer;
class XmlNode;
struct EventAppFocusArgListType;
struct EventLayerTransitionArgListType;

class Audio
{
public:
    Audio() = delete;

    // Registry entries. The owner is only compared, never followed.
    struct StreamData
    {
        Layer* owner = nullptr;
        SharedPtr<Stream> stream; // strong
        unsigned char volume = 255;
    };
    struct WaveData
    {
        Layer* owner = nullptr;
        SharedPtr<Wave> wave; // strong
        unsigned char volume = 255;
        unsigned limit = 0;
    };

    // User volumes, read directly by the configuration and the volume sliders; change them
    // through the setters. The lost-focus volume is the master volume while the application is
    // inactive, stored by the configuration.
    static unsigned char s_waveVolume;
    static unsigned char s_streamVolume;
    static unsigned char s_loopedStreamVolume;
    static unsigned char s_lostFocusVolume;

    // Opens the output (44100 Hz, 32 voices) unless already started, then sets the master
    // volume to 255 whether or not it opened.
    static void Init();
    // Empties the registry, stops the music and closes the output.
    static void Shutdown();
    // Once per frame: the cross-fade step, then the audio layer's update (which delivers the
    // ends of one-shot streams). Nothing while not started.
    static void Tick();

    // Register one `stream` or `wave` element (`name`, `file`, `loop`, `volume`, and `limit`
    // for waves) owned by `layer`. An entry of the same name is replaced whole, owner
    // included. An element without a name or a file is skipped.
    static void LoadStream(XmlNode const* node, Layer* layer);
    static void LoadWave(XmlNode const* node, Layer* layer);
    // Erases every stream and then every wave entry owned by the layer. Sounds that something
    // else holds (the music) play on.
    static void Unload(Layer* layer);

    // A registered wave plays at (wave volume × entry volume) >> 8 / takes one play.
    static void Play(std::string const& name);
    static void Stop(std::string const& name);
    // A looping stream becomes the music through a cross-fade of `fadeMs`; a one-shot stream
    // plays over the music at (stream volume × entry volume) >> 8; an empty or unregistered
    // name fades the music to silence; the music that already plays changes nothing. Returns
    // the registered stream, or an empty pointer for an empty or unregistered name.
    static SharedPtr<Stream> PlayStream(std::string const& name, unsigned fadeMs);
    // Takes one play from a registered one-shot stream: true. Music or unregistered: false.
    static bool StopStream(std::string const& name);
    // Stops every registered one-shot stream at once; the music is untouched.
    static void StopAllStreams();
    // Stops every registered looping wave at once.
    static void StopAllLoopingWaves();

    // One-shot streams already sounding keep their volume.
    static void SetStreamVolume(unsigned char volume);
    // The music follows at once unless a cross-fade runs (whose next step uses it).
    static void SetLoopedStreamVolume(unsigned char volume);
    // Every registered wave's newest copy follows at once.
    static void SetWaveVolume(unsigned char volume);

    // Registered by the start-up registration (game/Registration.h).
    static StaticEventListener<Audio, Event<EventAppFocusArgListType, SafeDispatcher>>
        s_appFocusListener;
    static StaticEventListener<Audio, Event<EventLayerTransitionArgListType, SafeDispatcher>>
        s_layerTransitionListener;
    // The master volume: 255 with focus, the lost-focus volume without (started or not).
    static void OnStaticEvent(EventAppFocusArgListType const& e);
    // All layers are being replaced: StopAllStreams, then StopAllLoopingWaves.
    static void OnStaticEvent(EventLayerTransitionArgListType const& e);

    // --- Inspection and test seams ---------------------------------------------------------
    static bool IsInitialized() { return s_initialized; }
    // The registered entry of that name, or null.
    static StreamData const* FindStream(std::string const& name);
    static WaveData const* FindWave(std::string const& name);
    // The music (fading in while a cross-fade runs) and the music fading out.
    static SharedPtr<Stream> const& GetActiveStream() { return s_activeStream; }
    static SharedPtr<Stream> const& GetFadeOutStream() { return s_fadeOutStream; }
    // What Init opens the output with, given the rate and the voice count; null restores the
    // default device. Tests open the loopback device or fail on purpose.
    using OpenOutput = bool (*)(unsigned rate, unsigned voices);
    static void SetOpenOutput(OpenOutput open);

private:
    static void CrossFadeStep();

    static bool s_initialized;
    static std::map<std::string, StreamData> s_streamData;
    static std::map<std::string, WaveData> s_waveData;
    static SharedPtr<Stream> s_activeStream;
    static unsigned char s_activeVolume;
    static SharedPtr<Stream> s_fadeOutStream;
    static unsigned char s_fadeOutVolume;
    static bool s_fading; // a cross-fade runs
    static unsigned s_fadeDuration;
    static unsigned s_fadeStartTime;
};

} // namespace quorl
