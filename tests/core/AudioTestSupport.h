// Test helpers for the engine's sound objects played through the audio layer's loopback
// device: stereo fixtures that sound on one side only, so two sounds can be heard apart, and
// a measurement that reads back the volume each side sounds at.
#pragma once

#include "audiokit/AudioKit.h"
#include "audiokit/SoundFixtures.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quorl::test
{

constexpr unsigned kRate = 44100;
constexpr std::int16_t kLevel = 16384; // half of full scale

enum class Side
{
    kLeft,
    kRight,
};

// A stereo RIFF WAVE file of `frames` frames at kLevel on one side and silent on the other.
inline std::string SideWaveBytes(Side side, std::size_t frames)
{
    snd::Pcm pcm;
    pcm.channels = 2;
    pcm.rate = kRate;
    pcm.samples.assign(2 * frames, 0);
    for (std::size_t i = side == Side::kLeft ? 0 : 1; i < pcm.samples.size(); i += 2)
        pcm.samples[i] = kLevel;
    return WaveBytes(pcm);
}

// The volume (0 to 255 per sound, summed over the sounds) at which each side sounds.
struct Levels
{
    long left = 0;
    long right = 0;
    bool operator==(Levels const& o) const { return left == o.left && right == o.right; }
};

inline std::ostream& operator<<(std::ostream& out, Levels const& l)
{
    return out << "(left " << l.left << ", right " << l.right << ")";
}

// Renders long enough for volume changes to settle, then reads the volumes back from the
// second half of the rendered frames (the master volume taken as 255).
inline Levels RenderLevels()
{
    constexpr unsigned kFrames = 4096;
    std::vector<float> out(2 * kFrames);
    EXPECT_TRUE(snd::RenderLoopback(out.data(), kFrames));
    double sum[2] = {0, 0};
    for (unsigned i = kFrames / 2; i < kFrames; ++i)
    {
        sum[0] += out[2 * i];
        sum[1] += out[2 * i + 1];
    }
    double const full = double(kLevel) / 32768.0 * double(kFrames / 2);
    return Levels{std::lround(sum[0] / full * 255.0), std::lround(sum[1] / full * 255.0)};
}

} // namespace quorl::test
