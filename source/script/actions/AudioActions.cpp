/*
 * Starts and stops sounds by names resolved at each run. Three of the actions make one call to
 * Audio and finish. PlayStream can also stay on to watch its stream: its first visit stores the
 * stream and the follow-up list in a pooled record behind *data, and later visits poll the channel
 * until it is free, give the record back and run the list.
 */
#include "script/actions/AudioActions.h"

#include "audiokit/AudioKit.h"
#include "core/Audio.h"
#include "core/Stream.h"
#include "core/XmlNode.h"
#include "script/ActionList.h"

#include <string>

namespace quorl::actions
{

namespace
{

std::string Text(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

std::string Resolve(ActionVarName const& name, Layer* layer, Sprite* sprite)
{
    std::string resolved;
    name.GetVarName(layer, sprite, resolved);
    return resolved;
}

} // namespace

// --- play_stream ----------------------------------------------------------------------------

char const* const PlayStream::s_qrlToken = "play_stream";
unsigned PlayStream::s_classID = 0;
RecordPool<PlayStream::PlayData> PlayStream::s_playDataPool;

PlayStream::PlayData::PlayData(SharedPtr<Stream> const& s, SharedPtr<ActionList> const& l)
    : stream(s), list(l)
{
}

PlayStream::PlayData::~PlayData() = default;

Action* PlayStream::MakePlayStream(XmlNode const* node)
{
    return new PlayStream(node);
}

// The given flags look at the text as written, so a token that later resolves to nothing still
// counts as given.
PlayStream::PlayStream(XmlNode const* node)
    : m_stream(Text(node, "stream")), m_streamGiven(!Text(node, "stream").empty()),
      m_list(Text(node, "action_list"), true), m_listGiven(!Text(node, "action_list").empty())
{
    node->GetTimeAttribute("fade_time", m_fadeTime, 500);
    node->GetBoolAttribute("wait", m_wait, false);
}

int PlayStream::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A record in *data marks a later visit; the first visit finds null there and starts the
    // stream.
    if (auto* const record = static_cast<PlayData*>(*data))
    {
        if (record->stream->GetChannel() != snd::kNoChannel)
            return kWait;
        // The list is copied out first because Terminate destroys the record holding it. The
        // record is gone and *data null before the list starts.
        SharedPtr<ActionList> const list = record->list;
        Terminate(layer, sprite, data);
        if (list)
            ActionList::Execute(list, layer, sprite);
        return kNext;
    }
    std::string const name = m_streamGiven ? Resolve(m_stream, layer, sprite) : std::string();
    SharedPtr<Stream> const stream = Audio::PlayStream(name, m_fadeTime).StrongCopy();
    // With neither a wait nor a list there is nothing to do when the stream ends, so no record is
    // taken.
    if (!stream || (!m_wait && !m_listGiven))
        return kNext;
    // Looked up now, with this visit's layer and sprite. A list that does not resolve is stored as
    // null: the action still waits or forks, then runs nothing.
    SharedPtr<ActionList> const list =
        m_listGiven ? m_list.GetTarget(layer, sprite, nullptr) : SharedPtr<ActionList>();
    PlayData* const record = s_playDataPool.Create(stream, list);
    // The stream has already started and plays on, but without a record the action ends here, with
    // no wait and no list.
    if (!record)
        return kNext;
    *data = record;
    return m_wait ? kWait : kFork;
}

void PlayStream::Terminate(Layer*, Sprite*, void** data)
{
    s_playDataPool.Destroy(static_cast<PlayData*>(*data));
    *data = nullptr;
}

// --- play_wave ------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(PlayWave, "play_wave")

PlayWave::PlayWave(XmlNode const* node) : m_wave(Text(node, "wave")) {}

int PlayWave::Execute(Layer* layer, Sprite* sprite, void**)
{
    Audio::Play(Resolve(m_wave, layer, sprite));
    return kNext;
}

void PlayWave::Terminate(Layer*, Sprite*, void**) {}

// --- stop_stream ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(StopStream, "stop_stream")

StopStream::StopStream(XmlNode const* node)
    : m_stream(Text(node, "stream")), m_streamGiven(!Text(node, "stream").empty())
{
}

int StopStream::Execute(Layer* layer, Sprite* sprite, void**)
{
    // Stopping everything depends on the written text: a token that resolves to an empty name
    // still goes to StopStream.
    if (m_streamGiven)
        Audio::StopStream(Resolve(m_stream, layer, sprite));
    else
        Audio::StopAllStreams();
    return kNext;
}

void StopStream::Terminate(Layer*, Sprite*, void**) {}

// --- stop_wave ------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(StopWave, "stop_wave")

StopWave::StopWave(XmlNode const* node) : m_wave(Text(node, "wave")) {}

int StopWave::Execute(Layer* layer, Sprite* sprite, void**)
{
    Audio::Stop(Resolve(m_wave, layer, sprite));
    return kNext;
}

void StopWave::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
