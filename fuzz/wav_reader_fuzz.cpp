// Reads arbitrary bytes as a WAV file and checks that an accepted sound is
// a PCM format we play and that its samples lie inside the file, in whole
// frames.
#include <cstdint>
#include <cstdlib>

#include "platform/shell/wav_reader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::WaveSound sound;
    const platform::WaveError error = platform::ReadWave({data, size}, &sound);
    if (error != platform::WaveError::None) {
        Check(sound.samples.empty());
        return 0;
    }
    const platform::WaveFormat& f = sound.format;
    Check(f.channels == 1 || f.channels == 2);
    Check(f.bitsPerSample == 8 || f.bitsPerSample == 16);
    Check(f.sampleRate >= 1000 && f.sampleRate <= 192000);
    Check(sound.samples.size() % f.FrameBytes() == 0);
    Check(sound.samples.empty() ||
          (sound.samples.data() >= data && sound.samples.data() + sound.samples.size() <= data + size));
    // At 1000 frames per second or more a frame lasts a millisecond at most.
    Check(sound.DurationMs() <= sound.Frames());
    return 0;
}
