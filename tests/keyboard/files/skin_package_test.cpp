/*
 * Builds skin packages byte by byte and checks how SkinPackage opens, searches and reads them.
 * Header starts a buffer and AddMember appends a record at its end; Package does both after
 * sorting by hash, while damaged records are written field by field with Put. The fixture stores
 * the buffer as a file on a temporary device and copies members out as text. Tests that call
 * AddMember directly must list the members in ascending hash order themselves. A SkinPackage that
 * failed to open stays failed, so a fresh attempt needs a new object.
 */
#include "keyboard/files/skin_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_device.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian, lowest byte first: 0x1234 in 2 bytes becomes 34 12. Bits above the field are
// dropped, and bytes must not exceed the width of unsigned long, or the shift is undefined.
void Put(Bytes& out, unsigned long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes Header(int count, int version = 1) {
    Bytes out{'Z', 'P', '#', static_cast<unsigned char>(version), 0};
    Put(out, count, 2);
    return out;
}

// Appends a record chained as the format wants, with the name's terminator
// unless told otherwise.
void AddMember(Bytes& out, const std::u16string& name, const std::string& data, bool terminate = true) {
    unsigned long nameBytes = (name.size() + (terminate ? 1 : 0)) * 2;
    // out.size() is still the start of this record here, so this must be the first write. The
    // offset counts from the start of the file: for A as the first member it is 7 + 14 + 4 = 25,
    // past the header, the fixed fields and the terminated name.
    Put(out, out.size() + 14 + nameBytes, 4);
    Put(out, data.size(), 4);
    Put(out, PackageNameHash(name.c_str()), 4);
    Put(out, nameBytes, 2);
    for (char16_t c : name) Put(out, c, 2);
    if (terminate) Put(out, 0, 2);
    out.insert(out.end(), data.begin(), data.end());
}

// A well-formed package: records sorted by hash.
Bytes Package(std::vector<std::pair<std::u16string, std::string>> members) {
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return PackageNameHash(a.first.c_str()) < PackageNameHash(b.first.c_str());
    });
    Bytes out = Header(static_cast<int>(members.size()));
    for (const auto& [name, data] : members) AddMember(out, name, data);
    return out;
}

class SkinPackageTest : public ::testing::Test {
protected:
    // Writes the package bytes to \p.zpk on the test device.
    const char16_t* Write(const Bytes& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the path is returned. Opening truncates, so a second Write replaces the first file.
        std::ofstream(device_.device().FsRoot() / "p.zpk", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return u"\\p.zpk";
    }

    std::string Read(SkinPackage& package, const char16_t* name, DWORD* size = nullptr) {
        BYTE* bytes = package.ReadEntry(name, size);
        if (!bytes) return "<null>";
        // The length comes from the zero after the data, not from size, so text with a zero inside
        // would be cut there. The caller owns the buffer and frees it after the copy.
        std::string text(reinterpret_cast<char*>(bytes));
        std::free(bytes);
        return text;
    }

    testing_support::TempDevice device_;
};

TEST(PackageNameHash, FoldsOnlyAsciiLetters) {
    // Each step is h * 33 + the upper-case letter: 65, then 65 * 33 + 66 = 2211, then 2211 * 33 +
    // 67 = 73030, which is 0x11D46.
    EXPECT_EQ(PackageNameHash(u"abc"), 0x11D46u);
    EXPECT_EQ(PackageNameHash(u"ABC"), 0x11D46u);
    EXPECT_EQ(PackageNameHash(u""), 0u);
    EXPECT_EQ(PackageNameHash(u"\u00e4"), 0xE4u);  // not folded to 0xC4
    EXPECT_EQ(PackageNameHash(u"{"), 0x7Bu);
    // 66 * 33 + 33 is 2211 as well; the collision tests below rest on this pair.
    EXPECT_EQ(PackageNameHash(u"AB"), PackageNameHash(u"B!"));
}

TEST_F(SkinPackageTest, RejectsBadHeadersAndNeverRetriesAFailedOpen) {
    Bytes wrongMagic = Header(0);
    wrongMagic[2] = '$';
    Bytes shortFile = Header(0);
    shortFile.pop_back();
    for (const Bytes& bytes : {wrongMagic, Header(0, 2), shortFile}) {
        SkinPackage package;
        EXPECT_FALSE(package.Open(Write(bytes)));
    }
    SkinPackage missing;
    EXPECT_FALSE(missing.Open(u"\\none.zpk"));
    // A good file now exists, so only the earlier failure can make the next Open fail.
    Write(Header(0));
    EXPECT_FALSE(missing.Open(u"\\p.zpk"));

    SkinPackage good;
    EXPECT_TRUE(good.Open(Write(Header(0))));
    EXPECT_TRUE(good.Open(u"\\whatever.zpk"));  // already open
    EXPECT_EQ(good.Find(u"Skin.ini"), -1);
}

TEST_F(SkinPackageTest, AFailedOpenSaysWhyWithAText) {
    Bytes wrongVersion = Header(0, 2);
    const std::u16string tooLong = u"\\" + std::u16string(MAX_PATH, u'a') + u".zpk";
    struct Case {
        const char16_t* path;
        SkinPackageError error;
        const char* text;
    };
    const Case cases[] = {
        {tooLong.c_str(), kPackagePathTooLong, "the path is too long"},
        {u"\\none.zpk", kPackageUnreadable, "the file cannot be opened"},
        {nullptr, kPackageBadHeader, "bad header (not a version 1 ZP# package)"},
    };
    for (const Case& c : cases) {
        SkinPackage package;
        // A null path stands for the wrong-version file. It is written here, not before the loop,
        // because the retry below leaves a good file under the same name.
        EXPECT_FALSE(package.Open(c.path ? c.path : Write(wrongVersion)));
        EXPECT_EQ(package.LastOpenError(), c.error);
        EXPECT_STREQ(SkinPackageErrorText(package.LastOpenError()), c.text);
        // Not tried again, and says so.
        EXPECT_FALSE(package.Open(Write(Header(0))));
        EXPECT_EQ(package.LastOpenError(), kPackageFailedBefore);
    }
    EXPECT_STREQ(SkinPackageErrorText(kPackageNoDirectory), "its directory cannot be read");
    SkinPackage good;
    EXPECT_TRUE(good.Open(Write(Header(0))));
    EXPECT_EQ(good.LastOpenError(), kPackageOpened);
}

TEST_F(SkinPackageTest, ReadsMembersByNameWithTheirTrailingZero) {
    Bytes bytes = Package({{u"Empty.txt", ""}, {u"Skin.ini", "[General]"}, {u"KeyZoom.png", "png"}});
    SkinPackage package;
    ASSERT_TRUE(package.Open(Write(bytes)));
    ASSERT_EQ(package.Count(), 3);
    DWORD size = 99;
    EXPECT_EQ(Read(package, u"skin.INI", &size), "[General]");
    EXPECT_EQ(size, 9u);

    BYTE* empty = package.ReadEntry(u"Empty.txt", &size);
    // An empty member still gives a buffer holding its trailing zero; null is the answer for a
    // missing one.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(empty[0], 0);
    std::free(empty);

    EXPECT_TRUE(package.GetEntrySize(u"KeyZoom.png", nullptr));
    EXPECT_FALSE(package.GetEntrySize(u"Default.png", &size));
    package.Close();
    EXPECT_EQ(package.Count(), 0);
    EXPECT_EQ(package.ReadEntry(u"Skin.ini", nullptr), nullptr);
}

TEST_F(SkinPackageTest, OpensWithTheCompleteRecordsOfAShortDirectory) {
    Bytes bytes = Header(3);
    AddMember(bytes, u"A", "1");
    AddMember(bytes, u"B", "2");
    SkinPackage package;
    ASSERT_TRUE(package.Open(Write(bytes)));
    EXPECT_EQ(package.Count(), 2);
    EXPECT_EQ(Read(package, u"B"), "2");
}

TEST_F(SkinPackageTest, SkipsRecordsThatReachPastTheEndOfTheFile) {
    Bytes bytes = Header(3);
    AddMember(bytes, u"A", "1");
    // A member that claims almost 4 GB of data.
    Bytes claim = bytes;
    // The record starts at 26, so its data starts at 26 + 18 = 44 in a file of 45 bytes. With the
    // size below, a 32-bit sum would wrap: 44 + 0xFFFFFFF0 gives 28, which looks inside the file.
    Put(claim, claim.size() + 18, 4);
    Put(claim, 0xFFFFFFF0ul, 4);
    Put(claim, PackageNameHash(u"B"), 4);
    Put(claim, 4, 2);
    Put(claim, u'B', 2);
    Put(claim, 0, 2);
    claim.push_back('x');
    // And one whose name field is longer than the rest of the file.
    Bytes longName = bytes;
    // Offset and size of zero lead back to the start of the file, not to a later record, and the
    // name claims 65535 bytes where none are left.
    Put(longName, 0, 4);
    Put(longName, 0, 4);
    Put(longName, 0, 4);
    Put(longName, 0xFFFF, 2);
    for (const Bytes& damaged : {claim, longName}) {
        SkinPackage package;
        ASSERT_TRUE(package.Open(Write(damaged)));
        EXPECT_EQ(package.Count(), 1);
        EXPECT_EQ(Read(package, u"A"), "1");
        EXPECT_EQ(package.Find(u"B"), -1);
    }
}

TEST_F(SkinPackageTest, GoesOnWithTheRecordsAfterOneWhoseNameReachesPastTheEnd) {
    Bytes bytes = Header(3);
    AddMember(bytes, u"A", "1");
    // B's data (none) ends right after its record, where C's record starts;
    // its name field would reach far past the end of the file.
    Put(bytes, bytes.size() + 14, 4);
    // The next record is found at offset + size, here 40 + 0, so the unusable name length does not
    // hide C.
    Put(bytes, 0, 4);
    Put(bytes, PackageNameHash(u"B"), 4);
    Put(bytes, 0xFFFF, 2);
    AddMember(bytes, u"C", "3");
    SkinPackage package;
    ASSERT_TRUE(package.Open(Write(bytes)));
    EXPECT_EQ(package.Count(), 2);
    EXPECT_EQ(Read(package, u"A"), "1");
    EXPECT_EQ(package.Find(u"B"), -1);
    EXPECT_EQ(Read(package, u"C"), "3");
}

TEST_F(SkinPackageTest, SingleMemberIsFoundByHashAlone) {
    Bytes bytes = Header(1);
    AddMember(bytes, u"AB", "ab");
    SkinPackage package;
    ASSERT_TRUE(package.Open(Write(bytes)));
    EXPECT_EQ(package.Find(u"ab"), 0);
    EXPECT_EQ(package.Find(u"B!"), 0);  // same hash, name not compared
    EXPECT_EQ(package.Find(u"AC"), -1);
}

TEST_F(SkinPackageTest, CollidingNamesAreToldApartByName) {
    Bytes bytes = Header(3);
    AddMember(bytes, u"AB", "first");
    AddMember(bytes, u"B!", "second");
    AddMember(bytes, u"Skin.ini", "ini");
    SkinPackage package;
    ASSERT_TRUE(package.Open(Write(bytes)));
    // Both names hash to 2211, so within that run the names decide, without regard to ASCII case.
    EXPECT_EQ(Read(package, u"ab"), "first");
    EXPECT_EQ(Read(package, u"B!"), "second");
    EXPECT_EQ(package.Find(u"b!x"), -1);

    Bytes alone = Header(2);
    AddMember(alone, u"AB", "first");
    AddMember(alone, u"Skin.ini", "ini");
    SkinPackage other;
    ASSERT_TRUE(other.Open(Write(alone)));
    EXPECT_EQ(Read(other, u"B!"), "first");  // alone in its run: taken for it
}

TEST_F(SkinPackageTest, NameFieldWithoutTerminatorIsComparedWithinTheField) {
    Bytes bytes = Header(2);
    // The data follows the two letters at once, so a comparison that relied on a terminator would
    // run on into it. The colliding pair makes the names matter.
    AddMember(bytes, u"AB", "first", false);
    AddMember(bytes, u"B!", "second", false);
    SkinPackage package;
    ASSERT_TRUE(package.Open(Write(bytes)));
    EXPECT_EQ(Read(package, u"AB"), "first");
    EXPECT_EQ(Read(package, u"B!"), "second");
    // Bytes, not characters: two letters of 2 bytes each. With a terminator it would be 6.
    EXPECT_EQ(package.Entry(0).nameLength, 4);
}

}  // namespace
