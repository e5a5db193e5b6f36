// The engine's audio layer: one output device mixed by OpenAL Soft, a fixed pool of voices
// ("channels"), samples decoded whole into memory and streams decoded as they play by a
// streaming thread of the layer's own. Sound files are Ogg Vorbis or RIFF WAVE, recognised by
// their content and played at their own rate and channel count (mono plays centred).
//
// Units: volumes are bytes, 0 to 255, applied as the linear gain v / 255; the master volume
// multiplies every voice. Rates are in Hz.
//
// Handles: a channel is a non-negative number naming one playback on one voice (the voice's
// index plus a generation), so a channel kept after its sound ended or was stopped is stale,
// and every call with a stale or invalid handle does nothing. Sample and stream handles are
// never reused either. Close invalidates every handle.
//
// Failures are quiet: a missing file, one that is not a regular file, or one that is neither
// Ogg Vorbis nor RIFF WAVE gives a null handle; without an output device Open returns false
// and every start returns kNoChannel. Samples and streams load and open before (and without)
// Open; voices start only while the output is open.
//
// Threads: every call is safe from any thread. End-of-stream callbacks run on the thread
// that calls Update (the engine's main thread), never on the streaming thread. Stream
// feeding never depends on Update, so a stalled main thread does not starve the music.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quorl::snd
{

using Channel = std::int32_t;
constexpr Channel kNoChannel = -1;

struct SampleHandle
{
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct StreamHandle
{
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// --- Output ---------------------------------------------------------------------------------

// Opens the default output device mixing at `rate` with `voices` voices (at most 256). True
// when it is open (also when it already was); false when no device opens.
bool Open(unsigned rate, unsigned voices);
// Stops every voice, ends the streaming thread, closes the device and invalidates every
// channel, sample and stream handle. Nothing when not open.
void Close();
// Per-frame service on the main thread: reclaims voices whose sound ended and calls the end
// callbacks of one-shot streams that played to their end, each exactly once per playback.
void Update();
// The master volume of everything played; kept when set before Open or without a device.
void SetMasterVolume(std::uint8_t volume);

// Tests: opens OpenAL Soft's loopback device instead, whose stereo float output at `rate`
// is produced only by RenderLoopback. False when the loopback device is not available.
bool OpenLoopback(unsigned rate, unsigned voices);
// Mixes the next `frames` frames into `out` (2 × frames floats, left and right). Before each
// block the streaming thread services every stream and is waited for, so the output does not
// depend on thread timing; with `feedStreams` false the streams are left unfed (a stalled
// streaming thread). False when the loopback device is not open.
bool RenderLoopback(float* out, unsigned frames, bool feedStreams = true);

// --- Streams: decoded as they play ----------------------------------------------------------

// Opens a sound file for streaming; reads only the headers of an Ogg Vorbis file.
StreamHandle OpenStream(std::string const& path);
// Stops the stream's voice and closes it; a pending end notification is dropped.
void CloseStream(StreamHandle stream);
// Looping: the stream wraps seamlessly at its end and never ends. One-shot (the default):
// it ends after its last frame.
void SetStreamLoop(StreamHandle stream, bool loop);
// Called from Update once for each playback of a one-shot stream that played to its end;
// never for a stopped playback. An empty callback clears it and drops a pending notification.
void SetStreamEndCallback(StreamHandle stream, std::function<void()> callback);
// Starts the stream from its first frame at `volume` (applied from the first frame). A stream
// plays on one voice at most: one already playing is stopped and started again. kNoChannel
// when the output is not open, the handle is null or stale, or no voice is free.
Channel PlayStream(StreamHandle stream, std::uint8_t volume);

// --- Samples: decoded whole ------------------------------------------------------------------

// Decodes a whole sound file into memory.
SampleHandle LoadSample(std::string const& path);
// Stops every voice still playing the sample and frees it.
void FreeSample(SampleHandle sample);
// Looping or one-shot (the default) for the playbacks started after this call.
void SetSampleLoop(SampleHandle sample, bool loop);
// At most `count` playbacks of the sample at once (0: no limit); a start beyond it is refused.
void SetSampleMaxVoices(SampleHandle sample, unsigned count);
// Starts a new playback at `volume` on a free voice. kNoChannel when the output is not open,
// the handle is null or stale, the sample's limit is reached, or no voice is free.
Channel PlaySample(SampleHandle sample, std::uint8_t volume);

// --- Channels ---------------------------------------------------------------------------------

// Sets the playback's volume; the change is smoothed over one mix block.
void SetVolume(Channel channel, std::uint8_t volume);
void SetPaused(Channel channel, bool paused);
// Stops the playback at once; a stream's end callback is not called for it.
void Stop(Channel channel);

} // namespace quorl::snd
