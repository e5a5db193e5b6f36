#include "audiokit/AudioKit.h"

#include "audiokit/Decoder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quorl::snd
{

namespace
{

// A channel is index + generation × kMaxVoices; generations wrap below kGenerationLimit so
// that channels stay non-negative 32-bit values.
constexpr unsigned kMaxVoices = 256;
constexpr std::uint32_t kGenerationLimit = 0x80000000u / kMaxVoices;

// Each playing stream keeps about a second queued: four buffers of a quarter second each.
constexpr unsigned kStreamBuffers = 4;
constexpr unsigned kStreamBuffersPerSecond = 4;
constexpr auto kServiceInterval = std::chrono::milliseconds(25);
// Loopback rendering services the streams between blocks shorter than one stream buffer.
constexpr unsigned kLoopbackBlockFrames = 4096;

struct StreamState
{
    explicit StreamState(std::unique_ptr<Decoder> source) : decoder(std::move(source)) {}

    // Used by the streaming thread only, once the stream is published.
    std::unique_ptr<Decoder> decoder;
    bool framesSinceRewind = false; // guards a looping stream without frames from spinning

    // Under the kit's mutex.
    bool loop = false;
    std::function<void()> onEnd;
    int voice = -1;
};

struct SampleState
{
    Pcm pcm;
    ALuint buffer = 0; // made on the first start while the output is open
    bool loop = false;
    unsigned maxVoices = 0;
};

enum class VoiceUse
{
    kFree,
    kSample,
    kStream,
};

enum class StreamPhase
{
    kStarting, // waiting for the streaming thread to queue its first buffers and start it
    kPlaying,
    kEnded, // a one-shot stream played to its end; Update reports it and frees the voice
};

struct Voice
{
    ALuint source = 0;
    std::array<ALuint, kStreamBuffers> buffers{}; // the voice's own buffers for streaming
    VoiceUse use = VoiceUse::kFree;
    std::uint32_t sample = 0;
    std::shared_ptr<StreamState> stream;
    StreamPhase phase = StreamPhase::kStarting;
    bool paused = false;
    bool decodeDone = false;                   // the stream has nothing more to queue
    std::array<ALuint, kStreamBuffers> idle{}; // stream buffers neither queued nor being filled
    unsigned idleCount = 0;
    unsigned queuedCount = 0; // stream buffers in the source's queue
};

struct Kit;
void CloseKit(Kit& kit);

struct Kit
{
    ~Kit() { CloseKit(*this); }

    std::mutex mutex;
    std::condition_variable wake;     // wakes the streaming thread
    std::condition_variable passDone; // a streaming pass finished

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;                  // non-null while the output is open
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr; // set while the loopback device is open
    std::vector<Voice> voices;
    std::array<std::uint32_t, kMaxVoices> generations{}; // kept across Close and Open
    std::uint8_t masterVolume = 255;

    std::uint32_t nextId = 1;
    std::unordered_map<std::uint32_t, std::shared_ptr<StreamState>> streams;
    std::unordered_map<std::uint32_t, SampleState> samples;

    std::thread thread;
    bool stopThread = false;
    std::uint64_t passesRequested = 0;
    std::uint64_t passesDone = 0;
};

Kit& TheKit()
{
    static Kit kit;
    return kit;
}

using Lock = std::unique_lock<std::mutex>;

float Gain(std::uint8_t volume)
{
    return float(volume) / 255.0f;
}

ALenum BufferFormat(unsigned channels)
{
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

ALint SourceState(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

std::uint32_t NewId(Kit& kit)
{
    std::uint32_t const id = kit.nextId++;
    if (kit.nextId == 0)
        kit.nextId = 1;
    return id;
}

// --- Voices ------------------------------------------------------------------------------------

Channel ChannelOf(Kit const& kit, unsigned index)
{
    return Channel(index + kit.generations[index] * kMaxVoices);
}

// The voice a channel names, or -1 when the channel is invalid or stale.
int VoiceOf(Kit const& kit, Channel channel)
{
    if (channel < 0)
        return -1;
    unsigned const index = unsigned(channel) % kMaxVoices;
    if (index >= kit.voices.size() || kit.voices[index].use == VoiceUse::kFree ||
        unsigned(channel) / kMaxVoices != kit.generations[index])
        return -1;
    return int(index);
}

// Stops the voice, empties its source and makes every channel that named it stale.
void ReleaseVoice(Kit& kit, unsigned index)
{
    Voice& voice = kit.voices[index];
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    if (voice.stream)
        voice.stream->voice = -1;
    voice.stream.reset();
    voice.use = VoiceUse::kFree;
    voice.sample = 0;
    voice.paused = false;
    voice.decodeDone = false;
    voice.idleCount = 0;
    voice.queuedCount = 0;
    kit.generations[index] = (kit.generations[index] + 1) % kGenerationLimit;
}

// Frees the voices of samples that played to their end.
void ReclaimFinishedSamples(Kit& kit)
{
    for (unsigned i = 0; i < kit.voices.size(); ++i)
    {
        Voice const& voice = kit.voices[i];
        if (voice.use == VoiceUse::kSample && SourceState(voice.source) == AL_STOPPED)
            ReleaseVoice(kit, i);
    }
}

int FindFreeVoice(Kit& kit)
{
    ReclaimFinishedSamples(kit);
    for (unsigned i = 0; i < kit.voices.size(); ++i)
    {
        if (kit.voices[i].use == VoiceUse::kFree)
            return int(i);
    }
    return -1;
}

// --- Streaming ---------------------------------------------------------------------------------

void RequestPass(Kit& kit)
{
    ++kit.passesRequested;
    kit.wake.notify_one();
}

// Takes the first `count` buffers off the front of the voice's queue; they become idle.
void UnqueueBuffers(Voice& voice, unsigned count)
{
    count = std::min(count, voice.queuedCount);
    if (count == 0)
        return;
    std::array<ALuint, kStreamBuffers> done{};
    alGetError();
    alSourceUnqueueBuffers(voice.source, ALsizei(count), done.data());
    if (alGetError() != AL_NO_ERROR)
        return;
    for (unsigned i = 0; i < count; ++i)
        voice.idle[voice.idleCount++] = done[i];
    voice.queuedCount -= count;
}

// The buffers a source has finished with. A stopped source ran dry: all of it was played.
void UnqueuePlayedBuffers(Voice& voice, ALint state)
{
    if (state == AL_STOPPED)
    {
        UnqueueBuffers(voice, voice.queuedCount);
        return;
    }
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    UnqueueBuffers(voice, unsigned(std::max(processed, 0)));
}

// One stream's share of a streaming pass: buffers to fill, decoded without the kit's lock.
struct StreamWork
{
    std::shared_ptr<StreamState> stream;
    unsigned voice = 0;
    std::uint32_t generation = 0;
    bool rewind = false;
    bool loop = false;
    bool done = false;
    unsigned bufferCount = 0;
    std::array<ALuint, kStreamBuffers> buffers{};
    std::array<std::vector<std::int16_t>, kStreamBuffers> pcm;
    std::array<std::size_t, kStreamBuffers> frames{};
};

// Fills the work's buffers from the decoder. A looping stream goes back to its first frame
// inside the same buffer, so the wrap is seamless; a one-shot stream is done at its end.
void DecodeWork(StreamWork& work)
{
    StreamState& stream = *work.stream;
    Decoder& decoder = *stream.decoder;
    if (work.rewind)
    {
        stream.framesSinceRewind = false;
        if (!decoder.Rewind())
        {
            work.done = true;
            return;
        }
    }
    unsigned const channels = decoder.Channels();
    std::size_t const chunk = std::max(1u, decoder.Rate() / kStreamBuffersPerSecond);
    for (unsigned b = 0; b < work.bufferCount && !work.done; ++b)
    {
        std::vector<std::int16_t>& pcm = work.pcm[b];
        pcm.resize(chunk * channels);
        std::size_t filled = 0;
        while (filled < chunk)
        {
            std::size_t const got = decoder.Read(pcm.data() + filled * channels, chunk - filled);
            if (got > 0)
            {
                filled += got;
                stream.framesSinceRewind = true;
                continue;
            }
            if (work.loop && stream.framesSinceRewind && decoder.Rewind())
            {
                stream.framesSinceRewind = false;
                continue;
            }
            work.done = true;
            break;
        }
        work.frames[b] = filled;
    }
}

// Queues what was decoded, unless the playback was stopped or replaced meanwhile, and
// (re)starts a source that is not playing: the first start, or one that ran dry.
void QueueWork(Kit& kit, StreamWork& work)
{
    Voice& voice = kit.voices[work.voice];
    if (voice.use != VoiceUse::kStream || kit.generations[work.voice] != work.generation)
        return;
    unsigned const channels = voice.stream->decoder->Channels();
    unsigned const rate = voice.stream->decoder->Rate();
    unsigned const queuedBefore = voice.queuedCount;
    unsigned added = 0;
    for (unsigned b = 0; b < work.bufferCount; ++b)
    {
        ALuint const buffer = work.buffers[b];
        bool queued = false;
        if (work.frames[b] > 0)
        {
            alGetError();
            alBufferData(buffer, BufferFormat(channels), work.pcm[b].data(),
                         ALsizei(work.frames[b] * channels * sizeof(std::int16_t)), ALsizei(rate));
            if (alGetError() == AL_NO_ERROR)
            {
                alSourceQueueBuffers(voice.source, 1, &buffer);
                queued = alGetError() == AL_NO_ERROR;
            }
        }
        if (queued)
        {
            ++voice.queuedCount;
            ++added;
        }
        else
        {
            voice.idle[voice.idleCount++] = buffer;
        }
    }
    if (work.done)
        voice.decodeDone = true;
    if (added == 0 || voice.paused)
        return;
    // Checked after queueing: a source that ran dry just before the new buffers arrived is
    // stopped with them unplayed behind the played ones, which must go before it restarts.
    ALint const state = SourceState(voice.source);
    if (state == AL_PLAYING)
        return;
    if (state == AL_STOPPED)
        UnqueueBuffers(voice, queuedBefore);
    alSourcePlay(voice.source);
}

// One pass over every playing stream: reclaim played buffers, notice one-shot streams that
// ended, and refill. Called with the lock held; decoding runs with it released. False when
// no stream is playing, so there is nothing to service until the next request.
bool ServiceStreams(Kit& kit, Lock& lock)
{
    std::vector<StreamWork> work;
    bool playing = false;
    for (unsigned i = 0; i < kit.voices.size(); ++i)
    {
        Voice& voice = kit.voices[i];
        if (voice.use != VoiceUse::kStream || voice.phase == StreamPhase::kEnded)
            continue;
        playing = true;
        bool rewind = false;
        if (voice.phase == StreamPhase::kStarting)
        {
            rewind = true;
            voice.phase = StreamPhase::kPlaying;
        }
        else
        {
            ALint const state = SourceState(voice.source);
            UnqueuePlayedBuffers(voice, state);
            if (voice.decodeDone)
            {
                if (!voice.stream->loop && !voice.paused && voice.queuedCount == 0 &&
                    state != AL_PLAYING && state != AL_PAUSED)
                    voice.phase = StreamPhase::kEnded;
                continue;
            }
        }
        if (voice.idleCount == 0)
            continue;
        StreamWork& item = work.emplace_back();
        item.stream = voice.stream;
        item.voice = i;
        item.generation = kit.generations[i];
        item.rewind = rewind;
        item.loop = voice.stream->loop;
        item.bufferCount = voice.idleCount;
        std::copy_n(voice.idle.begin(), voice.idleCount, item.buffers.begin());
        voice.idleCount = 0;
    }
    if (work.empty())
        return playing;
    lock.unlock();
    for (StreamWork& item : work)
        DecodeWork(item);
    lock.lock();
    for (StreamWork& item : work)
        QueueWork(kit, item);
    // The last references to closed streams go with the lock released.
    lock.unlock();
    work.clear();
    lock.lock();
    return playing;
}

void StreamThread(Kit& kit)
{
    Lock lock(kit.mutex);
    while (!kit.stopThread)
    {
        std::uint64_t const request = kit.passesRequested;
        bool const playing = ServiceStreams(kit, lock);
        kit.passesDone = std::max(kit.passesDone, request);
        kit.passDone.notify_all();
        auto const asked = [&kit]
        { return kit.stopThread || kit.passesRequested != kit.passesDone; };
        if (playing)
            kit.wake.wait_for(lock, kServiceInterval, asked);
        else
            kit.wake.wait(lock, asked);
    }
    kit.passesDone = kit.passesRequested;
    kit.passDone.notify_all();
}

// Asks the streaming thread for a pass and waits until it has run.
void RunPass(Kit& kit, Lock& lock)
{
    RequestPass(kit);
    std::uint64_t const request = kit.passesRequested;
    kit.passDone.wait(lock,
                      [&kit, request] { return kit.passesDone >= request || kit.stopThread; });
}

// --- Output ------------------------------------------------------------------------------------

// Deletes the voices and every OpenAL object, then the context and the device.
void DestroyOutput(Kit& kit)
{
    for (Voice& voice : kit.voices)
    {
        if (voice.source)
            alDeleteSources(1, &voice.source);
        alDeleteBuffers(ALsizei(kStreamBuffers), voice.buffers.data());
    }
    kit.voices.clear();
    for (auto& entry : kit.samples)
    {
        if (entry.second.buffer)
            alDeleteBuffers(1, &entry.second.buffer);
        entry.second.buffer = 0;
    }
    alcMakeContextCurrent(nullptr);
    if (kit.context)
        alcDestroyContext(kit.context);
    alcCloseDevice(kit.device);
    kit.context = nullptr;
    kit.device = nullptr;
    kit.renderSamples = nullptr;
}

// Makes the context, the voices and the streaming thread on an open device; closes the
// device when any of it fails.
bool StartOutput(Kit& kit, ALCdevice* device, ALCint const* attributes, unsigned voiceCount)
{
    kit.device = device;
    kit.context = alcCreateContext(device, attributes);
    if (!kit.context || !alcMakeContextCurrent(kit.context))
    {
        DestroyOutput(kit);
        return false;
    }
    alGetError();
    alDistanceModel(AL_NONE);
    bool const directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    kit.voices.resize(voiceCount);
    for (Voice& voice : kit.voices)
    {
        alGenSources(1, &voice.source);
        alGenBuffers(ALsizei(kStreamBuffers), voice.buffers.data());
        if (alGetError() != AL_NO_ERROR)
        {
            DestroyOutput(kit);
            return false;
        }
        // Every voice plays unpositioned: mono centred, stereo channels straight to the
        // left and right outputs.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(voice.source, AL_ROLLOFF_FACTOR, 0.0f);
        if (directChannels)
            alSourcei(voice.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    alListenerf(AL_GAIN, Gain(kit.masterVolume));
    try
    {
        kit.thread = std::thread(StreamThread, std::ref(kit));
    }
    catch (std::exception const&)
    {
        DestroyOutput(kit);
        return false;
    }
    return true;
}

bool IsUsableSetup(unsigned rate, unsigned voices)
{
    return rate > 0 && rate <= unsigned(INT_MAX) && voices > 0 && voices <= kMaxVoices;
}

void CloseKit(Kit& kit)
{
    {
        Lock lock(kit.mutex);
        if (!kit.context || kit.stopThread)
            return;
        kit.stopThread = true;
    }
    kit.wake.notify_all();
    kit.thread.join();

    std::unordered_map<std::uint32_t, std::shared_ptr<StreamState>> streams;
    std::unordered_map<std::uint32_t, SampleState> samples;
    Lock lock(kit.mutex);
    for (unsigned i = 0; i < kit.voices.size(); ++i)
    {
        if (kit.voices[i].use != VoiceUse::kFree)
            ReleaseVoice(kit, i);
    }
    DestroyOutput(kit);
    kit.stopThread = false;
    // The decoders and callbacks go with the lock released.
    streams.swap(kit.streams);
    samples.swap(kit.samples);
    lock.unlock();
}

// OpenAL Soft reads its log level when first used; without a sound card its default level
// prints device errors that look like ours, and the output is silent as it should be. A
// level the user set is kept.
void QuietenOpenAL()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

// ALSA, which OpenAL Soft loads to probe the default device, prints every failure of that
// probe. For the life of this object its error handler is silent (when ALSA is installed).
class QuietAlsa
{
public:
    QuietAlsa() : m_library(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL))
    {
        if (m_library)
            m_setHandler = reinterpret_cast<SetHandler>(
                dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(&Ignore);
    }
    ~QuietAlsa()
    {
        if (m_setHandler)
            m_setHandler(nullptr); // ALSA's own handler again
        if (m_library)
            dlclose(m_library);
    }
    QuietAlsa(QuietAlsa const&) = delete;
    QuietAlsa& operator=(QuietAlsa const&) = delete;

private:
    // snd_lib_error_handler_t and snd_lib_error_set_handler, as libasound exports them.
    using Handler = void (*)(char const* file, int line, char const* function, int err,
                             char const* format, ...);
    using SetHandler = int (*)(Handler handler);
    static void Ignore(char const*, int, char const*, int, char const*, ...) {}

    void* m_library = nullptr;
    SetHandler m_setHandler = nullptr;
};

} // namespace

bool Open(unsigned rate, unsigned voices)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    if (kit.context)
        return true;
    if (!IsUsableSetup(rate, voices))
        return false;
    QuietenOpenAL();
    ALCdevice* device = nullptr;
    {
        QuietAlsa const quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device)
        return false;
    // No effect sends: nothing here uses effects, and each of OpenAL Soft's voices is
    // smaller without them.
    ALCint const attributes[] = {ALC_FREQUENCY, ALCint(rate), ALC_MAX_AUXILIARY_SENDS, 0, 0};
    return StartOutput(kit, device, attributes, voices);
}

bool OpenLoopback(unsigned rate, unsigned voices)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    if (kit.context)
        return kit.renderSamples != nullptr;
    if (!IsUsableSetup(rate, voices))
        return false;
    QuietenOpenAL();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    auto const openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto const renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !renderSamples)
        return false;
    ALCdevice* device = openLoopback(nullptr);
    if (!device)
        return false;
    // Float output with no limiter and no head-related filtering: the mix is exactly the
    // sum of the voices, so tests can compare samples.
    ALCint const attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 ALCint(rate),
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 0,
                                 0};
    if (!StartOutput(kit, device, attributes, voices))
        return false;
    kit.renderSamples = renderSamples;
    return true;
}

bool RenderLoopback(float* out, unsigned frames, bool feedStreams)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    for (unsigned done = 0;;)
    {
        if (!kit.renderSamples || kit.stopThread)
            return false;
        if (feedStreams)
            RunPass(kit, lock);
        if (!kit.renderSamples || kit.stopThread)
            return false; // closed while the pass ran
        if (done == frames)
            return true;
        unsigned const block = std::min(frames - done, kLoopbackBlockFrames);
        kit.renderSamples(kit.device, out + 2 * std::size_t(done), ALCsizei(block));
        done += block;
    }
}

void Close()
{
    CloseKit(TheKit());
}

void Update()
{
    Kit& kit = TheKit();
    for (bool first = true;; first = false)
    {
        std::function<void()> callback;
        {
            Lock lock(kit.mutex);
            if (!kit.context)
                return;
            if (first)
                ReclaimFinishedSamples(kit);
            auto const ended = std::find_if(kit.voices.begin(), kit.voices.end(),
                                            [](Voice const& v) {
                                                return v.use == VoiceUse::kStream &&
                                                       v.phase == StreamPhase::kEnded;
                                            });
            if (ended == kit.voices.end())
                return;
            callback = ended->stream->onEnd;
            ReleaseVoice(kit, unsigned(ended - kit.voices.begin()));
        }
        // Called with the lock released, so the callback may use the kit.
        if (callback)
            callback();
    }
}

void SetMasterVolume(std::uint8_t volume)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    kit.masterVolume = volume;
    if (kit.context)
        alListenerf(AL_GAIN, Gain(volume));
}

StreamHandle OpenStream(std::string const& path)
{
    std::unique_ptr<Decoder> decoder = Decoder::Open(path);
    if (!decoder)
        return {};
    auto stream = std::make_shared<StreamState>(std::move(decoder));
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    std::uint32_t const id = NewId(kit);
    kit.streams.emplace(id, std::move(stream));
    return StreamHandle{id};
}

void CloseStream(StreamHandle handle)
{
    Kit& kit = TheKit();
    std::shared_ptr<StreamState> stream;
    std::function<void()> callback;
    Lock lock(kit.mutex);
    auto const found = kit.streams.find(handle.id);
    if (found == kit.streams.end())
        return;
    stream = std::move(found->second);
    kit.streams.erase(found);
    if (stream->voice >= 0)
        ReleaseVoice(kit, unsigned(stream->voice));
    callback = std::move(stream->onEnd);
    lock.unlock(); // the decoder and the callback go with the lock released
}

void SetStreamLoop(StreamHandle handle, bool loop)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto const found = kit.streams.find(handle.id);
    if (found != kit.streams.end())
        found->second->loop = loop;
}

void SetStreamEndCallback(StreamHandle handle, std::function<void()> callback)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto const found = kit.streams.find(handle.id);
    if (found == kit.streams.end())
        return;
    StreamState& stream = *found->second;
    std::swap(stream.onEnd, callback);
    // Clearing the callback drops a notification that Update has not delivered yet.
    if (!stream.onEnd && stream.voice >= 0 &&
        kit.voices[unsigned(stream.voice)].phase == StreamPhase::kEnded)
        ReleaseVoice(kit, unsigned(stream.voice));
    lock.unlock(); // the old callback goes with the lock released
}

Channel PlayStream(StreamHandle handle, std::uint8_t volume)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto const found = kit.streams.find(handle.id);
    if (!kit.context || found == kit.streams.end())
        return kNoChannel;
    StreamState& stream = *found->second;
    if (stream.voice >= 0)
        ReleaseVoice(kit, unsigned(stream.voice));
    int const index = FindFreeVoice(kit);
    if (index < 0)
        return kNoChannel;
    Voice& voice = kit.voices[unsigned(index)];
    // The streaming thread queues the first buffers and starts the source at this gain.
    alSourcei(voice.source, AL_LOOPING, AL_FALSE);
    alSourcef(voice.source, AL_GAIN, Gain(volume));
    voice.use = VoiceUse::kStream;
    voice.stream = found->second;
    voice.phase = StreamPhase::kStarting;
    voice.idle = voice.buffers;
    voice.idleCount = kStreamBuffers;
    stream.voice = index;
    RequestPass(kit);
    return ChannelOf(kit, unsigned(index));
}

SampleHandle LoadSample(std::string const& path)
{
    Pcm pcm;
    if (!Decoder::DecodeWhole(path, pcm))
        return {};
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    std::uint32_t const id = NewId(kit);
    kit.samples[id].pcm = std::move(pcm);
    return SampleHandle{id};
}

void FreeSample(SampleHandle handle)
{
    Kit& kit = TheKit();
    Pcm pcm;
    Lock lock(kit.mutex);
    auto const found = kit.samples.find(handle.id);
    if (found == kit.samples.end())
        return;
    for (unsigned i = 0; i < kit.voices.size(); ++i)
    {
        if (kit.voices[i].use == VoiceUse::kSample && kit.voices[i].sample == handle.id)
            ReleaseVoice(kit, i);
    }
    if (found->second.buffer)
        alDeleteBuffers(1, &found->second.buffer);
    pcm = std::move(found->second.pcm);
    kit.samples.erase(found);
    lock.unlock(); // the samples' memory goes with the lock released
}

void SetSampleLoop(SampleHandle handle, bool loop)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto const found = kit.samples.find(handle.id);
    if (found != kit.samples.end())
        found->second.loop = loop;
}

void SetSampleMaxVoices(SampleHandle handle, unsigned count)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto const found = kit.samples.find(handle.id);
    if (found != kit.samples.end())
        found->second.maxVoices = count;
}

Channel PlaySample(SampleHandle handle, std::uint8_t volume)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    auto const found = kit.samples.find(handle.id);
    if (!kit.context || found == kit.samples.end())
        return kNoChannel;
    SampleState& sample = found->second;
    int const index = FindFreeVoice(kit);
    if (index < 0)
        return kNoChannel;
    if (sample.maxVoices != 0)
    {
        auto const playing = std::count_if(
            kit.voices.begin(), kit.voices.end(),
            [&](Voice const& v) { return v.use == VoiceUse::kSample && v.sample == handle.id; });
        if (unsigned(playing) >= sample.maxVoices)
            return kNoChannel;
    }
    if (!sample.buffer)
    {
        std::size_t const bytes = sample.pcm.samples.size() * sizeof(std::int16_t);
        if (bytes > std::size_t(INT_MAX))
            return kNoChannel;
        alGetError();
        alGenBuffers(1, &sample.buffer);
        alBufferData(sample.buffer, BufferFormat(sample.pcm.channels), sample.pcm.samples.data(),
                     ALsizei(bytes), ALsizei(sample.pcm.rate));
        if (alGetError() != AL_NO_ERROR)
        {
            alDeleteBuffers(1, &sample.buffer);
            sample.buffer = 0;
            return kNoChannel;
        }
    }
    Voice& voice = kit.voices[unsigned(index)];
    alSourcei(voice.source, AL_BUFFER, ALint(sample.buffer));
    alSourcei(voice.source, AL_LOOPING, sample.loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice.source, AL_GAIN, Gain(volume));
    alSourcePlay(voice.source);
    voice.use = VoiceUse::kSample;
    voice.sample = handle.id;
    return ChannelOf(kit, unsigned(index));
}

void SetVolume(Channel channel, std::uint8_t volume)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    int const index = VoiceOf(kit, channel);
    if (index >= 0)
        alSourcef(kit.voices[unsigned(index)].source, AL_GAIN, Gain(volume));
}

void SetPaused(Channel channel, bool paused)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    int const index = VoiceOf(kit, channel);
    if (index < 0)
        return;
    Voice& voice = kit.voices[unsigned(index)];
    if (voice.paused == paused)
        return;
    voice.paused = paused;
    ALint const state = SourceState(voice.source);
    if (paused)
    {
        if (state == AL_PLAYING)
            alSourcePause(voice.source);
        return;
    }
    // A paused source resumes where it was; a stream paused before its first buffers were
    // queued starts now. A source that ran dry is restarted by the streaming thread.
    ALint queued = 0;
    alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_PAUSED || (state == AL_INITIAL && queued > 0))
        alSourcePlay(voice.source);
    if (voice.use == VoiceUse::kStream)
        RequestPass(kit);
}

void Stop(Channel channel)
{
    Kit& kit = TheKit();
    Lock lock(kit.mutex);
    int const index = VoiceOf(kit, channel);
    if (index >= 0)
        ReleaseVoice(kit, unsigned(index));
}

} // namespace quorl::snd
