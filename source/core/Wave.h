// A sound loaded whole into memory ("./waves/<name>" in the resources): sound effects. One
// object stands for one file in one loop mode; it is shared through SharedPtr and cached with
// weak entries, so a file is loaded once however many users hold it and is freed with its last
// holder.
//
// A looping wave counts its plays and sounds once however often it is played; a one-shot wave
// starts a new copy on every play (up to its limit) and remembers only the newest copy's
// channel, which it keeps after the copy ended (the audio layer ignores a stale channel).
//
// Volumes are bytes, 0 to 255, handed to the audio layer as they are. Failures are quiet: a
// file that is missing, outside the resources or not a sound gives an object that plays
// nothing; without an open output every start fails. Main thread only.
#pragma once

#include "audiokit/AudioKit.h"
#include "core/SharedPtr.h"
#include "core/StreamCache.h"

#include <cstddef>
#include <string>

namespace quorl
{

class Wave
{
public:
    ~Wave(); // frees the sample, which stops every copy still sounding
    Wave(Wave const&) = delete;
    Wave& operator=(Wave const&) = delete;

    // The cached object of this file and loop mode, or a new one with at most `limit` copies
    // sounding at once (0: no limit); never empty. A cached object keeps the limit it was made
    // with. Works before the audio output is open.
    static SharedPtr<Wave> Get(std::string const& name, bool loop, unsigned limit);
    // The cache key: "loop:<name>" or "once:<name>".
    static std::string MakeNameLoopString(std::string const& name, bool loop);
    // Nothing to release: the objects go with their last holders.
    static void Shutdown();

    // Looping: one more play; only the first starts it. One-shot: a new copy at `volume`. A
    // looping wave whose start fails has no plays left afterwards, so a later Play tries again.
    void Play(unsigned char volume);
    // Looping: takes one play (all of them when forced) and stops the wave when none is left;
    // true while plays are left and it keeps sounding. One-shot: stops the newest copy; false.
    bool Stop(bool force);
    // The newest copy's volume.
    void SetVolume(unsigned char volume);

    std::string const& GetName() const { return m_name; }
    bool IsLooping() const { return m_loop; }
    unsigned GetPlayCount() const { return m_playCount; } // looping waves only
    // The channel of the newest playback, or snd::kNoChannel.
    snd::Channel GetChannel() const { return m_channel; }
    // False when the file did not load.
    bool IsLoaded() const { return bool(m_handle); }

    // Tests: the number of cache entries.
    static std::size_t GetCachedCount() { return s_waves.Size(); }

private:
    Wave(std::string const& name, bool loop, unsigned limit);

    std::string m_name; // relative to "./waves/"
    bool m_loop;
    unsigned m_playCount = 0;
    snd::Channel m_channel = snd::kNoChannel;
    snd::SampleHandle m_handle;

    static SoundCache<Wave> s_waves;
};

} // namespace quorl
