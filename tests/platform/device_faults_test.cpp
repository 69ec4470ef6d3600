// The profile's fault switch: the Nth file write, rename or registry flush
// of the process fails as on a full disk, and only that one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/device/device.h"
#include "tests/support/temp_device.h"

namespace {

// Changes only the three fault numbers in a copy of the current profile and sets that copy; 0
// switches a fault off. The tests count on numbering from this call onwards: a fault of 1 hits the
// next such operation, however many came before.
void SetFaults(int write, int rename, int flush) {
    auto profile = platform::Device::Current().profile();
    profile.failNthWrite = write;
    profile.failNthRename = rename;
    profile.failNthFlush = flush;
    platform::Device::Current().SetProfile(profile);
}

TEST(DeviceFaults, TheThirdWriteFailsAsOnAFullDisk) {
    testing_support::TempDevice device;
    HANDLE file = CreateFileW(u"\\Temp\\log.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Set only after the file is open, so the third WriteFile below is the one to fail.
    SetFaults(3, 0, 0);
    std::string results;
    for (int i = 0; i < 5; ++i) {
        // Starts at 99 so that the check for 0 proves the failing call wrote the count itself.
        DWORD written = 99;
        const BOOL ok = WriteFile(file, "abcd", 4, &written, nullptr);
        results += ok ? "+" : (GetLastError() == ERROR_DISK_FULL && written == 0 ? "F" : "?");
    }
    EXPECT_EQ(results, "++F++");
    CloseHandle(file);
    file = CreateFileW(u"\\Temp\\log.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Four of the five writes succeeded, with four bytes each.
    EXPECT_EQ(GetFileSize(file, nullptr), 16u);  // nothing of the failed write landed
    CloseHandle(file);
}

TEST(DeviceFaults, RenamesAndRegistryChangesFailOnceAndKeepTheOldState) {
    testing_support::TempDevice device;
    HANDLE file = CreateFileW(u"\\Temp\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    SetFaults(0, 1, 0);
    // The same move is tried twice: the first uses the fault up and leaves the old name in place,
    // the second goes through.
    EXPECT_FALSE(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\b.txt"));
    EXPECT_NE(GetFileAttributesW(u"\\Temp\\a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\b.txt"));

    HKEY key = nullptr;
    // Faults stay off while the key and its first value are stored, so the loop starts from a
    // known value of 1.
    SetFaults(0, 0, 0);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Test", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1, two = 2;
    ASSERT_EQ(RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    // A store file is written, flushed and renamed: each step can fail.
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        // The comparisons turn into 1 or 0, so kind 1 gives (0, 1, 0): just the first rename
        // fails.
        SetFaults(kind == 0, kind == 1, kind == 2);
        EXPECT_EQ(RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_CANTWRITE);
        DWORD value = 0, size = 4;
        EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
        // Whichever step failed, a reader must still see 1 and not the 2 that could not be stored.
        EXPECT_EQ(value, 1u);
    }
    SetFaults(0, 0, 0);
    EXPECT_EQ(RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    RegCloseKey(key);
}

// The keys are read from profile.ini like every other.
TEST(DeviceFaults, TheKeysAreProfileKeys) {
    std::vector<std::string> errors;
    const auto profile = platform::ParseProfile("FailNthWrite=5\nFailNthRename=7\nFailNthFlush=-1\n", &errors);
    EXPECT_EQ(profile.failNthWrite, 5);
    EXPECT_EQ(profile.failNthRename, 7);
    // The negative number is refused: the field stays at 0, and this is the one error counted
    // below.
    EXPECT_EQ(profile.failNthFlush, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NE(platform::FormatProfile(profile).find("FailNthRename=7"), std::string::npos);
}

}  // namespace
