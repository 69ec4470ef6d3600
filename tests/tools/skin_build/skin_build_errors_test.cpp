// skin build as a skin author meets it: every mistake named at its file and
// line, nothing written outside OUTDIR, and a rebuild that keeps the
// author's own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/png_io.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_device.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunTool;
using testing_support::ToolRun;

// A small skin that passes every check: all six modes with their essential
// keys, one mode through a layout of an included file.
const std::vector<std::string> kTiny = {
    "skin Tiny",                                              // 1
    "general TextColor 0x202428",                             // 2
    "font Size 9",                                            // 3
    "include tiny.layout",                                    // 4
    "mode Default",                                           // 5
    "size 240x40",                                            // 6
    "grid 3 1",                                               // 7
    "row 0 14:1 41:1 57:1",                                   // 8
    "end",                                                    // 9
    "mode Large",                                             // 10
    "size 240x40",                                            // 11
    "grid 3 1",                                               // 12
    "row 0 14:1 41:1 57:1",                                   // 13
    "end",                                                    // 14
    "mode Calc",                                              // 15
    "size 240x40",                                            // 16
    "grid 12 1",                                              // 17
    "row 0 1:1 11..19:1 21:1 30:1",                           // 18
    "end",                                                    // 19
    "mode NumSmall",                                          // 20
    "size 240x40",                                            // 21
    "use numbers",                                            // 22
    "end",                                                    // 23
    "mode NumLarge",                                          // 24
    "size 240x40",                                            // 25
    "use numbers",                                            // 26
    "end",                                                    // 27
    "mode Fx",                                                // 28
    "size 240x40",                                            // 29
    "grid 2 1",                                               // 30
    "row 0 1:1",                                              // 31
    "end",                                                    // 32
};
const std::vector<std::string> kTinyLayout = {
    "# the numeric pads",                      // 1
    "layout numbers",                          // 2
    "grid 12 1",                               // 3
    "row 0 1:1 6..8:1 18..20:1 30..32:1 43:1 12:1",  // 4
    "end",                                     // 5
};

// Ends each element with a line break, so element i is line i + 1 of the file. An element with a
// break inside counts as two lines, and an empty list gives an empty file.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The files below a folder, relative to it.
std::vector<std::string> FilesBelow(const fs::path& root) {
    // Folders are listed as well as files, which is why "work" appears among the expected names.
    // The root must exist, or the iterator throws. Directory order is not defined, so the result
    // is sorted before anyone compares it.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) files.push_back(fs::relative(entry.path(), root));
    std::sort(files.begin(), files.end());
    return files;
}

// Keeps the source, the included layout and the output folder together in author/work, so a test
// can list that folder and the one above it to see what a build left behind. Tests write a changed
// copy of kTiny, call Build and compare the messages with paths made by At or LayoutAt.
class SkinBuildErrors : public ::testing::Test {
protected:
    // The output folder is not created here, because several tests take its absence as proof that
    // nothing was written. The layout is written at once, since kTiny includes it and cannot be
    // built without it.
    SkinBuildErrors() : work_(device_.root() / "author" / "work"), source_(work_ / "tiny.src"), out_(work_ / "out") {
        fs::create_directories(work_);
        WriteLayout(kTinyLayout);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool is started. Binary mode keeps control characters and line ends as given.
    void WriteSource(const std::vector<std::string>& lines) { std::ofstream(source_, std::ios::binary) << Join(lines); }
    void WriteLayout(const std::vector<std::string>& lines) {
        std::ofstream(work_ / "tiny.layout", std::ios::binary) << Join(lines);
    }
    // Options such as --zpk are placed after the source and the output folder. Both paths are
    // absolute or relative just as the device root is, and messages must repeat them unchanged.
    ToolRun Build(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"skin", "build", source_.string(), out_.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunTool(args);
    }
    // The place as messages print it, the path and a line number counted from 1; LayoutAt does the
    // same for the included file.
    std::string At(int line) const { return source_.string() + ":" + std::to_string(line); }
    std::string LayoutAt(int line) const { return (work_ / "tiny.layout").string() + ":" + std::to_string(line); }

    // Must be declared before the paths, because members are initialised in order of declaration
    // and work_ is made from the device's root, then source_ and out_ from work_.
    testing_support::TempDevice device_;
    fs::path work_, source_, out_;
};

// The baseline for the other tests: kTiny alone gives neither an error nor a warning, so whatever
// they see comes from the line they changed.
TEST_F(SkinBuildErrors, TheSmallSkinBuildsWithoutAWord) {
    WriteSource(kTiny);
    ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(out_ / "Tiny" / "Default.png"));
}

// Each bad source: the line replaced, and the one message it must give.
TEST_F(SkinBuildErrors, EachMistakeIsAnErrorAtItsFileAndLineAndNothingIsWritten) {
    struct Case {
        int line;             // of kTiny, 1-based; 0 replaces the included layout's line 4
        std::string text;
        std::string where;    // filled in below from the line
        std::string reason;
    };
    // Each entry breaks one thing in a skin that otherwise builds. Some numbers are chosen to
    // overflow: 99999999999999999999 does not fit in 64 bits and must be reported, not wrapped
    // into range. Others sit just past a rule: #FFF2E has five digits and so becomes a comment,
    // the long skin name has 35 characters against 31, and key 2 at width 0.5 starts where the
    // three columns are already full.
    std::vector<Case> cases = {
        {1, "skin ../victim", "", "the skin name \"../victim\" is not a plain file name (no \\ / : * ? \" < > |, "
                                  "control characters, . or ..)"},
        {1, "skin ..", "", "the skin name \"..\" is not a plain file name (no \\ / : * ? \" < > |, control "
                           "characters, . or ..)"},
        {1, "skin AVeryLongSkinNameThatTheSettingsCut", "",
         "the skin name \"AVeryLongSkinNameThatTheSettingsCut\" is longer than the 31 characters the settings keep"},
        {2, "general TextColour 0x112233", "", "unknown general key \"TextColour\"; did you mean TextColor?"},
        {3, "font Szie 12", "", "unknown font key \"Szie\"; did you mean Size?"},
        {3, "font Size 99999999999999999999", "", "Size needs a whole number 6 to 40, not \"99999999999999999999\""},
        {2, "general HasMap 0", "",
         "HasMap is written by skin build (from variants, and 1 for the map and pressed panels); leave it out"},
        {2, "general TextColor #FFF2E", "",
         "TextColor needs a colour 0xRRGGBB or #RRGGBB, not nothing (a # that is not a colour starts a comment)"},
        {2, "general AzertyFix yes", "", "AzertyFix needs 0 or 1, not \"yes\""},
        {2, "look depth 99999", "", "look depth needs a number 0 to 8 (pixels)"},
        {7, "grid 99999999999 5", "", "grid needs 1 to 100 columns and rows"},
        {7, "grid 1000 5", "", "grid needs 1 to 100 columns and rows"},
        {6, "size 4096x96", "", "size 4096x96: the width is 16 to 640 and the height 8 to 640 pixels"},
        {5, "mode Defualt", "", "unknown mode \"Defualt\"; did you mean Default?"},
        {22, "use nmbers", "", "no layout nmbers is defined before this line; did you mean numbers?"},
        {8, "row 0 14:1 41:1 2:1", "", "mode Default has no key 57 (the space bar)"},
        {31, "row 0 2:1", "", "mode Fx has no key 1 (back to the text)"},
        {31, "", "", "mode Fx has no keys"},
        {13, "row 0 14:1 41:1 57:1 2:0.5", "", "key 2 lies outside the grid of mode Large"},
        {21, "size 240x300", "",
         "Tiny/NumSmall.png: the panel 240x300 is taller than the 294 pixels above the task bar of the 240x320 screen"},
        {25, "size 200x40", "", "Tiny/NumLarge.png: the panel 200x40 is narrower than the 240-pixel-wide screens it is "
                                "shown on"},
        {2, "bogus 1", "", "unknown statement \"bogus\"; known are: skin, variants, highres, look, background, border, "
                           "shadow, style, keyzoom, general, font, include, layout, mode"},
        {2, "genral TextColor 0x000000", "", "unknown statement \"genral\"; did you mean general?"},
        {2, "\x01\x02", "", "holds the control character \\x01; a skin source is a text file"},
        // A name with a tab in it reaches the message escaped, not as a tab.
        {2, "include pa\tds.layout", "", "cannot read " + (work_ / "pa\\x09ds.layout").string()},
    };
    // Where the message points: the statement at fault, for some the mode.
    for (Case& c : cases) c.where = At(c.reason.find("has no key") != std::string::npos ? c.line == 31 ? 28 : 5 : c.line);
    // A bad line of a layout is named in its file, with the use that brought it.
    cases.push_back({0, "row 0 1:1 200:1", LayoutAt(4) + ", in layout numbers used at " + At(22),
                     "key number 200 is not 0 to 127"});
    // A key over another names both.
    cases.push_back({31, "row 0 1:1\nkey 2 0 0 1 1", At(32), "key 2 lies over key 1 (" + At(31) + ") in mode Fx"});

    // The cases share one fixture, so the source and the layout are written anew each round;
    // otherwise the broken layout of one case would reach the next.
    for (const Case& c : cases) {
        std::vector<std::string> lines = kTiny;
        if (c.line > 0) lines[c.line - 1] = c.text;
        WriteSource(lines);
        WriteLayout(kTinyLayout);
        if (c.line == 0) {
            std::vector<std::string> layout = kTinyLayout;
            layout[3] = c.text;
            WriteLayout(layout);
        }
        ToolRun run = Build();
        EXPECT_EQ(run.status, 1) << c.text;
        // Compared from the program name to the line break, so nothing may be added to the
        // message, though other lines may stand around it.
        EXPECT_NE(run.err.find("zkbd-tool: skin build: " + c.where + ": " + c.reason + "\n"), std::string::npos)
            << c.text << "\n" << run.err;
        // Only the two inputs may be left, with not even an output folder. This also catches the
        // name "../victim", which would land beside that folder.
        EXPECT_EQ(FilesBelow(work_), (std::vector<std::string>{"tiny.layout", "tiny.src"})) << c.text;
        // One level higher, for output that climbed further out of the work folder.
        EXPECT_EQ(FilesBelow(device_.root() / "author"),
                  (std::vector<std::string>{"work", "work/tiny.layout", "work/tiny.src"}))
            << c.text;
    }
}

TEST_F(SkinBuildErrors, WholeFileFaultsNameTheFileWithoutALine) {
    // An empty list gives a file of zero bytes, a fault that has no line to point to.
    WriteSource({});
    ToolRun run = Build();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zkbd-tool: skin build: " + source_.string() + ": is empty; a source starts with skin NAME\n");

    // Cut after the end of mode Large, so each remaining statement is valid and only the absent
    // modes are at fault.
    std::vector<std::string> lines(kTiny.begin(), kTiny.begin() + 14);  // Default and Large only
    WriteSource(lines);
    run = Build();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(source_.string() + ": has no mode Calc, NumSmall, NumLarge, Fx; the keyboard needs all six"),
              std::string::npos)
        << run.err;
    // The fault shows only once the whole source has been read, and still Default and Large must
    // not have been written.
    EXPECT_FALSE(fs::exists(out_));
}

// Names with blanks are taken whole; colours of the source are 0xRRGGBB or
// #RRGGBB (never a comment), and Skin.ini gets the keyboard's 0x00BBGGRR.
TEST_F(SkinBuildErrors, NamesAreTakenWholeAndColoursTurnIntoTheKeyboardsOrder) {
    std::vector<std::string> lines = kTiny;
    // The name runs up to the comment: the blank inside it stays, those before the # are dropped.
    lines[0] = "skin My Skin   # ours";
    // The first # is followed by six hex digits and is a colour; the second is not and starts a
    // comment.
    lines[1] = "general TextColor #10203A  # dark blue labels";
    // Comes after the last mode's end, which shows that general lines are accepted there too.
    lines.push_back("general NoDiakrColor 0x0A0B0C");
    WriteSource(lines);
    ToolRun run = Build();
    ASSERT_EQ(run.status, 0) << run.err;
    std::string ini = testing_support::ReadHostFile(out_ / "My Skin" / "Skin.ini");
    // Red and blue change places: 0x10203A has red 10, green 20 and blue 3A and becomes 0x3A2010.
    // The two keys stand in the order in which the source gives them.
    EXPECT_NE(ini.find("\r\nTextColor=0x3A2010\r\nNoDiakrColor=0x0C0B0A\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Font]\r\nSize=9\r\n"), std::string::npos) << ini;
}

TEST_F(SkinBuildErrors, UnreadableLabelsAreAWarningAtTheColour) {
    std::vector<std::string> lines = kTiny;
    lines[1] = "general TextColor 0xEEEEEE";
    WriteSource(lines);
    ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    // By the usual contrast formula the luminances are about 0.855 for the text and 0.913 for the
    // cap, and (0.913 + 0.05) / (0.855 + 0.05) gives 1.06.
    EXPECT_NE(run.err.find("zkbd-tool: skin build: " + At(2) +
                           ": warning: labels in TextColor 0xEEEEEE on the caps of style key (0xF4F5F7, key 14 of "
                           "mode Default) have a contrast of 1.06:1; below 3:1 they are hard to read"),
              std::string::npos)
        << run.err;
}

// Labels measured with the keyboard's own layout and font: a Tab on a key
// too narrow for it, and a Backspace arrow drawn into the image under the
// glyph and the "Del" the keyboard draws there; the skin is built all the same.
TEST_F(SkinBuildErrors, ALabelThatDoesNotFitAndADecorationUnderALabelAreWarnings) {
    std::vector<std::string> lines = kTiny;
    // Thirty columns on 240 pixels are 8 pixels each. Key 15 gets a single column, too narrow for
    // "Tab", while key 14 has 32 pixels, key 41 has 40 and key 57 has 160, together the full
    // width.
    lines[6] = "grid 30 1";
    lines[7] = "row 0 15:1 14:4::@backspace 41:5 57:20";
    WriteSource(lines);
    ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    // The text is compared only up to the measured size, so the check does not depend on the exact
    // width of the label.
    EXPECT_NE(run.err.find("zkbd-tool: skin build: " + At(8) + ": warning: the label \"Tab\" of key 15 in mode Default "
                           "does not fit its key on the 240x320 screen: it is "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zkbd-tool: skin build: " + At(8) + ": warning: key 14 in mode Default has the decoration "
                           "@backspace under the Backspace glyph that the keyboard draws there on the 240x320 screen"),
              std::string::npos)
        << run.err;
    // Only those: the wide keys' labels fit, and Large keeps its plain keys.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    // Warnings do not hold back the output.
    EXPECT_TRUE(fs::exists(out_ / "Tiny" / "Default.png"));
}

// A rebuild replaces the skin's files and keeps the author's; a folder or
// file that skin build did not make is never written over.
TEST_F(SkinBuildErrors, TheOutputKeepsWhatTheToolDidNotWrite) {
    WriteSource(kTiny);
    // The first build creates the folder that the second one has to recognise as its own.
    ASSERT_EQ(Build().status, 0);
    // Added between the two builds: a file and an empty folder that a rebuild must neither delete
    // nor change.
    std::ofstream(out_ / "Tiny" / "notes.txt") << "mine";
    fs::create_directories(out_ / "Tiny" / "drafts");
    ToolRun run = Build();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing_support::ReadHostFile(out_ / "Tiny" / "notes.txt"), "mine");
    EXPECT_TRUE(fs::is_directory(out_ / "Tiny" / "drafts"));
    // The kept file is mentioned on standard error, yet the status above stays 0.
    EXPECT_NE(run.err.find((out_ / "Tiny" / "notes.txt").string() + ": not a file of the skin; left as it is"),
              std::string::npos)
        << run.err;

    // A folder that looks like a skin, as it has a Skin.ini, but was not produced by a build.
    // Having that file must not be enough for it to be replaced.
    fs::path theirs = out_ / "Theirs";
    fs::create_directories(theirs);
    std::ofstream(theirs / "Skin.ini") << "[General]\r\n";
    std::vector<std::string> lines = kTiny;
    lines[0] = "skin Theirs";
    WriteSource(lines);
    run = Build();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(theirs.string() + ": was not made by skin build"), std::string::npos) << run.err;
    // No image was added before the refusal, so the folder is listed in full rather than checked
    // for a single name.
    EXPECT_EQ(FilesBelow(theirs), std::vector<std::string>{"Skin.ini"});

    // The same rule for a package: a file at the target path that is not a skin package must stop
    // the build. The folder Theirs from above is still in place during this run.
    std::ofstream(out_ / "Theirs.zpk") << "not a package";
    run = Build({"--zpk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find((out_ / "Theirs.zpk").string() + ": is not a skin package; nothing written"),
              std::string::npos)
        << run.err;
    // The content is compared too, since a file cut to zero bytes or overwritten would still
    // exist.
    EXPECT_EQ(testing_support::ReadHostFile(out_ / "Theirs.zpk"), "not a package");
}

TEST_F(SkinBuildErrors, UsageErrorsGiveTheReasonFirst) {
    // The expected text is the whole first line with its line break, so the reason must come
    // before the usage.
    struct Case {
        std::vector<std::string> args;
        std::string first;
    };
    const Case cases[] = {
        {{"skin", "build"}, "zkbd-tool: skin build: missing the source and the output folder\n"},
        {{"skin", "build", "a.src", "out", "more"}, "zkbd-tool: skin build: one source and one output folder only (more)\n"},
        {{"skin", "check"}, "zkbd-tool: skin check: missing the skin\n"},
        {{"skin", "info", "x", "--device"},
         "zkbd-tool: skin info: --device needs a ready device profile: 240x320, 320x240, 320x320, 480x640, 640x480, "
         "480x640-doubled, 480x800\n"},
        {{"skin", "keys", "x", "Default", "--device", "bogus"},
         "zkbd-tool: skin keys: --device bogus is not a ready device profile: 240x320, 320x240, 320x320, 480x640, "
         "640x480, 480x640-doubled, 480x800\n"},
        {{"skin", "frob"}, "zkbd-tool: skin: unknown skin verb \"frob\" (build, check, info, keys or install)\n"},
        {{"skin", "install", "x"}, "zkbd-tool: skin install: missing --device DIR\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1) << c.first;
        // Cuts the output after its first line break. Without any line break, find gives npos,
        // npos + 1 wraps to 0 and the empty text fails the comparison.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.first);
        // The same usage text is expected for each verb, so skin build appears in it even when
        // skin info was called.
        EXPECT_NE(run.err.find("usage: zkbd-tool skin build"), std::string::npos) << run.err;
    }
}

// The folder of the project's data/skins, found upwards from this file.
fs::path ShippedSources() {
    // Ends at an empty path when __FILE__ is relative and at the root when it is absolute; the
    // root is its own parent, so without that test the loop would not stop.
    for (fs::path dir = fs::path(__FILE__).parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::exists(dir / "data" / "skins" / "Classic.src")) return dir / "data" / "skins";
    // An empty path tells the caller that no folder was found.
    return {};
}

// FNV-1a over the names and decoded pixels of every image, and the bytes of
// Skin.ini: the same for the same pictures, whatever the PNG encoder does.
std::uint64_t Fingerprint(const fs::path& folder) {
    // The fingerprints expected below depend on this start value, on the multiplier and on the
    // order of mixing; changing one of them changes the results for unchanged skins.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    // Relies on FilesBelow being sorted, as the same files mixed in another order give another
    // value.
    for (const std::string& name : FilesBelow(folder)) {
        // With the name mixed in, a renamed image or two images swapped are noticed although the
        // pixels are the same.
        mix(name.data(), name.size());
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
            auto image = platform::ReadPng(folder / name);
            // An image that cannot be read makes the whole result 0, which matches none of the
            // expected values.
            if (!image) return 0;
            // Without the size, 20x10 and 10x20 pictures with the same run of pixels would count
            // as equal. The numbers are mixed as they lie in memory, so the values also depend on
            // the byte order of the host.
            mix(&image->width, sizeof image->width);
            mix(&image->height, sizeof image->height);
            mix(image->pixels.data(), image->pixels.size() * sizeof image->pixels[0]);
        } else {
            std::string bytes = testing_support::ReadHostFile(folder / name);
            mix(bytes.data(), bytes.size());
        }
    }
    return h;
}

// The skins we ship come out as they did before their colours were written
// 0xRRGGBB in the sources.
TEST_F(SkinBuildErrors, TheShippedSkinsBuildAsBefore) {
    fs::path sources = ShippedSources();
    ASSERT_FALSE(sources.empty());
    // One source can make several skins: iSkin.src appears twice, once for iSkin and once for
    // iSkinVGA. The colours are the text of Skin.ini and thus in the keyboard's order, not that of
    // the source.
    struct Case {
        const char* source;
        const char* skin;
        std::uint64_t fingerprint;
        const char* colours;
    };
    const Case cases[] = {
        {"Classic.src", "Classic", 17696959065326562057ull, "TextColor=0x26211D\r\nCalcResultColor=0x172A1F\r\nModifSwitchColor=0xB0501C\r\nNoDiakrColor=0x8C8780\r\n"},
        {"iSkin.src", "iSkin", 5578100568083036742ull, "TextColor=0xF8F6F4\r\nCalcResultColor=0xB0FF7C\r\nModifSwitchColor=0xFFC784\r\nNoDiakrColor=0x9A938C\r\n"},
        {"iSkin.src", "iSkinVGA", 7627819002136001375ull, "TextColor=0xF8F6F4\r\nCalcResultColor=0xB0FF7C\r\nModifSwitchColor=0xFFC784\r\nNoDiakrColor=0x9A938C\r\n"},
    };
    for (const Case& c : cases) {
        // The output folder is shared by the rounds, so the third one builds iSkin.src again over
        // the result of the second.
        ToolRun run = RunTool({"skin", "build", (sources / c.source).string(), out_.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string ini = testing_support::ReadHostFile(out_ / c.skin / "Skin.ini");
        // Skin.ini also counts in the fingerprint, but a wrong colour is shown here as readable
        // text before the numbers are compared.
        EXPECT_NE(ini.find(c.colours), std::string::npos) << c.skin << "\n" << ini;
        EXPECT_EQ(Fingerprint(out_ / c.skin), c.fingerprint) << c.skin;
    }
}

}  // namespace

namespace {

// skin check refuses the same faults in a skin made by other means.
TEST_F(SkinBuildErrors, CheckFindsAModeWithoutKeysOnAPanelThatDoesNotFit) {
    // Starts from a skin that builds without faults and then replaces two of its images, so the
    // messages come from those two.
    WriteSource(kTiny);
    ASSERT_EQ(Build().status, 0);
    // Three panels in 600 pixels are 200 each, below the 240 needed, and a black image has no key
    // colours. One image therefore has to give two messages.
    platform::WritePng(out_ / "Tiny" / "Fx.png", platform::Surface(600, 40, 0x000000));
    // 720 pixels make three panels of the proper 240, so Calc is at fault only for its keys. Its
    // one area is 20 pixels wide in the first panel, with colour 0xFF000B for key 11.
    platform::Surface calc(720, 40, 0x000000);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) calc.Row(y)[x] = 0xFF0000 | 11;  // only the key of 7
    platform::WritePng(out_ / "Tiny" / "Calc.png", calc);
    ToolRun run = RunTool({"skin", "check", (out_ / "Tiny").string()});
    EXPECT_EQ(run.status, 1);
    std::string skin = (out_ / "Tiny").string();
    // Key 11 is drawn, so the list goes from 1 straight to 12. The Calc text is only the start of
    // the message, and further keys may follow it.
    for (const std::string& expected :
         {skin + "/Fx.png: has no keys: no key-map colours and no Skin.ini rectangles",
          skin + "/Fx.png: the panel 200x40 is narrower than the 240-pixel-wide screens it is shown on",
          skin + "/Calc.png: mode Calc has no key 1 (back to the text), 12 (8), 13 (9)"})
        EXPECT_NE(run.err.find("zkbd-tool: skin check: " + expected), std::string::npos) << expected << "\n" << run.err;
}

}  // namespace
