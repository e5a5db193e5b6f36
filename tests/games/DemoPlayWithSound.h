// The demo played as DemoPlay plays it, with the sound on the loopback device: each frame also
// renders its 17 ms of sound, and the last block of it is measured by pitch.
#pragma once

#include "DemoPlay.h"
#include "audiokit/AudioKit.h"
#include "core/Audio.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace quorl::test
{

constexpr unsigned kMixRate = 44100;
constexpr unsigned kBlock = 8192; // the frames a pitch is measured over, about 0.19 s

class DemoPlayWithSound : public DemoPlay
{
protected:
    void SetUp() override
    {
        Audio::SetOpenOutput(&snd::OpenLoopback);
        DemoPlay::SetUp();
        EnterGarden();
        ASSERT_TRUE(Audio::IsInitialized());
        Audio::SetLoopedStreamVolume(255);
    }
    void TearDown() override
    {
        DemoPlay::TearDown();
        Audio::SetOpenOutput(nullptr);
    }
    // Each frame also renders its 17 ms of sound, kept for the pitch measurements.
    void FramesWithSound(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame();
            unsigned const frames = kMixRate * 17 / 1000;
            std::vector<float> out(2 * frames);
            ASSERT_TRUE(snd::RenderLoopback(out.data(), frames));
            for (unsigned f = 0; f < frames; ++f)
                m_sound.push_back(out[2 * f] + out[2 * f + 1]);
            while (m_sound.size() > kBlock)
                m_sound.pop_front();
            ++m_frame;
        }
        ReadBack();
    }
    // Frames with sound until frame k of the count that StartCounting began.
    void FramesTo(int k)
    {
        ASSERT_LE(m_frame, k);
        FramesWithSound(k - m_frame);
    }
    void StartCounting() { m_frame = 0; }
    // The power at one frequency over the last block of sound (Goertzel).
    double Power(double hz) const
    {
        double const w = 2.0 * 3.14159265358979323846 * hz / kMixRate;
        double const c = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        for (float x : m_sound)
        {
            double const s = double(x) + c * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return s1 * s1 + s2 * s2 - c * s1 * s2;
    }
    // Frames with sound until the stack is `names`; whether it came.
    bool FramesWithSoundUntil(std::vector<std::string> const& names)
    {
        for (int i = 0; i < 600 && Stack() != names; ++i)
            FramesWithSound(1);
        return Stack() == names;
    }
    void ClickWithSound(int x, int y, int frames)
    {
        Quorl::MouseMove(At(x, y));
        FramesWithSound(1);
        Quorl::MouseDown(At(x, y), kMouseButtonPrimary);
        FramesWithSound(1);
        Quorl::MouseUp(At(x, y), kMouseButtonPrimary);
        FramesWithSound(frames);
    }

    std::deque<float> m_sound;
    int m_frame = 0;
};

} // namespace quorl::test
