// A test device with an installation folder and helpers to lay skins into it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/image_decoder.h"
#include "keyboard/files/package_name_hash.h"
#include "platform/setup/system_libraries.h"
#include "platform/gdi/png_io.h"
#include "platform/include/windows.h"
#include "tests/support/temp_device.h"

namespace skin_testing {

using Members = std::vector<std::pair<std::u16string, std::string>>;

class SkinDevice {
public:
    explicit SkinDevice(const std::string& profile = "240x320", bool install = true) : device_(profile) {
        std::filesystem::create_directories(Skins());
        if (install) SetInstallFolder(u"\\Zantro");
        platform::InstallImageLibraries();
        ResetImageDecoderForTesting();
    }

    static void SetInstallFolder(const std::u16string& folder) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, &disposition);
        RegSetValueExW(key, u"InstlDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * 2));
        RegCloseKey(key);
    }

    std::filesystem::path Fs() const { return device_.device().FsRoot(); }
    std::filesystem::path Skins() const { return Fs() / "Zantro" / "Skins"; }

    void WriteFile(const std::filesystem::path& path, const std::string& bytes) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void Folder(const std::string& skin, const Members& members) const {
        for (const auto& [name, data] : members)
            WriteFile(Skins() / skin / std::string(name.begin(), name.end()), data);
    }

    void Package(const std::string& file, Members members) const {
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
            return PackageNameHash(a.first.c_str()) < PackageNameHash(b.first.c_str());
        });
        std::string out = {'Z', 'P', '#', 1, 0};
        auto put = [&out](unsigned long v, int n) {
            for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
        };
        put(members.size(), 2);
        for (const auto& [name, data] : members) {
            unsigned long nameBytes = (name.size() + 1) * 2;
            put(out.size() + 14 + nameBytes, 4);
            put(data.size(), 4);
            put(PackageNameHash(name.c_str()), 4);
            put(nameBytes, 2);
            for (char16_t c : name) put(c, 2);
            put(0, 2);
            out += data;
        }
        WriteFile(Skins() / file, out);
    }

    // A small PNG of one colour, as the skin images are stored.
    static std::string Png(int width, int height, std::uint32_t colour = 0x336699) {
        static int counter = 0;
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("zkbd-skin-png-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        platform::WritePng(path, platform::Surface(width, height, colour));
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::filesystem::remove(path);
        return bytes;
    }

private:
    testing_support::TempDevice device_;
};

}  // namespace skin_testing
