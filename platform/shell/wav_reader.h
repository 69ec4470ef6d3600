// Reading RIFF WAV sound files: uncompressed PCM, 8 or 16 bits per sample,
// mono or stereo. The bytes come from outside (any file on the device), so
// every size is checked against what is really there; nothing is allocated
// from a size the file states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct WaveFormat {
    std::uint32_t sampleRate = 0;     // frames per second
    std::uint16_t channels = 0;       // 1 or 2
    std::uint16_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)

    std::uint32_t FrameBytes() const { return channels * (bitsPerSample / 8u); }
    bool operator==(const WaveFormat&) const = default;
};

// Why a file is not a sound we can play.
enum class WaveError {
    None,
    NotRiff,          // no "RIFF" header, or shorter than one
    NotWave,          // a RIFF file of another form than "WAVE"
    Truncated,        // a chunk, or the RIFF body, runs past the end of the file
    NoFormat,         // no "fmt " chunk
    BadFormatChunk,   // the "fmt " chunk is shorter than a PCM format
    NotPcm,           // compressed or another encoding
    BadChannels,      // neither mono nor stereo
    BadSampleSize,    // neither 8 nor 16 bits per sample
    BadSampleRate,    // outside 1000 to 192000 frames per second
    BadBlockAlign,    // block alignment does not match channels and sample size
    NoData,           // no "data" chunk
};

const char* WaveErrorText(WaveError error);

struct WaveSound {
    WaveFormat format;
    std::span<const std::uint8_t> samples;  // whole frames, a view into the file's bytes

    std::size_t Frames() const { return format.FrameBytes() ? samples.size() / format.FrameBytes() : 0; }
    // Playing time in milliseconds, rounded up: a sound of one frame still
    // takes the device's sound for a moment.
    std::uint32_t DurationMs() const;
};

// Parses a whole WAV file. The first "fmt " and the first "data" chunk count,
// in whichever order they come; other chunks are skipped. Bytes after the
// RIFF body, and a part frame at the end of the data, are ignored.
WaveError ReadWave(std::span<const std::uint8_t> bytes, WaveSound* sound);

}  // namespace platform
