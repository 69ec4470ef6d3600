// The device's loudspeaker, as the platform's sound calls see it. The
// handheld connects a real output (SDL2 audio); without one the device is
// headless and its sounds are only written to the journal. An output gets
// decoded PCM with its format and plays it in the background; a new sound
// replaces the one still playing, and Stop silences it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/shell/wav_reader.h"

namespace platform {

struct PcmSound {
    WaveFormat format;
    std::vector<std::uint8_t> samples;  // whole frames, as in the file
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Called on the thread that plays the sound; must not wait for it to end.
    virtual void Play(std::shared_ptr<const PcmSound> sound) = 0;
    virtual void Stop() = 0;
};

// Connects the device's output (null: headless). The output must stay alive
// until it is disconnected; disconnecting waits for a call in progress.
void SetAudioOutput(AudioOutput* output);

// Hands a sound to the connected output, if any; Stop likewise.
void PlayOnAudioOutput(std::shared_ptr<const PcmSound> sound);
void StopAudioOutput();

}  // namespace platform
