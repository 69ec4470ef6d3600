/*
 * Exercises creating, removing, deleting, moving and copying through the device calls, and checks
 * both the error code and what is left on disk. Most steps act through a device path and then look
 * at the same entry through its host path under FsRoot(), so a call that reports success without
 * doing the work still fails the test. Each test builds its own TempDevice, but the steps inside a
 * test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/fs/file.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

namespace {

// The call under test runs while the argument is evaluated, so GetLastError is read right after
// it. Success gives 0 without looking at the last error, which may still hold the code of an
// earlier failure.
DWORD ErrorOf(BOOL ok) { return ok ? 0u : GetLastError(); }

}  // namespace

TEST(FsFolders, CreateAndRemoveFolders) {
    testing_support::TempDevice device;
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\Skins", nullptr)), 0u);
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\SKINS", nullptr)), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ErrorOf(CreateDirectoryW(u"\\Missing\\Skins", nullptr)), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(WriteDeviceFile(u"\\Skins\\a.txt", "a"));
    // Setting an attribute puts an attribute store into the folder, which the later removal has to
    // cope with although no device file is left.
    ASSERT_TRUE(SetFileAttributesW(u"\\Skins\\a.txt", FILE_ATTRIBUTE_HIDDEN));

    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\Skins")), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // The error tells the cases apart: a file given as a folder is ERROR_DIRECTORY, while a name
    // that does not exist is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\Skins\\a.txt")), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\Nothing")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\Skins")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Once the file is gone the folder goes, attribute store and all.
    ASSERT_TRUE(DeleteFileW(u"\\Skins\\a.txt"));
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\skins")), 0u);
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "Skins"));

    // A read-only folder stays.
    ASSERT_TRUE(CreateDirectoryW(u"\\Keep", nullptr));
    ASSERT_TRUE(SetFileAttributesW(u"\\Keep", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"\\Keep"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\Keep")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // FILE_ATTRIBUTE_NORMAL clears the read-only mark, and the same removal that was just denied
    // then succeeds.
    ASSERT_TRUE(SetFileAttributesW(u"\\Keep", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ErrorOf(RemoveDirectoryW(u"\\Keep")), 0u);
}

// A missing last name gives ERROR_FILE_NOT_FOUND; a missing folder on the way to it gives
// ERROR_PATH_NOT_FOUND.
TEST(FsFiles, DeleteReportsWhatIsMissing) {
    testing_support::TempDevice device;
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\Temp\\none.txt")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\None\\none.txt")), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(WriteDeviceFile(u"\\Temp\\x.txt", "x"));
    EXPECT_EQ(ErrorOf(DeleteFileW(u"\\TEMP\\X.TXT")), 0u);
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "Temp" / "x.txt"));
}

TEST(FsFiles, MoveRenamesButNeverReplaces) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "a.txt", "a");
    WriteHostFile(FsRoot() / "Temp" / "b.txt", "b");
    WriteHostFile(FsRoot() / "Temp" / "Dir" / "inner.txt", "i");

    // B.TXT names the existing b.txt, so the move is refused, and both files must keep their
    // contents.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\B.TXT")), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "a.txt"), "a");
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "b.txt"), "b");
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\none.txt", u"\\Temp\\c.txt")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\a.txt", u"\\None\\c.txt")), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The target is not resolved to \c.txt: a dot name makes the whole path invalid.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\..\\c.txt")), static_cast<DWORD>(ERROR_INVALID_NAME));

    // A new spelling of the same name is a rename.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\A.TXT")), 0u);
    // This pair of checks needs a host file system that tells a.txt from A.TXT.
    EXPECT_TRUE(std::filesystem::exists(FsRoot() / "Temp" / "A.TXT"));
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "Temp" / "a.txt"));
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\A.TXT", u"\\Temp\\A.TXT")), 0u);

    // Folders move with what they hold, but not into themselves.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Temp\\Dir", u"\\Windows\\Moved")), 0u);
    EXPECT_EQ(ReadDeviceFile(u"\\Windows\\Moved\\inner.txt"), "i");
    // Only failure is required here, not a particular code; the next check makes sure the folder
    // is still in its old place.
    EXPECT_NE(ErrorOf(MoveFileW(u"\\Windows\\Moved", u"\\Windows\\Moved\\Deeper")), 0u);
    EXPECT_TRUE(std::filesystem::exists(FsRoot() / "Windows" / "Moved" / "inner.txt"));
    // An existing folder as target is a name already taken, not a place to move into.
    EXPECT_EQ(ErrorOf(MoveFileW(u"\\Windows\\Moved", u"\\Temp")), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// Runs the combinations of an existing or absent target with failIfExists set or clear. Only
// existing plus TRUE fails, and the target then keeps its old text. The code is ERROR_FILE_EXISTS,
// unlike a move, which reports ERROR_ALREADY_EXISTS.
TEST(FsFiles, CopyHonoursFailIfExists) {
    struct Case {
        bool targetExists;
        BOOL failIfExists;
        DWORD error;
        std::string target;  // afterwards
    } cases[] = {
        {false, TRUE, 0, "source"},
        {false, FALSE, 0, "source"},
        {true, TRUE, ERROR_FILE_EXISTS, "target"},
        {true, FALSE, 0, "source"},
    };
    // The count at the end expects dst.txt to be the only regular file in Windows, so the device
    // must not bring files of its own there.
    testing_support::TempDevice device({}, true, /*bare=*/true);
    WriteHostFile(FsRoot() / "Temp" / "src.txt", "source");
    auto target = FsRoot() / "Windows" / "dst.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetExists << " " << c.failIfExists);
        // Clears what the case before left behind; removing a file that is not there is no error.
        std::filesystem::remove(target);
        if (c.targetExists) WriteHostFile(target, "target");
        // An existing target is found whatever the case of the name.
        const char16_t* name = c.targetExists ? u"\\Windows\\DST.TXT" : u"\\Windows\\dst.txt";
        EXPECT_EQ(ErrorOf(CopyFileW(u"\\temp\\SRC.txt", name, c.failIfExists)), c.error);
        EXPECT_EQ(ReadHostFile(target), c.target);
        EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "src.txt"), "source");
    }
    // No temporary file is left beside the target.
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(FsRoot() / "Windows")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "Windows" / "DST.TXT"));
}

TEST(FsFiles, CopyKeepsTimeAndModeAndRefusesFoldersAndItself) {
    testing_support::TempDevice device;
    auto source = FsRoot() / "Temp" / "tool.exe";
    WriteHostFile(source, "program");
    // Mode 0740 is an unlikely default for a new file, so a match shows that the mode was copied.
    std::filesystem::permissions(source, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
    // Thirty days back, so the time of the copying itself cannot pass for the source's time.
    auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    std::filesystem::last_write_time(source, past);
    ASSERT_TRUE(CopyFileW(u"\\Temp\\tool.exe", u"\\Windows\\tool.exe", TRUE));
    auto copy = FsRoot() / "Windows" / "tool.exe";
    EXPECT_EQ(std::filesystem::status(copy).permissions(), std::filesystem::status(source).permissions());
    EXPECT_EQ(std::filesystem::last_write_time(copy), past);

    // FALSE allows replacing, so it is not the existence check that stops this. Both names lead to
    // one file, and truncating the target would destroy the source.
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\Temp\\tool.exe", u"\\TEMP\\TOOL.EXE", FALSE)),
              static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadHostFile(source), "program");
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\Temp", u"\\Temp2", FALSE)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\Temp\\tool.exe", u"\\Windows", FALSE)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ErrorOf(CopyFileW(u"\\Temp\\none", u"\\Windows\\x", FALSE)), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
