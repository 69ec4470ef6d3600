#include "handheld/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

namespace handheld {

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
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
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Play(std::shared_ptr<const platform::PcmSound> sound) {
    if (!sound || sound->format.FrameBytes() == 0) return;
    const SDL_AudioFormat from = sound->format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream = SDL_NewAudioStream(from, static_cast<Uint8>(sound->format.channels),
                                                 static_cast<int>(sound->format.sampleRate), AUDIO_S16SYS,
                                                 static_cast<Uint8>(channels_), rate_);
    if (!stream) return;
    SDL_AudioStreamPut(stream, sound->samples.data(), static_cast<int>(sound->samples.size()));
    SDL_AudioStreamFlush(stream);
    std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
    SDL_FreeAudioStream(stream);
    // A new sound replaces the one still playing.
    SDL_ClearQueuedAudio(device_);
    if (got > 0) SDL_QueueAudio(device_, converted.data(), static_cast<Uint32>(got));
}

void SdlAudio::Stop() { SDL_ClearQueuedAudio(device_); }

}  // namespace handheld
