#include "handheld/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace handheld {

namespace {

// A machine without a sound card or a sound server: asking SDL would only
// make ALSA print its search on stderr. A driver named in SDL_AUDIODRIVER is
// always tried.
bool NothingToPlayOn() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    // With an error code, a path that can't be examined counts as absent instead of throwing.
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    return true;
}

}  // namespace

namespace {

constexpr int kRate = 22050;
constexpr int kBufferFrames = 256;  // about 12 ms a buffer
// After the last sample, the buffers still on their way to the speaker.
constexpr auto kPlayOut = std::chrono::milliseconds(50);

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
    if (NothingToPlayOn()) {
        *error = "no sound card and no sound server on this machine";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    // Opened once to learn that it opens and what it plays; closed until a
    // sound comes.
    std::unique_ptr<SdlAudio> audio(new SdlAudio);
    if (!audio->OpenDevice()) {
        *error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver ? driver : "?";
    SDL_CloseAudioDevice(audio->device_);
    audio->device_ = 0;
    return audio;
}

bool SdlAudio::OpenDevice() {
    SDL_AudioSpec want{}, have{};
    want.freq = rate_ ? rate_ : kRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels_ ? channels_ : 1);
    want.samples = kBufferFrames;
    // The first opening settles the rate and channels; later ones keep them.
    const int changes = rate_ ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (device_ == 0) return false;
    rate_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(std::shared_ptr<const platform::PcmSound> sound) {
    if (!sound || sound->format.FrameBytes() == 0) return;
    const SDL_AudioFormat from = sound->format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    std::lock_guard lock(mutex_);
    SDL_AudioStream* stream = SDL_NewAudioStream(from, static_cast<Uint8>(sound->format.channels),
                                                 static_cast<int>(sound->format.sampleRate), AUDIO_S16SYS,
                                                 static_cast<Uint8>(channels_), rate_);
    if (!stream) return;
    SDL_AudioStreamPut(stream, sound->samples.data(), static_cast<int>(sound->samples.size()));
    SDL_AudioStreamFlush(stream);
    std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
    SDL_FreeAudioStream(stream);
    if (got <= 0) return;
    if (!device_ && !OpenDevice()) return;
    // A new sound replaces the one still playing.
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, converted.data(), static_cast<Uint32>(got));
    const auto frames = static_cast<std::int64_t>(got) / (2 * std::max(1, channels_));
    doneAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(frames * 1000 / std::max(1, rate_)) + kPlayOut;
}

void SdlAudio::Stop() {
    std::lock_guard lock(mutex_);
    if (device_) SDL_ClearQueuedAudio(device_);
}

int SdlAudio::MillisecondsUntilDone() const {
    std::lock_guard lock(mutex_);
    if (!device_) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(doneAt_ - std::chrono::steady_clock::now());
    // Past its end with buffers still queued: look again a little later.
    return left.count() > 0 ? static_cast<int>(left.count()) + 1 : 10;
}

void SdlAudio::CloseWhenDone() {
    std::lock_guard lock(mutex_);
    if (!device_ || std::chrono::steady_clock::now() < doneAt_ || SDL_GetQueuedAudioSize(device_) > 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

}  // namespace handheld
