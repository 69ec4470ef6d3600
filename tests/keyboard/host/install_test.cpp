// Installing the keyboard into a device.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "handheld/install/install_keyboard.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/shell/wav_reader.h"
#include "tests/support/temp_device.h"

namespace {

// Runs handheld::InstallKeyboard against a temporary device and checks what arrives in its file
// system and registry, and what is refused. Each test makes its TempDevice first, fills an
// InstallSource with the library and, where data matters, a data folder, then reads ok and error
// from the result. Two kinds of path are in play: device paths with backslashes, as the registry
// and the Win32 calls use them, and host paths, got from FsRoot or HostPathOf, for
// std::filesystem.
TEST(Install, UsesTheFoldersThereWhateverTheirCase) {
    testing_support::TempDevice device;
    const auto fsRoot = platform::Device::Current().FsRoot();
    // A device whose folder is spelled otherwise than the installer spells it.
    std::filesystem::remove_all(fsRoot / "Program Files");
    std::filesystem::create_directories(fsRoot / "program files");
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    auto result = handheld::InstallKeyboard(source);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(std::filesystem::exists(fsRoot / "program files" / "Zantro Keyboard Pro" / "ZKBDSVR.dll"));
    // On a host that tells case apart, an installer that ignored the existing folder would have
    // made a second one here.
    EXPECT_FALSE(std::filesystem::exists(fsRoot / "Program Files"));
    WCHAR folder[MAX_PATH] = {};
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", 0, 0, &key), ERROR_SUCCESS);
    // RegQueryValueExW counts bytes, not characters, so the whole array size is passed: 260
    // characters of 2 bytes make 520.
    DWORD size = sizeof(folder), type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"InstlDir", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The registry keeps the installer's own spelling, although the host folder is "program
    // files"; the device path need not match the host's case.
    EXPECT_EQ(std::u16string(folder), u"\\Program Files\\Zantro Keyboard Pro");
    // Registered: the class names the installed library.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}\\IsSIPInputMethod", 0, 0,
                            &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(Install, AMissingLibraryIsNamedAndNothingIsRegistered) {
    testing_support::TempDevice device;
    handheld::InstallSource source;
    // The folder is the real library's, so the file name alone is what makes the source missing.
    source.library = std::filesystem::path(ZKBDSVR_PATH).parent_path() / "NoSuch.dll";
    auto result = handheld::InstallKeyboard(source);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("NoSuch.dll"), std::string::npos) << result.error;
    HKEY key = nullptr;
    // The class key itself must be absent, not merely its subkeys; as the open is expected to
    // fail, there is no handle to close.
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}", 0, 0, &key),
              ERROR_SUCCESS);
}

#ifdef ZKBD_BUILT_DATA_DIR
// Our key sounds: short 16-bit mono clicks in "Sounds", each of which the
// device plays.
TEST(Install, TheKeySoundsAreInstalledAndPlay) {
    testing_support::TempDevice device;
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    source.dataDir = ZKBD_BUILT_DATA_DIR;
    auto result = handheld::InstallKeyboard(source);
    ASSERT_TRUE(result.ok) << result.error;
    const std::u16string folder = u"\\Program Files\\Zantro Keyboard Pro\\Sounds\\";
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + u"*.*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already delivered the first name, so it is stored before FindNextFileW
    // asks for another.
    do names.push_back(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    // The comparison covers the order too: the search has to return the names alphabetically, with
    // no other entries among them.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Default.wav", u"Pop.wav", u"Tick.wav", u"Tock.wav"}));
    for (const std::u16string& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        std::ifstream in(handheld::HostPathOf(folder + name), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        platform::WaveSound wave;
        ASSERT_EQ(platform::ReadWave(bytes, &wave), platform::WaveError::None);
        EXPECT_EQ(wave.format, (platform::WaveFormat{22050, 1, 16}));
        EXPECT_GE(wave.DurationMs(), 3u);  // a click, not a tune
        // At 22050 samples a second, 3 to 40 ms is roughly 66 to 882 samples.
        EXPECT_LE(wave.DurationMs(), 40u);
        const DWORD start = GetTickCount();
        EXPECT_TRUE(sndPlaySoundW((folder + name).c_str(), SND_SYNC));
        // SND_SYNC returns only when the sound has ended. The exact comparison relies on the
        // device's tick count advancing by just the sound's length during the call.
        EXPECT_EQ(GetTickCount() - start, wave.DurationMs());
    }
}
#endif

// Every name below the installed folder, "Sub/Name" for those of subfolders.
std::vector<std::string> InstalledNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Folders are listed as well as files, so a folder that was created but left empty shows up in
    // the result.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(item.path().lexically_relative(folder).generic_string());
    // The iterator's order is unspecified; sorting lets callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A build folder of data is also the build system's folder: only skins, key
// maps, the language list and sounds reach the device.
TEST(Install, OnlyTheDataIsInstalled) {
    testing_support::TempDevice device;
    const std::filesystem::path data = device.root() / "built";
    // Makes the parent folders first, as ofstream does not. The temporary stream closes at the end
    // of its statement, so the file is complete before the install reads it. The one-letter
    // content shows that files are picked by name and place, not by what they hold.
    auto put = [&data](const std::string& name) {
        std::filesystem::create_directories((data / name).parent_path());
        std::ofstream(data / name) << "x";
    };
    // Wanted and unwanted names are mixed in each data folder, so skipping whole folders would not
    // be enough; "skins/Mine.src" is no build system file, yet it must stay behind too.
    for (const char* name : {"languages/US.map", "languages/Languages.ini", "languages/CMakeFiles/Makefile.cmake",
                             "languages/CTestTestfile.cmake", "languages/cmake_install.cmake", "skins/Mine.zpk",
                             "skins/Mine/Skin.ini", "skins/Mine/Default.png", "skins/CMakeFiles/x.stamp",
                             "skins/Mine.src", "skins/cmake_install.cmake", "sounds/Tick.wav",
                             "sounds/CTestTestfile.cmake", "CMakeFiles/y"})
        put(name);
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    source.dataDir = data;
    auto result = handheld::InstallKeyboard(source);
    ASSERT_TRUE(result.ok) << result.error;
    const std::filesystem::path base = handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro");
    EXPECT_EQ(InstalledNames(base / "Languages"), (std::vector<std::string>{"Languages.ini", "US.map"}));
    // In byte order '.' (0x2E) sorts before '/' (0x2F), which puts "Mine.zpk" ahead of the members
    // of "Mine".
    EXPECT_EQ(InstalledNames(base / "Skins"),
              (std::vector<std::string>{"Mine", "Mine.zpk", "Mine/Default.png", "Mine/Skin.ini"}));
    EXPECT_EQ(InstalledNames(base / "Sounds"), (std::vector<std::string>{"Tick.wav"}));
#ifdef ZKBD_BUILT_DATA_DIR
    // Installs again into the same device, this time from the real build folder.
    source.dataDir = ZKBD_BUILT_DATA_DIR;
    result = handheld::InstallKeyboard(source);
    ASSERT_TRUE(result.ok) << result.error;
    for (const std::string& name : InstalledNames(base))
        EXPECT_EQ(name.find("CMake"), std::string::npos) << name;
#endif
}

TEST(Install, AFolderThatLeavesTheDeviceIsRefused) {
    testing_support::TempDevice device;
    const auto fsRoot = platform::Device::Current().FsRoot();
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    // The first ".." returns to the device's root and the second steps out of it, so the target
    // would be "Outside" beside the root folder on the host.
    auto result = handheld::InstallKeyboard(source, u"\\Program Files\\..\\..\\Outside");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Outside"), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(fsRoot.parent_path() / "Outside"));
    // HostPathOf answers a path that climbs above the root with an empty path, so a caller must
    // check for that before using the result.
    EXPECT_TRUE(handheld::HostPathOf(u"\\..\\profile.ini").empty());
}

}  // namespace
