// Builds small RIFF WAV files for the sound tests, with every header field
// open to damage.
#pragma once

#include <cstdint>
#include <string>

namespace wave_test {

struct WaveShape {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 22050;
    std::uint16_t bits = 16;
    int blockAlign = -1;        // -1: the right one
    std::uint32_t formatBytes = 16;
    std::uint32_t frames = 441;  // 20 ms at 22050
    int dataBytes = -1;          // -1: frames * block alignment
    std::string before;          // chunks before "fmt "
    bool formatChunk = true;
    bool dataChunk = true;
};

inline std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + Le32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() & 1) c += '\0';
    return c;
}

// The samples: a byte pattern that differs from frame to frame.
inline std::string Samples(std::size_t bytes) {
    std::string s(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

inline std::string Wave(const WaveShape& shape) {
    const std::uint32_t align =
        shape.blockAlign >= 0 ? static_cast<std::uint32_t>(shape.blockAlign) : shape.channels * (shape.bits / 8u);
    std::string format = Le16(shape.formatTag) + Le16(shape.channels) + Le32(shape.sampleRate) +
                         Le32(shape.sampleRate * align) + Le16(align) + Le16(shape.bits);
    format.resize(shape.formatBytes, '\0');
    const std::size_t dataBytes = shape.dataBytes >= 0 ? static_cast<std::size_t>(shape.dataBytes) : shape.frames * align;
    std::string body = "WAVE" + shape.before;
    if (shape.formatChunk) body += Chunk("fmt ", format);
    if (shape.dataChunk) body += Chunk("data", Samples(dataBytes));
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace wave_test
