// The device's loudspeaker through SDL2 audio (SDL_AUDIODRIVER picks the
// driver; the tests use "dummy"). The device is opened once and runs all
// the time, so a key click queued at the pen-down starts at the next audio
// buffer, about 12 ms later, within the frame.
#pragma once

#include <memory>
#include <string>

#include "platform/shell/audio_output.h"

namespace handheld {

class SdlAudio : public platform::AudioOutput {
public:
    // Null with the reason when no audio device opens.
    static std::unique_ptr<SdlAudio> Open(std::string* error);
    ~SdlAudio() override;

    void Play(std::shared_ptr<const platform::PcmSound> sound) override;
    void Stop() override;

    const std::string& Driver() const { return driver_; }

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

private:
    SdlAudio() = default;

    unsigned device_ = 0;
    int rate_ = 0, channels_ = 0;
    std::string driver_;
};

}  // namespace handheld
