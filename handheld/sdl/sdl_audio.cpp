/*
 * Plays PCM sounds through one SDL device that is opened once and then left running. Open settles
 * the device's rate and channel count, and Play converts each sound to them before queueing it, so
 * Play and Stop depend on a successful Open. The queue holds at most one sound, because Play
 * empties it before adding the next.
 */
#include "handheld/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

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

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
    if (NothingToPlayOn()) {
        *error = "no sound card and no sound server on this machine";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;  // about 12 ms a buffer
    std::unique_ptr<SdlAudio> audio(new SdlAudio);
    // The device may change the rate and the channels but not the sample format, which is why Play
    // can always convert to AUDIO_S16SYS. No callback is set, as SDL_QueueAudio needs.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (audio->device_ == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->rate_ = have.freq;
    audio->channels_ = have.channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver ? driver : "?";
    // SDL opens devices paused; from here on it runs, playing silence while the queue is empty.
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(std::shared_ptr<const platform::PcmSound> sound) {
    if (!sound || sound->format.FrameBytes() == 0) return;
    // 8-bit samples are unsigned; anything else is read as 16-bit little-endian.
    const SDL_AudioFormat from = sound->format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream = SDL_NewAudioStream(from, static_cast<Uint8>(sound->format.channels),
                                                 static_cast<int>(sound->format.sampleRate), AUDIO_S16SYS,
                                                 static_cast<Uint8>(channels_), rate_);
    if (!stream) return;
    SDL_AudioStreamPut(stream, sound->samples.data(), static_cast<int>(sound->samples.size()));
    // Without the flush the stream could hold back the last samples for its resampling, and the
    // size asked for next would be short.
    SDL_AudioStreamFlush(stream);
    // The size is that of the converted sound: 1000 bytes of 8-bit mono at 11025 Hz come to about
    // 4000 in 16 bits at 22050 Hz.
    std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
    SDL_FreeAudioStream(stream);
    // A new sound replaces the one still playing.
    SDL_ClearQueuedAudio(device_);
    if (got > 0) SDL_QueueAudio(device_, converted.data(), static_cast<Uint32>(got));
}

// The device itself keeps running, so a later Play needs no restart.
void SdlAudio::Stop() { SDL_ClearQueuedAudio(device_); }

}  // namespace handheld
