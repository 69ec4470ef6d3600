// Damaged key sounds: the device plays them or refuses them and says which;
// the keyboard that asks for them at every key touch keeps typing, shows the
// user nothing, and never waits on them.
#include "hostile_device.h"
#include "platform/shell/wav_reader.h"

using hostile::Bytes;
using hostile::HostileDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

const std::u16string kSoundFile = hostile::kInstall + u"\\Sounds\\Default.wav";

// The sound lines of the journal since a mark.
std::vector<std::string> SoundLines(size_t mark) {
    std::vector<std::string> out;
    const auto lines = platform::JournalLines();
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].find("\"kind\":\"sound") != std::string::npos) out.push_back(lines[i]);
    return out;
}

// What the device does with these bytes as a sound.
const char* SoundKind(const Bytes& bytes) {
    platform::WaveSound sound;
    return platform::ReadWave(bytes, &sound) == platform::WaveError::None ? "\"kind\":\"sound\""
                                                                          : "\"kind\":\"sound-failed\"";
}

// Damaged sound files are refused by the device, or played, and never
// bring anything down.
TEST(HostileFiles, KeySounds) {
    HostileDevice device;
    const auto path = HostileDevice::Installed(u"Sounds\\Default.wav");
    const Bytes good = hostile::ReadHost(path);
    for (const auto& [name, bytes] : hostile::DamagedSounds(good)) {
        SCOPED_TRACE(name);
        hostile::WriteHost(path, bytes);
        const size_t mark = platform::JournalLines().size();
        const BOOL played = sndPlaySoundW(kSoundFile.c_str(), SND_SYNC);
        const auto lines = platform::JournalLines();
        ASSERT_GT(lines.size(), mark);
        const std::string& said = lines.back();
        EXPECT_NE(said.find(played ? "\"kind\":\"sound\"" : "\"kind\":\"sound-failed\""), std::string::npos) << said;
    }
    hostile::WriteHost(path, good);
    EXPECT_TRUE(sndPlaySoundW(kSoundFile.c_str(), SND_SYNC));
}

// Types "asd" on the keyboard, a while apart so that no sound is still
// playing at the next touch, and checks that each touch asked for the key
// sound (kind: the journal's word for what became of it, or null when no
// sound may be asked for), the notes got the letters, and the user was
// shown nothing.
void TypeAndListen(HostileDevice& device, const char* kind, const std::string& file = "Default.wav") {
    const size_t mark = platform::JournalLines().size();
    HostileDevice::TakeTyped();
    for (char16_t c : std::u16string(u"asd")) {
        ASSERT_TRUE(device.TapKey(c));
        Sleep(2000);
    }
    platform::RunMessagesUntilIdle();
    ASSERT_TRUE(IsWindow(device.Keyboard()));
    EXPECT_EQ(HostileDevice::TakeTyped(), u"asd");
    const auto sounds = SoundLines(mark);
    EXPECT_EQ(sounds.size(), kind ? 3u : 0u);
    for (const std::string& line : sounds) {
        EXPECT_NE(line.find(kind), std::string::npos) << line;
        EXPECT_NE(line.find(file), std::string::npos) << line;
    }
    EXPECT_TRUE(HostileDevice::ErrorsSince(mark).empty());
    const auto lines = platform::JournalLines();
    for (size_t i = mark; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("\"kind\":\"message-box"), std::string::npos) << lines[i];
}

void SetSoundFile(const std::u16string& name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
    HostileDevice::SetString(key, u"SoundFile", name);
    RegCloseKey(key);
}

// The key sound of the settings replaced by each damaged variant while the
// user types: every key touch asks for it, the device plays or refuses it,
// and the keyboard types on.
TEST(HostileFiles, KeySoundsPlayedByTheKeyboard) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");  // and the default sound, "Default.wav"
    device.Boot();
    const auto path = HostileDevice::Installed(u"Sounds\\Default.wav");
    const Bytes good = hostile::ReadHost(path);
    TypeAndListen(device, "\"kind\":\"sound\"");
    for (const auto& [name, bytes] : hostile::DamagedSounds(good)) {
        SCOPED_TRACE(name);
        hostile::WriteHost(path, bytes);
        TypeAndListen(device, SoundKind(bytes));
        if (::testing::Test::HasFatalFailure()) return;
    }
    hostile::WriteHost(path, good);
    TypeAndListen(device, "\"kind\":\"sound\"");
}

// A sound setting that names no sound of the Sounds folder.
TEST(HostileFiles, KeySoundSettings) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    device.Boot();
    // A sound beside the folder of the device's own: never the key sound.
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(u"Sounds\\Default.wav"));
    hostile::WriteHost(handheld::HostPathOf(u"\\Windows\\Click.wav"), good);
    struct Case {
        const char* name;
        std::u16string setting;
        const char* kind;
        std::string file;
    };
    const Case cases[] = {
        {"a missing file", u"Missing.wav", "\"kind\":\"sound-failed\"", "Missing.wav"},
        {"a path out of its folder", u"..\\..\\..\\Windows\\Click.wav", "\"kind\":\"sound-failed\"", "Sounds"},
        // Too long for the record: the default sound stays.
        {"4000 characters", std::u16string(4000, u'A'), "\"kind\":\"sound\"", "Default.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSoundFile(c.setting);
        device.Refresh();
        TypeAndListen(device, c.kind, c.file);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

#endif

}  // namespace
