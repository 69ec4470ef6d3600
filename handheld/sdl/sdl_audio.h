// The device's loudspeaker through SDL2 audio (SDL_AUDIODRIVER picks the
// driver; the tests use "dummy"). The audio device is open only while a
// sound plays: an open one wakes its thread every buffer even in silence.
// A key click opens it at the pen-down and starts at its first buffer,
// about 12 ms later, within the frame; the handheld's loop closes it once
// the sound has played out.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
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
    // How long until the sound playing now has played out (0: it has);
    // -1 when the device is closed.
    int MillisecondsUntilDone() const;
    // Closes the device when what was queued has played out.
    void CloseWhenDone();

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

private:
    SdlAudio() = default;
    bool OpenDevice();

    mutable std::mutex mutex_;
    unsigned device_ = 0;
    std::chrono::steady_clock::time_point doneAt_{};
    int rate_ = 0, channels_ = 0;
    std::string driver_;
};

}  // namespace handheld
