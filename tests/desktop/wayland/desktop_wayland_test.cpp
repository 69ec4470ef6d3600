// zkbd-desktop on a real Wayland compositor (a headless sway): keys clicked
// on its layer surface with a virtual pointer type into the probe
// application, which keeps the focus and shrinks above the keyboard; the
// options open as a toplevel, and a skin picked there shows after ok.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop_wayland/sway_session.h"
#include "tests/desktop_wayland/virtual_pointer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using zkbd_test::Child;
using zkbd_test::SwaySession;

constexpr int kOutputWidth = 1280, kOutputHeight = 720;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

template <typename F>
bool WaitFor(F done, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// What the probe typed: its key lines' text, without Ctrl combinations.
std::string Typed(const Lines& lines) {
    std::string text;
    for (const std::string& l : lines) {
        if (l.rfind("key ", 0) != 0) continue;
        std::istringstream in(l.substr(4));
        std::string keysym, hex;
        int ctrl = 0;
        in >> keysym >> hex >> ctrl;
        if (hex == "-" || ctrl) continue;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return text;
}

// The heights the probe's window was configured to, in order.
std::vector<int> Heights(const Lines& lines) {
    std::vector<int> out;
    for (const std::string& l : lines)
        if (l.rfind("size ", 0) == 0) {
            int w = 0, h = 0;
            std::istringstream(l.substr(5)) >> w >> h;
            if (h > 0) out.push_back(h);
        }
    return out;
}

int Count(const Lines& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The options' toplevel in sway's tree (zero size while there is none).
Rect OptionsWindow() {
    const std::string out = Output(
        "swaymsg -t get_tree 2>/dev/null | python3 -c \"import json,sys\n"
        "def walk(n):\n"
        "    if n.get('app_id') == 'zkbd-options': print(n['rect']['x'], n['rect']['y'], n['rect']['width'], "
        "n['rect']['height'])\n"
        "    for c in n.get('nodes', []) + n.get('floating_nodes', []): walk(c)\n"
        "walk(json.load(sys.stdin))\"");
    Rect r;
    std::istringstream(out) >> r.x >> r.y >> r.width >> r.height;
    return r;
}

SwaySession* gSway = nullptr;
std::string gSwayError;

class DesktopWayland : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("zkbd-desktop-wayland-test-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        gSway = new SwaySession;
        if (!gSway->Start(1, &gSwayError)) {
            delete gSway;
            gSway = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete gSway;
        gSway = nullptr;
        fs::remove_all(folder_);
    }
    void SetUp() override {
        if (!gSway) GTEST_SKIP() << "sway cannot start here, so zkbd-desktop is not tried on Wayland: " << gSwayError;
        ASSERT_TRUE(probe_.Start(ZKBD_TEST_BIN_DIR "/wayland_probe"));
        ASSERT_TRUE(probe_.WaitFor([](const Lines& l) { return !Heights(l).empty(); }, 20s)) << "the probe got no window";
    }
    void TearDown() override {
        if (keyboardPid_ > 0) {
            kill(keyboardPid_, SIGTERM);
            WaitFor([&] { return kill(keyboardPid_, 0) != 0; }, 20s);
        }
    }

    static std::string Path(const std::string& name) { return (folder_ / name).string(); }
    // A device with German first, Greek second and a dated Fx text, made
    // by the handheld's settings script.
    static fs::path SetUpDevice(const std::string& name) {
        const fs::path device = folder_ / name;
        std::ofstream(folder_ / "settings.script") << "set PriLanguage DE\nset SecLanguage GR\n"
                                                      "set Fx\\1 Date: $DATE[dd.MM.yyyy]\n";
        EXPECT_EQ(Shell(std::string(HANDHELD_PATH) + " --device " + device.string() + " --headless --script " +
                        Path("settings.script") + " >" + Path(name + "-setup.log") + " 2>&1"),
                  0)
            << ReadFile(folder_ / (name + "-setup.log"));
        return device;
    }
    // zkbd-desktop on the device in the background, WAYLAND_DISPLAY chosen
    // by itself; its stderr in NAME.log.
    void StartKeyboard(const fs::path& device, const std::string& arguments, const std::string& name) {
        // A runtime folder of the test's own (the one keyboard a user may run
        // is one per test here), the compositor's socket by its whole path.
        const fs::path run = folder_ / (name + "-run");
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all);
        const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + std::getenv("WAYLAND_DISPLAY");
        const std::string line = "(XDG_RUNTIME_DIR=" + run.string() + " WAYLAND_DISPLAY=" + socket +
                                 " DBUS_SESSION_BUS_ADDRESS=unix:path=" + (run / "no-bus").string() +
                                 " SDL_AUDIODRIVER=dummy " + std::string(ZKBD_DESKTOP_PATH) + " --device " +
                                 device.string() + " " + arguments + " >" + Path(name + ".log") + " 2>&1 & echo $! >" +
                                 Path(name + ".pid") + ")";
        Shell(line);
        keyboardPid_ = std::atoi(ReadFile(folder_ / (name + ".pid")).c_str());
    }
    void StopKeyboard() {
        kill(keyboardPid_, SIGTERM);
        EXPECT_TRUE(WaitFor([&] { return kill(keyboardPid_, 0) != 0; }, 20s));
        keyboardPid_ = -1;
    }
    const Lines& ProbeLines() { return probe_.Lines(10ms); }

    static inline fs::path folder_;
    Child probe_;
    pid_t keyboardPid_ = -1;
};

TEST_F(DesktopWayland, ClickedKeysTypeIntoTheFocusedProbeWhichShrinksAboveTheKeyboard) {
    const fs::path device = SetUpDevice("typing");
    // Shift for the capitals, the accent key for é, Greek as the second
    // language, the Fx pad's first text with its date macro, and the
    // calculator's result: all clicked on the layer surface.
    StartKeyboard(device,
                  "--type 'Hello, World!' --type é --key Language --type γεια --key Language --key Fx --key F1 "
                  "--key 123 --key Calculator --key Calc1 --key Calc2 --key Calc+ --key Calc3 --key Calc= "
                  "--key CalcDisplay",
                  "typing");
    EXPECT_TRUE(WaitFor([&] { return ReadFile(folder_ / "typing.log").find("clicked every key") != std::string::npos; },
                        240s))
        << ReadFile(folder_ / "typing.log");
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%d.%m.%Y", std::localtime(&now));
    const std::string expected = "Hello, World!éγειαDate: " + std::string(date) + "15";
    EXPECT_TRUE(probe_.WaitFor([&](const Lines& l) { return Typed(l) == expected; }, 10s))
        << "the probe got \"" << Typed(ProbeLines()) << "\"\n" << ReadFile(folder_ / "typing.log");
    const Lines lines = ProbeLines();
    // The probe had the focus from the start and never lost it.
    EXPECT_EQ(Count(lines, "focus in"), 1);
    EXPECT_EQ(Count(lines, "focus out"), 0);
    // The exclusive zone: the probe's window ends above the keyboard.
    const std::vector<int> heights = Heights(lines);
    ASSERT_FALSE(heights.empty());
    EXPECT_LT(heights.back(), kOutputHeight);
    EXPECT_GT(heights.back(), kOutputHeight / 3);
    StopKeyboard();
    // Gone, it gives the space back.
    EXPECT_TRUE(probe_.WaitFor([](const Lines& l) { return Heights(l).back() == kOutputHeight; }, 20s));
}

TEST_F(DesktopWayland, TheOptionsOpenAsAToplevelAndASkinPickedThereShowsOnTheKeyboardAfterOk) {
    const fs::path device = SetUpDevice("skin");
    StartKeyboard(device, "--options", "skin");
    Rect sheet;
    ASSERT_TRUE(WaitFor([&] { return (sheet = OptionsWindow()).width > 0; }, 60s)) << ReadFile(folder_ / "skin.log");
    // The keyboard showed (iSkin) before the options put it down.
    const std::vector<int> before = Heights(ProbeLines());
    int docked = kOutputHeight;
    for (int h : before) docked = std::min(docked, h);
    ASSERT_LT(docked, kOutputHeight) << "the keyboard never showed";
    auto mouse = zkbd_test::VirtualPointer::Open();
    ASSERT_TRUE(mouse) << "sway offers no virtual pointer";
    // The program takes the seat's new pointer before the first click counts.
    std::this_thread::sleep_for(500ms);
    mouse->MoveTo(0, 0, kOutputWidth, kOutputHeight);
    std::this_thread::sleep_for(500ms);
    // The options' window is the device's screen at a whole zoom.
    const int zoom = sheet.width / 240;
    ASSERT_GE(zoom, 1);
    auto click = [&](int dx, int dy) {
        mouse->Click(sheet.x + dx * zoom + zoom / 2, sheet.y + dy * zoom + zoom / 2, kOutputWidth, kOutputHeight);
        std::this_thread::sleep_for(700ms);
    };
    // The Skin tab, the skin box, "Classic" (the first in its list), ok.
    click(187, 257);
    click(152, 86);
    click(100, 104);
    click(228, 12);
    EXPECT_TRUE(WaitFor([] { return OptionsWindow().width == 0; }, 30s)) << "the options did not close";
    // Back, lower than iSkin: the probe grows, still above the keyboard.
    EXPECT_TRUE(probe_.WaitFor(
        [&](const Lines& l) { return Heights(l).back() > docked && Heights(l).back() < kOutputHeight; }, 30s))
        << Heights(ProbeLines()).back() << " after " << docked << "\n" << ReadFile(folder_ / "skin.log");
    EXPECT_NE(ReadFile(device / "registry" / "HKEY_LOCAL_MACHINE.reg").find("\"Skin\"=sz:\"Classic\""),
              std::string::npos);
    StopKeyboard();
}

}  // namespace
