/*
 * Covers how device paths are turned into host paths: matching of names without regard to case,
 * refusal of dot names, bad characters and overlong paths, links, and the way back from host to
 * device. Some tests go through the file calls and others call HostPathForDevicePath and
 * DevicePathForHostPath directly, so both layers must agree on the outcome. The last test checks
 * MatchesFilePattern alone, with no device.
 */
#include <gtest/gtest.h>

#include "platform/fs/devicepath.h"
#include "platform/fs/file.h"
#include "platform/fs/names.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

TEST(FsPaths, ExistingNamesAreFoundWhateverTheirCase) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Folder" / "File.txt", "abc");
    // Both kinds of slash, doubled slashes and a missing leading slash all lead to the same file.
    for (const char16_t* path : {u"\\FOLDER\\file.TXT", u"/folder/FILE.txt", u"Folder\\File.txt", u"\\\\Folder//File.txt"})
        EXPECT_EQ(ReadDeviceFile(path), "abc") << platform::ToUtf8(path);
    EXPECT_EQ(GetFileAttributesW(u"\\fOLDER"), FILE_ATTRIBUTE_DIRECTORY);
}

TEST(FsPaths, NewNamesKeepTheCaseGivenInsideExistingFolders) {
    testing_support::TempDevice device;
    ASSERT_TRUE(WriteDeviceFile(u"\\TEMP\\MixedCase.Txt", "x"));
    ASSERT_TRUE(CreateDirectoryW(u"\\temp\\NewDir", nullptr));
    EXPECT_TRUE(std::filesystem::is_regular_file(FsRoot() / "Temp" / "MixedCase.Txt"));
    EXPECT_TRUE(std::filesystem::is_directory(FsRoot() / "Temp" / "NewDir"));
    // A TEMP or temp beside Temp would mean that the folder was created anew instead of found.
    // These checks need a host file system that tells case apart.
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "TEMP"));
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "temp"));
    // Writing the name again in another case replaces the same file.
    ASSERT_TRUE(WriteDeviceFile(u"\\temp\\mixedcase.txt", "yz"));
    // The contents are new but the name keeps the spelling it was first created with.
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "MixedCase.Txt"), "yz");
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "Temp" / "mixedcase.txt"));
}

TEST(FsPaths, CaseIsIgnoredBeyondAscii) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "\xC3\x84rger \xD0\x96.txt", "u");  // "Ärger Ж.txt"
    // The host name is UTF-8 and the device path UTF-16. Case differs in both scripts: Ä is asked
    // for as ä, and Ж as ж.
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\\u00E4RGER \u0436.TXT"), "u");
}

// Names are checked before anything is looked up or opened. \.\Temp\a.txt would lead to an
// existing file if the dot were dropped, yet it is refused like the others.
TEST(FsPaths, DotNamesAndBadCharactersAreRefused) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "a.txt", "a");
    const char16_t* paths[] = {u"\\Temp\\..\\..\\profile.ini", u"\\..\\profile.ini", u"..\\journal.jsonl",
                               u"\\Temp\\.", u"\\.\\Temp\\a.txt", u"\\Temp\\..", u"\\Temp\\a<b.txt",
                               u"\\Temp\\a:b", u"\\Temp\\a*", u"\\Temp\\a\"b", u"\\Temp\\a\x01"};
    for (const char16_t* path : paths) {
        SCOPED_TRACE(platform::ToUtf8(path));
        // Clears the last error so that the code checked below must come from this call.
        SetLastError(0);
        EXPECT_EQ(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
        EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
        DWORD error = 0;
        // With mustExist false a new name would be acceptable, so the refusal is due to the name
        // itself.
        EXPECT_FALSE(platform::HostPathForDevicePath(path, false, &error));
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_NAME));
    }
    EXPECT_FALSE(std::filesystem::exists(device.root() / "x"));
    // CREATE_ALWAYS empties an existing file, so intact contents show that none of the paths
    // reached a.txt.
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "a.txt"), "a");
}

TEST(FsPaths, LinksLeadingOutOfTheDeviceAreNotFollowed) {
    testing_support::TempDevice device;
    // device.root() lies outside FsRoot(), so this link and the next one lead out of the device,
    // while "in" stays within it.
    std::filesystem::create_directory_symlink(device.root(), FsRoot() / "Temp" / "out");
    std::filesystem::create_symlink(device.root() / "profile.ini", FsRoot() / "Temp" / "profile.lnk");
    std::filesystem::create_directory_symlink(FsRoot() / "Windows", FsRoot() / "Temp" / "in");
    WriteHostFile(FsRoot() / "Windows" / "w.txt", "w");

    // Error 5 is access denied, not "not found": the link is seen but not followed.
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\out\\profile.ini"), "<error 5>");
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\profile.lnk"), "<error 5>");
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\OUT"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(WriteDeviceFile(u"\\Temp\\out\\new.txt", "n"));
    EXPECT_FALSE(std::filesystem::exists(device.root() / "new.txt"));
    // A link that stays inside works like the folder it names.
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\in\\W.TXT"), "w");

    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(u"\\Temp\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::u16string> names;
    do names.emplace_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    // Links that lead outside are left out of listings as well, so out and profile.lnk do not
    // appear.
    EXPECT_EQ(names, std::vector<std::u16string>{u"in"});
}

TEST(FsPaths, HostAndDevicePathsConvertBothWays) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Program Files" / "Zantro" / "ZKbdOpt.exe", "");
    DWORD error = 0;
    auto host = platform::HostPathForDevicePath(u"\\program files\\ZANTRO\\zkbdopt.EXE", true, &error);
    ASSERT_TRUE(host);
    // The result carries the spelling stored on the host, not the one asked for.
    EXPECT_EQ(*host, FsRoot() / "Program Files" / "Zantro" / "ZKbdOpt.exe");
    EXPECT_EQ(platform::DevicePathForHostPath(*host), u"\\Program Files\\Zantro\\ZKbdOpt.exe");
    EXPECT_EQ(platform::DevicePathForHostPath(FsRoot()), u"\\");
    // Dot names are resolved in host paths, unlike in device paths: Windows/../Temp ends inside
    // the root and becomes \Temp, while ../registry below ends outside and has no device path.
    EXPECT_EQ(platform::DevicePathForHostPath(FsRoot() / "Windows" / ".." / "Temp"), u"\\Temp");
    EXPECT_FALSE(platform::DevicePathForHostPath(device.root() / "profile.ini"));
    EXPECT_FALSE(platform::DevicePathForHostPath(FsRoot() / ".." / "registry"));
    // The attribute store lies inside the root but has no device path either.
    EXPECT_FALSE(platform::DevicePathForHostPath(FsRoot() / "Temp" / "::attributes"));
    EXPECT_EQ(platform::HostPathForDevicePath(u"\\", true, &error), FsRoot());

    struct Case {
        const char16_t* path;
        bool mustExist;
        DWORD error;
    } cases[] = {
        {u"\\Program Files\\Zantro\\New.txt", true, ERROR_FILE_NOT_FOUND},
        {u"\\Program Files\\Missing\\New.txt", false, ERROR_PATH_NOT_FOUND},
        {u"\\Program Files\\Zantro\\ZKbdOpt.exe\\x", false, ERROR_PATH_NOT_FOUND},
        {u"", false, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // error is shared by the cases, so it is reset to keep one case's code from passing for
        // the next.
        error = 0;
        EXPECT_FALSE(platform::HostPathForDevicePath(c.path, c.mustExist, &error)) << platform::ToUtf8(c.path);
        EXPECT_EQ(error, c.error) << platform::ToUtf8(c.path);
    }
    // The same path failed above with mustExist true. Without it only the last name may be
    // missing; the folders before it must exist.
    auto fresh = platform::HostPathForDevicePath(u"\\Program Files\\Zantro\\New.txt", false, &error);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, FsRoot() / "Program Files" / "Zantro" / "New.txt");
}

TEST(FsPaths, PathsOfMaxPathCharactersOrMoreAreRefused) {
    testing_support::TempDevice device;
    std::u16string longName = u"\\Temp\\" + std::u16string(MAX_PATH, u'a');
    EXPECT_EQ(CreateFileW(longName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

// A pattern must cover the whole name, so ZKb*.tmp rejects XZKb1.tmp. A final .* may also match
// nothing, which lets *.* take README and x.* take x, but not xy. The dot in *.txt is required, so
// txt alone fails. Each ? needs exactly one character: ?.map rejects both ab.map and .map, and **?
// rejects the empty name. In *a*b* the letters must come in that order, so zzbzza fails.
TEST(FsWildcards, PatternsMatchAsOnTheDevice) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"*", u"README", true},
        {u"*", u"a.b.c", true},
        {u"*.*", u"README", true},
        {u"*.*", u"Skin.ini", true},
        {u"*.txt", u"notes.TXT", true},
        {u"*.txt", u"notes.txt.bak", false},
        {u"*.txt", u"txt", false},
        {u"ZKb*.tmp", u"zkbdsvr1.TMP", true},
        {u"ZKb*.tmp", u"ZKb.tmp", true},
        {u"ZKb*.tmp", u"XZKb1.tmp", false},
        {u"?.map", u"a.map", true},
        {u"?.map", u"ab.map", false},
        {u"?.map", u".map", false},
        {u"a?c", u"ABC", true},
        {u"a?c", u"ac", false},
        {u"Skin.ini", u"SKIN.INI", true},
        {u"Skin.ini", u"Skin.ini2", false},
        {u"x.*", u"x", true},
        {u"x.*", u"x.png", true},
        {u"x.*", u"xy", false},
        {u"*a*b*", u"zzazzbzz", true},
        {u"*a*b*", u"zzbzza", false},
        {u"\u00C4*", u"\u00E4rger", true},
        {u"**?", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MatchesFilePattern(c.pattern, c.name), c.matches)
            << platform::ToUtf8(c.pattern) << " / " << platform::ToUtf8(c.name);
}
