// Opens arbitrary bytes as a skin package and reads every member, by index
// and by name, as the keyboard and zkbd-tool do.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "keyboard/files/skin_package.h"
#include "platform/device/device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The host's path of the file that Open below names by its device path, \fuzz.zpk.
    static const std::filesystem::path file = platform::Device::Current().FsRoot() / "fuzz.zpk";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SkinPackage package;
    if (!package.Open(u"\\fuzz.zpk")) return 0;
    for (int i = 0; i < package.Count(); ++i) {
        const PackageEntry& entry = package.Entry(i);
        std::u16string name;
        // nameLength counts bytes, two to a unit with the low byte first: 0x41 0x00 gives 0x0041.
        // With an odd length such as 5, b takes 0 and 2 and the last byte is left out.
        for (int b = 0; b + 1 < entry.nameLength; b += 2) {
            char16_t unit = static_cast<char16_t>(entry.name[b] | (entry.name[b + 1] << 8));
            if (unit == 0) break;
            name.push_back(unit);
        }
        DWORD size1 = 0;
        // The caller frees the buffer; free accepts null, so the result needs no check.
        std::free(package.ReadEntryAt(i, &size1));
        DWORD size2 = 0;
        package.GetEntrySize(name.c_str(), &size2);
        std::free(package.ReadEntry(name.c_str(), &size2));
    }
    std::free(package.ReadEntry(u"Skin.ini", nullptr));
    package.Close();
    return 0;
}
