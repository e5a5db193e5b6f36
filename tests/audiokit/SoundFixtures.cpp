/*
 * Builds sound data for tests in memory and reads it back for comparison. A signal starts as
 * interleaved 16-bit samples in a snd::Pcm, becomes the bytes of a WAVE or Ogg Vorbis file held in
 * a std::string, and reaches the disk through TempFolder::Write, whose returned path a decoder can
 * open. DecodeOggFile goes the other way, from a path back to samples. A failed folder, write or
 * encoder setup is reported as a non-fatal GoogleTest failure, so the calling test runs on.
 */
#include "audiokit/SoundFixtures.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace quorl::test
{

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and m_path is taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorl-sound-XXXXXX").string();
    EXPECT_NE(nullptr, mkdtemp(pattern.data()));
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Write(std::string const& name, std::string const& bytes) const
{
    // A folder within `name` has to exist already, since ofstream creates none.
    std::filesystem::path const full = m_path / name;
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.good()) << full;
    return full.string();
}

snd::Pcm ConstantPcm(unsigned channels, unsigned rate, std::size_t frames, std::int16_t value)
{
    snd::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.samples.assign(frames * channels, value);
    return pcm;
}

snd::Pcm PatternPcm(unsigned channels, unsigned rate, std::size_t frames)
{
    snd::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.samples.resize(frames * channels);
    double const kTwoPi = 6.283185307179586;
    for (std::size_t i = 0; i < frames; ++i)
    {
        for (unsigned c = 0; c < channels; ++c)
        {
            // Values stay between 0.1 and 0.7, so samples run from about 3277 to 22937 and never
            // reach zero or clip. Channels after the second repeat its 660 Hz.
            double const frequency = c == 0 ? 440.0 : 660.0;
            double const value = 0.4 + 0.3 * std::sin(kTwoPi * frequency * double(i) / rate);
            pcm.samples[i * channels + c] = std::int16_t(std::lround(value * 32767.0));
        }
    }
    return pcm;
}

namespace
{

// Appends the low `bytes` bytes of the value, least significant first, whatever the host's byte
// order: 44100, or 0xAC44, gives 44 AC in two bytes. Higher bits are dropped.
void PutLe(std::string& out, std::uint32_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void AppendPage(std::string& out, ogg_page const& page)
{
    // The page points into memory owned by the Ogg stream, so it is copied before the next call on
    // that stream.
    out.append(reinterpret_cast<char const*>(page.header), std::size_t(page.header_len));
    out.append(reinterpret_cast<char const*>(page.body), std::size_t(page.body_len));
}

} // namespace

std::string WaveBytes(unsigned formatTag, unsigned channels, unsigned rate, unsigned bits,
                      std::string const& data)
{
    unsigned const blockAlign = channels * bits / 8;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of data give 40 here, in a file of
    // 48.
    PutLe(out, std::uint32_t(4 + 8 + 16 + 8 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, formatTag, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * blockAlign, 4);
    PutLe(out, blockAlign, 2);
    PutLe(out, bits, 2);
    out += "data";
    PutLe(out, std::uint32_t(data.size()), 4);
    out += data;
    return out;
}

std::string WaveBytes(snd::Pcm const& pcm)
{
    std::string data;
    for (std::int16_t sample : pcm.samples)
        PutLe(data, std::uint16_t(sample), 2);
    return WaveBytes(1, pcm.channels, pcm.rate, 16, data);
}

std::string OggBytes(snd::Pcm const& pcm)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, long(pcm.channels), long(pcm.rate), 0.5f) != 0)
    {
        ADD_FAILURE() << "libvorbisenc refuses " << pcm.channels << " channels at " << pcm.rate;
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing ends the page after the headers, since Vorbis audio has to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    std::size_t const frames = pcm.Frames();
    for (std::size_t position = 0;;)
    {
        // 2500 frames go in as 1024, 1024 and 452, then a pass with count 0 tells the encoder that
        // the input has ended.
        std::size_t const count = std::min<std::size_t>(1024, frames - position);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0); // the end of the input
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (std::size_t i = 0; i < count; ++i)
            {
                for (unsigned c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = float(pcm.samples[(position + i) * pcm.channels + c]) / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, int(count));
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
        // Leaves only after the loop above has drained the blocks that the end of input released.
        if (count == 0)
            break;
        position += count;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Cleared in reverse order of setup, because the block refers to the dsp state and that to the
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

snd::Pcm DecodeOggFile(std::string const& path)
{
    snd::Pcm pcm;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return pcm;
    vorbis_info const* info = ov_info(&file, -1);
    pcm.channels = unsigned(info->channels);
    pcm.rate = unsigned(info->rate);
    std::int16_t buffer[2048];
    int link = 0;
    for (;;)
    {
        long const got =
            ov_read(&file, reinterpret_cast<char*>(buffer), sizeof buffer, 0, 2, 1, &link);
        // 0 is the end and a negative value an error; both stop the loop and keep the samples read
        // so far.
        if (got <= 0)
            break;
        // `got` counts bytes, so half of it is the number of 16-bit samples over all channels.
        pcm.samples.insert(pcm.samples.end(), buffer, buffer + got / 2);
    }
    ov_clear(&file);
    return pcm;
}

} // namespace quorl::test
