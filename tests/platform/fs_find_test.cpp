/*
 * Checks directory listing through FindFirstFileW, FindNextFileW and FindClose against a small
 * folder made from the host side. The fixture fills Skins before each test; Find turns a whole
 * listing, or its failure, into a vector of names that a table can compare. The second test walks
 * a handle by hand instead, to check the fields of a record and how a listing ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/fs/file.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

namespace {

// Names found for a pattern, or the error code as the only entry.
std::vector<std::u16string> Find(const char16_t* pattern) {
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return {u"error " + platform::FromUtf8(std::to_string(GetLastError()))};
    std::vector<std::u16string> names;
    // FindFirstFileW has already filled data with the first match, so its name is taken before
    // FindNextFileW overwrites it.
    do names.emplace_back(data.cFileName);
    while (FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
}

class FsFind : public testing::Test {
protected:
    void SetUp() override {
        // Each file is five bytes long; the size check in RecordsDescribeEachEntry counts on that.
        for (const char* name : {"b.txt", "A.TXT", "noext", "c.dat", "ab.map"})
            WriteHostFile(FsRoot() / "Skins" / name, "12345");
        std::filesystem::create_directory(FsRoot() / "Skins" / "Sub");
    }
    testing_support::TempDevice device_;
};

using Names = std::vector<std::u16string>;

}  // namespace

// Vectors are compared whole, so order counts too: sorted without regard to case, A.TXT comes
// before ab.map, and Sub is last. The pattern ?.* takes b.txt but not ab.map, since ? stands for
// one character. No match gives 2, a missing folder or a file used as one gives 3, and a dot name
// gives 123.
TEST_F(FsFind, PatternsListMatchingEntriesWithoutDotEntries) {
    struct Case {
        const char16_t* pattern;
        Names names;
    } cases[] = {
        {u"\\Skins\\*", {u"A.TXT", u"ab.map", u"b.txt", u"c.dat", u"noext", u"Sub"}},
        {u"\\skins\\*.*", {u"A.TXT", u"ab.map", u"b.txt", u"c.dat", u"noext", u"Sub"}},
        {u"/Skins/*.txt", {u"A.TXT", u"b.txt"}},
        {u"\\Skins\\?.*", {u"A.TXT", u"b.txt", u"c.dat"}},
        {u"\\Skins\\NOEXT", {u"noext"}},
        {u"\\Skins\\s*", {u"Sub"}},
        {u"\\Skins\\x*", {u"error 2"}},
        {u"\\Missing\\*", {u"error 3"}},
        {u"\\Skins\\b.txt\\*", {u"error 3"}},
        {u"\\Skins\\..", {u"error 123"}},
        {u"\\Skins\\..\\*", {u"error 123"}},
        {u"\\Skins\\", {u"error 2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << platform::ToUtf8(c.pattern);
    // From the root: the device's folders, and nothing of the host.
    EXPECT_EQ(Find(u"*"), (Names{u"My Documents", u"Program Files", u"Skins", u"Temp", u"Windows"}));
}

TEST_F(FsFind, RecordsDescribeEachEntry) {
    ASSERT_TRUE(SetFileAttributesW(u"\\Skins\\b.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(u"\\Skins\\b*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"b.txt");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_NE(data.dwOID, 0u);
    // Times are in 100 ns steps since 1601: this year is beyond 2020.
    auto written = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                   data.ftLastWriteTime.dwLowDateTime;
    // The bound is the 13,222,310,400 seconds from 1601 to the start of 2020, times ten million
    // steps a second.
    EXPECT_GT(written, 132223104000000000ull);
    EXPECT_NE(data.ftCreationTime.dwHighDateTime, 0u);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    find = FindFirstFileW(u"\\Skins\\Sub", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);
    // The attribute store beside b.txt is never listed.
    EXPECT_TRUE(std::filesystem::exists(FsRoot() / "Skins" / "::attributes"));
    // Five files and Sub; a listed store would make seven.
    EXPECT_EQ(Find(u"\\Skins\\*").size(), 6u);
    EXPECT_EQ(Find(u"\\Skins\\*attributes"), Names{u"error 2"});
}
