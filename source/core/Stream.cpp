/*
 * Counts plays over a single audio channel. Get finds or makes the object under its loop-and-name
 * key; the first Play starts the channel, later ones only raise the count, and the channel is
 * given up when Stop takes the last play or is forced, or when OnEnd reports a one-shot's end.
 */
#include "core/Stream.h"

namespace quorl
{

SoundCache<Stream> Stream::s_streams;

Stream::Stream(std::string const& name, bool loop) : m_name(name), m_loop(loop)
{
    m_handle = snd::OpenStream(MakeSoundPath("streams", name));
    if (!m_handle)
        return;
    snd::SetStreamLoop(m_handle, loop);
    if (!loop)
        snd::SetStreamEndCallback(m_handle, [this] { OnEnd(); });
}

Stream::~Stream()
{
    s_streams.Forget(MakeNameLoopString(m_name, m_loop), this);
    if (!m_handle)
        return;
    // The callback holds a raw `this`, so it is cleared before the channel and handle are touched.
    snd::SetStreamEndCallback(m_handle, nullptr);
    if (m_channel >= 0)
        snd::Stop(m_channel);
    snd::CloseStream(m_handle);
}

SharedPtr<Stream> Stream::Get(std::string const& name, bool loop)
{
    return s_streams.Get(MakeNameLoopString(name, loop), [&] { return new Stream(name, loop); });
}

std::string Stream::MakeNameLoopString(std::string const& name, bool loop)
{
    return SoundCache<Stream>::MakeKey(name, loop);
}

void Stream::Shutdown() {}

void Stream::Play(unsigned char volume)
{
    if (!m_handle)
        return;
    if (m_channel >= 0)
    {
        ++m_playCount;
        return;
    }
    // The volume is applied with the start, so the first frames never sound louder.
    m_channel = snd::PlayStream(m_handle, volume);
    // Set, not incremented: a failed start leaves 1 with no channel, and a retry must not make it
    // 2.
    m_playCount = 1;
}

void Stream::Stop(bool force)
{
    // After OnEnd a holder's own Stop still arrives with the count at 0; decrementing would wrap
    // the unsigned value.
    if (m_playCount == 0)
        return;
    --m_playCount;
    if (!force && m_playCount > 0)
        return;
    if (m_channel >= 0)
        snd::Stop(m_channel);
    m_channel = snd::kNoChannel;
    m_playCount = 0;
}

void Stream::SetVolume(unsigned char volume)
{
    if (m_channel >= 0)
        snd::SetVolume(m_channel, volume);
}

void Stream::OnEnd()
{
    m_playCount = 0;
    m_channel = snd::kNoChannel;
}

} // namespace quorl
