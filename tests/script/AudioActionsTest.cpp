// The sound actions: the result matrix of play_stream with the audio not started, then
// streams and waves heard through the audio layer's loopback device, the ticks running the
// audio update before the suspended lists as the frame does.
#include "script/SpriteActionTestSupport.h"

#include "core/Audio.h"
#include "core/AudioTestSupport.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Stream.h"
#include "core/Wave.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using quorl::test::Levels;
using quorl::test::Probes;
using quorl::test::RenderLevels;
using quorl::test::Side;
using quorl::test::SideWaveBytes;
using quorl::test::SpriteActionTest;

namespace
{

// Registers the `stream` and `wave` children of the root, owned by `layer`.
void Register(std::string const& xml, Layer* layer)
{
    // The document stays open while its children are walked and is closed once the last of them
    // has been loaded.
    XmlNode const* const root = test::ParseXml(xml);
    for (XmlNode const* node = root->begin(); node; node = node->GetNextSibling())
    {
        // Any child with another name than "stream" is loaded as a wave, so the xml must hold
        // nothing but these two kinds.
        if (std::string(node->GetName()) == "stream")
            Audio::LoadStream(node, layer);
        else
            Audio::LoadWave(node, layer);
    }
    XmlNode::CloseDocument(root);
}

// An unknown name gives an empty pointer, which compares equal to having no active stream. The
// matrix relies on this for the rows whose music is "".
SharedPtr<Stream> Registered(std::string const& name)
{
    Audio::StreamData const* const entry = Audio::FindStream(name);
    return entry ? entry->stream.StrongCopy() : SharedPtr<Stream>();
}

// One action built from its element and called once with no layer and no sprite.
struct Called
{
    int result;
    bool record; // run state was left in the slot
};

// The slot starts out null, so a pointer in it after the call means the action kept run state.
// That state is handed back through Terminate before returning, which lets the matrix expect an
// empty pool after each row.
Called CallOnce(std::string const& xml)
{
    XmlNode const* const root = test::ParseXml(xml);
    std::unique_ptr<Action> const action(Action::CreateAction(root));
    // Closed before Execute, so the action must have taken what it needs from the element while it
    // was being created.
    XmlNode::CloseDocument(root);
    void* data = nullptr;
    int const result = action->Execute(nullptr, nullptr, &data);
    Called const called{result, data != nullptr};
    if (data)
        action->Terminate(nullptr, nullptr, &data);
    return called;
}

// --- The result matrix, audio not started ----------------------------------------------------

struct MatrixRow
{
    char const* stream; // the attribute, or null for none
    char const* extra;  // further attributes
    // In the table 3 goes with wait="1", 2 with an action list without that wait, and 0 with
    // neither or with a stream that is not found. wait="true" does not count as a wait.
    int result;
    char const* music; // the music afterwards ("" for none)
};

// googletest finds this by its name and uses it to describe a failing row. A null stream needs its
// own text because a null char pointer must not be written to an ostream.
void PrintTo(MatrixRow const& row, std::ostream* os)
{
    *os << (row.stream ? row.stream : "(no stream)") << " " << row.extra;
}

class PlayStreamMatrix : public SpriteActionTest, public ::testing::WithParamInterface<MatrixRow>
{
protected:
    // "old" is already the music when a row runs, so the row can tell three outcomes apart: a
    // one-shot stream leaves it, another looping stream replaces it, and a missing or unknown
    // stream clears it.
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        Register(
            R"(<d><stream name="once" file="once.wav"/><stream name="loop" file="loop.wav" loop="1"/>
                    <stream name="old" file="old.wav" loop="1"/></d>)",
            nullptr);
        Audio::PlayStream("old", 0);
    }
    void TearDown() override
    {
        Audio::Shutdown();
        SpriteActionTest::TearDown();
    }
};

TEST_P(PlayStreamMatrix, ResultAndRequest)
{
    MatrixRow const& row = GetParam();
    std::string xml = "<play_stream ";
    // A null stream leaves the attribute out, while "" writes an empty one; the table has rows for
    // both.
    if (row.stream)
        xml += std::string("stream=\"") + row.stream + "\" ";
    xml += row.extra;
    xml += "/>";
    Called const called = CallOnce(xml);
    EXPECT_EQ(row.result, called.result);
    // Run state is expected exactly when the result is not 0, since a finished action has nothing
    // left to track.
    EXPECT_EQ(row.result != 0, called.record);
    EXPECT_EQ(Registered(row.music), Audio::GetActiveStream());
    EXPECT_EQ(0u, actions::PlayStream::s_playDataPool.Live());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PlayStreamMatrix, ::testing::Values(
    MatrixRow{"once", R"(wait="1")", 3, "old"},
    MatrixRow{"once", R"(action_list="after")", 2, "old"},
    MatrixRow{"once", "", 0, "old"},
    MatrixRow{"once", R"(wait="true")", 0, "old"},
    MatrixRow{"once", R"(wait="true" action_list="after")", 2, "old"},
    MatrixRow{"loop", R"(wait="1")", 3, "loop"},
    MatrixRow{"loop", R"(action_list="after")", 2, "loop"},
    MatrixRow{"loop", "", 0, "loop"},
    MatrixRow{"old", R"(wait="1")", 3, "old"},
    MatrixRow{"unknown", R"(wait="1")", 0, ""},
    MatrixRow{"unknown", R"(action_list="after")", 0, ""},
    MatrixRow{"unknown", "", 0, ""},
    MatrixRow{"", R"(wait="1")", 0, ""},
    MatrixRow{"", R"(action_list="after")", 0, ""},
    MatrixRow{nullptr, "", 0, ""}
));
// clang-format on

TEST_F(SpriteActionTest, WithoutAnOutputAWaitEndsAtTheNextCall)
{
    // The stream has no output to play on, so the wait holds the list during Run but is over at
    // the first Tick. In a trace entry the number before the colon is the count of ticks completed
    // before it, hence 0 here.
    Register(R"(<d><stream name="once" file="once.wav"/></d>)", nullptr);
    Run(R"(<l><play_stream stream="once" wait="1"/><t_log id="after"/></l>)");
    EXPECT_EQ("", Probes::Trace());
    Tick();
    EXPECT_EQ("0:after", Probes::Trace());
    Audio::Shutdown();
}

// --- Through the loopback device --------------------------------------------------------------

class AudioActions : public SpriteActionTest
{
protected:
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        // The opener has to be set before Init, which opens the output through it.
        Audio::SetOpenOutput(&snd::OpenLoopback);
        Audio::Init();
        ASSERT_TRUE(Audio::IsInitialized());
        // Full volumes make the levels predictable: the tests read 254 on the side that sounds and
        // 0 on the silent one.
        Audio::SetLoopedStreamVolume(255);
        Audio::SetStreamVolume(255);
        Audio::SetWaveVolume(255);
        // 6000 frames outlast one RenderLevels call but not two, which lets a test choose when
        // "short" runs out. The other files are long enough to keep sounding through a test.
        m_folders.WriteResource("streams/short.wav", SideWaveBytes(Side::kLeft, 6000));
        m_folders.WriteResource("streams/left.wav", SideWaveBytes(Side::kLeft, 3 * test::kRate));
        m_folders.WriteResource("streams/right.wav", SideWaveBytes(Side::kRight, 3 * test::kRate));
        m_folders.WriteResource("waves/left.wav", SideWaveBytes(Side::kLeft, 3 * test::kRate));
        // "a" sounds on the left and "b" on the right, so the two levels show which music is
        // heard. "voice" shares its file with "a" but does not loop.
        Register(R"(<d><stream name="short" file="short.wav"/><stream name="voice" file="left.wav"/>
                    <stream name="a" file="left.wav" loop="1"/><stream name="b" file="right.wav" loop="1"/>
                    <wave name="hum" file="left.wav" loop="1"/></d>)",
                 screen);
        // The list is loaded into the screen so that action_list="after" can be found there by
        // name.
        XmlNode const* const root =
            test::ParseXml(R"(<action_list name="after"><t_log id="after"/></action_list>)");
        screen->LoadXmlNode(root, "screen");
        XmlNode::CloseDocument(root);
    }
    void TearDown() override
    {
        SpriteActionTest::TearDown();
        Audio::Shutdown();
        // The opener is static state and would otherwise carry over into the next test.
        Audio::SetOpenOutput(nullptr);
    }
    // One frame's audio update, then the suspended lists, as the frame runs them.
    static void Frame(unsigned ms = 16)
    {
        // Time moves first, so the audio update and the suspended lists see the same moment. With
        // the audio updated before the lists, a stream's end can release a waiting list in the
        // same frame.
        Quorl::s_systemTime += ms;
        Audio::Tick();
        Tick();
    }
    static void Frames(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            Frame();
    }

    // As a member it outlives TearDown, so the wave files are still there while the audio shuts
    // down.
    test::TempFolders m_folders;
};

// Running past the last frame is not enough to end the wait, because the end is delivered by an
// audio update. The third frame brings it, after two completed ticks, and the named list runs
// before the waiting list goes on.
TEST_F(AudioActions, AWaitOnAOneShotStreamHoldsTheListUntilItsEndIsDelivered)
{
    Run(R"(<l><play_stream stream="short" wait="1" action_list="after"/><t_log id="next"/></l>)");
    SharedPtr<Stream> const stream = Registered("short");
    ASSERT_GE(stream->GetChannel(), 0);
    Frame();
    EXPECT_EQ((Levels{254, 0}), RenderLevels());
    Frame();
    RenderLevels(); // past its last frame
    EXPECT_EQ("", Probes::Trace());
    EXPECT_EQ(1u, actions::PlayStream::s_playDataPool.Live());
    Frame(); // the end arrives with this update
    EXPECT_EQ("2:after 2:next", Probes::Trace());
    EXPECT_EQ(0u, actions::PlayStream::s_playDataPool.Live());
}

// Without wait the list logs "next" inside Run, while the action still watches the stream. Two
// renders exhaust "short", and the second frame finds it stopped.
TEST_F(AudioActions, AnActionListAloneLetsTheListGoOnAndRunsWhenTheStreamIsFoundStopped)
{
    Run(R"(<l><play_stream stream="short" action_list="after"/><t_log id="next"/></l>)");
    EXPECT_EQ("0:next", Probes::Trace());
    Frame();
    RenderLevels();
    RenderLevels();
    Frame();
    EXPECT_EQ("0:next 1:after", Probes::Trace());
}

// A looping stream does not end by itself, so the wait lasts until "b" replaces "a". Asking for
// the music that already plays leaves it active. One frame plus three are complete when the wait
// ends, which gives 4.
TEST_F(AudioActions, WaitingOnTheMusicThatPlaysEndsWhenItHasBeenFadedAway)
{
    Audio::PlayStream("a", 0);
    Frame();
    SharedPtr<Stream> const a = Registered("a");
    Run(R"(<l><play_stream stream="a" wait="1" fade_time="0"/><t_log id="next"/></l>)");
    EXPECT_EQ(a, Audio::GetActiveStream());
    Frames(3);
    EXPECT_EQ("", Probes::Trace());
    Run(R"(<l><play_stream stream="b" fade_time="0"/></l>)");
    Frame();
    EXPECT_EQ((Levels{0, 254}), RenderLevels()) << "full volume at the next audio update";
    EXPECT_EQ("4:next", Probes::Trace());
}

TEST_F(AudioActions, PlayStreamWithoutAStreamFadesTheMusicOutAndFinishesAtOnce)
{
    Audio::PlayStream("a", 0);
    Frame();
    Run(R"(<l><play_stream fade_time="0"/><t_log id="next"/></l>)");
    EXPECT_EQ("1:next", Probes::Trace());
    Frame();
    EXPECT_EQ((Levels{0, 0}), RenderLevels());
}

// Nothing is rendered here, so "voice" cannot have run out; the event alone frees its channel and
// the record. Neither "after" nor "next" may run later.
TEST_F(AudioActions, AScreenChangeDuringTheWaitEndsItWithoutTheList)
{
    Run(R"(<l><play_stream stream="voice" wait="1" action_list="after"/><t_log id="next"/></l>)");
    Frame();
    SharedPtr<Stream> const voice = Registered("voice");
    Event<EventLayerTransitionArgListType, SafeDispatcher>::Dispatch(
        EventLayerTransitionArgListType());
    EXPECT_EQ(snd::kNoChannel, voice->GetChannel());
    EXPECT_EQ(0u, actions::PlayStream::s_playDataPool.Live());
    Frames(2);
    EXPECT_EQ("", Probes::Trace());
}

TEST_F(AudioActions, StopStreamTakesOnePlayOrStopsEveryOneShotStream)
{
    SharedPtr<Stream> const voice = Registered("voice");
    SharedPtr<Stream> const shorter = Registered("short");
    Audio::PlayStream("a", 0);
    // Two plays of one stream share it and raise its count to 2, so a named stop leaves it playing
    // until the count is used up.
    Run(R"(<l><play_stream stream="voice"/><play_stream stream="voice"/><play_stream stream="short"/></l>)");
    EXPECT_EQ(2u, voice->GetPlayCount());
    Run(R"(<l><stop_stream stream="voice"/></l>)");
    EXPECT_EQ(1u, voice->GetPlayCount());
    Run(R"(<l><stop_stream stream="a"/></l>)", screen, sprite); // music: nothing
    EXPECT_EQ(Registered("a"), Audio::GetActiveStream());
    EXPECT_GE(Registered("a")->GetChannel(), 0);
    // The raw string needs the x delimiter because the text itself contains a closing parenthesis
    // followed by a quote.
    Run(R"x(<l><stop_stream stream="(sprite)"/></l>)x", screen, AddSprite(screen, ""));
    EXPECT_EQ(1u, voice->GetPlayCount()) << "a text that resolves to the empty name stops nothing";
    EXPECT_GE(shorter->GetChannel(), 0);
    // With no attribute at all the remaining play of "voice" and that of "short" both end, but the
    // looping music keeps its channel.
    Run(R"(<l><stop_stream/></l>)");
    EXPECT_EQ(snd::kNoChannel, voice->GetChannel());
    EXPECT_EQ(snd::kNoChannel, shorter->GetChannel());
    EXPECT_GE(Registered("a")->GetChannel(), 0);
}

TEST_F(AudioActions, StopWaveTakesOnePlayOfALoopingWave)
{
    SharedPtr<Wave> const hum = Audio::FindWave("hum")->wave.StrongCopy();
    // The play_wave and stop_wave without a name change nothing, so the count stays at the two
    // named plays.
    Run(R"(<l><play_wave wave="hum"/><play_wave wave="hum"/><play_wave/><stop_wave/></l>)");
    EXPECT_EQ(2u, hum->GetPlayCount());
    Run(R"(<l><stop_wave wave="hum"/></l>)");
    EXPECT_EQ(1u, hum->GetPlayCount());
    EXPECT_EQ((Levels{254, 0}), RenderLevels());
    Run(R"(<l><stop_wave wave="hum"/></l>)");
    EXPECT_EQ(0u, hum->GetPlayCount());
    EXPECT_EQ((Levels{0, 0}), RenderLevels());
}

} // namespace
