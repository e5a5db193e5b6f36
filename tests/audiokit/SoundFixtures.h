// Test helpers for sound: a temporary folder, generated signals, and the bytes of RIFF WAVE
// and Ogg Vorbis files made from them (Ogg through libvorbisenc), plus a reference decode of
// an Ogg file through libvorbisfile. Nothing here touches the audio device.
#pragma once

#include "audiokit/Decoder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quorl::test
{

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    std::filesystem::path const& Path() const { return m_path; }
    // Writes `bytes` to `name` inside the folder and returns the file's full path.
    std::string Write(std::string const& name, std::string const& bytes) const;

private:
    std::filesystem::path m_path;
};

// Every sample of every channel is `value`.
snd::Pcm ConstantPcm(unsigned channels, unsigned rate, std::size_t frames, std::int16_t value);
// 0.4 plus a sine of amplitude 0.3 (440 Hz on the first channel, 660 Hz on the second): a
// signal that is never silent and differs from frame to frame.
snd::Pcm PatternPcm(unsigned channels, unsigned rate, std::size_t frames);

// A RIFF WAVE file: the "fmt " chunk (format tag, channels, rate, bits) and `data` as given.
std::string WaveBytes(unsigned formatTag, unsigned channels, unsigned rate, unsigned bits,
                      std::string const& data);
// A 16-bit PCM RIFF WAVE file of the samples.
std::string WaveBytes(snd::Pcm const& pcm);
// An Ogg Vorbis file of the samples, encoded at a middling quality.
std::string OggBytes(snd::Pcm const& pcm);
// The samples libvorbisfile decodes from an Ogg Vorbis file; empty when it does not open.
snd::Pcm DecodeOggFile(std::string const& path);

} // namespace quorl::test
