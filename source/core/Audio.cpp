/*
 * Maps names to streams and waves, works out their volumes and runs the music cross-fade. The Load
 * methods fill the two maps, and the play and stop calls look names up there. Music lives in two
 * slots, active and fading out, which hold their own references and so outlast the registry
 * entries. PlayStream only arranges the slots and starts the fade clock; each Tick then moves both
 * volumes through CrossFadeStep before it updates the audio layer.
 */
#include "core/Audio.h"

#include "audiokit/AudioKit.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"

#include <iterator>
#include <utility>

namespace quorl
{

unsigned char Audio::s_waveVolume = 255;
unsigned char Audio::s_streamVolume = 255;
unsigned char Audio::s_loopedStreamVolume = 255;
unsigned char Audio::s_lostFocusVolume = 0;

bool Audio::s_initialized = false;
std::map<std::string, Audio::StreamData> Audio::s_streamData;
std::map<std::string, Audio::WaveData> Audio::s_waveData;
SharedPtr<Stream> Audio::s_activeStream;
// The entry volume of the music, before the user volume is applied. CrossFadeStep scales it afresh
// at each step.
unsigned char Audio::s_activeVolume = 0;
SharedPtr<Stream> Audio::s_fadeOutStream;
unsigned char Audio::s_fadeOutVolume = 0;
bool Audio::s_fading = false;
unsigned Audio::s_fadeDuration = 0;
unsigned Audio::s_fadeStartTime = 0;

// After the other statics, so that they hold their empty values before these are built.
StaticEventListener<Audio, Event<EventAppFocusArgListType, SafeDispatcher>>
    Audio::s_appFocusListener;
StaticEventListener<Audio, Event<EventLayerTransitionArgListType, SafeDispatcher>>
    Audio::s_layerTransitionListener;

namespace
{

constexpr unsigned kMixRate = 44100;
constexpr unsigned kVoices = 32;

Audio::OpenOutput s_openOutput = &snd::Open;

// The product is at most 65025, so the shifted result fits a byte. 128 with 128 gives 64, and an
// entry volume of 1 gives 0 at any user volume.
unsigned char Combine(unsigned char user, unsigned char entry)
{
    return static_cast<unsigned char>((unsigned(user) * unsigned(entry)) >> 8);
}

// A fade level: a value in [0, 256) truncated toward zero, low 8 bits.
unsigned char Truncate(float level)
{
    return static_cast<unsigned char>(static_cast<unsigned>(level));
}

// The attributes that both elements share.
struct Entry
{
    std::string name;
    std::string file;
    bool loop = false;
    unsigned char volume = 255;
};

// False when `name` or `file` is missing or empty.
bool ReadEntry(XmlNode const* node, Entry& entry)
{
    if (!node)
        return false;
    node->GetBoolAttribute("loop", entry.loop, false);
    unsigned volume = 255;
    node->GetAttribute("volume", volume, 255u);
    // Keeps the low 8 bits: a value of 300 becomes 44.
    entry.volume = static_cast<unsigned char>(volume);
    return node->GetAttribute("file", entry.file) && !entry.file.empty() &&
           node->GetAttribute("name", entry.name) && !entry.name.empty();
}

// Continues from the iterator that erase returns, since the erased one is no longer valid. A null
// layer matches the entries that have no owner.
template <typename Map> void EraseOwnedBy(Map& map, Layer* layer)
{
    for (auto it = map.begin(); it != map.end();)
        it = it->second.owner == layer ? map.erase(it) : std::next(it);
}

} // namespace

void Audio::SetOpenOutput(OpenOutput open)
{
    s_openOutput = open ? open : &snd::Open;
}

void Audio::Init()
{
    if (s_initialized)
        return;
    // A failed open leaves the flag false, so a later Init tries again.
    s_initialized = s_openOutput(kMixRate, kVoices);
    snd::SetMasterVolume(255);
}

// Also does its work when the output never opened, because the registry can be filled without it.
// The device closes last: snd::Close invalidates every handle, so the sounds are stopped and
// released first.
void Audio::Shutdown()
{
    s_streamData.clear();
    s_waveData.clear();
    if (s_activeStream)
    {
        s_activeStream->Stop(false);
        s_activeStream.Reset();
    }
    if (s_fadeOutStream)
    {
        s_fadeOutStream->Stop(false);
        s_fadeOutStream.Reset();
    }
    s_fading = false;
    Stream::Shutdown();
    Wave::Shutdown();
    if (s_initialized)
    {
        snd::Close();
        s_initialized = false;
    }
}

void Audio::Tick()
{
    if (!s_initialized)
        return;
    // Runs before snd::Update, which calls the end callbacks. A cross-fade started from such a
    // callback therefore takes its first step in the next Tick.
    if (s_fading)
        CrossFadeStep();
    snd::Update();
}

void Audio::CrossFadeStep()
{
    // Unsigned subtraction stays right when the clock wraps: a start of 4294967290 and a time of
    // 10 give 16 ms.
    unsigned const elapsed = Quorl::s_systemTime - s_fadeStartTime;
    // A fade of 0 ms finishes at its first step; x is never 0 / 0.
    float const x = s_fadeDuration == 0 ? 1.0f : float(elapsed) / float(s_fadeDuration);
    if (x >= 1.0f)
    {
        // Sets the exact final volume instead of a scaled one. The slot is empty when the music
        // fades to silence.
        if (s_activeStream)
            s_activeStream->SetVolume(Combine(s_loopedStreamVolume, s_activeVolume));
        if (s_fadeOutStream)
        {
            s_fadeOutStream->Stop(false);
            s_fadeOutStream.Reset();
        }
        s_fading = false;
        return;
    }
    if (s_activeStream)
    {
        // With a volume of 200 and 250 of 1000 ms elapsed, x is 0.25 and the level 50; a user
        // volume of 255 makes it 49. An outgoing stream that also had 200 is at 150, which becomes
        // 149.
        unsigned char const a = Truncate(float(s_activeVolume) * x);
        s_activeStream->SetVolume(Combine(s_loopedStreamVolume, a));
    }
    if (s_fadeOutStream)
    {
        float const from = float(s_fadeOutVolume);
        unsigned char const b = Truncate(from + x * -from);
        s_fadeOutStream->SetVolume(Combine(s_loopedStreamVolume, b));
    }
}

void Audio::LoadStream(XmlNode const* node, Layer* layer)
{
    Entry e;
    if (ReadEntry(node, e))
        s_streamData[e.name] = StreamData{layer, Stream::Get(e.file, e.loop), e.volume};
}

void Audio::LoadWave(XmlNode const* node, Layer* layer)
{
    Entry e;
    if (!ReadEntry(node, e))
        return;
    unsigned limit = 0;
    node->GetAttribute("limit", limit, 0u);
    s_waveData[e.name] = WaveData{layer, Wave::Get(e.file, e.loop, limit), e.volume, limit};
}

void Audio::Unload(Layer* layer)
{
    EraseOwnedBy(s_streamData, layer);
    EraseOwnedBy(s_waveData, layer);
}

void Audio::Play(std::string const& name)
{
    auto const found = s_waveData.find(name);
    if (found != s_waveData.end())
        found->second.wave->Play(Combine(s_waveVolume, found->second.volume));
}

void Audio::Stop(std::string const& name)
{
    auto const found = s_waveData.find(name);
    if (found != s_waveData.end())
        found->second.wave->Stop(false);
}

SharedPtr<Stream> Audio::PlayStream(std::string const& name, unsigned fadeMs)
{
    SharedPtr<Stream> result;
    // The music wanted after this call. It stays empty for an unknown name, which means silence,
    // and a one-shot stream sets it to the current music so that no fade starts.
    SharedPtr<Stream> music;
    unsigned char musicVolume = 0;
    auto const found = name.empty() ? s_streamData.end() : s_streamData.find(name);
    if (found != s_streamData.end())
    {
        result = found->second.stream.StrongCopy();
        if (result->IsLooping())
        {
            music = result.StrongCopy();
            musicVolume = found->second.volume;
        }
        else
        {
            result->Play(Combine(s_streamVolume, found->second.volume));
            music = s_activeStream.StrongCopy();
        }
    }
    // Also true when both are empty, so asking for silence during silence starts no fade.
    if (music == s_activeStream)
        return result;

    // There is one fade-out slot, so a stream still fading from an earlier change is cut off here.
    // This comes before Play(0) because the music asked for may be that very stream, which must be
    // stopped first and then started.
    if (s_fadeOutStream)
        s_fadeOutStream->Stop(false);
    // The outgoing music and its volume are saved before the active slot is overwritten.
    s_fadeOutStream = s_activeStream.StrongCopy();
    s_fadeOutVolume = s_activeVolume;
    s_activeStream = std::move(music);
    s_activeVolume = musicVolume;
    // Starts silent; the following steps raise the volume. Even with a fade of 0 ms it is first
    // heard after the next Tick.
    if (s_activeStream)
        s_activeStream->Play(0);
    s_fading = true;
    s_fadeDuration = fadeMs;
    s_fadeStartTime = Quorl::s_systemTime;
    return result;
}

bool Audio::StopStream(std::string const& name)
{
    auto const found = s_streamData.find(name);
    if (found == s_streamData.end() || found->second.stream->IsLooping())
        return false;
    found->second.stream->Stop(false);
    return true;
}

void Audio::StopAllStreams()
{
    // True stops a stream at once, unlike the false in StopStream, which takes back a single play.
    for (auto& entry : s_streamData)
        if (!entry.second.stream->IsLooping())
            entry.second.stream->Stop(true);
}

void Audio::StopAllLoopingWaves()
{
    for (auto& entry : s_waveData)
        if (entry.second.wave->IsLooping())
            entry.second.wave->Stop(true);
}

void Audio::SetStreamVolume(unsigned char volume)
{
    s_streamVolume = volume;
}

void Audio::SetLoopedStreamVolume(unsigned char volume)
{
    if (volume == s_loopedStreamVolume)
        return;
    s_loopedStreamVolume = volume;
    // During a cross-fade, setting the full volume here would make the music jump ahead of its
    // ramp until the next step.
    if (!s_fading && s_activeStream)
        s_activeStream->SetVolume(Combine(volume, s_activeVolume));
}

void Audio::SetWaveVolume(unsigned char volume)
{
    if (volume == s_waveVolume)
        return;
    s_waveVolume = volume;
    for (auto& entry : s_waveData)
        entry.second.wave->SetVolume(Combine(volume, entry.second.volume));
}

void Audio::OnStaticEvent(EventAppFocusArgListType const& e)
{
    // The lost-focus volume is read when the event arrives, so changing it while the application
    // is inactive has no effect until the next focus event.
    snd::SetMasterVolume(e.hasFocus ? 255 : s_lostFocusVolume);
}

void Audio::OnStaticEvent(EventLayerTransitionArgListType const&)
{
    StopAllStreams();
    StopAllLoopingWaves();
}

// The pointer stays valid while other entries come and go, and until this entry is erased. Loading
// the same name again overwrites the entry in place.
Audio::StreamData const* Audio::FindStream(std::string const& name)
{
    auto const found = s_streamData.find(name);
    return found != s_streamData.end() ? &found->second : nullptr;
}

Audio::WaveData const* Audio::FindWave(std::string const& name)
{
    auto const found = s_waveData.find(name);
    return found != s_waveData.end() ? &found->second : nullptr;
}

} // namespace quorl
