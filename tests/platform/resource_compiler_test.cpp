// zkbd-rc, the resource compiler, on descriptions with faults: each fault is
// reported with the file and line, and no output is left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_device.h"

namespace fs = std::filesystem;

namespace {

// The status is whatever std::system returned, whose encoding depends on the platform, so the
// tests compare it with zero and nothing finer.
struct Outcome {
    int status;
    std::string errors;
};

// Runs the compiler once on the given text and returns its status with everything it wrote to
// stderr. Along the way it checks the rule shared by good and bad input: the output file exists
// exactly when the status is zero.
Outcome Compile(const fs::path& folder, const std::string& description) {
    const fs::path input = folder / "test.rc", output = folder / "out.cpp", errors = folder / "errors.txt";
    std::ofstream(input, std::ios::binary) << description;
    // An output left by an earlier call in the same folder would make a failed run look as if it
    // had written one.
    fs::remove(output);
    const std::string command = "\"" + (fs::path(ZKBD_TEST_BIN_DIR).parent_path() / "zkbd-rc").string() + "\" \"" +
                                input.string() + "\" \"" + output.string() + "\" 2> \"" + errors.string() + "\"";
    const int status = std::system(command.c_str());
    std::ifstream in(errors, std::ios::binary);
    Outcome run{status, std::string(std::istreambuf_iterator<char>(in), {})};
    EXPECT_EQ(fs::exists(output), status == 0) << description;
    return run;
}

}  // namespace

TEST(ResourceCompiler, FaultyTextsAreReportedWithTheirLine) {
    testing_support::TempDevice device;
    const fs::path folder = device.root();
    // A sound description has to compile first, otherwise a compiler that could not start would
    // pass for one that rejects the faults below.
    ASSERT_EQ(Compile(folder, "string 1 \"caf\\u00e9\"\n").status, 0);

    struct Case {
        const char* name;
        std::string description;
    };
    const Case cases[] = {
        {"escape with letters", "string 1 \"ok\"\nstring 2 \"\\uZZZZ\"\n"},
        {"escape cut short by the closing quote", "string 1 \"ok\"\nstring 2 \"\\u12\" string 3 \"x\"\n"},
        {"string longer than its length word", "string 1 \"ok\"\nstring 2 \"" + std::string(70000, 'a') + "\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Compile(folder, c.description);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errors.find("test.rc:2: "), std::string::npos) << run.errors;
    }
}
