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
#include "platform/kernel/event.h"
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

// The last sound read, decoded, kept while nothing in its folder was named
// or written since: a key sound is looked up and read once, not on every
// press. A folder that cannot be watched keeps nothing.
struct KeptSound {
    std::mutex mutex;
    std::filesystem::path device;
    std::u16string file;
    std::shared_ptr<const PcmSound> pcm;
    std::uint32_t duration = 0;
    HANDLE folderChanges = nullptr;

    void Forget() {
        if (folderChanges) FindCloseChangeNotification(folderChanges);
        folderChanges = nullptr;
        pcm.reset();
        file.clear();
    }
    ~KeptSound() { Forget(); }
};

KeptSound& Kept() {
    static KeptSound kept;
    return kept;
}

HANDLE WatchFolderOf(const std::u16string& file) {
    const auto cut = file.find_last_of(u'\\');
    if (cut == std::u16string::npos || cut == 0) return nullptr;
    const std::u16string folder = file.substr(0, cut);
    HANDLE watch =
        FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    return watch == INVALID_HANDLE_VALUE ? nullptr : watch;
}

// The kept sound of file, when it cannot have changed since it was read.
std::shared_ptr<const PcmSound> KeptSoundOf(const std::u16string& file, std::uint32_t* duration) {
    KeptSound& kept = Kept();
    std::lock_guard lock(kept.mutex);
    if (!kept.pcm || kept.file != file || kept.device != Device::Current().Root()) return nullptr;
    if (WaitForSingleObject(kept.folderChanges, 0) == WAIT_OBJECT_0) {
        kept.Forget();
        return nullptr;
    }
    *duration = kept.duration;
    return kept.pcm;
}

void KeepSound(const std::u16string& file, HANDLE watch, std::shared_ptr<const PcmSound> pcm, std::uint32_t duration) {
    KeptSound& kept = Kept();
    std::lock_guard lock(kept.mutex);
    kept.Forget();
    if (!watch) return;
    kept.device = Device::Current().Root();
    kept.file = file;
    kept.pcm = std::move(pcm);
    kept.duration = duration;
    kept.folderChanges = watch;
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
    std::uint32_t duration = 0;
    std::shared_ptr<const PcmSound> pcm = KeptSoundOf(file, &duration);
    if (!pcm) {
        // The watch comes first: a change after the read is seen next time.
        HANDLE watch = WatchFolderOf(file);
        std::vector<std::uint8_t> bytes;
        std::string error;
        WaveSound wave;
        WaveError e = WaveError::None;
        if (!ReadDeviceFile(file, &bytes, &error) || (e = ReadWave(bytes, &wave)) != WaveError::None) {
            const DWORD lastError = GetLastError();
            if (watch) FindCloseChangeNotification(watch);
            return e == WaveError::None ? Fail(file, error, lastError) : Fail(file, WaveErrorText(e), ERROR_BAD_FORMAT);
        }
        auto decoded = std::make_shared<PcmSound>();
        decoded->format = wave.format;
        decoded->samples.assign(wave.samples.begin(), wave.samples.end());
        duration = wave.DurationMs();
        pcm = decoded;
        KeepSound(file, watch, pcm, duration);
    }
    {
        std::lock_guard lock(playing.mutex);
        const std::uint64_t now = Now64();
        if ((flags & SND_NOSTOP) && playing.Busy(now)) {
            JournalDropped(file, playing.file);
            return FALSE;
        }
        playing.device = Device::Current().Root();
        playing.file = file;
        playing.endTick = now + duration;
        JournalWrite("sound", {{"file", file},
                               {"duration", duration},
                               {"rate", pcm->format.sampleRate},
                               {"channels", static_cast<unsigned>(pcm->format.channels)},
                               {"bits", static_cast<unsigned>(pcm->format.bitsPerSample)}});
        PlayOnAudioOutput(std::move(pcm));
    }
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
