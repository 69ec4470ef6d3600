/*
 * Checks a WAV file held in memory and finds its format and samples without copying them. ReadWave
 * runs ParseWave, which checks the RIFF header, walks the chunks and hands the "fmt " chunk to
 * ReadFormat. The first problem met ends the parse with its own WaveError. The resulting samples
 * view the caller's bytes, which must outlive the WaveSound.
 */
#include "platform/shell/wav_reader.h"

#include <cstring>

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::size_t kPcmFormatBytes = 16;
constexpr std::uint32_t kLowestRate = 1000;
constexpr std::uint32_t kHighestRate = 192000;

// The callers make sure the bytes are there. Building the value byte by byte makes it independent
// of alignment and of the host's byte order.
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift: a plain int would run into its sign bit at 24.
std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The array type admits four-letter literals, whose fifth character is the terminator and is not
// compared.
bool IsId(std::span<const std::uint8_t> b, std::size_t at, const char (&id)[5]) {
    return std::memcmp(b.data() + at, id, 4) == 0;
}

// Fields are stored before they are checked, so format may hold refused values on failure;
// ReadWave keeps these from its caller. Bytes after the first 16 are ignored.
WaveError ReadFormat(std::span<const std::uint8_t> chunk, WaveFormat* format) {
    if (chunk.size() < kPcmFormatBytes) return WaveError::BadFormatChunk;
    if (Read16(chunk, 0) != kFormatPcm) return WaveError::NotPcm;
    format->channels = Read16(chunk, 2);
    format->sampleRate = Read32(chunk, 4);
    // The size of one frame: 16-bit stereo must say 2 * 2 = 4.
    const std::uint16_t blockAlign = Read16(chunk, 12);
    format->bitsPerSample = Read16(chunk, 14);
    if (format->channels != 1 && format->channels != 2) return WaveError::BadChannels;
    if (format->bitsPerSample != 8 && format->bitsPerSample != 16) return WaveError::BadSampleSize;
    if (format->sampleRate < kLowestRate || format->sampleRate > kHighestRate) return WaveError::BadSampleRate;
    // The bytes per second field is often wrong in files that play fine, so
    // only the block alignment, which the samples depend on, is checked.
    if (blockAlign != format->FrameBytes()) return WaveError::BadBlockAlign;
    return WaveError::None;
}

WaveError ParseWave(std::span<const std::uint8_t> bytes, WaveSound* sound) {
    if (bytes.size() < 12 || !IsId(bytes, 0, "RIFF")) return WaveError::NotRiff;
    if (!IsId(bytes, 8, "WAVE")) return WaveError::NotWave;
    // The size field does not count the first 8 bytes: 136 means a file of 144. In 64 bits the sum
    // cannot wrap around.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(Read32(bytes, 4));
    // An end below 12 would cut off the "WAVE" mark itself.
    if (riffEnd < 12 || riffEnd > bytes.size()) return WaveError::Truncated;
    const auto body = bytes.first(static_cast<std::size_t>(riffEnd));

    bool haveFormat = false;
    bool haveData = false;
    std::span<const std::uint8_t> data;
    std::size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header and are ignored. A chunk of 5 bytes moves
    // at by 8 + 5 + 1 = 14.
    while (at + 8 <= body.size()) {
        const std::uint64_t size = Read32(body, at + 4);
        const std::size_t start = at + 8;
        // The loop condition keeps start within the body, so the subtraction cannot wrap, as start
        // + size might where size_t has 32 bits.
        if (size > body.size() - start) return WaveError::Truncated;
        const auto chunk = body.subspan(start, static_cast<std::size_t>(size));
        if (!haveFormat && IsId(body, at, "fmt ")) {
            if (WaveError e = ReadFormat(chunk, &sound->format); e != WaveError::None) return e;
            haveFormat = true;
        } else if (!haveData && IsId(body, at, "data")) {
            // Kept uncut for now, as the format that gives the frame size may come later.
            data = chunk;
            haveData = true;
        }
        // Chunks are padded to an even size; the last one's pad byte is
        // often missing, which the loop condition lets pass.
        at = start + static_cast<std::size_t>(size) + (size & 1);
    }
    if (!haveFormat) return WaveError::NoFormat;
    if (!haveData) return WaveError::NoData;
    const std::size_t frameBytes = sound->format.FrameBytes();
    // Drops a part frame: 10 bytes of 16-bit stereo become 8. ReadFormat lets only frames of 1, 2
    // or 4 bytes through, so the division is never by zero.
    sound->samples = data.first(data.size() - data.size() % frameBytes);
    return WaveError::None;
}

}  // namespace

const char* WaveErrorText(WaveError error) {
    switch (error) {
        case WaveError::None: return "ok";
        case WaveError::NotRiff: return "not a RIFF file";
        case WaveError::NotWave: return "not a WAVE file";
        case WaveError::Truncated: return "truncated";
        case WaveError::NoFormat: return "no format chunk";
        case WaveError::BadFormatChunk: return "format chunk too short";
        case WaveError::NotPcm: return "not PCM";
        case WaveError::BadChannels: return "neither mono nor stereo";
        case WaveError::BadSampleSize: return "neither 8 nor 16 bits per sample";
        case WaveError::BadSampleRate: return "sample rate out of range";
        case WaveError::BadBlockAlign: return "block alignment does not match the format";
        case WaveError::NoData: return "no data chunk";
    }
    return "unknown";
}

std::uint32_t WaveSound::DurationMs() const {
    if (!format.sampleRate) return 0;
    const std::uint64_t frames = Frames();
    // Adding the rate less one rounds up: one frame at 22050 gives 23049 / 22050 = 1 ms, and 22050
    // frames give exactly 1000.
    return static_cast<std::uint32_t>((frames * 1000 + format.sampleRate - 1) / format.sampleRate);
}

// Parsing into a local means that sound is replaced either by a complete result or by an empty
// one.
WaveError ReadWave(std::span<const std::uint8_t> bytes, WaveSound* sound) {
    WaveSound parsed;
    const WaveError error = ParseWave(bytes, &parsed);
    *sound = error == WaveError::None ? parsed : WaveSound{};
    return error;
}

}  // namespace platform
