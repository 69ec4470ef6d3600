// Reading a script file: only a regular file of sensible size, UTF-8 with or
// without its mark, and anything else refused naming the line and byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "handheld/script/script_file.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
    auto p = fs::temp_directory_path() / ("zkbd-scriptfile-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(ScriptFile, OnlyARegularFileOfSensibleSizeIsRead) {
    const auto folder = Scratch("kinds");
    const auto big = folder / "big.script";
    std::ofstream(big) << std::string(handheld::kLargestScript + 1, '#');
    struct Case {
        fs::path file;
        std::string words;
    } cases[] = {
        {folder, folder.string() + " is a folder, not a script file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {folder / "missing.script", (folder / "missing.script").string() + ": no such file"},
        {big, big.string() + " is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        handheld::Script script;
        std::string error;
        EXPECT_FALSE(handheld::ReadScriptFile(c.file, &script, &error));
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
    fs::remove_all(folder);
}

TEST(ScriptFile, Utf8WithOrWithoutTheMarkAndNothingElse) {
    const auto folder = Scratch("text");
    const auto file = folder / "t.script";
    auto read = [&](const std::string& bytes, std::string* error) {
        std::ofstream(file, std::ios::binary) << bytes;
        handheld::Script script;
        const bool ok = handheld::ReadScriptFile(file, &script, error);
        return ok ? script.commands.size() : std::size_t(0);
    };
    std::string error;
    EXPECT_EQ(read("\xEF\xBB\xBFtap 1 2\ntype-check cr\xC3\xA8me\n", &error), 2u) << error;
    EXPECT_EQ(read("tap 1 2\ntype-check cr\xC3\xA8me\n", &error), 2u) << error;
    // Latin-1 and a cut sequence: the line and the byte, in words.
    EXPECT_EQ(read("tap 1 2\ntype-check cr\xE8me\n", &error), 0u);
    EXPECT_EQ(error, file.string() + ":2: byte 14 (0xE8) is not UTF-8; save the script as UTF-8");
    EXPECT_EQ(read("# \xC3", &error), 0u);
    EXPECT_EQ(error, file.string() + ":1: byte 3 (0xC3) is not UTF-8; save the script as UTF-8");
    // An error of the reader names its line.
    EXPECT_EQ(read("tap 1 2\nfly\n", &error), 0u);
    EXPECT_EQ(error, file.string() + ":2: unknown command \"fly\"");
    fs::remove_all(folder);
}

}  // namespace
