// Makes the demo game's sounds:
//     demo-sound <Resources folder>
// writes streams/night.ogg, a quiet eight-second loop of slow chords over a drone at 110 Hz
// (every partial makes a whole number of cycles over the loop, so it wraps without a click),
// streams/dusk.ogg, the same loop over a drone at 147 Hz, streams/dawn.ogg, the same loop
// over a drone at 82 Hz, so the three can be told apart,
// waves/chime.wav, a short bell for found objects, and waves/click.wav, a button's click.
#include <vorbis/vorbisenc.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Synthesizes three stereo music loops and two mono effects from sine waves and writes them below
// the folder given on the command line. For each piece of music, main has ChordLoop fill a left
// and a right channel and passes both to WriteOgg, which encodes them with libvorbis. The two
// effects build their samples themselves and share WriteWave, which assembles the whole file in
// memory with PutLE before opening it. Writers report failure as false, and main then stops with
// exit code 1, leaving files already written in place.
constexpr double kPi = 3.14159265358979323846;

// Rounds a frequency to a whole number of cycles over `seconds`.
double LoopFrequency(double hz, double seconds)
{
    // For 261.63 Hz over 8 s, 2093.04 cycles round to 2093, giving 261.625 Hz.
    return std::round(hz * seconds) / seconds;
}

// The loop: four chords of two seconds, each swelling and fading, over a soft drone.
std::vector<float> ChordLoop(int rate, double seconds, double droneHz, std::vector<float>& right)
{
    // At 44100 Hz and 8 s this is 352800 frames; both channels get this length, which WriteOgg
    // relies on.
    std::size_t const frames = std::size_t(rate * seconds);
    std::vector<float> left(frames, 0.0f);
    right.assign(frames, 0.0f);
    double const chords[4][3] = {
        {220.00, 261.63, 329.63}, // A minor
        {174.61, 220.00, 261.63}, // F major
        {196.00, 246.94, 293.66}, // G major
        {164.81, 207.65, 246.94}, // E major
    };
    double const chordLength = seconds / 4.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        double const t = double(i) / rate;
        // At t = 5 s with two-second chords, this picks chord 2 with phase 0.5, where the swell
        // peaks at 1. The remainder keeps the index within the table.
        int const chord = int(t / chordLength) % 4;
        double const phase = std::fmod(t, chordLength) / chordLength;
        // Chords change only where the swell is 0, so the jump to new frequencies is not heard as
        // a click.
        double const swell = std::sin(kPi * phase); // 0 at both ends of each chord
        double l = 0.0, r = 0.0;
        for (int n = 0; n < 3; ++n)
        {
            double const f = LoopFrequency(chords[chord][n], seconds);
            double const v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t);
            // Pan runs 0.3, 0.5, 0.7, so the chord's lowest note leans left and its highest right.
            double const pan = 0.3 + 0.2 * n;
            l += v * (1.0 - pan);
            r += v * pan;
        }
        // The drone is not scaled by the swell, so it fills the silence between chords, equally in
        // both channels.
        double const drone = 0.35 * std::sin(2 * kPi * LoopFrequency(droneHz, seconds) * t);
        // Each channel's chord sum is at most 1.5 × 1.3 = 1.95; with the drone's 0.35 and the
        // factor 0.12, peaks stay below 0.28.
        left[i] = float(0.12 * (swell * l + drone));
        right[i] = float(0.12 * (swell * r + drone));
    }
    return left;
}

// Needs right to be at least as long as left, whose size sets the frame count. A failed write
// clears ok and skips later writes, but encoding still runs to its end so that the cleanup is
// reached.
bool WriteOgg(std::string const& path, int rate, std::vector<float> const& left,
              std::vector<float> const& right)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, rate, 0.4f) != 0)
    {
        std::fclose(f);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261219);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // A Vorbis stream must begin with these three headers in this order.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    // Flushing forces the headers out now, so that audio starts on a fresh page.
    while (ogg_stream_flush(&stream, &page))
        ok = ok &&
             std::fwrite(page.header, 1, page.header_len, f) == std::size_t(page.header_len) &&
             std::fwrite(page.body, 1, page.body_len, f) == std::size_t(page.body_len);

    std::size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        // 352800 frames make 86 chunks of 4096, one of 544, and then an empty one.
        std::size_t const chunk = std::min<std::size_t>(4096, left.size() - done);
        if (chunk == 0)
        {
            // Submitting zero frames tells the encoder that input has ended; it then marks the
            // last packet, without which the outer loop would not finish.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (std::size_t i = 0; i < chunk; ++i)
            {
                buffer[0][i] = left[done + i];
                buffer[1][i] = right[done + i];
            }
            vorbis_analysis_wrote(&dsp, int(chunk));
            done += chunk;
        }
        // One submission may yield no block or several, so drain them before adding more input.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                {
                    ok = ok &&
                         std::fwrite(page.header, 1, page.header_len, f) ==
                             std::size_t(page.header_len) &&
                         std::fwrite(page.body, 1, page.body_len, f) == std::size_t(page.body_len);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // The block and the encoder state depend on info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose comes first so the file is closed even when ok is false, and a failed final flush
    // counts as an error.
    return std::fclose(f) == 0 && ok;
}

// Appends the low bytes first whatever the host's byte order: 22050 (0x5622) in 4 bytes becomes 22
// 56 00 00.
void PutLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Writes 16-bit mono samples in [-1, 1] as a RIFF WAVE file.
bool WriteWave(std::string const& path, int rate, std::vector<double> const& samples)
{
    std::string data;
    for (double v : samples)
    {
        // Values beyond the range are clamped rather than wrapped: 1.5 gives 49151, stored as
        // 32767.
        int const s = int(std::lround(v * 32767.0));
        PutLE(data,
              std::uint32_t(std::uint16_t(std::int16_t(std::max(-32768, std::min(32767, s))))), 2);
    }
    std::string file = "RIFF";
    // The RIFF size excludes the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    PutLE(file, std::uint32_t(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLE(file, 16, 4);
    PutLE(file, 1, 2); // PCM
    PutLE(file, 1, 2); // mono
    PutLE(file, std::uint32_t(rate), 4);
    // Bytes per second, at two bytes a sample; the next two fields are bytes per frame and bits
    // per sample.
    PutLE(file, std::uint32_t(rate * 2), 4);
    PutLE(file, 2, 2);
    PutLE(file, 16, 2);
    file += "data";
    PutLE(file, std::uint32_t(data.size()), 4);
    file += data;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool const ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

// A bell: a few inharmonic partials with fast decay.
bool WriteChime(std::string const& path, int rate)
{
    double const seconds = 0.9;
    std::size_t const frames = std::size_t(rate * seconds);
    std::vector<double> samples(frames);
    double const partials[4][2] = {
        {880.0, 1.0}, {1760.0 * 1.19, 0.5}, {2640.0 * 1.07, 0.3}, {3520.0 * 0.97, 0.15}};
    for (std::size_t i = 0; i < frames; ++i)
    {
        double const t = double(i) / rate;
        double v = 0.0;
        // Decay quickens with pitch, from 4.1 per second at 880 Hz to about 7.3 for the top
        // partial, so the tone mellows as it fades.
        for (auto const& p : partials)
            v += p[1] * std::sin(2 * kPi * p[0] * t) * std::exp(-t * (3.0 + p[0] / 800.0));
        double const attack = std::min(1.0, t / 0.004);
        samples[i] = v * attack * 0.35;
    }
    return WriteWave(path, rate, samples);
}

// A button's click: a short tick at 1320 Hz, a pitch of its own, about 0.1 s long.
bool WriteClick(std::string const& path, int rate)
{
    std::size_t const frames = std::size_t(rate / 10);
    std::vector<double> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        double const t = double(i) / rate;
        double const attack = std::min(1.0, t / 0.002);
        // Stays at 1 until 0.09 s, then falls to 0 at 0.1 s, so the tick ends without a jump.
        double const release = std::min(1.0, (0.1 - t) / 0.01);
        samples[i] = 0.4 * std::sin(2 * kPi * 1320.0 * t) * std::exp(-t * 12.0) * attack *
                     std::max(0.0, release);
    }
    return WriteWave(path, rate, samples);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demo-sound <Resources folder>\n");
        return 2;
    }
    std::string const out = argv[1];
    // Results are ignored because the folders may already exist; a real failure shows when a file
    // cannot be opened. The parent must be made before its subfolders.
    mkdir(out.c_str(), 0755);
    mkdir((out + "/streams").c_str(), 0755);
    mkdir((out + "/waves").c_str(), 0755);
    for (auto const& music : {std::make_pair("night", 110.0), std::make_pair("dusk", 146.83),
                              std::make_pair("dawn", 82.41)})
    {
        std::vector<float> right;
        std::vector<float> const left = ChordLoop(44100, 8.0, music.second, right);
        std::string const path = out + "/streams/" + music.first + ".ogg";
        if (!WriteOgg(path, 44100, left, right))
        {
            std::fprintf(stderr, "demo-sound: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!WriteChime(out + "/waves/chime.wav", 22050))
    {
        std::fprintf(stderr, "demo-sound: cannot write %s/waves/chime.wav\n", out.c_str());
        return 1;
    }
    if (!WriteClick(out + "/waves/click.wav", 22050))
    {
        std::fprintf(stderr, "demo-sound: cannot write %s/waves/click.wav\n", out.c_str());
        return 1;
    }
    return 0;
}
