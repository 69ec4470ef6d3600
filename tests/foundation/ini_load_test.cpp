#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/ini_file.h"
#include "foundation/read_whole_file.h"
#include "tests/support/temp_device.h"

namespace {

// Writes a file of the device through the host folder behind it.
void WriteDeviceFile(const testing_support::TempDevice& device, const std::string& relative, const std::string& bytes) {
    std::filesystem::path host = device.device().FsRoot() / relative;
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
}

}  // namespace

TEST(ReadWholeFile, TerminatesTheBytesTwice) {
    testing_support::TempDevice device;
    WriteDeviceFile(device, "Skins/a.ini", std::string("k=v\r\n\0z", 7));
    DWORD read = 99;
    BYTE* bytes = ReadWholeFile(u"\\Skins\\a.ini", &read);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 9), std::string("k=v\r\n\0z\0\0", 9));
    std::free(bytes);

    WriteDeviceFile(device, "Skins/empty.ini", "");
    bytes = ReadWholeFile(u"\\Skins\\empty.ini", &read);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    std::free(bytes);

    read = 5;
    EXPECT_EQ(ReadWholeFile(u"\\Skins\\missing.ini", &read), nullptr);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(ReadWholeFile(u"\\Skins", nullptr), nullptr);
}

TEST(IniFileLoad, ReadsAnAbsolutePathAndAddsToWhatIsThere) {
    testing_support::TempDevice device;
    WriteDeviceFile(device, "Program Files/Zantro/Skins/iSkin/Skin.ini", "[General]\r\nWidth=240\r\n");
    IniFile ini(u"\\Program Files\\Zantro\\Skins\\iSkin\\Skin.ini");
    EXPECT_EQ(std::u16string(ini.path), u"\\Program Files\\Zantro\\Skins\\iSkin\\Skin.ini");
    EXPECT_EQ(ini.GetInt("[General]", "Width", 0), 240);

    // A file that cannot be read leaves the object as it was.
    EXPECT_EQ(ini.Load(u"\\Program Files\\Zantro\\Skins\\Missing\\Skin.ini"), 0);
    EXPECT_EQ(ini.entries.count, 1);
    // Loading the stored path again adds its entries a second time.
    ini.path[0] = 0;
    EXPECT_EQ(ini.Load(nullptr), 0);
    ini.Load(u"\\Program Files\\Zantro\\Skins\\iSkin\\Skin.ini");
    ini.Load(u"");
    EXPECT_EQ(ini.entries.count, 3);
    EXPECT_EQ(ini.sections.count, 3);
}

TEST(IniFileLoad, RelativePathsStartInTheProgramsFolder) {
    testing_support::TempDevice device;
    WCHAR program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::u16string folder(program);
    folder.resize(folder.rfind(u'\\') + 1);
    ASSERT_EQ(folder, u"\\Windows\\");
    WriteDeviceFile(device, "Windows/Languages/Languages.ini", "Languages=US\r\n");
    IniFile ini;
    ASSERT_EQ(ini.Load(u"Languages\\Languages.ini"), 1);
    EXPECT_EQ(std::u16string(ini.path), u"\\Windows\\Languages\\Languages.ini");
    EXPECT_STREQ(ini.GetString(nullptr, "Languages"), "US");

    // A drive-style path is taken as it is.
    EXPECT_EQ(ini.Load(u"C:\\Languages.ini"), 0);
    EXPECT_EQ(std::u16string(ini.path), u"C:\\Languages.ini");

    // A combined path longer than the device allows is refused, not cut.
    std::u16string tooLong(251, u'n');  // one more than fits after the folder
    EXPECT_EQ(ini.Load(tooLong.c_str()), 0);
    EXPECT_EQ(std::u16string(ini.path), u"C:\\Languages.ini");
}
