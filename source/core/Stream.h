// A sound played while it is read from its file ("./streams/<name>" in the resources): music
// and long one-shot sounds such as voice. One object stands for one file in one loop mode; it
// is shared through SharedPtr and cached with weak entries, so a file is opened once however
// many users hold it and is closed with its last holder.
//
// Volumes are bytes, 0 to 255, handed to the audio layer as they are. Failures are quiet: a
// file that is missing, outside the resources or not a sound gives an object that plays
// nothing; without an open output every start fails and the object stays not playing.
//
// Main thread only. The end of a one-shot stream reaches the object from the audio layer's
// per-frame update, on the main thread, so its channel reads -1 by the next frame at the latest.
#pragma once

#include "audiokit/AudioKit.h"
#include "core/SharedPtr.h"
#include "core/StreamCache.h"

#include <cstddef>
#include <string>

namespace quorl
{

class Stream
{
public:
    ~Stream();
    Stream(Stream const&) = delete;
    Stream& operator=(Stream const&) = delete;

    // The cached object of this file and loop mode, or a new one; never empty. Works before the
    // audio output is open.
    static SharedPtr<Stream> Get(std::string const& name, bool loop);
    // The cache key: "loop:<name>" or "once:<name>".
    static std::string MakeNameLoopString(std::string const& name, bool loop);
    // Nothing to release: the objects go with their last holders.
    static void Shutdown();

    // Not playing: starts it from the beginning at `volume` with one play. Playing: one more play,
    // nothing else changes. A start that fails leaves one play and no channel, and the next Play
    // tries again.
    void Play(unsigned char volume);
    // Takes one play; stops the stream when none is left, or at once when forced.
    void Stop(bool force);
    // The playing channel's volume; nothing while not playing.
    void SetVolume(unsigned char volume);

    std::string const& GetName() const { return m_name; }
    bool IsLooping() const { return m_loop; }
    unsigned GetPlayCount() const { return m_playCount; }
    // The channel it plays on, or snd::kNoChannel while not playing.
    snd::Channel GetChannel() const { return m_channel; }
    // False when the file did not open.
    bool IsOpen() const { return bool(m_handle); }

    // Tests: the number of cache entries.
    static std::size_t GetCachedCount() { return s_streams.Size(); }

private:
    Stream(std::string const& name, bool loop);
    // A one-shot stream played to its end.
    void OnEnd();

    std::string m_name; // relative to "./streams/"
    bool m_loop;
    unsigned m_playCount = 0;
    snd::Channel m_channel = snd::kNoChannel;
    snd::StreamHandle m_handle;

    static SoundCache<Stream> s_streams;
};

} // namespace quorl
