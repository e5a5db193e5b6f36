/*
 * Loads sound samples and plays them through the audio layer, sharing one object per name and loop
 * mode through a cache. For looping waves a play count decides when the channel really starts and
 * stops; one-shot waves bypass the count.
 */
#include "core/Wave.h"

namespace quorl
{

SoundCache<Wave> Wave::s_waves;

Wave::Wave(std::string const& name, bool loop, unsigned limit) : m_name(name), m_loop(loop)
{
    m_handle = snd::LoadSample(MakeSoundPath("waves", name));
    if (!m_handle)
        return;
    snd::SetSampleLoop(m_handle, loop);
    if (limit != 0)
        snd::SetSampleMaxVoices(m_handle, limit);
}

Wave::~Wave()
{
    // Passing this object keeps the entry of another live wave under the same key.
    s_waves.Forget(MakeNameLoopString(m_name, m_loop), this);
    if (m_handle)
        snd::FreeSample(m_handle);
}

SharedPtr<Wave> Wave::Get(std::string const& name, bool loop, unsigned limit)
{
    // The lambda runs only on a cache miss and before Get returns, so capturing the arguments by
    // reference is sound.
    return s_waves.Get(MakeNameLoopString(name, loop), [&] { return new Wave(name, loop, limit); });
}

std::string Wave::MakeNameLoopString(std::string const& name, bool loop)
{
    return SoundCache<Wave>::MakeKey(name, loop);
}

void Wave::Shutdown() {}

void Wave::Play(unsigned char volume)
{
    if (!m_handle)
        return;
    if (m_loop && ++m_playCount > 1)
        return; // already sounding
    m_channel = snd::PlaySample(m_handle, volume);
    // A looping wave that did not start keeps no play, or it would count as sounding forever.
    if (m_loop && m_channel < 0)
        m_playCount = 0;
}

bool Wave::Stop(bool force)
{
    if (m_channel < 0)
        return false;
    if (m_loop)
    {
        // Keeps the unsigned count from wrapping below 0. After two plays, the first unforced Stop
        // leaves 1 and returns true; the second reaches 0 and stops the channel.
        if (m_playCount == 0)
            return false;
        m_playCount = force ? 0 : m_playCount - 1;
        if (m_playCount > 0)
            return true;
    }
    snd::Stop(m_channel);
    m_channel = snd::kNoChannel;
    return false;
}

void Wave::SetVolume(unsigned char volume)
{
    if (m_channel >= 0)
        snd::SetVolume(m_channel, volume);
}

} // namespace quorl
