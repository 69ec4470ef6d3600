// sndPlaySoundW and MessageBeep.
#include "platform/shell/sound.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/fs/file.h"
#include "platform/shell/audio_output.h"
#include "platform/shell/wav_reader.h"

namespace platform {

namespace {

// SND_SYNC is zero, so it needs no place here: it is the absence of SND_ASYNC.
constexpr UINT kKnownFlags = SND_ASYNC | SND_NODEFAULT | SND_NOSTOP;

// The sound playing on the device, by the device clock. It belongs to one
// device: a process that opens another device starts in silence.
struct PlayingSound {
    // Guards the fields below. Journal lines and audio output calls for file sounds are made while
    // it is held, so their order matches the recorded state.
    std::mutex mutex;
    std::filesystem::path device;
    std::u16string file;
    std::uint64_t endTick = 0;

    // The caller holds the mutex. Nothing has to clear a finished sound, it lapses by the clock:
    // started at tick 1000 with 500 ms, it is busy at 1499 and no longer at 1500.
    bool Busy(std::uint64_t now) const { return device == Device::Current().Root() && now < endTick; }
};

PlayingSound& Playing() {
    static PlayingSound playing;
    return playing;
}

// "ding" becomes \Windows\ding.wav. A name with a separator is used unchanged, without an added
// extension.
std::u16string SoundPath(std::u16string_view name) {
    std::u16string path(name);
    if (path.find_first_of(u"\\/") != std::u16string::npos) return path;
    if (path.find(u'.') == std::u16string::npos) path += u".wav";
    return u"\\Windows\\" + path;
}

// Reads the whole file into bytes, or puts the reason for the journal into error.
bool ReadDeviceFile(const std::u16string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = "cannot open (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    const DWORD size = GetFileSize(file, nullptr);
    // A size that cannot be had counts as zero; ReadWave then rejects the empty bytes as not RIFF.
    bytes->resize(size == INVALID_FILE_SIZE ? 0 : size);
    DWORD done = 0;
    // One read may return less than asked for. A read of nothing ends the loop, so a file that
    // became shorter cannot keep it turning.
    while (done < bytes->size()) {
        DWORD got = 0;
        if (!ReadFile(file, bytes->data() + done, static_cast<DWORD>(bytes->size() - done), &got, nullptr) || !got)
            break;
        done += got;
    }
    // Taken before CloseHandle could replace it.
    const DWORD lastError = GetLastError();
    CloseHandle(file);
    if (done != bytes->size()) {
        *error = "cannot read (error " + std::to_string(lastError) + ")";
        return false;
    }
    return true;
}

// Callers hold the mutex, because playing refers to the shared record's file name.
void JournalDropped(const std::u16string& file, const std::u16string& playing) {
    JournalWrite("sound-dropped", {{"file", file}, {"playing", playing}});
}

// The error is set after the journal write, so that nothing done there can replace what the caller
// will see.
BOOL Fail(const std::u16string& file, const std::string& why, DWORD error) {
    JournalWrite("sound-failed", {{"file", file}, {"error", why}});
    SetLastError(error);
    return FALSE;
}

// Stopping in silence succeeds too, but only a sound still playing gets a journal line.
BOOL StopSound() {
    PlayingSound& playing = Playing();
    std::lock_guard lock(playing.mutex);
    if (playing.Busy(Now64())) {
        JournalWrite("sound-stop", {{"file", playing.file}});
        StopAudioOutput();
    }
    playing.endTick = 0;
    return TRUE;
}

// A short tone for MessageBeep, as the device's own beep.
std::shared_ptr<const PcmSound> BeepTone() {
    constexpr std::uint32_t kRate = 22050;
    // 22050 / 10 is 2205 frames, which at 2 bytes each makes 4410 bytes of samples.
    constexpr int kFrames = kRate / 10;  // 100 ms
    auto tone = std::make_shared<PcmSound>();
    tone->format = WaveFormat{kRate, 1, 16};
    tone->samples.resize(kFrames * 2);
    for (int i = 0; i < kFrames; ++i) {
        // The volume falls evenly towards zero, so the tone does not break off with a click.
        const double fade = 1.0 - static_cast<double>(i) / kFrames;
        const double v = std::sin(2 * std::numbers::pi * 880.0 * i / kRate) * fade * 8000.0;
        // The unsigned copy keeps the bit pattern of negative samples for the split into bytes,
        // low byte first as WaveFormat wants it.
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        tone->samples[2 * i] = static_cast<std::uint8_t>(s & 0xFF);
        tone->samples[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    }
    return tone;
}

}  // namespace

}  // namespace platform

using namespace platform;

// The file is read and parsed without the lock, so a long read does not hold up other sounds. The
// record changes only once the file has proved playable: a failed call leaves the current sound
// playing.
BOOL sndPlaySoundW(LPCWSTR soundName, UINT flags) {
    if (flags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!soundName) return StopSound();
    const std::u16string file = SoundPath(soundName);
    PlayingSound& playing = Playing();
    if (flags & SND_NOSTOP) {
        // Checked before the file is read: a dropped sound costs nothing.
        std::lock_guard lock(playing.mutex);
        if (playing.Busy(Now64())) {
            JournalDropped(file, playing.file);
            return FALSE;
        }
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadDeviceFile(file, &bytes, &error)) return Fail(file, error, GetLastError());
    WaveSound wave;
    if (WaveError e = ReadWave(bytes, &wave); e != WaveError::None) return Fail(file, WaveErrorText(e), ERROR_BAD_FORMAT);

    // The samples are copied because wave.samples only views bytes, which ends with this call,
    // while the audio output may still need them.
    auto pcm = std::make_shared<PcmSound>();
    pcm->format = wave.format;
    pcm->samples.assign(wave.samples.begin(), wave.samples.end());
    const std::uint32_t duration = wave.DurationMs();
    {
        std::lock_guard lock(playing.mutex);
        const std::uint64_t now = Now64();
        // Checked again, since another thread may have started a sound while this one read its
        // file. Without SND_NOSTOP the new sound simply takes over the record.
        if ((flags & SND_NOSTOP) && playing.Busy(now)) {
            JournalDropped(file, playing.file);
            return FALSE;
        }
        playing.device = Device::Current().Root();
        playing.file = file;
        playing.endTick = now + duration;
        JournalWrite("sound", {{"file", file},
                               {"duration", duration},
                               {"rate", wave.format.sampleRate},
                               {"channels", static_cast<unsigned>(wave.format.channels)},
                               {"bits", static_cast<unsigned>(wave.format.bitsPerSample)}});
        PlayOnAudioOutput(std::move(pcm));
    }
    // A synchronous sound moves the device clock on by its length, after the lock is released.
    if (!(flags & SND_ASYNC)) AdvanceClock(duration);
    return TRUE;
}

// The beep does not enter the playing record, so a later SND_NOSTOP call is not dropped on its
// account.
BOOL MessageBeep(UINT type) {
    JournalWrite("beep", {{"type", type}});
    PlayOnAudioOutput(BeepTone());
    return TRUE;
}
