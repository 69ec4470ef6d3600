/*
 * Runs the move, delete, list and empty-folder functions against a temporary device. Files are
 * mostly prepared and checked through the host's file system, so a mistake in the functions under
 * test cannot hide itself. The tests fix the return values, 1 for success and 0 for refusal, and
 * also what is left on disk after a refusal, since several operations work in more than one step.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/file_utilities.h"
#include "platform/base/utf.h"
#include "tests/support/temp_device.h"

namespace {

namespace fs = std::filesystem;

// The test framework builds a new fixture, and with it a new device, for each test, so files made
// by one test are not seen by the next.
class FileUtilities : public ::testing::Test {
protected:
    // The path must be relative, without a leading slash: joining an absolute path would drop the
    // device's root and reach into the host itself.
    fs::path Host(const std::string& relative) const { return device.device().FsRoot() / relative; }
    void MakeFile(const std::string& relative, const std::string& text) const {
        fs::create_directories(Host(relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the device functions look at it.
        std::ofstream(Host(relative), std::ios::binary) << text;
    }
    void MakeFolder(const std::string& relative) const { fs::create_directories(Host(relative)); }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // proves that the file exists.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return fs::exists(Host(relative)); }

    testing_support::TempDevice device;
};

std::vector<std::string> Names(const DynArray& listing) {
    std::vector<std::string> names;
    for (INT i = 0; i < listing.count; ++i) names.push_back(platform::ToUtf8(listing.At<WIN32_FIND_DATAW>(i)->cFileName));
    // The order in which a folder is searched is not something to rely on. Sorting goes by byte
    // value, so capitals come first: "Sub" stands before "a.png".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(FileUtilities, MoveItemReplacesAFileOfAnotherName) {
    MakeFile("Skins/new.png", "new");
    MakeFile("Skins/old.png", "old");
    // The target already exists, which the platform's plain move refuses, so the old file has to
    // make way first.
    EXPECT_EQ(MoveItem(u"\\Skins\\new.png", u"\\Skins\\old.png"), 1);
    EXPECT_FALSE(Exists("Skins/new.png"));
    EXPECT_EQ(Read("Skins/old.png"), "new");
    // Moving onto itself (another spelling) keeps the file.
    EXPECT_EQ(MoveItem(u"\\Skins\\old.png", u"\\SKINS\\OLD.PNG"), 1);
    // Asked through the device and not the host, because the move may leave the name in either
    // spelling and the host may tell them apart.
    EXPECT_NE(GetFileAttributesW(u"\\Skins\\old.png"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(MoveItem(u"\\Skins\\old.png", u"/skins//old.png"), 1);
    EXPECT_NE(GetFileAttributesW(u"\\Skins\\old.png"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileUtilities, MoveItemMovesAFolderButNotOntoAnExistingOne) {
    MakeFile("Skins/iSkinVGA/Skin.ini", "[General]");
    MakeFile("Skins/iSkin/Skin.ini", "low");
    // A folder does not replace an existing folder as a file replaces a file. Both trees stay as
    // they were, and the same call succeeds once the target is deleted.
    EXPECT_EQ(MoveItem(u"\\Skins\\iSkinVGA", u"\\Skins\\iSkin"), 0);
    EXPECT_EQ(Read("Skins/iSkinVGA/Skin.ini"), "[General]");
    EXPECT_EQ(Read("Skins/iSkin/Skin.ini"), "low");
    ASSERT_EQ(DeleteItem(u"\\Skins\\iSkin"), 1);
    EXPECT_EQ(MoveItem(u"\\Skins\\iSkinVGA", u"\\Skins\\iSkin"), 1);
    EXPECT_EQ(Read("Skins/iSkin/Skin.ini"), "[General]");
    EXPECT_FALSE(Exists("Skins/iSkinVGA"));
    EXPECT_EQ(MoveItem(u"\\Skins\\Missing", u"\\Skins\\Other"), 0);
    EXPECT_FALSE(Exists("Skins/Other"));
}

TEST_F(FileUtilities, MoveItemOfAFolderIntoItselfFailsAndLeavesItWhole) {
    // The platform refuses this move; the fallback must not then report a
    // move that left every file where it was.
    MakeFile("Skins/iSkin/Skin.ini", "[General]");
    EXPECT_EQ(MoveItem(u"\\Skins\\iSkin", u"\\Skins\\iSkin\\Inner"), 0);
    EXPECT_EQ(Read("Skins/iSkin/Skin.ini"), "[General]");
    EXPECT_FALSE(Exists("Skins/iSkin/Inner"));
    // The same folder in other letter case, with forward and doubled slashes. Comparing the two
    // paths as raw text would not show that the target lies inside the source.
    EXPECT_EQ(MoveItem(u"\\Skins\\iSkin", u"/skins//ISKIN/Inner"), 0);
    EXPECT_FALSE(Exists("Skins/iSkin/Inner"));
    // An empty folder has no entry whose move could fail, so the refusal cannot come from moving
    // its contents.
    MakeFolder("Skins/Empty");
    EXPECT_EQ(MoveItem(u"\\Skins\\Empty", u"\\skins\\empty\\x"), 0);
    EXPECT_TRUE(Exists("Skins/Empty"));
    EXPECT_TRUE(IsFolderEmpty(u"\\Skins\\Empty"));
}

TEST_F(FileUtilities, IsFolderEmptyIgnoresDotEntriesAndMissingFolders) {
    MakeFolder("Skins/Empty");
    MakeFile("Skins/Full/a", "");
    // A missing folder counts as empty, so the result 1 does not prove that the folder exists.
    EXPECT_EQ(IsFolderEmpty(u"\\Skins\\Missing"), 1);
    EXPECT_EQ(IsFolderEmpty(u"\\Skins\\Empty"), 1);
    EXPECT_EQ(IsFolderEmpty(u"\\Skins\\Full"), 0);
    // This folder holds nothing but two subfolders, and they count as entries.
    EXPECT_EQ(IsFolderEmpty(u"\\Skins"), 0);
}

TEST_F(FileUtilities, ListFolderFiltersByPatternAndAttributes) {
    MakeFile("Skins/a.png", "aa");
    MakeFile("Skins/b.png", "b");
    MakeFile("Skins/Skin.ini", "");
    MakeFolder("Skins/Sub");
    // The element size must be that of the find data, because Names reads the elements back as
    // that type.
    DynArray listing(sizeof(WIN32_FIND_DATAW));
    // A mask with all bits set lets entries of every kind through. With only the directory bit,
    // plain files drop out.
    EXPECT_EQ(ListFolder(&listing, u"\\Skins", u"*", 0xFFFFFFFFu), 1);
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"Skin.ini", "Sub", "a.png", "b.png"}));
    listing.Clear();
    EXPECT_EQ(ListFolder(&listing, u"\\Skins\\", u"*.png", 0xFFFFFFFFu), 1);
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"a.png", "b.png"}));
    listing.Clear();
    EXPECT_EQ(ListFolder(&listing, u"\\Skins", u"*", FILE_ATTRIBUTE_DIRECTORY), 1);
    EXPECT_EQ(Names(listing), (std::vector<std::string>{"Sub"}));
    // Listing appends to what is there; a folder that is missing adds nothing.
    EXPECT_EQ(ListFolder(&listing, u"\\Missing", u"*", 0xFFFFFFFFu), 1);
    EXPECT_EQ(listing.count, 1);
}

TEST_F(FileUtilities, DeleteItemRemovesAWholeTreeWithReadOnlyFiles) {
    MakeFile("Skins/Old/Skin.ini", "x");
    MakeFile("Skins/Old/Mode/Default.png", "x");
    MakeFile("Skins/Old/Mode/Deeper/Calc.png", "x");
    MakeFolder("Skins/Old/EmptySub");
    // The platform does not delete a file while it is marked read-only, so the mark has to be
    // removed first, here at the top and two folders down. It is set through the device, since the
    // host helpers do not handle attributes.
    ASSERT_TRUE(SetFileAttributesW(u"\\Skins\\Old\\Skin.ini", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(u"\\Skins\\Old\\Mode\\Deeper\\Calc.png", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(DeleteItem(u"\\Skins\\Old"), 1);
    EXPECT_FALSE(Exists("Skins/Old"));
    EXPECT_TRUE(Exists("Skins"));

    MakeFile("Skins/file.txt", "x");
    EXPECT_EQ(DeleteItem(u"\\Skins\\file.txt"), 1);
    EXPECT_FALSE(Exists("Skins/file.txt"));
    // Deleting something that is not there is reported as a failure.
    EXPECT_EQ(DeleteItem(u"\\Skins\\Missing"), 0);
}

TEST_F(FileUtilities, DeleteItemDeletesWhatItCanAndKeepsTheFolderWhenAnEntryResists) {
    MakeFile("Skins/Old/a.png", "x");
    MakeFile("Skins/Old/busy.png", "x");
    MakeFile("Skins/Old/Sub/c.png", "x");
    // An open file that does not share deletion cannot be deleted.
    HANDLE busy = CreateFileW(u"\\Skins\\Old\\busy.png", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without this handle nothing would hold the file, and the delete below would succeed.
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    // Deletion is not all or nothing: a 0 can leave a folder that has already lost its other
    // entries. After the handle is closed, a second call finishes the work.
    EXPECT_EQ(DeleteItem(u"\\Skins\\Old"), 0);
    EXPECT_TRUE(Exists("Skins/Old/busy.png"));
    EXPECT_FALSE(Exists("Skins/Old/a.png"));
    EXPECT_FALSE(Exists("Skins/Old/Sub"));
    CloseHandle(busy);
    EXPECT_EQ(DeleteItem(u"\\Skins\\Old"), 1);
    EXPECT_FALSE(Exists("Skins/Old"));
}

TEST_F(FileUtilities, MoveItemFromAMissingSourceLeavesTheTargetAlone) {
    // Nothing can take the target's place, so it must not be deleted.
    MakeFile("Skins/iSkin.zpk", "low");
    // The source has to be checked before the target is cleared away. Done the other way round, a
    // failed move would cost the user the old file.
    EXPECT_EQ(MoveItem(u"\\Skins\\iSkinVGA.zpk", u"\\Skins\\iSkin.zpk"), 0);
    EXPECT_EQ(Read("Skins/iSkin.zpk"), "low");
}
