// The handheld as a program: its ready scripts headless, bad scripts, and
// a run in an SDL2 window under Xvfb clicked by a real X event.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "handheld/script/script.h"
#include "handheld_program.h"

namespace {

using handheld_testing::RunHandheld;

// Unlike a plain temporary folder helper, this one only clears the path and does not create it.
// Tests that write a script into the folder have to create it first.
std::filesystem::path Scratch(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("zkbd-handheld-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(p);
    return p;
}

// The parameter is the name of a script in handheld/scripts without its extension.
class ReadyScript : public ::testing::TestWithParam<std::string> {};

// Status 0 carries the main result, since a failed type-check would give 1 and a refused script 2.
// The output must also name the notes, the journal and a screenshot, so a script added to the
// folder has to lead to a screenshot line as well.
TEST_P(ReadyScript, RunsHeadlessWithEveryCheckHolding) {
    const auto folder = Scratch("script-" + GetParam());
    const auto script = std::filesystem::path(ZKBD_SOURCE_DIR) / "handheld" / "scripts" / (GetParam() + ".script");
    auto run = RunHandheld(folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("notes: \""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("journal: " + (folder / "device" / "journal.jsonl").string()), std::string::npos);
    EXPECT_NE(run.out.find("screenshot: "), std::string::npos);
    std::filesystem::remove_all(folder);
}

// The list is read from the source folder, so a new .script file becomes a test without being
// entered here. A directory is listed in no fixed order; sorting keeps the order of the tests the
// same on every machine.
std::vector<std::string> ReadyScripts() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ZKBD_SOURCE_DIR) / "handheld/scripts"))
        if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Handheld, ReadyScript, ::testing::ValuesIn(ReadyScripts()),
                         [](const auto& test) {
                             std::string n = test.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a-b" becomes "a_b". Two scripts whose names differ only
                             // in such characters would clash. The cast is needed because isalnum
                             // is undefined for negative char values.
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(ScriptLines, BadLinesAreRefusedWithTheirNumberAndReason) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"# fine\n\njump 1 2\n", 3, "unknown command \"jump\""},
        {"tap 10\n", 1, "expected \"tap X Y\""},
        {"down -1 5\n", 1, "coordinates must be whole numbers"},
        {"wait 1.5\n", 1, "whole milliseconds"},
        {"shot picture.bmp\n", 1, "a screenshot is a .png file"},
        {"answer maybe\n", 1, "unknown button \"maybe\""},
        {"type-check a\\qb\n", 1, "unknown escape \\q"},
        {"type-check ends\\\n", 1, "a lone \\"},
        {"rotate now\n", 1, "expected \"rotate\""},
        {"stats now\n", 1, "expected \"stats\""},
        {"set Gestures\n", 1, "expected \"set NAME VALUE\""},
        {"set GestureSensitivity 1.5\n", 1, "GestureSensitivity takes a whole number that fits 32 bits, not \"1.5\""},
        {"set Gestures 4294967296\n", 1, "Gestures takes a whole number that fits 32 bits"},
        {"set Gestures yes\n", 1, "Gestures takes a whole number"},
        // Only names the keyboard reads, with the closest one offered.
        {"set SkinName Classic\n", 1, "the keyboard has no setting \"SkinName\"; did you mean \"Skin\"?"},
        {"set Gesturs 1\n", 1, "did you mean \"Gestures\"?"},
        {"set Zoom 2\n", 1, "the keyboard has no setting \"Zoom\" (handheld --help lists them)"},
        {"set Fx\\15 hi\n", 1, "the Fx texts are Fx\\1 to Fx\\14"},
        {"set Sub\\Skin x\n", 1, "the keyboard has no setting \"Sub\\Skin\""},
        {"set Gestures 1\ntap 1 2\nset SecLanguage GR\n", 3, "set comes before every other command"},
        {"set Fx\\ 1\n", 1, "a setting's name is NAME or SUBKEY\\NAME"},
        {"shot ../../../../tmp/x.png\n", 1, "leads out of the device's screenshots folder"},
        {"shot a/../../x.png\n", 1, "leads out of the device's screenshots folder"},
        // The pen in order: up and move need it down, down and tap need it up.
        {"up 1 2\n", 1, "\"up\" needs the pen down"},
        {"tap 1 1\nmove 1 2\n", 2, "\"move\" needs the pen down"},
        {"down 1 2\ndown 3 4\n", 2, "\"down\" while the pen is down (since line 1)"},
        {"down 1 2\nmove 2 2\ntap 3 4\n", 3, "\"tap\" while the pen is down (since line 1)"},
        {"down 1 2\nup 1 2\nup 1 2\n", 3, "\"up\" needs the pen down"},
    };
    for (const auto& c : cases) {
        // Both objects are made anew for each case, so a line number or reason left by the case
        // before cannot make this one pass.
        handheld::Script script;
        handheld::ScriptError error;
        EXPECT_FALSE(handheld::ParseScript(c.text, &script, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        // Only a part of the reason is compared, so a case can check the wording that matters and
        // leave out the rest of the message.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << ": " << error.reason;
    }
    handheld::Script script;
    ASSERT_TRUE(handheld::ParseScript("  # indented comment\r\ntype-check a\\tb\\\\c\\n\r\n\r\r\n \v\f\nanswer YES\n",
                                      &script, nullptr));
    ASSERT_EQ(script.commands.size(), 2u);
    // The script spells a tab, a backslash and a line break as escapes, and the command holds the
    // characters themselves. The "\r" before the line end is not part of the text.
    EXPECT_EQ(script.commands[0].text, u"a\tb\\c\n");
    EXPECT_EQ(script.commands[0].line, 2);
    // 6 is IDYES, the value Windows gives the Yes button of a message box.
    EXPECT_EQ(script.commands[1].button, 6);
    EXPECT_EQ(script.commands[1].line, 5);
}

// The setting decides the kind of the value, not the look of it: Gestures and GestureSensitivity
// become numbers, while PriLanguage keeps "10" as text.
TEST(ScriptLines, SetTakesWholeNumbersAsDwordsAndTheRestAsText) {
    handheld::Script script;
    ASSERT_TRUE(handheld::ParseScript("set gestures 1\nset GestureSensitivity -5\nset Skin  My Skin \n"
                                      "set PriLanguage 10\nshot a.png\n",
                                      &script, nullptr));
    ASSERT_EQ(script.commands.size(), 5u);
    EXPECT_TRUE(script.commands[0].number);
    // The script wrote "gestures"; the command carries the name with a capital letter, so names
    // are matched without regard to case and stored in one spelling.
    EXPECT_EQ(script.commands[0].name, "Gestures");
    EXPECT_EQ(script.commands[0].dword, 1u);
    // A negative number is stored as its 32-bit two's complement: 4294967296 - 5 is 4294967291, or
    // 0xFFFFFFFB.
    EXPECT_EQ(script.commands[1].dword, 0xFFFFFFFBu);
    EXPECT_FALSE(script.commands[2].number);
    // Blanks around the value are dropped, but the one inside it stays.
    EXPECT_EQ(script.commands[2].text, u"My Skin");
    EXPECT_FALSE(script.commands[3].number);
    EXPECT_EQ(script.commands[3].text, u"10");
}

// Two kinds of bad line are told apart. "tap 500 10" is well formed and fails only when it runs
// against the 240 pixel wide screen, so the lines before it have already had their effect. "fly"
// is refused while the script is read, so nothing runs at all.
TEST(ScriptRun, ABadLineStopsTheRunNamingFileAndLine) {
    const auto folder = Scratch("bad");
    std::filesystem::create_directories(folder);
    const auto script = folder / "bad.script";
    std::ofstream(script) << "shot first.png\nwait 10\ntap 500 10\nshot never.png\n";
    auto run = RunHandheld(folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(script.string() + ":3: 500 10 lies outside the 240 x 320 screen"), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "device" / "screenshots" / "first.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "device" / "screenshots" / "never.png"));
    // A line the reader refuses stops it before the device boots.
    std::ofstream(script) << "tap 1 2\nfly\n";
    // A second device folder is used, so this run does not start from what the first one left.
    run = RunHandheld(folder, {"--headless", "--device", (folder / "device2").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(script.string() + ":2: unknown command \"fly\""), std::string::npos) << run.err;
    std::filesystem::remove_all(folder);
}

// A relative name is resolved inside the device's screenshots folder, so sub/../inside.png ends up
// directly in it. An absolute name goes where it says, but its folder must already be there. The
// two good lines come first, so their pictures exist although the third line ends the run.
TEST(ScriptRun, AnAbsoluteScreenshotNeedsAnExistingFolder) {
    const auto folder = Scratch("shots");
    std::filesystem::create_directories(folder);
    const auto script = folder / "shots.script";
    const auto missing = folder / "nowhere" / "deeper";
    std::ofstream(script) << "shot " << (folder / "mine.png").string() << "\nshot sub/../inside.png\nshot "
                          << (missing / "x.png").string() << "\n";
    auto run = RunHandheld(folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(script.string() + ":3: the folder " + missing.string() + " does not exist"), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "mine.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "device" / "screenshots" / "inside.png"));
    // Not even the upper of the two missing folders may be made on the way to the refusal.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    std::filesystem::remove_all(folder);
}

TEST(ScriptRun, ASkinOrLanguageTheDeviceLacksIsWarnedAbout) {
    const auto folder = Scratch("warn");
    std::filesystem::create_directories(folder);
    const auto script = folder / "warn.script";
    std::ofstream(script) << "set Skin Clasic\nset PriLanguage de\nset SecLanguage XX\nset SoundFile none.wav\n";
    auto run = RunHandheld(folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(script.string() + ":1: warning: the device has no skin \"Clasic\" (it has Classic, iSkin, "
                                             "iSkinVGA); did you mean \"Classic\"? The keyboard will show iSkin."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(":2: warning"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(":3: warning: the device has no language \"XX\" (it has CZ, DE, DK, ES, FI, FR, GB, GR, "
                                   "HU, IT, NL, NO, Numeric, PL, PT, RU, SE, SK, TR, UA, US)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(":4: warning"), std::string::npos) << run.err;
    std::filesystem::remove_all(folder);
}

TEST(ScriptRun, AFailedCheckIsReportedAndSetsTheStatus) {
    const auto folder = Scratch("check");
    std::filesystem::create_directories(folder);
    const auto script = folder / "check.script";
    // The script receives a backslash and an n, which it reads as a line break. The failure
    // message below shows that break as an escape again, so the expected text stays on one line.
    std::ofstream(script) << "type-check something\\n\nhide\n";
    auto run = RunHandheld(folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    // Status 1 means that the script ran but a check failed, which keeps it apart from the 2 of a
    // script that cannot be run.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(":1: type-check failed: the notes hold \"\", expected \"something\\n\""), std::string::npos)
        << run.err;
    std::filesystem::remove_all(folder);
}

// A program still on the screen when the handheld quits ends by itself: it
// says so and leaves no process behind.
TEST(ScriptRun, AProgramOnTheScreenEndsWhenTheHandheldQuits) {
    const auto folder = Scratch("quit");
    std::filesystem::create_directories(folder);
    const auto script = folder / "quit.script";
    // The wait gives the options program time to come onto the screen, and quit then ends the
    // handheld while that program is still showing.
    std::ofstream(script) << "options\nwait 500\nquit\n";
    auto run = RunHandheld(folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream journal(folder / "device" / "journal.jsonl");
    int pid = 0;
    const std::string marker = "\"kind\":\"display-client\",\"pid\":";
    // The loop does not stop at the first match, so the last display client in the journal is the
    // one that is followed. atoi reads the digits after the marker and stops at the first other
    // character.
    for (std::string line; std::getline(journal, line);)
        if (auto at = line.find(marker); at != std::string::npos) pid = std::atoi(line.c_str() + at + marker.size());
    ASSERT_GT(pid, 0) << "the options program never came on the screen";
    // Gone, or a zombie its new parent has not reaped yet; ten seconds at most.
    auto ended = [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        // No readable stat entry means that the process is gone.
        if (!std::getline(stat, text)) return true;
        // The program's name stands in parentheses and may itself hold blanks or a ')', so the
        // search starts from the end. The state letter comes two places further on: in "412 (opt)
        // Z 1" the last ')' is at 8 and the Z at 10.
        const auto close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
    };
    for (int i = 0; i < 200 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ended()) << "the options program " << pid << " still runs";
    // Read from the file again instead of from run.err, because the options program may write its
    // last line after the handheld itself has ended and its output has been collected.
    const std::string err = testing_support::ReadHostFile(folder / "err.txt");
    EXPECT_NE(err.find("the handheld has gone; the program ends"), std::string::npos) << err;
    std::filesystem::remove_all(folder);
}

// The words are looked for one by one, so the help text may be laid out anew, but a setting and
// its kind must keep the exact spacing of the lines searched for below.
TEST(Options, HelpNamesEveryOptionAndCommandAndBadOptionsAreRefused) {
    const auto folder = Scratch("help");
    auto run = RunHandheld(folder, {"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"--device", "--profile", "--install", "--headless", "--script", "--zoom", "tap X Y",
                             "down X Y", "move X Y", "up X Y", "wait MS", "shot FILE.png", "rotate", "show, hide",
                             "options", "answer BUTTON", "type-check TEXT", "quit", "set NAME VALUE", "480x640"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    // Every setting the keyboard reads, with its kind.
    for (const char* line : {"Skin                text", "Gestures            number", "SoundFile           text",
                             "Fx\\1 ... Fx\\14"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    run = RunHandheld(folder, {"--profile", "100x100"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown profile \"100x100\""), std::string::npos);
    run = RunHandheld(folder, {"--fly"});
    EXPECT_EQ(run.status, 2);
    std::filesystem::remove_all(folder);
}

// Runs a command line; its exit status.
int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(Window, AClickOfARealXEventReachesTheHandheld) {
    if (Shell("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const auto folder = Scratch("xvfb");
    std::filesystem::create_directories(folder);
    // The display number lies between 90 and 589, away from the low numbers that desktops use.
    // With process id 1234 it is 90 + 234 = 324. Different process ids mostly keep test runs at
    // the same time on separate displays.
    const int number = 90 + getpid() % 500;
    const std::string display = ":" + std::to_string(number);
    const std::string xvfbPid = (folder / "xvfb.pid").string();
    // The server is put into the background so that the shell returns at once. Its process id goes
    // into a file because the later kill runs in another shell, where $! would be unknown.
    Shell("(Xvfb " + display + " -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 & echo $! > " + xvfbPid + ")");
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        // Having started the process is not enough: xdotool succeeds only when the server answers.
        // The loop allows about five seconds of waiting, plus the time of the calls.
        up = Shell("DISPLAY=" + display + " xdotool getdisplaygeometry >/dev/null 2>&1") == 0;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto stopXvfb = [&] { Shell("kill $(cat " + xvfbPid + ") 2>/dev/null"); };
    if (!up) {
        // The server may have been started and merely be too slow to answer, so it is stopped
        // before the test is skipped.
        stopXvfb();
        GTEST_SKIP() << "Xvfb could not be started on " << display;
    }
    {
        // The block ends the process object's life before the X server is stopped. The clicks
        // below use positions within the 240 x 320 screen, which fit the window because of zoom 1.
        handheld_testing::HandheldProcess process(folder, {"--device", (folder / "device").string(), "--zoom", "1"},
                                                  {{"DISPLAY", display},
                                                   {"LSAN_OPTIONS", "suppressions=" ZKBD_SOURCE_DIR
                                                                    "/tests/handheld/sdl_leaks.supp"}});
        ASSERT_TRUE(process.Started());
        const std::string x = "DISPLAY=" + display + " xdotool ";
        // Wait for the window, click a key and the task bar's panel button,
        // then quit with Escape.
        // The first start installs the keyboard into a new device: on a busy
        // machine that takes a while.
        bool found = false;
        // The pauses alone add up to a minute before the test gives up.
        for (int i = 0; i < 1200 && !found; ++i) {
            found = Shell(x + "search --name Handheld >/dev/null 2>&1") == 0;
            if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(found) << "no handheld window appeared";
        // Real time, on a machine that may be busy: wait for what each step
        // leaves in the journal rather than for a fixed while.
        const auto journalPath = folder / "device" / "journal.jsonl";
        // Looks for the text for at least 20 seconds. Each try reads the journal from its
        // beginning, so an entry left by an earlier step matches too; a step is proved only by a
        // text that was not there before it.
        auto waitForJournal = [&](const std::string& text) {
            for (int i = 0; i < 400; ++i) {
                if (testing_support::ReadHostFile(journalPath).find(text) != std::string::npos) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return false;
        };
        // The click on a key needs the panel on the screen, so nothing is sent before the journal
        // reports it as shown.
        ASSERT_TRUE(waitForJournal("\"kind\":\"sip-show\",\"shown\":true")) << "the panel never showed";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // This is a shell substitution and not an id: every command that contains it searches for
        // the window again, and head keeps one id if several match.
        const std::string window = "$(" + x + "search --name Handheld | head -1)";
        // The q key of the default skin, then the panel button.
        EXPECT_EQ(Shell(x + "mousemove --window " + window + " 31 209 click 1"), 0);
        EXPECT_TRUE(waitForJournal("\"text\":\"q\"")) << "the click typed nothing";
        EXPECT_EQ(Shell(x + "mousemove --window " + window + " 225 307 click 1"), 0);
        // The entry differs from the one waited for at the start, since the panel is now reported
        // as hidden.
        EXPECT_TRUE(waitForJournal("\"kind\":\"sip-show\",\"shown\":false")) << "the panel button did nothing";
        // The computer's keyboard types into the notes: letters that were
        // once shortcuts (o options, q quit) are letters.
        EXPECT_EQ(Shell(x + "type --window " + window + " 'hello, quit'"), 0);
        // BackSpace takes the final "t" away and Return adds a line break. Together with the q
        // clicked on the panel, the notes go from "qhello, quit" to "qhello, qui" and a break,
        // which is what the output is compared with at the end.
        EXPECT_EQ(Shell(x + "key --window " + window + " BackSpace Return"), 0);
        EXPECT_TRUE(waitForJournal("\"text\":\"q\"")) << "the click typed nothing";
        // Gives the typed keys time to reach the notes before Escape ends the program.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Esc quits at its press: the window is gone before a release could reach it.
        EXPECT_EQ(Shell(x + "keydown --window " + window + " Escape"), 0);
        // Waits for the program to end by itself, and only then are its status and its complete
        // output at hand.
        auto run = process.Wait();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("notes: \"qhello, qui\\n\""), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("SDL video driver \"x11\", renderer \"software\""), std::string::npos) << run.err;
    }
    stopXvfb();
    std::filesystem::remove_all(folder);
}

}  // namespace
