/*
 * Runs file calls from many threads at once to check that names and attributes stay consistent.
 * One test lets threads create the same file under different spellings, the other sets attributes
 * on neighbouring files. In both, the threads are joined before anything is checked, so the
 * results are final.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/fs/file.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

TEST(FsConcurrency, NamesDifferingInCaseMakeOneFileWhenCreatedAtOnce) {
    testing_support::TempDevice device;
    const char16_t* spellings[] = {u"\\Temp\\Race.txt", u"\\TEMP\\RACE.TXT", u"\\temp\\race.txt", u"\\Temp\\rACE.txt"};
    std::vector<std::thread> threads;
    // Sized up front: each thread writes its own element and the vector never moves, so no lock is
    // needed.
    std::vector<HANDLE> handles(16, INVALID_HANDLE_VALUE);
    for (std::size_t i = 0; i < handles.size(); ++i)
        threads.emplace_back([&, i] {
            // OPEN_ALWAYS lets whichever thread comes first create the file and the rest open it;
            // the share flags let the sixteen handles be open together.
            handles[i] = CreateFileW(spellings[i % 4], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        });
    for (auto& t : threads) t.join();
    for (HANDLE h : handles) {
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    std::size_t files = 0;
    // Counted on the host, where names differing in case could be separate files, up to four here.
    for (auto& e : std::filesystem::directory_iterator(FsRoot() / "Temp")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(FsConcurrency, AttributesSetAtOnceInOneFolderAreAllKept) {
    testing_support::TempDevice device;
    constexpr int kFiles = 24;
    for (int i = 0; i < kFiles; ++i) WriteHostFile(FsRoot() / "Temp" / ("f" + std::to_string(i)), "x");
    std::vector<std::thread> threads;
    for (int i = 0; i < kFiles; ++i)
        threads.emplace_back([i] {
            std::u16string path = u"\\Temp\\f" + platform::FromUtf8(std::to_string(i));
            // Neighbours get different attributes, so an entry lost or overwritten by another
            // thread's update shows up in the check below.
            SetFileAttributesW(path.c_str(), (i % 2) ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_SYSTEM);
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < kFiles; ++i) {
        std::u16string path = u"\\Temp\\f" + platform::FromUtf8(std::to_string(i));
        EXPECT_EQ(GetFileAttributesW(path.c_str()), (i % 2) ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_SYSTEM) << i;
    }
}
