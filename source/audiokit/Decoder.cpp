/*
 * Turns a sound file into interleaved 16-bit samples in the host's byte order. Both entry points,
 * Decoder::Open and Decoder::DecodeWhole, open the path, sniff its first bytes and hand the open
 * file to one of two back ends. Ogg Vorbis stays compressed and is decoded piece by piece through
 * libvorbisfile, while RIFF WAVE goes through SDL into a Pcm buffer. Ownership of the FILE moves
 * along the same path: a FilePtr holds it until a library has accepted it, and from then on the
 * library closes it.
 */
#include "audiokit/Decoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace quorl::snd
{

namespace
{

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading. fopen succeeds on a directory on Linux, so the type is
// checked on the open handle.
FilePtr OpenRegularFile(std::string const& path)
{
    if (path.empty())
        return {};
    FilePtr file(std::fopen(path.c_str(), "rbe"));
    struct stat info;
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return file;
}

enum class Format
{
    kUnknown,
    kOggVorbis,
    kWave,
};

// Reads the magic at the start of the file and goes back to the start.
Format Sniff(std::FILE* file)
{
    // Bytes 4 to 7 of a RIFF header hold a size and are not compared. A file shorter than 12 bytes
    // can still match as Ogg but not as WAVE.
    unsigned char head[12] = {};
    std::size_t const got = std::fread(head, 1, sizeof head, file);
    // Both back ends start reading at the current position, so a file that cannot go back to its
    // start is unusable.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return Format::kUnknown;
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return Format::kOggVorbis;
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return Format::kWave;
    return Format::kUnknown;
}

bool IsUsableFormat(long channels, long rate)
{
    // The upper bound matters where long has 64 bits: the rate is narrowed to unsigned afterwards.
    return (channels == 1 || channels == 2) && rate > 0 && rate <= INT_MAX;
}

// --- Ogg Vorbis through libvorbisfile, reading the file as it plays -------------------------

std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(source));
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<std::FILE*>(source), off_t(offset), whence);
}

int CloseCallback(void* source)
{
    return std::fclose(static_cast<std::FILE*>(source));
}

long TellCallback(void* source)
{
    return long(ftello(static_cast<std::FILE*>(source)));
}

// Passed to ov_read so that its bytes can be written straight into int16_t samples without
// swapping.
constexpr int kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;

class OggDecoder final : public Decoder
{
public:
    // Takes the file; null when its headers do not decode or its format is not usable.
    static std::unique_ptr<Decoder> Open(FilePtr file)
    {
        std::unique_ptr<OggDecoder> decoder(new OggDecoder);
        ov_callbacks const callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
        // On failure libvorbisfile leaves the file open, and the FilePtr closes it.
        if (ov_open_callbacks(file.get(), &decoder->m_file, nullptr, 0, callbacks) != 0)
            return {};
        // libvorbisfile now owns the FILE and closes it through CloseCallback. Releasing it any
        // earlier would leak it on failure; keeping it would close it twice.
        file.release();
        // Set before the format check, so that a rejected file is still cleared and closed by the
        // destructor.
        decoder->m_open = true;
        vorbis_info const* info = ov_info(&decoder->m_file, -1);
        if (!info || !IsUsableFormat(info->channels, info->rate))
            return {};
        decoder->SetFormat(unsigned(info->channels), unsigned(info->rate));
        return decoder;
    }

    ~OggDecoder() override
    {
        if (m_open)
            ov_clear(&m_file);
    }

    std::size_t Read(std::int16_t* out, std::size_t frames) override
    {
        std::size_t const frameBytes = 2 * std::size_t(Channels());
        std::size_t done = 0;
        while (done < frames && !m_ended)
        {
            // ov_read takes an int length, hence the cap of 1 MiB. The cap is a multiple of both
            // frame sizes, 2 and 4 bytes, so a request always covers whole frames. One call may
            // deliver less than asked, which is why the loop goes on.
            std::size_t const bytes = std::min<std::size_t>((frames - done) * frameBytes, 1 << 20);
            int link = 0;
            long const got = ov_read(&m_file, reinterpret_cast<char*>(out + done * Channels()),
                                     int(bytes), kHostBigEndian, 2, 1, &link);
            if (got == OV_HOLE)
                continue; // a gap in the data: decoding goes on after it
            // Zero is the end of the data and other negative values are errors. Both latch
            // m_ended, so later reads return 0 until Rewind succeeds.
            if (got <= 0)
            {
                m_ended = true;
                break;
            }
            if (link != m_link)
            {
                // A chained file whose next link changes the format ends where it changes.
                vorbis_info const* info = ov_info(&m_file, link);
                if (!info || info->channels != long(Channels()) || info->rate != long(Rate()))
                {
                    // The samples ov_read just wrote belong to the new format. They are not added
                    // to done, so the caller never counts them.
                    m_ended = true;
                    break;
                }
                m_link = link;
            }
            // For example, 4096 bytes of stereo are 1024 frames.
            done += std::size_t(got) / frameBytes;
        }
        return done;
    }

    bool Rewind() override
    {
        // The end flag is cleared only after the seek worked; a failed rewind leaves the decoder
        // in its previous state.
        if (ov_pcm_seek(&m_file, 0) != 0)
            return false;
        m_ended = false;
        m_link = 0;
        return true;
    }

private:
    OggDecoder() = default;

    OggVorbis_File m_file;
    // True once m_file has been set up by libvorbisfile; before that ov_clear must not touch it.
    bool m_open = false;
    bool m_ended = false;
    // Index of the chained link whose format was last accepted; playback starts in link 0.
    int m_link = 0;
};

// --- RIFF WAVE through SDL's loader, decoded whole -------------------------------------------

// Converts what SDL's loader gave (8-bit unsigned, 16- or 32-bit integer, float, or the
// 16-bit output of its ADPCM and companded decoders) to 16-bit signed at the same rate and
// channel count.
bool ConvertToPcm(SDL_AudioSpec const& spec, Uint8 const* data, Uint32 length, Pcm& pcm)
{
    if (!IsUsableFormat(spec.channels, spec.freq))
        return false;
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format can change. SDL
    // returns 0 when no conversion is needed, in which case the loader's bytes are used as they
    // are.
    int const built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        spec.channels, spec.freq);
    if (built < 0)
        return false;
    std::vector<Uint8> converted;
    Uint8 const* bytes = data;
    std::size_t byteCount = length;
    if (built > 0)
    {
        // SDL converts in place and needs a buffer of length times len_mult, with an int length.
        // The division tests that product without overflowing. With len_mult 2, 1000 bytes of
        // 8-bit sound get a 2000-byte buffer.
        if (cvt.len_mult <= 0 || length > Uint32(INT_MAX / cvt.len_mult))
            return false;
        converted.resize(std::size_t(length) * std::size_t(cvt.len_mult));
        std::memcpy(converted.data(), data, length);
        cvt.buf = converted.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) != 0)
            return false;
        bytes = converted.data();
        byteCount = std::size_t(cvt.len_cvt);
    }
    pcm.channels = spec.channels;
    pcm.rate = unsigned(spec.freq);
    // Rounds down, dropping an incomplete last frame: 1003 bytes of stereo give 250 frames, and
    // 1000 bytes are copied.
    std::size_t const frames = byteCount / (2 * std::size_t(pcm.channels));
    pcm.samples.resize(frames * pcm.channels);
    std::memcpy(pcm.samples.data(), bytes, pcm.samples.size() * sizeof(std::int16_t));
    return true;
}

bool LoadWave(FilePtr file, Pcm& pcm)
{
    SDL_RWops* stream = SDL_RWFromFP(file.get(), SDL_TRUE);
    if (!stream)
        return false;
    // SDL_TRUE made the stream the owner of the FILE, so the FilePtr lets go only once the stream
    // exists.
    file.release();
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // With freesrc set the loader closes the stream whether it succeeds or not.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &data, &length))
        return false;
    bool const converted = ConvertToPcm(spec, data, length, pcm);
    // ConvertToPcm has copied what it needs, so SDL's buffer is freed whether or not the
    // conversion worked.
    SDL_FreeWAV(data);
    return converted;
}

class MemoryDecoder final : public Decoder
{
public:
    explicit MemoryDecoder(Pcm pcm) : m_pcm(std::move(pcm))
    {
        SetFormat(m_pcm.channels, m_pcm.rate);
    }

    std::size_t Read(std::int16_t* out, std::size_t frames) override
    {
        // m_position never passes Frames(), so the subtraction cannot wrap; at the end it gives 0.
        std::size_t const count = std::min(frames, m_pcm.Frames() - m_position);
        std::copy_n(m_pcm.samples.data() + m_position * Channels(), count * Channels(), out);
        m_position += count;
        return count;
    }

    bool Rewind() override
    {
        m_position = 0;
        return true;
    }

private:
    Pcm m_pcm;
    std::size_t m_position = 0;
};

// Grows the buffer one chunk at a time and stops only at a read of 0, not at a short one. A sound
// of 20000 frames reads 16384, 3616 and then 0 frames, and the final resize trims the unused room.
void ReadAll(Decoder& decoder, Pcm& pcm)
{
    constexpr std::size_t kChunkFrames = 16384;
    pcm.channels = decoder.Channels();
    pcm.rate = decoder.Rate();
    std::size_t frames = 0;
    for (;;)
    {
        pcm.samples.resize((frames + kChunkFrames) * pcm.channels);
        std::size_t const got =
            decoder.Read(pcm.samples.data() + frames * pcm.channels, kChunkFrames);
        frames += got;
        if (got == 0)
            break;
    }
    pcm.samples.resize(frames * pcm.channels);
}

} // namespace

std::unique_ptr<Decoder> Decoder::Open(std::string const& path)
{
    FilePtr file = OpenRegularFile(path);
    if (!file)
        return {};
    switch (Sniff(file.get()))
    {
    case Format::kOggVorbis:
        return OggDecoder::Open(std::move(file));
    case Format::kWave:
    {
        Pcm pcm;
        if (!LoadWave(std::move(file), pcm))
            return {};
        // The frame count is not checked here, whereas DecodeWhole refuses a sound without frames.
        return std::make_unique<MemoryDecoder>(std::move(pcm));
    }
    case Format::kUnknown:
        break;
    }
    return {};
}

bool Decoder::DecodeWhole(std::string const& path, Pcm& pcm)
{
    FilePtr file = OpenRegularFile(path);
    if (!file)
        return false;
    // Decoding goes into a local, so the caller's pcm is left untouched on every failure.
    Pcm decoded;
    switch (Sniff(file.get()))
    {
    case Format::kOggVorbis:
    {
        std::unique_ptr<Decoder> decoder = OggDecoder::Open(std::move(file));
        if (!decoder)
            return false;
        ReadAll(*decoder, decoded);
        break;
    }
    case Format::kWave:
        if (!LoadWave(std::move(file), decoded))
            return false;
        break;
    case Format::kUnknown:
        return false;
    }
    if (decoded.Frames() == 0)
        return false;
    pcm = std::move(decoded);
    return true;
}

} // namespace quorl::snd
