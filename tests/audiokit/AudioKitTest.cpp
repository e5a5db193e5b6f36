// The audio layer played through OpenAL Soft's loopback device: the mixed output is rendered
// on demand and compared with the generated fixtures.
#include "audiokit/AudioKit.h"
#include "audiokit/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace snd = quorl::snd;
using quorl::test::ConstantPcm;
using quorl::test::DecodeOggFile;
using quorl::test::OggBytes;
using quorl::test::PatternPcm;
using quorl::test::TempFolder;
using quorl::test::WaveBytes;

namespace
{

// The rate of the output and of most test files. Where both agree nothing is resampled, so one
// file frame is one output frame and exact comparison is possible.
constexpr unsigned kRate = 44100;
// Half of full scale: 16384 / 32768 = 0.5.
constexpr std::int16_t kHalf = 16384;

// Interleaved stereo output.
using Frames = std::vector<float>;

// Playback time in these tests moves only through this call, by exactly the frames asked for. With
// feedStreams false the streams get no new data and must live on what is already queued.
Frames Render(std::size_t frames, bool feedStreams = true)
{
    Frames out(2 * frames);
    EXPECT_TRUE(snd::RenderLoopback(out.data(), unsigned(frames), feedStreams));
    return out;
}

void Append(Frames& out, Frames const& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

std::size_t FrameCount(Frames const& out)
{
    return out.size() / 2;
}

// Looks at the left channel only, in frames [from, to). The range must not be empty, or the
// division is by zero.
float MeanLeft(Frames const& out, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += out[2 * i];
    return float(sum / double(to - from));
}

// The largest magnitude of either channel. The bounds are frames, hence doubled to index the
// interleaved samples; a result of exactly 0 means digital silence.
float Peak(Frames const& out, std::size_t from, std::size_t to)
{
    float peak = 0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i)
        peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

bool IsSilent(Frames const& out, std::size_t frame, float threshold = 0.0f)
{
    return std::fabs(out[2 * frame]) <= threshold && std::fabs(out[2 * frame + 1]) <= threshold;
}

// The first frame at or after `from` that is silent (`silent`) or sounding (!`silent`).
std::size_t FindFrame(Frames const& out, std::size_t from, bool silent, float threshold = 0.0f)
{
    // Gives FrameCount(out) when no such frame exists, so callers can tell a miss from a find.
    std::size_t i = from;
    while (i < FrameCount(out) && IsSilent(out, i, threshold) != silent)
        ++i;
    return i;
}

// Rendered frames [from, from + count) equal the stereo reference from its frame `start`
// on, wrapping at its end, sample for sample.
::testing::AssertionResult MatchesLooped(Frames const& out, std::size_t from, std::size_t count,
                                         snd::Pcm const& reference, std::size_t start)
{
    std::size_t const length = reference.Frames();
    for (std::size_t i = 0; i < count; ++i)
    {
        // With a reference of 1000 frames and start 0, output frame 1000 is compared with
        // reference frame 0 again. One-shot sounds use the same function with a count no longer
        // than the reference.
        std::size_t const r = (start + i) % length;
        for (unsigned c = 0; c < 2; ++c)
        {
            // Dividing a 16-bit value by a power of two is exact in float, so plain inequality is
            // a fair test here. It holds only for sounds played at full volume and at the output's
            // own rate.
            float const expected = float(reference.samples[2 * r + c]) / 32768.0f;
            float const got = out[2 * (from + i) + c];
            if (got != expected)
            {
                return ::testing::AssertionFailure()
                       << "output frame " << from + i << " channel " << c << " is " << got
                       << ", reference frame " << r << " is " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

enum class Kind
{
    kSample,
    kStream,
};

char const* Name(Kind kind)
{
    return kind == Kind::kSample ? "sample" : "stream";
}

// A sample or a stream, so one table can run over both.
struct Sound
{
    // Selects which of the two handles is in use; the other one keeps its null default.
    Kind kind;
    snd::SampleHandle sample;
    snd::StreamHandle stream;

    // The loop flag is set before anyone knows whether the file loaded, so callers test the
    // returned Sound for a failure.
    static Sound Load(Kind kind, std::string const& path, bool loop)
    {
        Sound sound{kind, {}, {}};
        if (kind == Kind::kSample)
        {
            sound.sample = snd::LoadSample(path);
            snd::SetSampleLoop(sound.sample, loop);
        }
        else
        {
            sound.stream = snd::OpenStream(path);
            snd::SetStreamLoop(sound.stream, loop);
        }
        return sound;
    }

    explicit operator bool() const { return kind == Kind::kSample ? bool(sample) : bool(stream); }

    snd::Channel Play(std::uint8_t volume) const
    {
        return kind == Kind::kSample ? snd::PlaySample(sample, volume)
                                     : snd::PlayStream(stream, volume);
    }

    // The handles are kept but no longer valid, so a Sound must not be played after this.
    void Release() const
    {
        if (kind == Kind::kSample)
            snd::FreeSample(sample);
        else
            snd::CloseStream(stream);
    }
};

// Gives each test a fresh loopback output with 32 voices. The master volume is not part of that
// output and outlives Close, so TearDown puts it back to 255 for whatever runs next.
class AudioKitTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(snd::OpenLoopback(kRate, 32)); }
    void TearDown() override
    {
        snd::Close();
        snd::SetMasterVolume(255);
    }

    static void Reopen(unsigned voices)
    {
        // Close also invalidates every handle loaded so far. A failed ASSERT here leaves only this
        // helper, not the test that called it.
        snd::Close();
        ASSERT_TRUE(snd::OpenLoopback(kRate, voices));
    }

    std::string Wave(std::string const& name, snd::Pcm const& pcm) const
    {
        return m_folder.Write(name, WaveBytes(pcm));
    }
    std::string Ogg(std::string const& name, snd::Pcm const& pcm) const
    {
        return m_folder.Write(name, OggBytes(pcm));
    }
    // A mono file of two seconds at one level.
    std::string Level(std::string const& name, std::int16_t value) const
    {
        // Two seconds outlast the short renders that measure a level, so the sound does not end
        // within a measurement.
        return Wave(name, ConstantPcm(1, kRate, 2 * kRate, value));
    }

    TempFolder m_folder;
};

// --- Volume ----------------------------------------------------------------------------------

TEST_F(AudioKitTest, VolumeIsLinearInTheVoiceAndTheMasterVolume)
{
    struct Case
    {
        std::uint8_t master;
        std::uint8_t voice;
        bool setAfterStart; // started at 255, then SetVolume
    };
    // The expected gain is the product of both fractions: 128 and 128 give 0.502 × 0.502, about
    // 0.252. The pairs with a 0 check that either volume alone can silence the voice.
    Case const cases[] = {
        {255, 128, false}, {255, 128, true}, {128, 255, false}, {128, 128, false},
        {0, 255, false},   {255, 0, false},  {255, 0, true},
    };
    std::string const path = Level("level.wav", kHalf);
    for (Kind kind : {Kind::kSample, Kind::kStream})
    {
        Sound const sound = Sound::Load(kind, path, false);
        ASSERT_TRUE(sound) << Name(kind);
        snd::Channel channel = sound.Play(255);
        // The level at full volume is measured, not assumed, because the mixer may scale a mono
        // file when it spreads it over two channels. Only the second half counts, which keeps any
        // ramp at the start out of the mean.
        float const full = MeanLeft(Render(4096), 2048, 4096);
        snd::Stop(channel);
        // Without this a silent output would make the ratios below meaningless.
        ASSERT_GT(full, 0.1f) << Name(kind);

        for (Case const& c : cases)
        {
            snd::SetMasterVolume(c.master);
            channel = sound.Play(c.setAfterStart ? 255 : c.voice);
            ASSERT_NE(snd::kNoChannel, channel);
            if (c.setAfterStart)
            {
                // Lets the voice really sound at 255 first, so that SetVolume has to change a
                // playing voice and not one that is yet to start.
                Render(1024);
                snd::SetVolume(channel, c.voice);
            }
            Frames const out = Render(4096);
            float const expected = float(c.master) / 255.0f * float(c.voice) / 255.0f;
            std::string const what = std::string(Name(kind)) + " master " +
                                     std::to_string(c.master) + " voice " +
                                     std::to_string(c.voice) + (c.setAfterStart ? " later" : "");
            // Zero volume has to give exact silence, so it is held to equality and not to the
            // tolerance of the other cases.
            if (expected == 0.0f)
                EXPECT_EQ(0.0f, Peak(out, 2048, 4096)) << what;
            else
                EXPECT_NEAR(expected, MeanLeft(out, 2048, 4096) / full, 1e-3) << what;
            snd::Stop(channel);
            // The next kind measures its full level before it sets any master volume, so the last
            // case must not leave a lower one behind.
            snd::SetMasterVolume(255);
        }
        sound.Release();
    }
}

// The volume is set while no output exists and must apply to the one opened afterwards. Raising it
// at the end shows that the silence came from the volume and not from a sound that failed to play.
TEST_F(AudioKitTest, MasterVolumeSetBeforeOpenHolds)
{
    snd::Close();
    snd::SetMasterVolume(0);
    ASSERT_TRUE(snd::OpenLoopback(kRate, 32));
    snd::SampleHandle const sample = snd::LoadSample(Level("level.wav", kHalf));
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(sample, 255));
    EXPECT_EQ(0.0f, Peak(Render(4096), 0, 4096));
    snd::SetMasterVolume(255);
    EXPECT_GT(MeanLeft(Render(4096), 2048, 4096), 0.1f);
}

// --- Looping, streaming and ends ---------------------------------------------------------------

TEST_F(AudioKitTest, LoopingSoundsWrapWithoutAGap)
{
    struct Case
    {
        Kind kind;
        bool ogg;
        std::size_t frames;
    };
    // Together the lengths put the wrap at different places relative to the stream's buffers;
    // samples and Ogg files then run through the same check.
    Case const cases[] = {
        {Kind::kStream, false, 30000}, // wraps inside a stream buffer
        {Kind::kStream, false, 1000},  // several wraps in every stream buffer
        {Kind::kStream, false, 11025}, // its end falls on the end of a stream buffer
        {Kind::kStream, true, 30000},  {Kind::kSample, false, 1000}, {Kind::kSample, true, 30000},
    };
    for (Case const& c : cases)
    {
        std::string const what =
            std::string(Name(c.kind)) + (c.ogg ? " ogg " : " wav ") + std::to_string(c.frames);
        snd::Pcm const pattern = PatternPcm(2, kRate, c.frames);
        std::string const path = c.ogg ? Ogg("loop.ogg", pattern) : Wave("loop.wav", pattern);
        // Vorbis is lossy, so an Ogg file is compared with its own decoded content and not with
        // the pattern it was made from.
        snd::Pcm const reference = c.ogg ? DecodeOggFile(path) : pattern;
        ASSERT_EQ(c.frames, reference.Frames()) << what;

        Sound const sound = Sound::Load(c.kind, path, true);
        ASSERT_TRUE(sound) << what;
        int ended = 0;
        // For a sample the stream handle is null, so the count can only move in the stream cases.
        snd::SetStreamEndCallback(sound.stream, [&ended] { ++ended; });
        snd::Channel const channel = sound.Play(255);
        ASSERT_NE(snd::kNoChannel, channel) << what;
        // Three seconds are 132300 frames: the 30000-frame loop wraps four times in them, the
        // 1000-frame loop 132 times.
        Frames const out = Render(3 * kRate);
        snd::Update();
        EXPECT_TRUE(MatchesLooped(out, 0, 3 * kRate, reference, 0)) << what;
        // A wrap is not an end: a looping stream must not call its callback.
        EXPECT_EQ(0, ended) << what;
        snd::Stop(channel);
        sound.Release();
    }
}

// Starves a looping stream until its queue is empty, then feeds it again. The source has stopped
// by then, so the feeding code must both refill the queue and start it once more, at the right
// frame.
TEST_F(AudioKitTest, StreamThatRanDryRestartsWhereItStopped)
{
    snd::Pcm const pattern = PatternPcm(2, kRate, 30000);
    snd::StreamHandle const stream = snd::OpenStream(Wave("loop.wav", pattern));
    snd::SetStreamLoop(stream, true);
    ASSERT_NE(snd::kNoChannel, snd::PlayStream(stream, 255));

    // 22050 frames play normally, then 88200 pass without new data, which is twice the queued
    // second. The last second is fed again and holds the restart.
    Frames out = Render(kRate / 2);
    Frames const stalled = Render(2 * kRate, false); // longer than the queued second
    Append(out, stalled);
    Append(out, Render(kRate));

    // Proves that the test reached the state it is about; if the tail of the stall still sounded,
    // the checks below would say nothing about a restart.
    EXPECT_EQ(0.0f, Peak(stalled, 2 * kRate - 4096, 2 * kRate)) << "the source did not run dry";
    // Takes the first frame that is zero in both channels as the start of the gap, which needs a
    // pattern without such a frame of its own.
    std::size_t const gapStart = FindFrame(out, 0, true);
    std::size_t const gapEnd = FindFrame(out, gapStart, false);
    ASSERT_LT(gapEnd, FrameCount(out)) << "the stream never restarted";
    // gapStart is also the number of frames played before the gap, so it serves as the place in
    // the pattern where playback must go on. At 66150, for example, that would be frame 66150 %
    // 30000 = 6150.
    EXPECT_TRUE(MatchesLooped(out, 0, gapStart, pattern, 0));
    // It goes on with the frame after the last one it played: nothing skipped or repeated.
    EXPECT_TRUE(MatchesLooped(out, gapEnd, FrameCount(out) - gapEnd, pattern, gapStart));
}

TEST_F(AudioKitTest, OneShotStreamReportsItsEndOncePerPlaybackAfterItsLastFrame)
{
    constexpr std::size_t kLength = 20000;
    constexpr std::size_t kBlock = 1024;
    snd::Pcm const pattern = PatternPcm(2, kRate, kLength);
    snd::StreamHandle const stream = snd::OpenStream(Wave("once.wav", pattern));
    int ended = 0;
    snd::SetStreamEndCallback(stream, [&ended] { ++ended; });

    // The second round plays the same handle again: it must begin at frame 0 and report its end
    // anew, with the callback set only once.
    for (int playback = 1; playback <= 2; ++playback)
    {
        ASSERT_NE(snd::kNoChannel, snd::PlayStream(stream, 255));
        Frames out;
        std::size_t endedAt = 0;
        // Short blocks with an Update after each pin the moment of the report down to one block.
        for (std::size_t rendered = 0; rendered < kRate; rendered += kBlock)
        {
            Append(out, Render(kBlock));
            snd::Update();
            // Holds the frames rendered by the time of the report. The 20000th frame lies in the
            // block that ends at 20480, so that is the earliest value allowed; the bound of 22048
            // leaves room for one more block, ending at 21504.
            if (ended == playback && endedAt == 0)
                endedAt = rendered + kBlock;
        }
        EXPECT_EQ(playback, ended);
        EXPECT_GE(endedAt, kLength) << "reported before its last frame was played";
        EXPECT_LE(endedAt, kLength + 2 * kBlock) << "reported late";
        EXPECT_TRUE(MatchesLooped(out, 0, kLength, pattern, 0)) << "playback " << playback;
        EXPECT_EQ(0.0f, Peak(out, kLength, FrameCount(out))) << "playback " << playback;
    }
}

// An end is noticed while rendering but reported by Update. The cases act in between, when an end
// may already be due, and the callback must still not run.
TEST_F(AudioKitTest, StoppedClosedOrClearedStreamReportsNoEnd)
{
    constexpr std::size_t kLength = 20000;
    std::string const path = Wave("once.wav", PatternPcm(2, kRate, kLength));
    int ended = 0;
    // Captures the counter by reference, so one callback serves all cases although the counter is
    // reset for each.
    auto const count = [&ended] { ++ended; };
    struct Case
    {
        char const* what;
        std::size_t renderFirst;
        std::function<void(snd::StreamHandle, snd::Channel)> act;
    };
    // 10000 frames are halfway through the file; 30000 are well past its end, with no Update so
    // far to report it.
    Case const cases[] = {
        {"stopped before its end", kLength / 2,
         [](snd::StreamHandle, snd::Channel channel) { snd::Stop(channel); }},
        {"stopped after its end, before the update", kLength + 10000,
         [](snd::StreamHandle, snd::Channel channel) { snd::Stop(channel); }},
        {"callback cleared and set again after its end", kLength + 10000,
         [&count](snd::StreamHandle stream, snd::Channel)
         {
             // Clearing the callback must also drop the end that is due; setting the same callback
             // again must not bring it back.
             snd::SetStreamEndCallback(stream, nullptr);
             snd::SetStreamEndCallback(stream, count);
         }},
        {"closed after its end", kLength + 10000,
         [](snd::StreamHandle stream, snd::Channel) { snd::CloseStream(stream); }},
    };
    for (Case const& c : cases)
    {
        ended = 0;
        snd::StreamHandle const stream = snd::OpenStream(path);
        snd::SetStreamEndCallback(stream, count);
        snd::Channel const channel = snd::PlayStream(stream, 255);
        ASSERT_NE(snd::kNoChannel, channel) << c.what;
        Render(c.renderFirst);
        c.act(stream, channel);
        // 40960 more frames are twice the file's length, enough for a stopped stream that wrongly
        // ran on to reach its end and report it.
        for (int i = 0; i < 10; ++i)
        {
            Render(4096);
            snd::Update();
        }
        EXPECT_EQ(0, ended) << c.what;
        // In the last case the stream is closed already, so this call gets a stale handle.
        snd::CloseStream(stream);
    }
}

// Checks both that a paused voice is silent and that its position stands still meanwhile.
TEST_F(AudioKitTest, PausedVoiceResumesWhereItStopped)
{
    snd::Pcm const pattern = PatternPcm(2, kRate, 2 * kRate);
    std::string const path = Wave("long.wav", pattern);
    for (Kind kind : {Kind::kSample, Kind::kStream})
    {
        Sound const sound = Sound::Load(kind, path, false);
        snd::Channel const channel = sound.Play(255);
        ASSERT_NE(snd::kNoChannel, channel) << Name(kind);
        Frames out = Render(10000);
        snd::SetPaused(channel, true);
        Frames const paused = Render(8192);
        snd::SetPaused(channel, false);
        // Only the frames before and after the pause are joined. They must match 20000 unbroken
        // frames of the pattern, so a single frame lost or repeated at the pause fails the test.
        Append(out, Render(10000));
        EXPECT_EQ(0.0f, Peak(paused, 0, 8192)) << Name(kind);
        EXPECT_TRUE(MatchesLooped(out, 0, 20000, pattern, 0)) << Name(kind);
        sound.Release();
    }
}

// --- Voices and handles ------------------------------------------------------------------------

TEST_F(AudioKitTest, SampleLimitRefusesTheExtraStart)
{
    // A level of 4096 is an eighth of full scale, low enough for two copies to add up without
    // clipping.
    snd::SampleHandle const limited = snd::LoadSample(Level("limited.wav", 4096));
    snd::SampleHandle const other = snd::LoadSample(Level("other.wav", 4096));
    snd::SetSampleMaxVoices(limited, 2);

    snd::Channel const first = snd::PlaySample(limited, 255);
    ASSERT_NE(snd::kNoChannel, first);
    // The level of one copy, against which the sum of two is measured below.
    float const one = MeanLeft(Render(4096), 2048, 4096);
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(limited, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlaySample(limited, 255));
    // The refused start took nothing from the two copies that play.
    EXPECT_NEAR(2 * one, MeanLeft(Render(4096), 2048, 4096), 1e-4);
    EXPECT_NE(snd::kNoChannel, snd::PlaySample(other, 255)) << "the limit is per sample";
    snd::Stop(first);
    // No Render or Update comes between the stop and this start, so the place must be free at
    // once.
    EXPECT_NE(snd::kNoChannel, snd::PlaySample(limited, 255)) << "a stopped copy left a place";

    snd::SampleHandle const brief =
        snd::LoadSample(Wave("brief.wav", ConstantPcm(1, kRate, 1000, kHalf)));
    snd::SetSampleMaxVoices(brief, 1);
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(brief, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlaySample(brief, 255));
    // 4096 frames are more than the 1000 of the file. Update is not called, so the next start
    // itself has to find out that the old copy has finished.
    Render(4096);
    EXPECT_NE(snd::kNoChannel, snd::PlaySample(brief, 255))
        << "a copy that played out left a place";
}

TEST_F(AudioKitTest, StartsFailWhenEveryVoiceIsBusy)
{
    // Samples and streams draw on the same voices: two playing samples leave none for a stream
    // either.
    Reopen(2);
    snd::SampleHandle const sample = snd::LoadSample(Level("level.wav", 4096));
    snd::StreamHandle const stream = snd::OpenStream(Level("stream.wav", 4096));
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(sample, 255));
    float const one = MeanLeft(Render(4096), 2048, 4096);
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(sample, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlaySample(sample, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlayStream(stream, 255));
    // Exactly twice the level of one copy shows that neither refused start stopped or replaced a
    // playing voice.
    EXPECT_NEAR(2 * one, MeanLeft(Render(4096), 2048, 4096), 1e-4) << "a voice was taken over";
}

// A channel outlives the sound it was given for. Once its voice has been reused, calls with the
// old channel must not reach the new sound.
TEST_F(AudioKitTest, StaleChannelLeavesTheNewSoundAlone)
{
    std::string const longPath = Level("long.wav", kHalf);
    std::string const briefPath = Wave("brief.wav", ConstantPcm(1, kRate, 1000, kHalf));
    std::string const newPath = Level("new.wav", kHalf / 2);

    // One voice, so the new sound reuses the voice the stale channel named.
    Reopen(1);
    snd::SampleHandle newSound = snd::LoadSample(newPath);
    snd::Channel channel = snd::PlaySample(newSound, 255);
    // What the new sound measures when nothing disturbs it; each case must come back to this
    // level.
    float const alone = MeanLeft(Render(4096), 2048, 4096);
    snd::Stop(channel);
    snd::FreeSample(newSound);

    struct Case
    {
        char const* what;
        std::function<snd::Channel()> makeStale;
    };
    // Each function ends its sound in a different way and returns the old channel, leaving the
    // only voice free for the next start.
    Case const cases[] = {
        {"stopped",
         [&]
         {
             snd::Channel const stale = snd::PlaySample(snd::LoadSample(longPath), 255);
             snd::Stop(stale);
             return stale;
         }},
        {"sample played out",
         [&]
         {
             snd::Channel const stale = snd::PlaySample(snd::LoadSample(briefPath), 255);
             Render(4096);
             snd::Update();
             return stale;
         }},
        {"stream played out",
         [&]
         {
             snd::Channel const stale = snd::PlayStream(snd::OpenStream(briefPath), 255);
             Render(4096);
             snd::Update();
             return stale;
         }},
        {"closed and opened again",
         [&]
         {
             snd::Channel const stale = snd::PlaySample(snd::LoadSample(longPath), 255);
             Reopen(1);
             return stale;
         }},
    };
    for (Case const& c : cases)
    {
        snd::Channel const stale = c.makeStale();
        ASSERT_NE(snd::kNoChannel, stale) << c.what;
        newSound = snd::LoadSample(newPath);
        channel = snd::PlaySample(newSound, 255);
        ASSERT_NE(snd::kNoChannel, channel) << c.what;
        // The same voice must get a different channel value; otherwise the old and the new sound
        // could not be told apart.
        EXPECT_NE(stale, channel) << c.what;
        // Any one of these three calls would silence the new sound if it got through, so an
        // unchanged level clears them all.
        snd::SetVolume(stale, 0);
        snd::SetPaused(stale, true);
        snd::Stop(stale);
        EXPECT_NEAR(alone, MeanLeft(Render(4096), 2048, 4096), 1e-5) << c.what;
        snd::Stop(channel);
        snd::FreeSample(newSound);
    }
}

// At level 2048, a sixteenth of full scale, the five voices that play at once reach 5/16 and stay
// clear of clipping.
TEST_F(AudioKitTest, FreeAndCloseStopEveryVoiceOfTheirSound)
{
    snd::SampleHandle const kept = snd::LoadSample(Level("kept.wav", 2048));
    snd::SampleHandle const freed = snd::LoadSample(Level("freed.wav", 2048));
    snd::StreamHandle const closed = snd::OpenStream(Level("closed.wav", 2048));
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(kept, 255));
    float const alone = MeanLeft(Render(4096), 2048, 4096);

    for (int i = 0; i < 3; ++i)
        ASSERT_NE(snd::kNoChannel, snd::PlaySample(freed, 255));
    ASSERT_NE(snd::kNoChannel, snd::PlayStream(closed, 255));
    // One kept copy, three of the sample to be freed and one stream make five equal levels.
    EXPECT_NEAR(5 * alone, MeanLeft(Render(4096), 2048, 4096), 1e-4);

    snd::FreeSample(freed);
    snd::CloseStream(closed);
    // Back to one voice: all three copies of the freed sample have stopped, not just the latest,
    // and the other sample plays on.
    EXPECT_NEAR(alone, MeanLeft(Render(4096), 2048, 4096), 1e-5);
    EXPECT_EQ(snd::kNoChannel, snd::PlaySample(freed, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlayStream(closed, 255));
}

// Loading needs no output, and handles made before the output opens stay valid in it. Closing is
// what ends them: after Reopen the old handles must be refused, although an output is open again.
TEST_F(AudioKitTest, SoundsLoadBeforeOpenAndCloseInvalidatesThem)
{
    snd::Close();
    snd::SampleHandle const sample = snd::LoadSample(Level("sample.wav", 4096));
    snd::StreamHandle const stream = snd::OpenStream(Level("stream.wav", 4096));
    ASSERT_TRUE(snd::OpenLoopback(kRate, 32));
    ASSERT_NE(snd::kNoChannel, snd::PlaySample(sample, 255));
    ASSERT_NE(snd::kNoChannel, snd::PlayStream(stream, 255));
    EXPECT_GT(MeanLeft(Render(4096), 2048, 4096), 0.05f);

    Reopen(32);
    EXPECT_EQ(snd::kNoChannel, snd::PlaySample(sample, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlayStream(stream, 255));
}

// --- Files -------------------------------------------------------------------------------------

TEST_F(AudioKitTest, FilesPlayAtTheirOwnRate)
{
    // Half the output rate, so each file frame has to last two output frames: 22050 frames become
    // 44100.
    constexpr unsigned kFileRate = 22050;
    snd::Pcm const second = PatternPcm(1, kFileRate, kFileRate);
    for (bool ogg : {false, true})
    {
        std::string const path = ogg ? Ogg("slow.ogg", second) : Wave("slow.wav", second);
        for (Kind kind : {Kind::kSample, Kind::kStream})
        {
            std::string const what = std::string(Name(kind)) + (ogg ? " ogg" : " wav");
            Sound const sound = Sound::Load(kind, path, false);
            ASSERT_NE(snd::kNoChannel, sound.Play(255)) << what;
            // Two seconds for a one-second sound, so the output also shows the silence after it.
            Frames const out = Render(2 * kRate);
            // The threshold of 0.01 passes over the faint edges that resampling and Vorbis may
            // leave around the sound; the length below has a tolerance of 64 frames for the same
            // reason.
            std::size_t const first = FindFrame(out, 0, false, 0.01f);
            std::size_t const end = FindFrame(out, first, true, 0.01f);
            // Past the same margin of 64 frames the silence must be exact.
            EXPECT_EQ(0.0f, Peak(out, end + 64, FrameCount(out))) << what;
            EXPECT_NEAR(double(kRate), double(end - first), 64.0) << what;
            sound.Release();
        }
    }
}

TEST_F(AudioKitTest, WaveFormatsDecodeToTheSameLevel)
{
    std::string floats;
    for (unsigned i = 0; i < kRate; ++i)
    {
        float const half = 0.5f;
        // Appends the four bytes of the float as they lie in memory. WAVE data is little-endian,
        // so this needs a little-endian machine.
        floats.append(reinterpret_cast<char const*>(&half), sizeof half);
    }
    struct Case
    {
        char const* what;
        std::string bytes;
    };
    // All three encode one half: 16384 / 32768, (192 - 128) / 128 for unsigned bytes centred on
    // 128, and 0.5 itself. The leading 1 and 3 are the WAVE format tags for integer and float
    // samples.
    Case const cases[] = {
        {"16-bit signed", WaveBytes(ConstantPcm(1, kRate, kRate, kHalf))},
        {"8-bit unsigned", WaveBytes(1, 1, kRate, 8, std::string(kRate, char(192)))},
        {"32-bit float", WaveBytes(3, 1, kRate, 32, floats)},
    };
    float reference = 0;
    for (Case const& c : cases)
    {
        snd::SampleHandle const sample = snd::LoadSample(m_folder.Write("format.wav", c.bytes));
        snd::Channel const channel = snd::PlaySample(sample, 255);
        ASSERT_NE(snd::kNoChannel, channel) << c.what;
        float const level = MeanLeft(Render(4096), 2048, 4096);
        // The first format sets the level for the others. It is compared only with itself, so the
        // check against 0.1 is what catches a silent one.
        if (reference == 0)
            reference = level;
        EXPECT_NEAR(reference, level, 1e-4) << c.what;
        EXPECT_GT(level, 0.1f) << c.what;
        snd::FreeSample(sample);
    }
}

TEST(AudioKitFiles, FormatIsChosenByContent)
{
    TempFolder folder;
    snd::Pcm const pcm = PatternPcm(2, kRate, 4000);
    // Two names claim the other format and one claims none, so a loader that went by the extension
    // would fail on them.
    std::string const paths[] = {
        folder.Write("wave.ogg", WaveBytes(pcm)),
        folder.Write("vorbis.wav", OggBytes(pcm)),
        folder.Write("no-extension", OggBytes(pcm)),
    };
    // No output is open: samples decode and streams open without one.
    for (std::string const& path : paths)
    {
        snd::SampleHandle const sample = snd::LoadSample(path);
        snd::StreamHandle const stream = snd::OpenStream(path);
        EXPECT_TRUE(sample) << path;
        EXPECT_TRUE(stream) << path;
        snd::FreeSample(sample);
        snd::CloseStream(stream);
    }
}

TEST(AudioKitFiles, UnusableFilesGiveNullHandles)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "folder");
    struct Case
    {
        char const* what;
        std::string path;
    };
    // The bare header needs its length of 12 spelled out, as it contains zero bytes. The last file
    // is well-formed 16-bit data of 100 whole frames, so its three channels are the only reason to
    // refuse it.
    Case const cases[] = {
        {"missing", (folder.Path() / "missing.ogg").string()},
        {"a directory", (folder.Path() / "folder").string()},
        {"an empty path", ""},
        {"an empty file", folder.Write("empty.wav", "")},
        {"text", folder.Write("text.ogg", "this is not a sound file at all")},
        {"a bare RIFF WAVE header", folder.Write("bare.wav", std::string("RIFF\4\0\0\0WAVE", 12))},
        {"Ogg magic and noise", folder.Write("noise.ogg", "OggS" + std::string(300, '\x5a'))},
        {"three channels",
         folder.Write("three.wav", WaveBytes(1, 3, kRate, 16, std::string(600, '\1')))},
    };
    for (Case const& c : cases)
    {
        // Each file is tried both ways, since decoding a sample and opening a stream can fail at
        // different points.
        EXPECT_FALSE(snd::LoadSample(c.path)) << c.what;
        EXPECT_FALSE(snd::OpenStream(c.path)) << c.what;
    }
}

TEST(AudioKitWithoutDevice, OpenFailsAndEverythingStaysInert)
{
    // OpenAL Soft reads its list of output backends when the library first starts, and every
    // test runs in a process of its own: with no backend of this name, no device opens.
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    TempFolder folder;
    std::string const path = folder.Write("sound.wav", WaveBytes(ConstantPcm(1, kRate, 100, 1)));

    snd::SetMasterVolume(128);
    // After this failure, loading must still work while every start is refused.
    EXPECT_FALSE(snd::Open(kRate, 32));
    snd::SampleHandle const sample = snd::LoadSample(path);
    snd::StreamHandle const stream = snd::OpenStream(path);
    EXPECT_TRUE(sample);
    EXPECT_TRUE(stream);
    EXPECT_EQ(snd::kNoChannel, snd::PlaySample(sample, 255));
    EXPECT_EQ(snd::kNoChannel, snd::PlayStream(stream, 255));
    snd::SetStreamEndCallback(stream, [] { ADD_FAILURE() << "an end was reported"; });
    // Nothing has been started, so channel 0 names no sound and these calls must pass without
    // effect.
    snd::SetVolume(0, 255);
    snd::SetPaused(0, true);
    snd::Stop(0);
    snd::Update();
    snd::SetMasterVolume(255);
    // Room for 16 stereo frames; with no loopback output the call has to return false.
    float frames[2 * 16];
    EXPECT_FALSE(snd::RenderLoopback(frames, 16));
    // Close runs although no Open succeeded, and the handles are released only after it; neither
    // may crash.
    snd::Close();
    snd::FreeSample(sample);
    snd::CloseStream(stream);
}

} // namespace
