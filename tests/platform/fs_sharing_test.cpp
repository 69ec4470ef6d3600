#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/fs/file.h"
#include "platform/shell/process.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

namespace {

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

HANDLE Open(const char16_t* path, DWORD access, DWORD share) {
    return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the holder program on \Temp\s.txt, opened for reading and writing
// with the given sharing, and waits until it says it has the file open.
class FileHolder {
public:
    explicit FileHolder(DWORD share) {
        std::filesystem::copy_file(std::filesystem::path(ZKBD_TEST_BIN_DIR) / "fs_hold_file",
                                   FsRoot() / "Windows" / "Hold.exe");
        WriteHostFile(FsRoot() / "Temp" / "s.txt", "s");
        std::u16string line = u"\\Temp\\s.txt|" + platform::FromUtf8(std::to_string(share));
        started_ = CreateProcessW(u"\\Windows\\Hold.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  nullptr, &pi_);
        for (int i = 0; started_ && i < 3000 && !Holding(); ++i) {
            if (WaitFor(pi_.hProcess, 0) != static_cast<DWORD>(WAIT_TIMEOUT)) break;  // ended early
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FileHolder() {
        if (!started_) return;
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    bool Holding() const { return GetFileAttributesW(u"\\Temp\\holding.txt") != INVALID_FILE_ATTRIBUTES; }
    // Ends the holder as a crash would: its handles must go with it.
    void Kill() {
        ASSERT_TRUE(TerminateProcess(pi_.hProcess, 1));
        EXPECT_EQ(WaitFor(pi_.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        HANDLE h = Open(u"\\Temp\\s.txt", R | W, 0);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

}  // namespace

TEST(FsSharing, SecondOpenMustAgreeWithTheFirst) {
    struct Case {
        DWORD access1, share1, access2, share2;
        bool secondOpens;
    } cases[] = {
        {R, SR, R, SR, true},
        {R, SR, W, SR | SW, false},      // the first does not let others write
        {R | W, SR | SW, R, SR, false},  // the second does not let the writer stay
        {R, 0, R, SR | SW, false},
        {W, SR | SW, W, SR | SW, true},
        {R, SR | SW, 0, 0, false},       // no access, but it would deny the reader
        {0, SR | SW, R | W, SR | SW, true},
        {0, 0, R, SR | SW, false},
        {R, SR | SW | SD, R | W, SR | SW | SD, true},
        // A trace's open (writing, others may read) beside other handles.
        {W, SR, R, SR | SW, true},
        {W, SR, R, SR, false},
        {W, SR, W, SR | SW, false},
        {R, SR | SW, W, SR, true},  // the reader's deny-delete does not stop a writer
        {R, SR, W, SR, false},
        {R | W, 0, 0, SR | SW | SD, true},  // asks for nothing, lets others do everything
        {0, SR | SW, R | W, 0, true},
    };
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "s.txt", "s");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
        HANDLE first = Open(u"\\Temp\\s.txt", c.access1, c.share1);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second = Open(u"\\TEMP\\S.TXT", c.access2, c.share2);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        } else {
            CloseHandle(second);
        }
        // Closing the first handle gives up its share.
        CloseHandle(first);
        second = Open(u"\\Temp\\s.txt", c.access2, c.share2);
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        CloseHandle(second);
    }
}

TEST(FsSharing, OpenFilesAreDeletedMovedOrReplacedOnlyWhenShared) {
    testing_support::TempDevice device;
    WriteHostFile(FsRoot() / "Temp" / "s.txt", "s");
    WriteHostFile(FsRoot() / "Temp" / "o.txt", "o");
    HANDLE h = Open(u"\\Temp\\s.txt", R, SR | SW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\s.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(u"\\Temp\\s.txt", u"\\Temp\\t.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(CopyFileW(u"\\Temp\\o.txt", u"\\Temp\\s.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "s.txt"), "s");
    CloseHandle(h);

    h = Open(u"\\Temp\\s.txt", R, SR | SW | SD);
    EXPECT_TRUE(MoveFileW(u"\\Temp\\s.txt", u"\\Temp\\t.txt"));
    EXPECT_TRUE(DeleteFileW(u"\\Temp\\t.txt"));
    // The handle still reads the file it opened.
    char c = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, 's');
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\t.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(FsSharing, HandlesOfOtherProcessesCountAndDieWithThem) {
    testing_support::TempDevice device;
    FileHolder holder(0);
    ASSERT_TRUE(holder.Holding());

    EXPECT_EQ(Open(u"\\Temp\\s.txt", R, SR | SW | SD), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\s.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    holder.Kill();
}

TEST(FsSharing, AWriterInAnotherProcessSharingReadingLetsOnlySharingReadersIn) {
    testing_support::TempDevice device;
    FileHolder holder(FILE_SHARE_READ);
    ASSERT_TRUE(holder.Holding());

    // The holder reads and writes and lets others read only.
    struct Case {
        DWORD access, share;
        bool opens;
    } cases[] = {
        {R, SR | SW, true},
        {R, SR | SW | SD, true},
        {0, SR | SW, true},
        {R, SR, false},            // would not let the holder write
        {W, SR | SW, false},       // the holder lets nobody write
        {R | W, SR | SW | SD, false},
        {0, SW, false},            // would not let the holder read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.access << "/" << c.share);
        HANDLE h = Open(u"\\Temp\\s.txt", c.access, c.share);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (h == INVALID_HANDLE_VALUE)
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        else
            CloseHandle(h);
    }
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\s.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    holder.Kill();
}
