// A device with the keyboard installed in "\Program Files\Zantro", and
// helpers to put key map files into its Languages folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/registry_key.h"
#include "keyboard/files/key_map_loader.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_device.h"

namespace key_map_testing {

inline std::string Utf16WithBom(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

using testing_support::ReadHostFile;

class InstalledDevice {
public:
    explicit InstalledDevice(const std::string& profile = {}) : device_(profile) {
        RegistryKey key(u"Software\\Apps\\Zantro Keyboard Pro", HKEY_LOCAL_MACHINE);
        key.Open(u"", true);
        key.WriteString(u"InstlDir", u"\\Program Files\\Zantro");
        std::filesystem::create_directories(LanguagesFolder());
    }
    std::filesystem::path LanguagesFolder() const { return device_.device().FsRoot() / "Program Files/Zantro/Languages"; }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(LanguagesFolder() / name, std::ios::binary);
        out << bytes;
    }
    // Copies every shipped file of data/languages into the Languages folder.
    void InstallShippedLanguages() const {
        for (const auto& entry : std::filesystem::directory_iterator(ZKBD_SOURCE_DIR "/data/languages"))
            if (entry.path().extension() == ".map" || entry.path().extension() == ".ini")
                std::filesystem::copy_file(entry.path(), LanguagesFolder() / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    std::string Trace() const { return ReadHostFile(device_.device().FsRoot() / "Windows/keyboard_files_tests.log"); }
    const testing_support::TempDevice& device() const { return device_; }

private:
    testing_support::TempDevice device_;
};

}  // namespace key_map_testing
