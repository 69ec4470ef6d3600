/*
 * Keeps the one connected output behind a mutex that stays locked during Play and Stop. An output
 * must therefore not call these functions from inside either, or it would lock the mutex twice.
 */
#include "platform/shell/audio_output.h"

#include <mutex>

namespace platform {

namespace {

struct OutputState {
    std::mutex mutex;
    AudioOutput* output = nullptr;
};

OutputState& State() {
    static OutputState state;
    return state;
}

}  // namespace

void SetAudioOutput(AudioOutput* output) {
    std::lock_guard lock(State().mutex);
    State().output = output;
}

void PlayOnAudioOutput(std::shared_ptr<const PcmSound> sound) {
    std::lock_guard lock(State().mutex);
    if (State().output) State().output->Play(std::move(sound));
}

void StopAudioOutput() {
    std::lock_guard lock(State().mutex);
    if (State().output) State().output->Stop();
}

}  // namespace platform
