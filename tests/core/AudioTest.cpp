// The audio registry, the user volumes and the music cross-fade, heard through the audio
// layer's loopback device: each fixture sounds on one side only, so the music fading in and
// the music fading out are measured apart.
#include "core/Audio.h"

#include "core/AudioTestSupport.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using namespace quorl;
using test::Levels;
using test::RenderLevels;
using test::Side;
using test::SideWaveBytes;
using test::TempFolders;

// Long enough that a one-shot sound is still playing when a test measures it; the test of a
// stream's end writes a shorter file of its own.
constexpr std::size_t kLong = 3 * test::kRate;

// Makes distinct owners without building a Layer. `n` must not be 0, as a null owner stands for
// game data.
Layer* FakeLayer(std::uintptr_t n)
{
    return reinterpret_cast<Layer*>(n * 0x1000); // a key only, never followed
}

// Registers the `stream` and `wave` children of the document's root, owned by `layer`.
void Register(std::string const& xml, Layer* layer = nullptr)
{
    // A failed ASSERT leaves only this function, so the calling test goes on with nothing
    // registered. A name registered before gets the new entry, which lets tests call this
    // repeatedly.
    XmlDocument document(test::ParseXml(xml));
    ASSERT_TRUE(document) << xml;
    for (XmlNode const* node = document->begin(); node; node = node->GetNextSibling())
    {
        if (std::string(node->GetName()) == "stream")
            Audio::LoadStream(node, layer);
        else if (std::string(node->GetName()) == "wave")
            Audio::LoadWave(node, layer);
    }
}

void WriteSounds(TempFolders const& folders, char const* folder,
                 std::initializer_list<std::pair<char const*, Side>> files,
                 std::size_t frames = kLong)
{
    // Entries name their file without the folder, so the same file name can exist under both
    // "streams" and "waves".
    for (auto const& file : files)
        folders.WriteResource(std::string(folder) + "/" + file.first,
                              SideWaveBytes(file.second, frames));
}

// The audio layer's time moves with the system time; each step is one audio tick.
void TickAt(unsigned ms)
{
    // The time is set before the tick that reads it, and it stays set: a PlayStream that follows
    // starts its cross-fade at this time.
    Quorl::s_systemTime = ms;
    Audio::Tick();
}

// Gives each test an initialized audio layer on the loopback device, full user volumes and a clock
// at 1000. Audio and Quorl keep their state in statics, so SetUp sets what the tests rely on and
// TearDown puts back what would leak into the next test.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The opener has to be in place before Init, which uses it to open the output.
        Audio::SetOpenOutput(&snd::OpenLoopback);
        Audio::Init();
        // A fatal failure here makes GoogleTest skip the test body; TearDown still runs.
        ASSERT_TRUE(Audio::IsInitialized());
        Audio::SetLoopedStreamVolume(255);
        Audio::SetStreamVolume(255);
        Audio::SetWaveVolume(255);
        Quorl::s_systemTime = 1000;
        WriteSounds(
            m_folders, "streams",
            {{"left.wav", Side::kLeft}, {"right.wav", Side::kRight}, {"left2.wav", Side::kLeft}});
        WriteSounds(m_folders, "waves", {{"left.wav", Side::kLeft}, {"right.wav", Side::kRight}});
    }
    void TearDown() override
    {
        // Shutdown comes first, while the loopback opener is still set and the sound files still
        // exist, since m_folders is destroyed only after TearDown.
        Audio::Shutdown();
        Audio::SetOpenOutput(nullptr);
        Audio::s_lostFocusVolume = 0;
        Quorl::s_systemTime = 0;
    }

    // Returns a reference into the registry entry. A test that needs the stream after the entry is
    // replaced or unloaded has to copy the SharedPtr, and that copy keeps the stream alive and
    // counted as cached.
    static SharedPtr<Stream> const& Registered(std::string const& name)
    {
        // Static so that the reference returned for an unknown name stays valid after the call.
        static SharedPtr<Stream> const kNone;
        Audio::StreamData const* entry = Audio::FindStream(name);
        return entry ? entry->stream : kNone;
    }

    TempFolders m_folders;
};

// Three pieces of music: "a" on the left at 180, "b" on the right at 200, "c" on the left at
// 100, as in the cross-fade example and beyond.
constexpr char const* kMusic = R"(<d>)"
                               R"(<stream name="a" file="left.wav" loop="1" volume="180"/>)"
                               R"(<stream name="b" file="right.wav" loop="1" volume="200"/>)"
                               R"(<stream name="c" file="left2.wav" loop="1" volume="100"/>)"
                               R"(</d>)";

// "a" at its full volume, 179 on the left, from time 1000.
void StartMusicA()
{
    // New music starts silent even with a fade time of 0. The tick at the same time completes that
    // fade, and 180 * 255 >> 8 gives the 179.
    Register(kMusic);
    Audio::PlayStream("a", 0);
    TickAt(1000);
}

// --- Volumes ---------------------------------------------------------------------------------

TEST_F(AudioTest, VolumeHandedToASoundIsTheProductShiftedBy8Bits)
{
    // Each case goes through the three kinds of sound in turn, since each has its own user volume:
    // waves, one-shot streams and looped streams. The file is registered anew with the case's
    // volume, and each sound is stopped before the next one is measured.
    struct Case
    {
        unsigned char user;
        char const* entry; // the `volume` attribute, null for none
        long heard;
    };
    // The level heard is user * entry >> 8, so full volume is 255 * 255 >> 8 = 254 and never 255.
    // 200 * 100 = 20000 gives 78. An entry without the attribute counts as 255. An entry of 300
    // keeps only its low 8 bits, 44, and 44 * 255 >> 8 = 43.
    Case const cases[] = {
        {255, "255", 254}, {255, nullptr, 254}, {255, "128", 127}, {128, "255", 127},
        {200, "100", 78},  {0, "255", 0},       {255, "0", 0},     {255, "300", 43},
    };
    for (Case const& c : cases)
    {
        std::string const volume = c.entry ? std::string(" volume=\"") + c.entry + "\"" : "";
        Register("<d><wave name=\"w\" file=\"left.wav\"" + volume +
                 "/><stream name=\"v\" file=\"left.wav\"" + volume +
                 "/><stream name=\"m\" file=\"right.wav\" loop=\"1\"" + volume + "/></d>");
        std::string const what =
            "user " + std::to_string(c.user) + ", entry " + (c.entry ? c.entry : "none");

        Audio::SetWaveVolume(c.user);
        Audio::Play("w");
        EXPECT_EQ(c.heard, RenderLevels().left) << "wave, " << what;
        Audio::Stop("w");

        Audio::SetStreamVolume(c.user);
        Audio::PlayStream("v", 0);
        EXPECT_EQ(c.heard, RenderLevels().left) << "one-shot stream, " << what;
        Audio::StopStream("v");

        // Music needs a tick to leave silence, unlike the wave and the one-shot stream above,
        // which are heard right after the call.
        Audio::SetLoopedStreamVolume(c.user);
        Audio::PlayStream("m", 0);
        TickAt(1000);
        EXPECT_EQ(c.heard, RenderLevels().right) << "music, " << what;
        // An empty name fades the music out; without it the next case would begin as a cross-fade
        // from this one.
        Audio::PlayStream("", 0);
        TickAt(1000);
        EXPECT_EQ(Levels(), RenderLevels()) << what;
    }
}

TEST_F(AudioTest, WaveVolumeReachesOnlyTheNewestCopy)
{
    Register(
        R"(<d><wave name="once" file="left.wav"/><wave name="loop" file="right.wav" loop="1"/></d>)");
    Audio::Play("once");
    Audio::Play("once");
    Audio::Play("loop");
    // Two copies of "once" add up on the left, 2 * 254 = 508. The looping wave sounds on the
    // right, so it is read apart from them.
    EXPECT_EQ((Levels{508, 254}), RenderLevels());
    Audio::SetWaveVolume(128);
    // The older copy of "once" stays at 254 while the newer one drops to 128 * 255 >> 8 = 127.
    // "loop" has a single copy, which follows as well.
    EXPECT_EQ((Levels{254 + 127, 127}), RenderLevels());
}

TEST_F(AudioTest, FocusSetsTheMasterVolume)
{
    // Links the listeners through which a change of focus reaches Audio.
    RegisterAll();
    Register(R"(<d><wave name="w" file="left.wav"/></d>)");
    Audio::Play("w");
    Quorl::SetHasFocus(false);
    EXPECT_EQ(0, RenderLevels().left) << "the lost-focus volume is 0 by default";
    Audio::s_lostFocusVolume = 128;
    // Focus is already lost, but the call is repeated because the new lost-focus volume is applied
    // when the loss is announced.
    Quorl::SetHasFocus(false);
    EXPECT_EQ(127, RenderLevels().left);
    Quorl::SetHasFocus(true);
    EXPECT_EQ(254, RenderLevels().left);
}

// --- Music -----------------------------------------------------------------------------------

TEST_F(AudioTest, CrossFadeOfOneSecondFrom180To200)
{
    // Follows one fade from start to end. "a" falls from 179 and "b" rises to 199 in step with the
    // elapsed time, with fractions dropped: after 250 of 1000 ms they stand at 134 and 49.
    StartMusicA();
    EXPECT_EQ((Levels{179, 0}), RenderLevels());
    SharedPtr<Stream> const a = Registered("a");
    SharedPtr<Stream> const b = Registered("b");

    Quorl::s_systemTime = 2000;
    EXPECT_EQ(b, Audio::PlayStream("b", 1000));
    EXPECT_EQ(b, Audio::GetActiveStream());
    EXPECT_EQ(a, Audio::GetFadeOutStream());
    // PlayStream changes no level of the old music; the ramp moves only with the ticks.
    EXPECT_EQ((Levels{179, 0}), RenderLevels()) << "the new music starts silent";
    struct Step
    {
        unsigned elapsed;
        Levels heard; // a on the left, b on the right
        bool aPlays;
    };
    // At 999 ms "a" is already inaudible but still holds its channel. The tick at 1000 ms stops it
    // and ends the fade, and a later tick changes nothing.
    Step const steps[] = {
        {0, {179, 0}, true},     {250, {134, 49}, true},  {999, {0, 198}, true},
        {1000, {0, 199}, false}, {1001, {0, 199}, false},
    };
    for (Step const& step : steps)
    {
        TickAt(2000 + step.elapsed);
        EXPECT_EQ(step.heard, RenderLevels()) << step.elapsed << " ms";
        EXPECT_EQ(step.aPlays, a->GetChannel() >= 0) << step.elapsed << " ms";
    }
    EXPECT_FALSE(Audio::GetFadeOutStream());
    // The fade has given back the play of "a", while "b" keeps the single one it was started with.
    EXPECT_EQ(0u, a->GetPlayCount());
    EXPECT_EQ(1u, b->GetPlayCount());
}

TEST_F(AudioTest, CrossFadeOfNoTimeFinishesAtTheNextStep)
{
    // A fade of 0 ms still waits for a tick: until then the old music sounds alone. The tick must
    // then finish the fade although no time has passed, so a ramp cannot simply divide by the
    // duration.
    StartMusicA();
    Quorl::s_systemTime = 5000;
    Audio::PlayStream("b", 0);
    EXPECT_EQ((Levels{179, 0}), RenderLevels());
    TickAt(5000); // elapsed 0 of 0 ms
    EXPECT_EQ((Levels{0, 199}), RenderLevels());
    EXPECT_EQ(snd::kNoChannel, Registered("a")->GetChannel());
    EXPECT_FALSE(Audio::GetFadeOutStream());
}

TEST_F(AudioTest, NewRequestDuringACrossFade)
{
    // Only two pieces can take part in a fade. When "c" arrives, "a" is dropped at once, "b" turns
    // from the rising piece into the falling one, and a new fade starts at 2250.
    StartMusicA();
    Quorl::s_systemTime = 2000;
    Audio::PlayStream("b", 1000);
    TickAt(2250);
    EXPECT_EQ((Levels{134, 49}), RenderLevels());

    Audio::PlayStream("c", 1000); // at 2250
    EXPECT_EQ(snd::kNoChannel, Registered("a")->GetChannel()) << "the old fade-out stops at once";
    EXPECT_EQ(Registered("b"), Audio::GetFadeOutStream());
    // Between the request and the next tick "b" stays at the 49 it had reached.
    EXPECT_EQ((Levels{0, 49}), RenderLevels());
    // b ramps down from its full registry volume, not from the level it had reached.
    TickAt(2250);
    EXPECT_EQ((Levels{0, 199}), RenderLevels());
    TickAt(2750);
    // Halfway, 500 of 1000 ms: "c" has half of its 99 and "b" half of its 199.
    EXPECT_EQ((Levels{49, 99}), RenderLevels());
    TickAt(3250);
    EXPECT_EQ((Levels{99, 0}), RenderLevels());
    EXPECT_EQ(snd::kNoChannel, Registered("b")->GetChannel());
}

TEST_F(AudioTest, AskingAgainForTheMusicFadingOutStartsItAnew)
{
    // The stream fading out is asked for again, so the two pieces swap roles. "a" is not turned
    // round at its level of 89; it restarts from silence on another channel.
    StartMusicA();
    SharedPtr<Stream> const a = Registered("a");
    Quorl::s_systemTime = 2000;
    Audio::PlayStream("b", 1000);
    TickAt(2500);
    EXPECT_EQ((Levels{89, 99}), RenderLevels());
    snd::Channel const before = a->GetChannel();

    EXPECT_EQ(a, Audio::PlayStream("a", 1000)); // at 2500
    EXPECT_GE(a->GetChannel(), 0);
    EXPECT_NE(before, a->GetChannel()) << "stopped and started again";
    // Still 1: the stop has taken back the earlier play before the new one was counted.
    EXPECT_EQ(1u, a->GetPlayCount());
    EXPECT_EQ((Levels{0, 99}), RenderLevels());
    TickAt(2500);
    // As in the test above, the piece that now fades out jumps to its full level, from 99 to 199,
    // at the first tick.
    EXPECT_EQ((Levels{0, 199}), RenderLevels());
    TickAt(3000);
    EXPECT_EQ((Levels{89, 99}), RenderLevels());
    TickAt(3500);
    EXPECT_EQ((Levels{179, 0}), RenderLevels());
}

TEST_F(AudioTest, EmptyOrUnregisteredNameFadesToSilence)
{
    // No music is a valid target of a fade: the active stream becomes null at once while the old
    // one ramps down.
    StartMusicA();
    SharedPtr<Stream> const a = Registered("a");
    Quorl::s_systemTime = 2000;
    EXPECT_FALSE(Audio::PlayStream("", 1000));
    EXPECT_FALSE(Audio::GetActiveStream());
    TickAt(2500);
    EXPECT_EQ((Levels{89, 0}), RenderLevels());
    // Asked at 2500, halfway through. Had this started a new fade, "a" would still be at 89 at
    // 3000 instead of silent.
    EXPECT_FALSE(Audio::PlayStream("", 1000)) << "silence again changes nothing";
    TickAt(3000);
    EXPECT_EQ(Levels(), RenderLevels());
    EXPECT_EQ(snd::kNoChannel, a->GetChannel());

    Audio::PlayStream("b", 0);
    TickAt(3000);
    EXPECT_EQ((Levels{0, 199}), RenderLevels());
    // A name missing from the registry acts as the empty one does, so "b" is faded out and not
    // left playing.
    EXPECT_FALSE(Audio::PlayStream("unknown", 0));
    TickAt(3000);
    EXPECT_EQ(Levels(), RenderLevels());
}

TEST_F(AudioTest, MusicVolumeChangedDuringACrossFadeTakesEffectAtTheNextStep)
{
    // Each tick computes the levels from the current user volume. At 128 the full levels are 180 *
    // 128 >> 8 = 90 and 200 * 128 >> 8 = 100, so halfway through the fade they are 45 and 50.
    StartMusicA();
    Quorl::s_systemTime = 2000;
    Audio::PlayStream("b", 1000);
    TickAt(2250);
    EXPECT_EQ((Levels{134, 49}), RenderLevels());
    Audio::SetLoopedStreamVolume(128);
    EXPECT_EQ((Levels{134, 49}), RenderLevels());
    TickAt(2500);
    EXPECT_EQ((Levels{45, 50}), RenderLevels());
    TickAt(3000);
    EXPECT_EQ((Levels{0, 100}), RenderLevels());
    // Without a cross-fade the music follows at once.
    Audio::SetLoopedStreamVolume(64);
    // 200 * 64 >> 8 = 50, heard without a tick in between.
    EXPECT_EQ((Levels{0, 50}), RenderLevels());
}

TEST_F(AudioTest, AskingForTheMusicThatPlaysChangesNothing)
{
    StartMusicA();
    SharedPtr<Stream> const a = Registered("a");
    snd::Channel const channel = a->GetChannel();
    EXPECT_EQ(a, Audio::PlayStream("a", 500));
    EXPECT_EQ(channel, a->GetChannel());
    EXPECT_EQ(1u, a->GetPlayCount());
    EXPECT_FALSE(Audio::GetFadeOutStream());
    // 250 ms into what would be a fade of 500 ms; a restarted "a" would be at half its level here.
    TickAt(1250);
    EXPECT_EQ((Levels{179, 0}), RenderLevels());

    // Nor during a cross-fade towards it: the running fade goes on as it was.
    Quorl::s_systemTime = 2000;
    Audio::PlayStream("b", 1000);
    TickAt(2250);
    Audio::PlayStream("b", 5000);
    // The fade still counts 1000 ms from 2000, so this is its middle. The 5000 ms of the second
    // request are ignored.
    TickAt(2500);
    EXPECT_EQ((Levels{89, 99}), RenderLevels());
    EXPECT_EQ(1u, Registered("b")->GetPlayCount());
}

// A stream without `loop` takes a path of its own: it neither becomes the active stream nor starts
// a fade, and the fade time passed with it has no effect on its level.
TEST_F(AudioTest, OneShotStreamPlaysOverTheMusic)
{
    Register(kMusic);
    Register(R"(<d><stream name="voice" file="left.wav" volume="128"/></d>)");
    Audio::PlayStream("b", 0);
    TickAt(1000);
    SharedPtr<Stream> const voice = Registered("voice");
    Audio::SetStreamVolume(200);

    EXPECT_EQ(voice, Audio::PlayStream("voice", 1000));
    EXPECT_EQ(Registered("b"), Audio::GetActiveStream());
    EXPECT_FALSE(Audio::GetFadeOutStream());
    // The voice has 128 * 200 >> 8 = 100 at once, without a tick.
    EXPECT_EQ((Levels{100, 199}), RenderLevels());
    snd::Channel const channel = voice->GetChannel();
    Audio::PlayStream("voice", 1000);
    // A second request for a sounding stream only raises its play count. The channel stays the
    // same, so the level does not double as it does with waves.
    EXPECT_EQ(2u, voice->GetPlayCount());
    EXPECT_EQ(channel, voice->GetChannel());
    Audio::SetStreamVolume(100);
    TickAt(1500);
    EXPECT_EQ((Levels{100, 199}), RenderLevels()) << "a sounding stream keeps its volume";

    // Takes back one of the two plays, so the voice is still heard; the second call brings the
    // count to 0 and silences it.
    EXPECT_TRUE(Audio::StopStream("voice"));
    EXPECT_EQ((Levels{100, 199}), RenderLevels());
    EXPECT_TRUE(Audio::StopStream("voice"));
    EXPECT_FALSE(Audio::StopStream("b")) << "music is not stopped by name";
    EXPECT_FALSE(Audio::StopStream("unknown"));
    EXPECT_EQ((Levels{0, 199}), RenderLevels());
}

TEST_F(AudioTest, EndOfAOneShotStreamArrivesWithTheTick)
{
    // 6000 frames are used up by the two renders below.
    WriteSounds(m_folders, "streams", {{"short.wav", Side::kLeft}}, 6000);
    Register(R"(<d><stream name="s" file="short.wav"/></d>)");
    SharedPtr<Stream> const stream = Audio::PlayStream("s", 0);
    RenderLevels();
    RenderLevels(); // past its end
    // Rendering alone does not release the channel; the stream learns of its end in Audio::Tick,
    // which also clears the play count.
    EXPECT_GE(stream->GetChannel(), 0);
    TickAt(1100);
    EXPECT_EQ(snd::kNoChannel, stream->GetChannel());
    EXPECT_EQ(0u, stream->GetPlayCount());
}

// --- Layer transition and focus --------------------------------------------------------------

TEST_F(AudioTest, LayerTransitionStopsOneShotStreamsAndLoopingWaves)
{
    // Without the listeners linked here the dispatch further down would not reach Audio.
    RegisterAll();
    EXPECT_NE(0u, Audio::s_appFocusListener.GetId());
    EXPECT_NE(0u, Audio::s_layerTransitionListener.GetId());
    EXPECT_LT(Audio::s_layerTransitionListener.GetId(), Quorl::s_layerTransitionListener.GetId());

    Register(R"(<d><stream name="music" file="right.wav" loop="1"/>)"
             R"(<stream name="voice" file="left.wav" volume="40"/>)"
             R"(<wave name="loop" file="left.wav" loop="1" volume="80"/>)"
             R"(<wave name="once" file="left.wav" volume="160"/></d>)");
    Audio::PlayStream("music", 0);
    TickAt(1000);
    Audio::PlayStream("voice", 0);
    Audio::Play("loop");
    Audio::Play("loop");
    Audio::Play("once");
    // One stop has to silence both plays of "loop", which add a single 79 here because a looping
    // wave does not stack. With 39 for the voice and 159 for "once" the left side sums to 277.
    EXPECT_EQ((Levels{39 + 79 + 159, 254}), RenderLevels());

    Event<EventLayerTransitionArgListType, SafeDispatcher>::Dispatch(
        EventLayerTransitionArgListType());
    // The one-shot wave rings out and the music plays on; only the voice and the looping wave are
    // cut.
    EXPECT_EQ((Levels{159, 254}), RenderLevels());
    EXPECT_EQ(0u, Registered("voice")->GetPlayCount());
    EXPECT_EQ(0u, Audio::FindWave("loop")->wave->GetPlayCount()) << "two plays stop at once";
    EXPECT_EQ(snd::kNoChannel, Audio::FindWave("loop")->wave->GetChannel());
    EXPECT_EQ(Registered("music"), Audio::GetActiveStream());
}

// --- Registry --------------------------------------------------------------------------------

TEST_F(AudioTest, LayerEntryReplacesAGameDataEntryUntilTheLayerGoes)
{
    // Checks the whole life of an entry: registered by game data with a null owner, taken over by
    // a layer, then removed with that layer. The two entries differ in each attribute compared
    // below, so a value left over from the first would show.
    Layer* const layer = FakeLayer(1);
    Register(R"(<d><stream name="s" file="left.wav" loop="1" volume="10"/>)"
             R"(<wave name="w" file="left.wav" volume="20"/></d>)");
    ASSERT_TRUE(Audio::FindStream("s"));
    EXPECT_EQ(nullptr, Audio::FindStream("s")->owner);
    EXPECT_TRUE(Audio::FindStream("s")->stream->IsLooping());

    Register(R"(<d><stream name="s" file="right.wav" volume="30"/>)"
             R"(<wave name="w" file="right.wav" loop="1" volume="40" limit="2"/></d>)",
             layer);
    // Looked up again after the replacement. These pointers belong to the registry and must not be
    // used once the layer is unloaded.
    Audio::StreamData const* stream = Audio::FindStream("s");
    Audio::WaveData const* wave = Audio::FindWave("w");
    ASSERT_TRUE(stream);
    ASSERT_TRUE(wave);
    EXPECT_EQ(layer, stream->owner);
    EXPECT_EQ("right.wav", stream->stream->GetName());
    EXPECT_FALSE(stream->stream->IsLooping());
    EXPECT_EQ(30, stream->volume);
    EXPECT_EQ(layer, wave->owner);
    EXPECT_EQ("right.wav", wave->wave->GetName());
    EXPECT_TRUE(wave->wave->IsLooping());
    EXPECT_EQ(40, wave->volume);
    EXPECT_EQ(2u, wave->limit);
    EXPECT_EQ(1u, Stream::GetCachedCount()) << "the replaced object was released";
    EXPECT_EQ(1u, Wave::GetCachedCount());

    // Unloading another layer must leave the entry alone, as only entries with the given owner go.
    Audio::Unload(FakeLayer(2));
    EXPECT_TRUE(Audio::FindStream("s"));
    Audio::Unload(layer);
    // The game data entry does not come back, since the layer's entry replaced it instead of
    // hiding it. The name stays unknown until it is registered again.
    EXPECT_FALSE(Audio::FindStream("s"));
    EXPECT_FALSE(Audio::FindWave("w"));
    EXPECT_EQ(0u, Stream::GetCachedCount());
    EXPECT_EQ(0u, Wave::GetCachedCount());
    EXPECT_FALSE(Audio::PlayStream("s", 0));
    Audio::Play("w");
    EXPECT_EQ(Levels(), RenderLevels());
}

TEST_F(AudioTest, MusicOfAnUnloadedLayerPlaysOn)
{
    // The active music holds its stream apart from the registry, so removing the entry does not
    // cut the sound. The test keeps no SharedPtr of its own, or the final count could not reach 0.
    Layer* const layer = FakeLayer(3);
    Register(R"(<d><stream name="m" file="right.wav" loop="1"/></d>)", layer);
    Audio::PlayStream("m", 0);
    TickAt(1000);
    Audio::Unload(layer);
    EXPECT_FALSE(Audio::FindStream("m"));
    EXPECT_EQ((Levels{0, 254}), RenderLevels());
    Audio::PlayStream("", 0);
    TickAt(1000);
    EXPECT_EQ(Levels(), RenderLevels());
    EXPECT_EQ(0u, Stream::GetCachedCount());
}

TEST_F(AudioTest, ElementsWithoutANameOrAFileAreSkipped)
{
    // Covers a missing and an empty attribute for both `name` and `file`. The cache counts below
    // show that no sound object was left behind for a rejected element.
    Register(R"(<d><stream file="left.wav"/><stream name="x"/><stream name="" file="left.wav"/>)"
             R"(<stream name="y" file=""/><wave file="left.wav"/><wave name="z"/>)"
             R"(<wave name="" file="left.wav"/></d>)");
    for (char const* name : {"", "x", "y", "z"})
    {
        EXPECT_FALSE(Audio::FindStream(name)) << name;
        EXPECT_FALSE(Audio::FindWave(name)) << name;
    }
    EXPECT_EQ(0u, Stream::GetCachedCount());
    EXPECT_EQ(0u, Wave::GetCachedCount());
    Audio::Play("");
    EXPECT_EQ(Levels(), RenderLevels());
}

TEST_F(AudioTest, WaveLimitFromTheElement)
{
    Register(R"(<d><wave name="w" file="left.wav" limit="1"/></d>)");
    Audio::Play("w");
    Audio::Play("w");
    // One copy only; without the limit two plays would give 508.
    EXPECT_EQ((Levels{254, 0}), RenderLevels());
}

// --- Without an output -----------------------------------------------------------------------

TEST(AudioWithoutOutput, EverythingStaysInert)
{
    TempFolders folders;
    WriteSounds(folders, "streams", {{"left.wav", Side::kLeft}, {"right.wav", Side::kRight}});
    WriteSounds(folders, "waves", {{"left.wav", Side::kLeft}});
    // The registry and the volumes work before Init.
    Audio::SetWaveVolume(100);
    Register(
        R"(<d><stream name="a" file="left.wav" loop="1"/><stream name="b" file="right.wav" loop="1"/>)"
        R"(<stream name="v" file="left.wav"/><wave name="w" file="left.wav" loop="1"/></d>)");
    // Stands for a machine where no output can be opened, so Init returns with Audio not
    // initialized.
    Audio::SetOpenOutput([](unsigned, unsigned) { return false; });
    Audio::Init();
    EXPECT_FALSE(Audio::IsInitialized());

    Quorl::s_systemTime = 1000;
    SharedPtr<Stream> const a = Audio::PlayStream("a", 0);
    ASSERT_TRUE(a);
    // The stream's file is opened even so; only the channel is missing.
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(snd::kNoChannel, a->GetChannel());
    Audio::PlayStream("b", 0);
    TickAt(2000);
    // With an output this fade of 0 ms would have ended at the tick. Here "a" stays the fade-out
    // stream until Shutdown.
    EXPECT_EQ(a, Audio::GetFadeOutStream()) << "no cross-fade step without an output";
    EXPECT_EQ(snd::kNoChannel, Audio::PlayStream("v", 0)->GetChannel());
    Audio::Play("w");
    EXPECT_EQ(snd::kNoChannel, Audio::FindWave("w")->wave->GetChannel());
    // A play that gets no channel is not counted, or the looping wave would seem to be sounding.
    EXPECT_EQ(0u, Audio::FindWave("w")->wave->GetPlayCount());
    Audio::SetWaveVolume(50);
    Audio::SetLoopedStreamVolume(50);
    Audio::Shutdown();
    EXPECT_FALSE(Audio::FindStream("a"));
    // Shutdown has released the registry, the active stream and the fade-out stream, which leaves
    // the SharedPtr `a` above as the only holder.
    EXPECT_EQ(1u, Stream::GetCachedCount()) << "only what the test still holds";
    // Keeps the failing opener from reaching tests that run later in the same process.
    Audio::SetOpenOutput(nullptr);
}

} // namespace
