// Sound file decoding for the audio layer: the format is chosen by the file's content ("OggS"
// for Ogg Vorbis, "RIFF"…"WAVE" for RIFF WAVE), never by its name, and every file decodes to
// interleaved 16-bit signed samples at its own rate and channel count (mono or stereo).
//
// Failures are quiet: a missing file, one that is not a regular file, an unknown format or
// headers that do not decode give a null decoder. Errors inside the audio data end it early.
// A decoder is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorl::snd
{

// A whole decoded sound: `channels` interleaved 16-bit samples per frame at `rate` Hz.
struct Pcm
{
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

class Decoder
{
public:
    virtual ~Decoder() = default;

    unsigned Channels() const { return m_channels; }
    unsigned Rate() const { return m_rate; }

    // Decodes up to `frames` frames into `out` (room for frames × Channels() samples) and
    // returns how many it wrote; 0 at the end of the data or on an error that ends it.
    virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    // Back to the first frame; false when the data cannot be read again.
    virtual bool Rewind() = 0;

    // Opens `path` for decoding as it plays. Ogg Vorbis reads only its headers here; RIFF
    // WAVE is decoded whole here (SDL's WAV loader reads whole files). Null on failure.
    static std::unique_ptr<Decoder> Open(std::string const& path);
    // Decodes the whole of `path`; false on failure or when it holds no frames.
    static bool DecodeWhole(std::string const& path, Pcm& pcm);

protected:
    Decoder() = default;
    void SetFormat(unsigned channels, unsigned rate)
    {
        m_channels = channels;
        m_rate = rate;
    }

private:
    unsigned m_channels = 0;
    unsigned m_rate = 0;
};

} // namespace quorl::snd
