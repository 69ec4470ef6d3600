// zkbd-tool as skin authors use it, and the skins we ship checked by it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keyboard/files/package_name_hash.h"
#include "platform/gdi/png_io.h"
#include "tests/support/temp_device.h"

namespace {

// Runs the built zkbd-tool through the shell and checks its exit status and its joined output. The
// shipped skins must pass its own check. The package tests take a folder through pack, list, cat
// and unpack, then feed in packages put together byte by byte with names or headers the tool must
// escape or refuse. The last tests give skin check and skin build faulty skins and look for the
// message about each fault. Files go below the fixture's temporary device, reached through Scratch
// and quoted with Quote.
const std::filesystem::path kBuild = std::filesystem::path(ZKBD_TEST_BIN_DIR).parent_path();
const std::filesystem::path kTool = kBuild / "tools" / "zkbd-tool";
const std::filesystem::path kSkins = kBuild / "data" / "skins";

// A status of -1 means that the tool could not be started or that no exit code came back; out
// holds both output streams.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool with standard error joined to standard output.
ToolRun Tool(const std::string& arguments) {
    // Only the tool's path is quoted here, so callers quote their own arguments, as the shell
    // splits them at blanks.
    std::string command = "'" + kTool.string() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The pipe is read to its end first, because a tool blocked on a full pipe would never let
    // pclose return. The result is a wait status, and its exit code is valid only after WIFEXITED.
    // A tool killed by a signal gives -1 or a shell code above 128, never the 0 or 1 the tests
    // expect.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// googletest builds a new fixture for each test, so each one has its own device_ and the same
// scratch name in two tests does not clash.
class SkinToolTest : public ::testing::Test {
protected:
    // Makes only the parent folder, leaving the path itself to the test or the tool. A second call
    // with the same name returns the same path with whatever it already holds.
    std::filesystem::path Scratch(const std::string& name) {
        std::filesystem::path path = device_.root() / "host" / name;
        std::filesystem::create_directories(path.parent_path());
        return path;
    }
    // Keeps blanks and most special characters from the shell; the path itself must not contain a
    // single quote.
    static std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

    testing_support::TempDevice device_;
};

TEST(ShippedSkins, PassTheSkinCheck) {
    for (const char* skin : {"Classic", "iSkin.zpk", "iSkinVGA.zpk"}) {
        ToolRun run = Tool("skin check '" + (kSkins / skin).string() + "'");
        EXPECT_EQ(run.status, 0) << skin << "\n" << run.out;
    }
}

TEST(ShippedSkins, DefaultSkinTakesTheHighResolutionImagesOnLargeScreens) {
    ToolRun small = Tool("skin info '" + (kSkins / "iSkin.zpk").string() + "' --device 240x320");
    EXPECT_EQ(small.status, 0) << small.out;
    // An image holds three panels side by side, so 720 pixels give a panel of 240, and 1440 below
    // give 480.
    EXPECT_NE(small.out.find("Default=Default_240.png 720x120 panel 240"), std::string::npos) << small.out;
    ToolRun large = Tool("skin info '" + (kSkins / "iSkinVGA.zpk").string() + "' --device 480x640");
    EXPECT_NE(large.out.find("Default=Default_480.png 1440x240 panel 480"), std::string::npos) << large.out;
    ToolRun landscape = Tool("skin info '" + (kSkins / "Classic").string() + "' --device 320x240");
    EXPECT_NE(landscape.out.find("Suffix=_L"), std::string::npos) << landscape.out;
}

TEST_F(SkinToolTest, HashPrintsEightHexDigits) {
    ToolRun run = Tool("hash abc");
    EXPECT_EQ(run.status, 0);
    // The value has five significant digits; the zeros in front must be printed too.
    EXPECT_EQ(run.out, "00011d46\n");
}

TEST_F(SkinToolTest, PacksListsReadsAndUnpacksAFolder) {
    std::filesystem::path folder = Scratch("skin");
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "Skin.ini") << "[General]";
    // A stream opened and dropped at once leaves a file of zero bytes, the case of a member
    // without data.
    std::ofstream(folder / "Empty.txt");
    std::filesystem::path package = Scratch("skin.zpk");
    ASSERT_EQ(Tool("zpk pack " + Quote(folder) + " " + Quote(package)).status, 0);

    ToolRun list = Tool("zpk list " + Quote(package));
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("Skin.ini\t"), std::string::npos) << list.out;
    // "[General]" is 9 bytes, shown between tabs as the size of Skin.ini.
    EXPECT_NE(list.out.find("\t9\t"), std::string::npos) << list.out;
    // The empty folder sub has no file to store, so it must not turn up in the list.
    EXPECT_EQ(list.out.find("sub"), std::string::npos);

    // The member is stored as Skin.ini, so this succeeds only if names are looked up without
    // regard to case.
    ToolRun cat = Tool("zpk cat " + Quote(package) + " skin.INI");
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.out, "[General]");
    ToolRun missing = Tool("zpk cat " + Quote(package) + " Default.png");
    EXPECT_EQ(missing.status, 1);
    // A failed lookup must still name the package it was made in.
    EXPECT_NE(missing.out.find(package.string()), std::string::npos);

    std::filesystem::path out = Scratch("unpacked");
    ASSERT_EQ(Tool("zpk unpack " + Quote(package) + " " + Quote(out)).status, 0);
    EXPECT_EQ(std::filesystem::file_size(out / "Skin.ini"), 9u);
    EXPECT_EQ(std::filesystem::file_size(out / "Empty.txt"), 0u);
}

// A package of one-byte members "x" (each record, its name, its byte), in
// ascending order of hash.
std::string PackageOf(std::vector<std::u16string> names) {
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        return PackageNameHash(a.c_str()) < PackageNameHash(b.c_str());
    });
    // A header of seven bytes with the number of names in the sixth. That is a single byte, so a
    // list must stay below 256 names.
    std::string bytes = {'Z', 'P', '#', 1, 0, static_cast<char>(names.size()), 0};
    // Writes the lowest byte first: put(0x0102, 2) appends 02, then 01.
    auto put = [&bytes](unsigned long v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    for (const auto& name : names) {
        // Two bytes for each character, counting the zero that ends the name.
        unsigned long nameBytes = (name.size() + 1) * 2;
        // Where the member's byte will lie, counted from the start of the package: 14 bytes of
        // numbers (4 + 4 + 4 + 2) and the name come before it. For a first name "a", 7 + 14 + 4
        // gives 25, and the x is indeed appended at index 25. The size has to be taken before this
        // record is written.
        put(bytes.size() + 14 + nameBytes, 4);
        put(1, 4);
        put(PackageNameHash(name.c_str()), 4);
        put(nameBytes, 2);
        for (char16_t c : name) put(c, 2);
        put(0, 2);
        bytes += "x";
    }
    return bytes;
}

// The first name holds a line break and tabs laid out like a list row of its own. Printed raw, it
// would add a row that no member stands behind.
TEST_F(SkinToolTest, ListShowsControlCharactersInNamesEscaped) {
    std::filesystem::path package = Scratch("forged.zpk");
    std::ofstream(package, std::ios::binary)
        << PackageOf({u"a\x1b[2J\nDefault.png\t0\t1\t00000000", u"back\\slash", u"lone\xD800"});
    ToolRun run = Tool("zpk list " + Quote(package));
    EXPECT_EQ(run.status, 0) << run.out;
    // Three members must give exactly three lines, whatever their names contain.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    // Line breaks and tabs inside the name become visible escapes; the real tab at the end is the
    // one that closes the name column.
    EXPECT_NE(run.out.find("a\\x1B[2J\\nDefault.png\\t0\\t1\\t00000000\t"), std::string::npos) << run.out;
    // Backslashes are doubled, so a name with a backslash in it cannot be taken for an escaped
    // character.
    EXPECT_NE(run.out.find("back\\\\slash\t"), std::string::npos) << run.out;
    // Half a surrogate pair has no valid UTF-8 form and is therefore shown by its number.
    EXPECT_NE(run.out.find("lone\\uD800\t"), std::string::npos) << run.out;
}

// Two members may end in one host file even when their stored names differ: the first pair differs
// only in an unpaired surrogate, the second not at all. Both must be refused.
TEST_F(SkinToolTest, UnpackRefusesTwoMembersForOneFile) {
    struct Case {
        std::u16string first, second;
        const char* shownFirst;
        const char* shownSecond;
    };
    for (const Case& c : {Case{u"a\xD800.png", u"a\xDC00.png", "a\\uD800.png", "a\\uDC00.png"},
                          Case{u"Same.png", u"Same.png", "Same.png", "Same.png"}}) {
        std::filesystem::path package = Scratch("clash.zpk");
        std::ofstream(package, std::ios::binary) << PackageOf({c.first, c.second});
        std::filesystem::path out = Scratch("clash");
        // The cases share these paths, so anything left from the round before would spoil the
        // check that nothing was written.
        std::filesystem::remove_all(out);
        ToolRun run = Tool("zpk unpack " + Quote(package) + " " + Quote(out));
        EXPECT_EQ(run.status, 1) << run.out;
        // PackageOf sorts by hash and may swap the two names, so each is looked for on its own.
        EXPECT_NE(run.out.find(c.shownFirst), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.shownSecond), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("one file"), std::string::npos) << run.out;
        // An empty output folder is allowed, but no file in it. The existence test comes first
        // because is_empty throws on a path that does not exist.
        EXPECT_FALSE(std::filesystem::exists(out) && !std::filesystem::is_empty(out)) << run.out;
    }
}

// Both kinds of slash, a drive prefix and the parent folder are refused, even though a backslash
// or a colon is an ordinary character in file names on this host.
TEST_F(SkinToolTest, UnpackRefusesNamesOutsideTheFolder) {
    for (const std::u16string& name : {std::u16string(u".."), std::u16string(u"..\\evil.txt"),
                                       std::u16string(u"a/b"), std::u16string(u"C:evil")}) {
        std::string bytes = {'Z', 'P', '#', 1, 0, 1, 0};
        auto put = [&bytes](unsigned long v, int n) {
            for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
        };
        unsigned long nameBytes = (name.size() + 1) * 2;
        // The only record follows the seven header bytes directly: for ".." the name takes 6
        // bytes, so the member's byte is at 7 + 14 + 6 = 27.
        put(7 + 14 + nameBytes, 4);
        put(1, 4);
        put(PackageNameHash(name.c_str()), 4);
        put(nameBytes, 2);
        for (char16_t c : name) put(c, 2);
        put(0, 2);
        bytes += "x";
        std::filesystem::path package = Scratch("evil.zpk");
        std::ofstream(package, std::ios::binary) << bytes;
        // One level deeper than the scratch folder, so that a file written through ".." would land
        // in the parent, where the last check looks.
        std::filesystem::path out = Scratch("out") / "inner";
        ToolRun run = Tool("zpk unpack " + Quote(package) + " " + Quote(out));
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("not a plain file name"), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(out.parent_path() / "evil.txt"));
    }
}

TEST_F(SkinToolTest, DamagedPackagesAreReportedNotCrashedOn) {
    std::filesystem::path package = Scratch("bad.zpk");
    std::ofstream(package, std::ios::binary) << "ZP#\x02\x00\x01\x00";
    ToolRun run = Tool("zpk list " + Quote(package));
    // Exactly 1, since a crash would give another status; this is what tells a reported fault from
    // a crash.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(package.string()), std::string::npos) << run.out;
    ToolRun check = Tool("skin check " + Quote(package));
    EXPECT_EQ(check.status, 1) << check.out;
}

// A skin with the faults an author makes: a missing image, a width that does
// not divide into panels, a near-miss key colour, a key in two areas, a key
// the key maps do not know and a rectangle outside the panel.
TEST_F(SkinToolTest, CheckReportsWhatTheAuthorMustFix) {
    std::filesystem::path skin = Scratch("Broken");
    std::filesystem::create_directories(skin);
    // The 90 pixel image has panels of 30, so a rectangle starting at 200 lies outside whichever
    // panel is meant.
    std::ofstream(skin / "Skin.ini") << "[General]\r\n[Default]\r\n5=200,0,100,10\r\n";
    platform::Surface image(90, 20, 0x000000);
    // The right and bottom bounds are exclusive: 0,0 to 5,5 fills 25 pixels.
    auto fill = [&image](int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) image.Row(y)[x] = c;
    };
    // The red part marks a pixel as belonging to a key and the lowest byte is the key's number.
    // The areas all lie in the first 30 columns, the first of the three panels.
    fill(0, 0, 5, 5, 0xFF0005);    // key 5
    fill(10, 0, 15, 5, 0xFF0005);  // key 5 again, apart from the first
    fill(0, 10, 5, 15, 0xFF0006);  // key 6
    fill(5, 10, 6, 11, 0xE80006);  // almost key 6: red below 0xF0
    fill(20, 10, 25, 15, 0xFF0070);  // key 112: no map defines it
    for (const char* mode : {"Default", "Large", "Calc", "NumSmall", "NumLarge"})
        platform::WritePng(skin / (std::string(mode) + ".png"), image);
    // 91 divided by 3 leaves 1, the width fault. Fx gets it alone so that the other modes keep
    // valid widths.
    platform::WritePng(skin / "Fx.png", platform::Surface(91, 20, 0));
    ToolRun run = Tool("skin check " + Quote(skin));
    EXPECT_EQ(run.status, 1);
    for (const char* expected : {"key 5 is drawn in 2 separate areas", "is below 0xF0", "key 112 is not defined",
                                 "rectangle of key 5", "does not divide into 3 panels"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;

    // Removed only now, so that the first run could read an image for each of the modes.
    std::filesystem::remove(skin / "Calc.png");
    run = Tool("skin check " + Quote(skin));
    EXPECT_NE(run.out.find("Calc.png: missing mode image"), std::string::npos) << run.out;
}

TEST_F(SkinToolTest, BuildReportsTheLineOfASourceError) {
    std::filesystem::path source = Scratch("bad.src");
    std::ofstream(source) << "skin Bad\nmode Default\nsize 240x80\ngrid 10 1\nrow 0 5:1:nostyle\nend\n";
    ToolRun run = Tool("skin build " + Quote(source) + " " + Quote(Scratch("out")));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("bad.src:5: unknown style"), std::string::npos) << run.out;

    // A key in parts is one key only when its parts touch.
    std::ofstream(source) << "skin Bad\nmode Default\nsize 240x80\ngrid 10 2\nrow 0 5:1\nrow 1 -:2 5:1\nend\n";
    // Key 5 has the first column of row 0 and, after a gap of two, the third column of row 1, so
    // its parts do not even share a corner.
    run = Tool("skin build " + Quote(source) + " " + Quote(Scratch("out")));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("bad.src:6: key 5 in mode Default has a part that does not touch"), std::string::npos)
        << run.out;

    // A key off its grid would be drawn outside the image, if at all.
    for (const char* keys : {"row 0 1..3:2", "row 1 5:1", "key 5 9 0 2 1", "key 5 0 -1 1 1"}) {
        std::ofstream(source) << "skin Bad\nmode Default\nsize 240x80\ngrid 5 1\n" << keys << "\nend\n";
        run = Tool("skin build " + Quote(source) + " " + Quote(Scratch("out")));
        EXPECT_EQ(run.status, 1) << keys;
        EXPECT_NE(run.out.find("bad.src:5: key"), std::string::npos) << keys << "\n" << run.out;
        EXPECT_NE(run.out.find("lies outside the grid of mode Default"), std::string::npos) << keys << "\n" << run.out;
    }
}

}  // namespace
