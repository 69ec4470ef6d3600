/*
 * Tests the Win32-style file calls against a device whose files live in a host folder. Each test
 * makes its own TempDevice before its first file call, so paths such as \Temp start out fresh and
 * nothing carries over between tests. Calls go in through device paths, and results are checked
 * both through the API and directly on the host under FsRoot(), which also lets a test change
 * files without the platform taking part. GetLastError is read right after the call it belongs to,
 * since a later call may replace it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/fs/file.h"
#include "platform/kernel/event.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

namespace {

// The caller owns the handle. A failed open gives INVALID_HANDLE_VALUE, not null, and a share of 0
// lets no other handle open the file meanwhile.
HANDLE Open(const char16_t* path, DWORD access, DWORD share, DWORD disposition,
            DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr);
}

}  // namespace

// Runs each disposition with the file present and absent, then looks at the handle, the error and
// what is left on the host. The values 0 and 6 lie just outside the valid range and must leave the
// host file as it was.
TEST(FsFile, CreationDispositionsActAsPublished) {
    struct Case {
        DWORD disposition;
        bool existsBefore;
        bool opens;
        DWORD error;           // GetLastError after the call
        std::string content;   // of the file afterwards; "-" when it does not exist
    } cases[] = {
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {OPEN_EXISTING, true, true, 0, "old"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {TRUNCATE_EXISTING, true, true, 0, ""},
        {0, true, false, ERROR_INVALID_PARAMETER, "old"},
        {6, false, false, ERROR_INVALID_PARAMETER, "-"},
    };
    testing_support::TempDevice device;
    auto host = FsRoot() / "Temp" / "d.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.existsBefore);
        std::filesystem::remove(host);
        if (c.existsBefore) WriteHostFile(host, "old");
        // A leftover value shows that a plain success sets the error to 0 instead of leaving it
        // alone.
        SetLastError(12345);
        HANDLE h = Open(u"\\Temp\\d.txt", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        // An error can come with a valid handle: CREATE_ALWAYS on the existing "old" opens,
        // empties the file and still reports ERROR_ALREADY_EXISTS. Read it before CloseHandle.
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        EXPECT_EQ(std::filesystem::exists(host) ? ReadHostFile(host) : "-", c.content);
    }
    // Truncating needs write access.
    WriteHostFile(host, "old");
    EXPECT_EQ(Open(u"\\Temp\\d.txt", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The refusal must come before any truncation, so the old bytes are still there.
    EXPECT_EQ(ReadHostFile(host), "old");
}

// Tells three failures apart: a folder is ERROR_ACCESS_DENIED, a missing name in an existing
// folder is ERROR_FILE_NOT_FOUND, and a missing folder on the way is ERROR_PATH_NOT_FOUND.
TEST(FsFile, OpeningWhatIsNotAFileFails) {
    testing_support::TempDevice device;
    struct Case {
        const char16_t* path;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {u"\\Windows", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {u"\\", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {u"\\Missing\\a.txt", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\a.txt", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Open(c.path, GENERIC_READ, 0, c.disposition), INVALID_HANDLE_VALUE) << platform::ToUtf8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.path);
    }
    // OPEN_ALWAYS creates a missing file but not the folders leading to it.
    EXPECT_FALSE(std::filesystem::exists(FsRoot() / "Missing"));
}

// One handle goes through the whole test, so each expected position builds on the calls before it.
// Inserting a read, write or seek shifts the numbers that follow.
TEST(FsFile, ReadWriteAndFilePointer) {
    testing_support::TempDevice device;
    HANDLE h = Open(u"\\Temp\\rw.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[32] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "world");
    // At the end a read succeeds with nothing.
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(n, 0u);
    // The size is 11, so five back from the end is 6, and two back from there is 4.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 4u);
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u);  // a failed move leaves the position
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // The high part moves past 4 GiB and reports it back.
    LONG high = 1;
    // With a high part, a low half of 0xFFFFFFFF can be a valid result, so callers tell success by
    // the error being 0. The stale 77 shows that a successful move clears it.
    SetLastError(77);
    EXPECT_EQ(SetFilePointer(h, 3, &high, FILE_BEGIN), 3u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), 0u);
    // A move by 0 reads the position, 4294967299: high 1, low 3. The same query without a high
    // part fails, because that position does not fit in 32 bits.
    high = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 3u);
    EXPECT_EQ(high, 1);
    // Without a high part the position must fit in 32 bits.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // High -1 and low -1 together form the 64-bit distance -1, which is before the start of the
    // file.
    high = -1;
    EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(SetFilePointer(h, 13, nullptr, FILE_BEGIN), 13u);
    ASSERT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
    DWORD sizeHigh = 99;
    // Offset 13 plus one byte gives 14. The earlier seek past 4 GiB did not grow the file; only
    // the write does.
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 14u);
    EXPECT_EQ(sizeHigh, 0u);
    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    // Cuts the file at the current pointer, here 5, which leaves "hello" out of "hello world", the
    // gap and the "!".
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "rw.bin"), "hello");

    // Calls on a closed handle.
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FsFile, AMoveBeyondTheLargestPositionIsRefused) {
    testing_support::TempDevice device;
    HANDLE h = Open(u"\\Temp\\far.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
    // A 64-bit distance of almost 2^63 on top of a non-zero position or size
    // lies past every position there is; it is not a negative seek.
    for (DWORD method : {FILE_CURRENT, FILE_END}) {
        SCOPED_TRACE(method);
        ASSERT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
        // High 0x7FFFFFFF with low 0xFFFFFFFF is 2^63 - 1, the largest signed 64-bit value. Added
        // to position 2 or size 3 it would overflow and could pass for a negative seek, hence the
        // check for ERROR_INVALID_PARAMETER.
        LONG high = 0x7FFFFFFF;
        EXPECT_EQ(SetFilePointer(h, -1, &high, method), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // The refused move leaves the pointer at 2 for both methods.
        EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 2u);
    }
    EXPECT_TRUE(CloseHandle(h));
}

// Access is fixed when a handle is opened. Both handles share reading and writing, since otherwise
// the second open would fail on sharing before access could be tested.
TEST(FsFile, HandlesOnlyDoWhatTheyWereOpenedFor) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "a.txt", "abc");
    char buffer[4];
    DWORD n = 7;
    HANDLE reader = Open(u"\\Temp\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The count is set to 0 even when the write is refused, so the earlier 7 does not survive.
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(SetEndOfFile(reader));
    HANDLE writer = Open(u"\\Temp\\a.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_FALSE(ReadFile(writer, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(reader);
    CloseHandle(writer);
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "a.txt"), "abc");
}

TEST(FsFile, ReadOnlyFilesResistWritingDeletingAndReplacingUntilCleared) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "ro.txt", "keep");
    WriteHostFile(FsRoot() / "Temp" / "other.txt", "other");
    // The upper-case name reaches the file created as ro.txt: device names ignore case.
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\RO.TXT", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\ro.txt"), FILE_ATTRIBUTE_READONLY);

    // Looks at the last error only, so call it directly after the call being checked.
    auto denied = [] {
        return GetLastError() == static_cast<DWORD>(ERROR_ACCESS_DENIED);
    };
    EXPECT_EQ(Open(u"\\Temp\\ro.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(denied());
    // Read access alone does not help here: CREATE_ALWAYS would empty the file, so the read-only
    // attribute refuses it too.
    EXPECT_EQ(Open(u"\\Temp\\ro.txt", GENERIC_READ, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(denied());
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\ro.txt"));
    EXPECT_TRUE(denied());
    EXPECT_FALSE(CopyFileW(u"\\Temp\\other.txt", u"\\Temp\\ro.txt", FALSE));
    EXPECT_TRUE(denied());
    EXPECT_FALSE(MoveFileW(u"\\Temp\\other.txt", u"\\Temp\\ro.txt"));
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\ro.txt"), "keep");  // reading is allowed

    // Setting FILE_ATTRIBUTE_NORMAL clears the other attributes, after which the same copy and
    // delete succeed. The copy also relies on the refused move having left other.txt in place.
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\ro.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\ro.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(CopyFileW(u"\\Temp\\other.txt", u"\\Temp\\ro.txt", FALSE));
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\ro.txt"), "other");
    EXPECT_TRUE(DeleteFileW(u"\\Temp\\ro.txt"));
}

// The read-only attribute is checked when a file is opened, not at each write. The creating handle
// therefore keeps its write access, while a later open for writing is refused.
TEST(FsFile, AFileCreatedReadOnlyCanBeWrittenThroughItsCreatingHandleOnly) {
    testing_support::TempDevice device;
    HANDLE h = Open(u"\\Temp\\new.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "data", 4, &n, nullptr));
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\new.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Open(u"\\Temp\\new.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadDeviceFile(u"\\Temp\\new.txt"), "data");
}

// Follows one set of attributes through a move and a copy, and checks that names used again start
// without them. FILE_ATTRIBUTE_NORMAL is what a file with no attributes set reports.
TEST(FsFile, AttributesAreKeptPerFileAndFollowIt) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "a.txt", "a");
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\a.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\a.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\a.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(SetFileAttributesW(u"\\Temp", FILE_ATTRIBUTE_HIDDEN));
    // The directory bit comes from what the entry is: setting only HIDDEN does not remove it.
    EXPECT_EQ(GetFileAttributesW(u"\\Temp"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

    // Moved and copied files keep their attributes; the old name has none.
    ASSERT_TRUE(MoveFileW(u"\\Temp\\a.txt", u"\\Windows\\b.txt"));
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\b.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(CopyFileW(u"\\Windows\\b.txt", u"\\Temp\\c.txt", TRUE));
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\c.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Written on the host under the name the moved file had, so anything stored by name alone
    // would show up here.
    WriteHostFile(FsRoot() / "Temp" / "a.txt", "new");
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\a.txt"), FILE_ATTRIBUTE_NORMAL);

    // A new file under the name of a deleted one starts plain.
    ASSERT_TRUE(DeleteFileW(u"\\Temp\\c.txt"));
    ASSERT_TRUE(WriteDeviceFile(u"\\Temp\\c.txt", "c"));
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\c.txt"), FILE_ATTRIBUTE_NORMAL);

    // The store of the attributes cannot be named.
    EXPECT_TRUE(std::filesystem::exists(FsRoot() / "Windows" / "::attributes"));
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\::attributes"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));

    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"\\Missing\\missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(SetFileAttributesW(u"\\Temp\\missing.txt", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FsFile, ANewFileNeverTakesTheAttributesOfAFileGoneBeforeIt) {
    // Host file systems hand a freed inode number to the next new file, often
    // at once: the store's entry of a file that is gone must not pass to a
    // new file of the same name that happens to get the same number.
    testing_support::TempDevice device;
    // Whether an inode number is used again is up to the host, so several rounds give it more
    // chances. Each round deletes what it made, because the CREATE_NEW opens and CreateDirectoryW
    // calls of the next round need the names to be free.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Deleted behind the platform's back.
        HANDLE h = Open(u"\\Temp\\a.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        // Goes straight to the host, so the platform has no call in which to drop the entry for
        // the hidden system file.
        std::filesystem::remove(FsRoot() / "Temp" / "a.txt");
        ASSERT_TRUE(WriteDeviceFile(u"\\Temp\\a.txt", "new"));
        EXPECT_EQ(GetFileAttributesW(u"\\Temp\\a.txt"), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(DeleteFileW(u"\\Temp\\a.txt"));

        // Replaced by a copy, then deleted.
        h = Open(u"\\Temp\\b.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        ASSERT_TRUE(WriteDeviceFile(u"\\Temp\\plain.txt", "plain"));
        // Overwriting gives the target the source's attributes: b.txt was hidden and becomes
        // plain, like plain.txt.
        ASSERT_TRUE(CopyFileW(u"\\Temp\\plain.txt", u"\\Temp\\b.txt", FALSE));
        EXPECT_EQ(GetFileAttributesW(u"\\Temp\\b.txt"), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(DeleteFileW(u"\\Temp\\b.txt"));
        ASSERT_TRUE(DeleteFileW(u"\\Temp\\plain.txt"));
        ASSERT_TRUE(WriteDeviceFile(u"\\Temp\\b.txt", "new"));
        EXPECT_EQ(GetFileAttributesW(u"\\Temp\\b.txt"), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(DeleteFileW(u"\\Temp\\b.txt"));

        // Renamed onto the name of a file deleted behind the platform's back.
        h = Open(u"\\Temp\\m.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        std::filesystem::remove(FsRoot() / "Temp" / "m.txt");
        ASSERT_TRUE(WriteDeviceFile(u"\\Temp\\n.txt", "n"));
        // The moved file must bring its own plain attributes, not pick up the stale hidden entry
        // kept under m.txt.
        ASSERT_TRUE(MoveFileW(u"\\Temp\\n.txt", u"\\Temp\\m.txt"));
        EXPECT_EQ(GetFileAttributesW(u"\\Temp\\m.txt"), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(DeleteFileW(u"\\Temp\\m.txt"));

        // A folder removed behind the platform's back.
        ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\d", nullptr));
        ASSERT_TRUE(SetFileAttributesW(u"\\Temp\\d", FILE_ATTRIBUTE_HIDDEN));
        // Folders have entries in the store as well, so a folder made again under the same name
        // must not come back hidden.
        std::filesystem::remove(FsRoot() / "Temp" / "d");
        ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\d", nullptr));
        EXPECT_EQ(GetFileAttributesW(u"\\Temp\\d"), FILE_ATTRIBUTE_DIRECTORY);
        ASSERT_TRUE(RemoveDirectoryW(u"\\Temp\\d"));
    }
}

// Two appending handles of one file: each block lands at the end, wherever
// the handle's own pointer stands; appending counts as writing for sharing.
TEST(FsFile, AppendingHandlesWriteAtTheEndAndShareAsWriters) {
    testing_support::TempDevice device;
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Only FILE_APPEND_DATA is asked for, without GENERIC_WRITE or GENERIC_READ. Both handles
    // share everything so that they can be open together.
    HANDLE a = Open(u"\\Temp\\trace.txt", FILE_APPEND_DATA, all, OPEN_ALWAYS);
    HANDLE b = Open(u"\\Temp\\trace.txt", FILE_APPEND_DATA, all, OPEN_ALWAYS);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    for (const char* block : {"a1 ", "a2 "}) {
        ASSERT_TRUE(WriteFile(a, block, 3, &n, nullptr));
        ASSERT_TRUE(WriteFile(b, "b ", 2, &n, nullptr));
    }
    // Moving the pointer to 0 must not matter. The four blocks before take 3 + 2 + 3 + 2 = 10
    // bytes, so "end" lands at offset 10 instead of over "a1 ".
    SetFilePointer(a, 0, nullptr, FILE_BEGIN);
    ASSERT_TRUE(WriteFile(a, "end", 3, &n, nullptr));
    char buffer[32] = {};
    EXPECT_FALSE(ReadFile(a, buffer, sizeof buffer, &n, nullptr));  // appending is not reading
    // A reader that lets nobody write is refused while appenders hold it.
    EXPECT_EQ(Open(u"\\Temp\\trace.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Now sharing includes writing, which the two open appenders need, so the same read access is
    // granted.
    HANDLE reader = Open(u"\\Temp\\trace.txt", GENERIC_READ, all, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(ReadFile(reader, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "a1 b a2 b end");
    for (HANDLE h : {a, b, reader}) CloseHandle(h);
}

TEST(FsFile, InformationByHandleTellsSizeIndexAndLinksAfterADelete) {
    testing_support::TempDevice device;
    // FILE_SHARE_DELETE is what lets DeleteFileW below succeed while this handle is still open.
    HANDLE h = Open(u"\\Temp\\info.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "12345", 5, &n, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    ASSERT_TRUE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(info.nFileSizeLow, 5u);
    EXPECT_EQ(info.nFileSizeHigh, 0u);
    EXPECT_EQ(info.nNumberOfLinks, 1u);
    EXPECT_EQ(info.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    // This handle must share writing, because the first one has write access.
    HANDLE again = Open(u"\\Temp\\info.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION other{};
    ASSERT_TRUE(GetFileInformationByHandle(again, &other));
    // Two handles of one file report the same index, so callers can use it to recognise the same
    // file.
    EXPECT_EQ(other.nFileIndexLow, info.nFileIndexLow);
    EXPECT_EQ(other.nFileIndexHigh, info.nFileIndexHigh);
    CloseHandle(again);
    ASSERT_TRUE(DeleteFileW(u"\\Temp\\info.bin"));
    ASSERT_TRUE(GetFileInformationByHandle(h, &info));
    // The name is gone but the open handle still answers, and a link count of 0 is how its holder
    // can notice the delete.
    EXPECT_EQ(info.nNumberOfLinks, 0u);
    CloseHandle(h);
    EXPECT_FALSE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GetFileInformationByHandle(nullptr, &info));
}

// A timeout of 0 makes each wait a poll: WAIT_OBJECT_0 means signalled, WAIT_TIMEOUT means nothing
// has happened since the watch was set or rearmed.
TEST(FsFile, AChangeNotificationIsSignalledByNamesChangingInItsFolderOnly) {
    testing_support::TempDevice device;
    ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\watched", nullptr));
    // Opened before the watch so that its creation is not counted, and with FILE_SHARE_DELETE so
    // that the first change can delete it while it is open.
    HANDLE kept = Open(u"\\Temp\\watched\\kept.log", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW);
    ASSERT_NE(kept, INVALID_HANDLE_VALUE);
    HANDLE watch = FindFirstChangeNotificationW(u"\\Temp\\watched", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(watch, INVALID_HANDLE_VALUE);
    // Writing into a file changes no name.
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(kept, "line\n", 5, &n, nullptr));
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // A name in another folder is not this folder's change.
    HANDLE elsewhere = Open(u"\\Temp\\other.log", GENERIC_WRITE, 0, CREATE_NEW);
    CloseHandle(elsewhere);
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // Each kind of name change signals, and the signal stays until rearmed.
    const auto host = device.root() / "fs" / "Temp" / "watched";
    // The order matters: new.log is created, renamed to moved.log and then removed on the host,
    // each step using the file left by the one before. An ASSERT inside a lambda leaves only that
    // lambda, so the loop still goes on to the waits.
    const std::function<void()> changes[] = {
        [] { ASSERT_TRUE(DeleteFileW(u"\\Temp\\watched\\kept.log")); },
        [] { CloseHandle(Open(u"\\Temp\\watched\\new.log", GENERIC_WRITE, 0, CREATE_NEW)); },
        [] { ASSERT_TRUE(MoveFileW(u"\\Temp\\watched\\new.log", u"\\Temp\\watched\\moved.log")); },
        [&] { std::filesystem::remove(host / "moved.log"); },  // the host's own delete
    };
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
        // Waiting does not use up the signal, unlike with an auto-reset event.
        EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
        ASSERT_TRUE(FindNextChangeNotification(watch));
        // After rearming nothing may be left over, even from the rename, which touches two names
        // in the same folder.
        EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    CloseHandle(kept);
    ASSERT_TRUE(FindCloseChangeNotification(watch));
    // Closing ends the watch, so its handle value is no longer accepted.
    EXPECT_FALSE(FindNextChangeNotification(watch));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    EXPECT_EQ(FindFirstChangeNotificationW(u"\\Temp\\missing", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Watching a whole subtree is refused as an invalid parameter, even for a folder that exists.
    EXPECT_EQ(FindFirstChangeNotificationW(u"\\Temp", TRUE, FILE_NOTIFY_CHANGE_FILE_NAME), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FsFile, AChangeNotificationForWritesIsSignalledByAWriteIntoTheFolder) {
    testing_support::TempDevice device;
    HANDLE file = Open(u"\\Temp\\map.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Set after the file is created, so the first poll finds nothing and the later signal can only
    // come from the write.
    HANDLE watch = FindFirstChangeNotificationW(u"\\Temp", FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE);
    ASSERT_NE(watch, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(file, "2 1 !", 5, &n, nullptr));
    // The signal must arrive while the writing handle is still open; it does not wait for the
    // close.
    EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
    CloseHandle(file);
    FindCloseChangeNotification(watch);
}
