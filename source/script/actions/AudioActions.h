// The sound actions, over the audio registry (core/Audio.h), by registry name:
//   play_stream  Audio::PlayStream of `stream` with `fade_time`: looping entries cross-fade
//                the music, one-shot entries play over it, an empty text or a name that
//                resolves to nothing fades the music out. With `wait` the list waits, with an
//                `action_list` alone it goes on, until the stream's channel reads
//                snd::kNoChannel; the named list (resolved at the first call) then runs as an
//                independent run. A run ended from outside stops nothing and runs nothing;
//   play_wave    Audio::Play of `wave`;
//   stop_stream  Audio::StopStream of `stream` (one play of a one-shot stream); an empty text
//                stops every one-shot stream (Audio::StopAllStreams);
//   stop_wave    Audio::Stop of `wave`.
// Only play_stream keeps run state, a record from its pool. Main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/RecordPool.h"
#include "script/TargetActionList.h"
#include "script/actions/ActionDefinition.h"

namespace quorl
{

class Stream;

namespace actions
{

class PlayStream : public Action
{
public:
    QUORL_ACTION_STATICS(PlayStream);

    // One visit that waits or runs forked: the stream it watches and the list to run after.
    struct PlayData
    {
        PlayData(SharedPtr<Stream> const& s, SharedPtr<ActionList> const& l);
        ~PlayData();
        PlayData(PlayData const&) = delete;
        PlayData& operator=(PlayData const&) = delete;
        SharedPtr<Stream> stream;
        SharedPtr<ActionList> list;
    };
    static RecordPool<PlayData> s_playDataPool;

    // `stream` (name, empty), `fade_time` (seconds, 0.5), `wait` (boolean, 0), `action_list`
    // (list name, the global search allowed).
    explicit PlayStream(XmlNode const* node);
    // First call: 0, or 3 with `wait`, or 2 with an `action_list` alone. Later calls: 3 while
    // the stream plays; then the list runs and 0.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    // Gives the record back; the stream plays on and the list does not run.
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_stream;
    bool m_streamGiven = false; // the attribute's text is not empty
    unsigned m_fadeTime = 500;
    bool m_wait = false;
    TargetActionList m_list;
    bool m_listGiven = false;
};

class PlayWave : public Action
{
public:
    QUORL_ACTION_STATICS(PlayWave);

    // `wave` (name; absent reads as the empty name, which nothing registers).
    explicit PlayWave(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_wave;
};

class StopStream : public Action
{
public:
    QUORL_ACTION_STATICS(StopStream);

    // `stream` (name; empty or absent: every one-shot stream).
    explicit StopStream(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_stream;
    bool m_streamGiven = false;
};

class StopWave : public Action
{
public:
    QUORL_ACTION_STATICS(StopWave);

    // `wave` (name).
    explicit StopWave(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_wave;
};

} // namespace actions
} // namespace quorl
