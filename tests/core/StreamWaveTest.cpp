// Streams and waves over the audio layer's loopback device: play counts, channels and what
// sounds, the weak caches, and the file paths.
#include "core/Stream.h"
#include "core/Wave.h"

#include "core/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using namespace quorl;
using test::kRate;
using test::RenderLevels;
using test::Side;
using test::SideWaveBytes;
using test::TempFolders;

constexpr std::size_t kLong = 3 * kRate; // outlasts every test that plays it

// Gives each test a freshly opened loopback device with 32 voices and a folder tree of its own.
// Sound pointers local to a test body are released before TearDown closes the device, and the
// folders, being a member, last until after that.
class StreamWaveTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(snd::OpenLoopback(kRate, 32)); }
    void TearDown() override { snd::Close(); }

    // Writes a left-side fixture into the resources and returns its path there.
    std::string Write(std::string const& name, std::size_t frames = kLong) const
    {
        // The fixture sounds on the left side, so the left level that the tests read is the sum of
        // the volumes now playing.
        return m_folders.WriteResource(name, SideWaveBytes(Side::kLeft, frames));
    }

    TempFolders m_folders;
};

// A stream or a wave, so one table runs over both.
struct Sound
{
    // One of the two is set. The methods look at the stream first and otherwise use the wave
    // without a check, so a Sound with neither must not be used.
    SharedPtr<Stream> stream;
    SharedPtr<Wave> wave;

    void Play(unsigned char volume) const
    {
        if (stream)
            stream->Play(volume);
        else
            wave->Play(volume);
    }
    // Waves report whether a looping wave keeps sounding; streams report nothing (false).
    bool Stop(bool force) const
    {
        if (stream)
        {
            stream->Stop(force);
            return false;
        }
        return wave->Stop(force);
    }
    unsigned Count() const { return stream ? stream->GetPlayCount() : wave->GetPlayCount(); }
    snd::Channel Channel() const { return stream ? stream->GetChannel() : wave->GetChannel(); }
};

// Runs each sequence of plays and stops on a single object and, after every step, compares the
// play count, the result of Stop, the channel and the rendered level. The level catches what the
// other three can't: a playback that goes on after the object has let go of its channel.
TEST_F(StreamWaveTest, PlayAndStopSequences)
{
    enum class Op
    {
        kPlay,
        kStop,
        kForce, // Stop(true)
    };
    enum class Ch
    {
        kNone, // no channel
        kNew,  // a channel not seen before in this case: a new playback
        kSame, // the channel of the step before
    };
    struct Step
    {
        Op op;
        unsigned count;
        Ch channel;
        // Differs from the count for one-shot waves, whose count stays 0 while copies sound.
        long copies; // playbacks that sound afterwards
        bool stopResult;
    };
    struct Case
    {
        char const* what;
        bool wave;
        bool loop;
        std::vector<Step> steps;
    };
    // Streams count plays alike in both loop modes.
    std::vector<Step> const streamSteps = {
        {Op::kPlay, 1, Ch::kNew, 1, false},   {Op::kPlay, 2, Ch::kSame, 1, false},
        {Op::kStop, 1, Ch::kSame, 1, false},  {Op::kStop, 0, Ch::kNone, 0, false},
        {Op::kStop, 0, Ch::kNone, 0, false},  {Op::kPlay, 1, Ch::kNew, 1, false},
        {Op::kPlay, 2, Ch::kSame, 1, false},  {Op::kForce, 0, Ch::kNone, 0, false},
        {Op::kForce, 0, Ch::kNone, 0, false},
    };
    // Streams and looping waves share one playback among their plays: further plays raise the
    // count, and the sound ends when stops bring it to 0 or one is forced. A one-shot wave starts
    // a separate copy with each Play and remembers the newest channel. After one Stop it has no
    // channel left, so a second Stop, even a forced one, can't reach the older copy.
    Case const cases[] = {
        {"looping stream", false, true, streamSteps},
        {"one-shot stream", false, false, streamSteps},
        {"looping wave",
         true,
         true,
         {
             {Op::kPlay, 1, Ch::kNew, 1, false},
             {Op::kPlay, 2, Ch::kSame, 1, false},
             {Op::kPlay, 3, Ch::kSame, 1, false},
             {Op::kStop, 2, Ch::kSame, 1, true},
             {Op::kStop, 1, Ch::kSame, 1, true},
             {Op::kStop, 0, Ch::kNone, 0, false},
             {Op::kStop, 0, Ch::kNone, 0, false},
             {Op::kPlay, 1, Ch::kNew, 1, false},
             {Op::kPlay, 2, Ch::kSame, 1, false},
             {Op::kForce, 0, Ch::kNone, 0, false},
         }},
        {"one-shot wave",
         true,
         false,
         {
             {Op::kPlay, 0, Ch::kNew, 1, false},
             {Op::kPlay, 0, Ch::kNew, 2, false},
             {Op::kStop, 0, Ch::kNone, 1, false}, // only the newest copy stops
             {Op::kStop, 0, Ch::kNone, 1, false},
             {Op::kPlay, 0, Ch::kNew, 2, false},
             {Op::kForce, 0, Ch::kNone, 1, false},
         }},
    };
    // The files must exist before Get, which is when they are opened.
    Write("streams/sound.wav");
    Write("waves/sound.wav");
    for (Case const& c : cases)
    {
        Sound sound;
        // A limit of 0 lets copies overlap, which the one-shot wave sequence needs.
        if (c.wave)
            sound.wave = Wave::Get("sound.wav", c.loop, 0);
        else
            sound.stream = Stream::Get("sound.wav", c.loop);
        std::set<snd::Channel> seen;
        snd::Channel previous = snd::kNoChannel;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            Step const& step = c.steps[i];
            std::string const what = std::string(c.what) + ", step " + std::to_string(i);
            bool stopResult = false;
            if (step.op == Op::kPlay)
                sound.Play(255);
            else
                stopResult = sound.Stop(step.op == Op::kForce);
            snd::Channel const channel = sound.Channel();
            EXPECT_EQ(step.count, sound.Count()) << what;
            EXPECT_EQ(step.stopResult, stopResult) << what;
            switch (step.channel)
            {
            case Ch::kNone:
                EXPECT_EQ(snd::kNoChannel, channel) << what;
                break;
            case Ch::kNew:
                EXPECT_GE(channel, 0) << what;
                // Channel values are not handed out twice within a case, so a restart can be told
                // from a playback that simply went on.
                EXPECT_EQ(0u, seen.count(channel)) << what;
                break;
            case Ch::kSame:
                EXPECT_EQ(previous, channel) << what;
                break;
            }
            // Shared plays do not add up: a stream played twice still gives 255, while two copies
            // of a one-shot wave give 510.
            EXPECT_EQ(255 * step.copies, RenderLevels().left) << what;
            // Recorded after the checks; inserted earlier, a new channel would look like one
            // already seen.
            seen.insert(channel);
            previous = channel;
        }
    }
}

TEST_F(StreamWaveTest, OneShotStreamThatPlayedToItsEndCanPlayAgain)
{
    std::size_t const frames = 6000; // ends during the second measurement
    Write("streams/once.wav", frames);
    Write("streams/loop.wav", frames);
    SharedPtr<Stream> const once = Stream::Get("once.wav", false);
    SharedPtr<Stream> const loop = Stream::Get("loop.wav", true);
    // The second round shows that a one-shot stream starts again after its natural end, with its
    // count back at 1 rather than 2.
    for (int playback = 1; playback <= 2; ++playback)
    {
        once->Play(255);
        loop->Play(255);
        snd::Channel const channel = once->GetChannel();
        EXPECT_GE(channel, 0) << playback;
        // Both streams still sound: 255 + 255.
        EXPECT_EQ(510, RenderLevels().left) << playback;
        RenderLevels(); // past the end of both files
        // The device has run past the end, but the object keeps its channel until the update
        // delivers that end.
        EXPECT_EQ(channel, once->GetChannel()) << "the end arrives with the layer's update";
        snd::Update();
        EXPECT_EQ(snd::kNoChannel, once->GetChannel()) << playback;
        EXPECT_EQ(0u, once->GetPlayCount()) << playback;
        // The count is unsigned, so a stop at 0 has to leave it there instead of wrapping round.
        once->Stop(false); // nothing left to stop
        EXPECT_EQ(0u, once->GetPlayCount()) << playback;
        // The looping stream wrapped and plays on.
        EXPECT_GE(loop->GetChannel(), 0) << playback;
        EXPECT_EQ(1u, loop->GetPlayCount()) << playback;
        EXPECT_EQ(255, RenderLevels().left) << playback;
        // Silences the looping stream and clears its count, so the next round's 510 and 1 hold
        // again.
        loop->Stop(true);
    }
}

TEST_F(StreamWaveTest, EndOfAStreamReleasedBeforeTheUpdateIsDropped)
{
    Write("streams/once.wav", 1000);
    SharedPtr<Stream> stream = Stream::Get("once.wav", false);
    stream->Play(255);
    RenderLevels(); // played to its end; the update has not delivered it
    // Releasing the sole holder destroys the stream while its end is still waiting in the audio
    // layer.
    stream.Reset();
    snd::Update(); // must not reach the destroyed object (the sanitizer build checks)
    EXPECT_EQ(0u, Stream::GetCachedCount());
}

TEST_F(StreamWaveTest, StartsThatFindNoFreeVoice)
{
    // SetUp has opened 32 voices; the device is reopened with one, so that a single wave can use
    // it up.
    snd::Close();
    ASSERT_TRUE(snd::OpenLoopback(kRate, 1));
    Write("waves/blocker.wav");
    Write("waves/loop.wav");
    Write("streams/once.wav");
    SharedPtr<Wave> const blocker = Wave::Get("blocker.wav", false, 0);
    SharedPtr<Wave> const loopWave = Wave::Get("loop.wav", true, 0);
    SharedPtr<Stream> const stream = Stream::Get("once.wav", false);
    blocker->Play(255);
    ASSERT_GE(blocker->GetChannel(), 0);

    loopWave->Play(255);
    EXPECT_EQ(snd::kNoChannel, loopWave->GetChannel());
    EXPECT_EQ(0u, loopWave->GetPlayCount()) << "a looping wave that did not start keeps no play";
    stream->Play(255);
    EXPECT_EQ(snd::kNoChannel, stream->GetChannel());
    // Unlike the looping wave, a stream that found no voice keeps its play counted.
    EXPECT_EQ(1u, stream->GetPlayCount());

    // Frees the one voice, which the looping wave can now take.
    blocker->Stop(false);
    loopWave->Play(255);
    EXPECT_GE(loopWave->GetChannel(), 0);
    EXPECT_EQ(1u, loopWave->GetPlayCount());
    EXPECT_EQ(255, RenderLevels().left);
    // One play is counted, so an ordinary stop ends the wave, returns false and hands the voice on
    // to the stream.
    EXPECT_FALSE(loopWave->Stop(false));
    EXPECT_EQ(0, RenderLevels().left);

    stream->Play(255); // tries again
    EXPECT_GE(stream->GetChannel(), 0);
    // Still 1: a Play on a stream that has a count but no channel starts the playback without
    // counting another play.
    EXPECT_EQ(1u, stream->GetPlayCount());
    EXPECT_EQ(255, RenderLevels().left);
}

TEST_F(StreamWaveTest, WaveKeepsTheLimitItWasMadeWith)
{
    Write("waves/click.wav");
    SharedPtr<Wave> const first = Wave::Get("click.wav", false, 1);
    // The wave is still held, so the cached object comes back and the new limit of 3 is ignored.
    SharedPtr<Wave> const again = Wave::Get("click.wav", false, 3);
    EXPECT_EQ(first.get(), again.get());
    again->Play(255);
    EXPECT_GE(again->GetChannel(), 0);
    again->Play(255);
    // The refused start also clears the remembered channel, although the first copy sounds on, as
    // the level below shows.
    EXPECT_EQ(snd::kNoChannel, again->GetChannel()) << "a second copy is refused";
    EXPECT_EQ(255, RenderLevels().left);
}

TEST_F(StreamWaveTest, ObjectsMadeBeforeTheOutputOpensPlayOnceItIs)
{
    // The sounds are made while no device is open and must become playable without a second Get.
    snd::Close();
    Write("streams/music.wav");
    Write("waves/effect.wav");
    SharedPtr<Stream> const stream = Stream::Get("music.wav", true);
    SharedPtr<Wave> const wave = Wave::Get("effect.wav", false, 0);
    ASSERT_TRUE(snd::OpenLoopback(kRate, 32));
    stream->Play(100);
    wave->Play(50);
    // The level follows the volumes passed to Play: 100 + 50.
    EXPECT_EQ(150, RenderLevels().left);
}

// --- Caches and paths, for both classes ------------------------------------------------------

struct StreamKind
{
    using Type = Stream;
    // Folder under the resources in which Get looks up a name; the typed tests write their files
    // there.
    static constexpr char const* kFolder = "streams/";
    static SharedPtr<Stream> Get(std::string const& name, bool loop)
    {
        return Stream::Get(name, loop);
    }
    static bool IsOpen(Stream const& s) { return s.IsOpen(); }
};

struct WaveKind
{
    using Type = Wave;
    static constexpr char const* kFolder = "waves/";
    static SharedPtr<Wave> Get(std::string const& name, bool loop)
    {
        return Wave::Get(name, loop, 0);
    }
    // Gives IsLoaded the name that StreamKind uses, so the tests need no branch for the class.
    static bool IsOpen(Wave const& w) { return w.IsLoaded(); }
};

// Runs every test below once for streams and once for waves, on the same device and folders as the
// plain fixture.
template <typename K> class SoundObjectTest : public StreamWaveTest
{
};
using Kinds = ::testing::Types<StreamKind, WaveKind>;
TYPED_TEST_SUITE(SoundObjectTest, Kinds);

TYPED_TEST(SoundObjectTest, OneObjectPerFileAndLoopModeWhileHeld)
{
    using K = TypeParam;
    // The base class depends on the type parameter here, so inherited members are found only
    // through this->.
    this->Write(std::string(K::kFolder) + "a.wav");
    auto looping = K::Get("a.wav", true);
    auto const loopingAgain = K::Get("a.wav", true);
    auto const once = K::Get("a.wav", false);
    EXPECT_EQ(looping.get(), loopingAgain.get());
    EXPECT_NE(looping.get(), once.get());
    EXPECT_TRUE(looping->IsLooping());
    EXPECT_FALSE(once->IsLooping());
    // The cache distinguishes by loop mode as well as by name, so one file has two entries.
    EXPECT_EQ(2u, K::Type::GetCachedCount());
    looping.Reset();
    // The second looping pointer keeps the object alive; letting go of one holder must not remove
    // its entry.
    EXPECT_EQ(2u, K::Type::GetCachedCount()) << "still held";
    EXPECT_EQ(loopingAgain.get(), K::Get("a.wav", true).get());
}

TYPED_TEST(SoundObjectTest, FileIsOpenedAgainAfterTheLastHolderLetsGo)
{
    using K = TypeParam;
    // Get returns an object even when there is no file, and that unopened object is cached like
    // any other.
    auto first = K::Get("late.wav", false);
    EXPECT_FALSE(K::IsOpen(*first)) << "no file yet";
    this->Write(std::string(K::kFolder) + "late.wav");
    auto again = K::Get("late.wav", false);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_FALSE(K::IsOpen(*again)) << "the cached object is shared, not reopened";
    first.Reset();
    // Both holders have to let go before the entry disappears and a later Get can try the file
    // again.
    again.Reset();
    EXPECT_EQ(0u, K::Type::GetCachedCount());
    // The temporary pointer lives until the end of the full expression, so the reference passed to
    // IsOpen stays valid.
    EXPECT_TRUE(K::IsOpen(*K::Get("late.wav", false)));
}

TYPED_TEST(SoundObjectTest, NamesAndFiles)
{
    using K = TypeParam;
    std::string const folder = K::kFolder;
    std::string const absolute = this->Write(folder + "abs.wav");
    this->Write(folder + "plain.wav");
    this->Write(folder + "sub/nested.wav");
    this->Write("shared.wav");
    // This file really exists one level above the resources. A name that leads to it therefore
    // fails because it leaves the folder, not because nothing is there.
    TempFolders::WriteFile(this->m_folders.Root() + "/escape.wav", SideWaveBytes(Side::kLeft, 1000),
                           false);
    this->m_folders.WriteResource(folder + "text.wav", "not a sound");
    struct Case
    {
        char const* what;
        std::string name;
        bool opens;
    };
    Case const cases[] = {
        {"a plain name", "plain.wav", true},
        {"a backslash is a sub-folder", "sub\\nested.wav", true},
        {"a missing file", "missing.wav", false},
        {"a .. that stays inside the resources", "../shared.wav", true},
        {"a .. that leaves the resources", "../../escape.wav", false},
        {"a backslashed .. that leaves the resources", "..\\..\\escape.wav", false},
        {"an absolute name", absolute, false},
        {"an empty name: the folder itself", "", false},
        {"a file that is not a sound", "text.wav", false},
    };
    for (Case const& c : cases)
    {
        auto const sound = K::Get(c.name, false);
        ASSERT_TRUE(sound) << c.what;
        // The name is kept exactly as given, backslashes and .. included, even where the path used
        // for opening differs.
        EXPECT_EQ(c.name, sound->GetName()) << c.what;
        EXPECT_EQ(c.opens, K::IsOpen(*sound)) << c.what;
        // Playing a sound that did not open must be harmless: no channel and no level.
        sound->Play(255);
        EXPECT_EQ(c.opens, sound->GetChannel() >= 0) << c.what;
        EXPECT_EQ(c.opens ? 255 : 0, RenderLevels().left) << c.what;
        // An unopened stream may still hold a counted play, which a forced stop clears. It also
        // silences the opened sounds, so the next row's level starts from zero.
        sound->Stop(true);
        // Setting the volume with nothing playing must not start a playback or bring back a count.
        sound->SetVolume(255);
        EXPECT_EQ(0u, sound->GetPlayCount()) << c.what;
        EXPECT_EQ(snd::kNoChannel, sound->GetChannel()) << c.what;
    }
}

} // namespace
