// zkbd-desktop on a real X server (Xvfb) with a real window manager
// (openbox): keys clicked with real pointer events type into a probe
// application of ours that holds the focus; the keymap is given back, the
// strut is set, and what the user chose survives kill -9.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// X last: its macros (None, Bool) would spoil the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // The probe's files may have been emptied under it: the gap reads as NULs.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

template <typename F>
bool WaitFor(F done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Windows come and go while the test looks at them (the keyboard's key
// previews): a question about one that has gone is no failure.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Xvfb, openbox and the probe, for the whole suite.
class DesktopX11 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("zkbd-desktop-test-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        display_ = ":" + std::to_string(200 + getpid() % 500);
        Background("Xvfb " + display_ + " -screen 0 1024x768x24 -nolisten tcp", "xvfb");
        up_ = WaitFor([] { return (x_ = XOpenDisplay(display_.c_str())) != nullptr; }, 20);
        if (!up_) return;
        XSetErrorHandler(&IgnoreXErrors);
        Background("openbox", "openbox");
        // The window manager is up when it names itself on the root.
        WaitFor([] { return Shell(Env() + "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window") == 0; },
                20);
        // openbox takes the focus to itself once as it settles.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Background(std::string(X_PROBE_PATH) + " " + Path("probe.txt") + " " + Path("probe.focus"), "probe");
        WaitFor([] { return ReadFile(folder_ / "probe.focus").find("in") != std::string::npos; }, 20);
        if (Shell(Env() + "xdotool getwindowfocus getwindowname | grep -q x-probe") != 0)
            Shell(Env() + "xdotool search --name x-probe windowactivate --sync >/dev/null 2>&1");
    }
    static void TearDownTestSuite() {
        for (const char* name : {"probe", "openbox", "xvfb"}) Shell("kill $(cat " + Path(std::string(name) + ".pid") + ") 2>/dev/null");
        if (x_) XCloseDisplay(x_);
        x_ = nullptr;
        fs::remove_all(folder_);
    }
    void SetUp() override {
        if (!up_) GTEST_SKIP() << "Xvfb could not start on " << display_ << "; the desktop tests need it";
    }

    static std::string Env() { return "DISPLAY=" + display_ + " SDL_AUDIODRIVER=dummy "; }
    static std::string Path(const std::string& name) { return (folder_ / name).string(); }
    static void Background(const std::string& command, const std::string& name) {
        Shell("(" + Env() + command + " >" + Path(name + ".log") + " 2>&1 & echo $! > " + Path(name + ".pid") + ")");
    }
    static int Pid(const std::string& name) { return std::atoi(ReadFile(folder_ / (name + ".pid")).c_str()); }

    // zkbd-desktop on the device, in the background; its stderr in NAME.log.
    static void StartKeyboard(const fs::path& device, const std::string& arguments, const std::string& name) {
        Background(std::string(ZKBD_DESKTOP_PATH) + " --device " + device.string() + " " + arguments, name);
    }
    static bool Running(const std::string& name) { return kill(Pid(name), 0) == 0; }
    static void Stop(const std::string& name, int signal = SIGTERM) {
        kill(Pid(name), signal);
        WaitFor([&] { return !Running(name); }, 20);
    }

    static ::Window KeyboardWindow() {
        ::Window found = 0;
        WaitFor([&] {
            found = 0;
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XSync(x_, False);
            if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return false;
            for (unsigned i = 0; i < count && !found; ++i) found = FindNamed(children[i], "Zantro Keyboard");
            if (children) XFree(children);
            return found != 0;
        }, 60);
        return found;
    }
    static ::Window FindNamed(::Window window, const char* name) {
        char* text = nullptr;
        if (XFetchName(x_, window, &text) && text) {
            const bool same = std::string(text) == name;
            XFree(text);
            if (same) return window;
        }
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (XQueryTree(x_, window, &root, &parent, &children, &count))
            for (unsigned i = 0; i < count && !found; ++i) found = FindNamed(children[i], name);
        if (children) XFree(children);
        return found;
    }
    static std::vector<long> Cardinals(::Window window, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (XGetWindowProperty(x_, window, XInternAtom(x_, property, False), 0, 64, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success && data) {
            const long* values = reinterpret_cast<const long*>(data);
            out.assign(values, values + count);
            XFree(data);
        }
        return out;
    }
    static std::vector<KeySym> Keymap() {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(x_, &min, &max);
        KeySym* syms = XGetKeyboardMapping(x_, static_cast<KeyCode>(min), max - min + 1, &per);
        std::vector<KeySym> out(syms, syms + (max - min + 1) * per);
        XFree(syms);
        return out;
    }
    static XWindowAttributes Geometry(::Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, window, &a);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        a.x = x;
        a.y = y;
        return a;
    }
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

    static inline fs::path folder_;
    static inline std::string display_;
    static inline bool up_ = false;
    static inline Display* x_ = nullptr;
};

TEST_F(DesktopX11, ClickedKeysTypeIntoTheFocusedApplicationAndTheKeymapComesBack) {
    const fs::path device = SetUpDevice("typing");
    const std::vector<KeySym> before = Keymap();
    const std::string focusBefore = ReadFile(folder_ / "probe.focus");
    std::ofstream(Path("probe.txt"), std::ios::trunc).close();
    // Shift for the capitals, the accent key for é (German has no key of
    // its own for it), Greek as the second language (none of it on the US
    // keymap: spare keycodes), the Fx pad's first text with its date
    // macro, and the calculator's result.
    StartKeyboard(device,
                  "--type 'Hello, World!' --type é --key Language --type γεια --key Language --key Fx --key F1 "
                  "--key 123 --key Calculator --key Calc1 --key Calc2 --key Calc+ --key Calc3 --key Calc= "
                  "--key CalcDisplay",
                  "typing");
    const ::Window keyboard = KeyboardWindow();
    ASSERT_NE(keyboard, 0u) << ReadFile(folder_ / "typing.log");
    EXPECT_TRUE(WaitFor([] { return ReadFile(folder_ / "typing.log").find("clicked every key") != std::string::npos; },
                        240))
        << ReadFile(folder_ / "typing.log");
    char date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%d.%m.%Y", std::localtime(&now));
    const std::string expected = "Hello, World!éγειαDate: " + std::string(date) + "15";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(folder_ / "probe.txt") == expected; }, 10))
        << "the probe got \"" << ReadFile(folder_ / "probe.txt") << "\", focus:\n" << ReadFile(folder_ / "probe.focus")
        << ReadFile(folder_ / "probe.log");
    // The focus stayed with the probe through every click.
    EXPECT_EQ(ReadFile(folder_ / "probe.focus"), focusBefore);
    // Every spare keycode has its own symbols again.
    EXPECT_TRUE(WaitFor([&] { return Keymap() == before; }, 5)) << "the keymap was not given back";

    // Docked: the strip along the bottom is reserved, and the window
    // never takes the focus.
    const XWindowAttributes at = Geometry(keyboard);
    const std::vector<long> strut = Cardinals(keyboard, "_NET_WM_STRUT_PARTIAL");
    ASSERT_EQ(strut.size(), 12u);
    EXPECT_EQ(strut[3], at.height);
    EXPECT_EQ(strut[10], at.x);
    EXPECT_EQ(strut[11], at.x + at.width - 1);
    EXPECT_EQ(at.y + at.height, DisplayHeight(x_, DefaultScreen(x_)));
    XWMHints* hints = XGetWMHints(x_, keyboard);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE((hints->flags & InputHint) && !hints->input);
    XFree(hints);
    // Drawn at a whole scale of the 240-pixel skin.
    EXPECT_EQ(at.width % 240, 0) << at.width;
    Stop("typing");
    EXPECT_EQ(Keymap(), before);
}

TEST_F(DesktopX11, AFirstStartMakesTheDeviceAndKill9KeepsWidthAndPlace) {
    const fs::path device = folder_ / "own";
    StartKeyboard(device, "--width 720", "first");
    ::Window keyboard = KeyboardWindow();
    ASSERT_NE(keyboard, 0u) << ReadFile(folder_ / "first.log");
    EXPECT_NE(ReadFile(folder_ / "first.log").find("installed the keyboard"), std::string::npos);
    EXPECT_EQ(Geometry(keyboard).width, 720);
    // A second one is refused while the first runs.
    EXPECT_NE(Shell(Env() + ZKBD_DESKTOP_PATH + " --device " + device.string() + " >" + Path("second.log") + " 2>&1"),
              0);
    EXPECT_NE(ReadFile(folder_ / "second.log").find("in use"), std::string::npos) << ReadFile(folder_ / "second.log");
    // Dragged up with the middle button: it floats, and reserves nothing.
    const XWindowAttributes docked = Geometry(keyboard);
    const std::string x = Env() + "xdotool ";
    const int cx = docked.x + docked.width / 2, cy = docked.y + docked.height / 2;
    Shell(x + "mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " mousedown 2");
    Shell(x + "mousemove " + std::to_string(cx - 50) + " " + std::to_string(cy - 200));
    Shell(x + "mousemove " + std::to_string(cx - 100) + " " + std::to_string(cy - 300) + " mouseup 2");
    EXPECT_TRUE(WaitFor([&] { return Geometry(keyboard).y == docked.y - 300; }, 10)) << Geometry(keyboard).y;
    EXPECT_TRUE(WaitFor([&] { return Cardinals(keyboard, "_NET_WM_STRUT_PARTIAL").empty(); }, 5));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(device / "desktop.ini"); }, 5));
    Stop("first", SIGKILL);
    // The device is free again, installed, and keeps the width and place.
    StartKeyboard(device, "", "again");
    keyboard = KeyboardWindow();
    ASSERT_NE(keyboard, 0u) << ReadFile(folder_ / "again.log");
    EXPECT_TRUE(WaitFor([&] { return Geometry(keyboard).y == docked.y - 300; }, 10)) << ReadFile(folder_ / "again.log");
    const XWindowAttributes kept = Geometry(keyboard);
    EXPECT_EQ(kept.width, 720);
    EXPECT_EQ(kept.x, docked.x - 100);
    EXPECT_EQ(ReadFile(folder_ / "again.log").find("installed the keyboard"), std::string::npos);
    Stop("again");
}

}  // namespace

namespace {

TEST_F(DesktopX11, TheMenuOpensTheOptionsAsADialogWhoseSkinPickShowsAfterOkAndHideHidesTheKeyboard) {
    const fs::path device = SetUpDevice("menu");
    if (Shell(Env() + "xdotool search --name x-probe windowactivate --sync >/dev/null 2>&1") != 0) FAIL() << "no probe";
    StartKeyboard(device, "", "menu");
    const ::Window keyboard = KeyboardWindow();
    ASSERT_NE(keyboard, 0u) << ReadFile(folder_ / "menu.log");
    const XWindowAttributes at = Geometry(keyboard);
    const std::string x = Env() + "xdotool ";
    auto click = [&](int px, int py, int button) {
        Shell(x + "mousemove " + std::to_string(px) + " " + std::to_string(py) + " click " + std::to_string(button));
    };
    auto focusName = [&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        char* name = nullptr;
        std::string text;
        if (focus > 1 && XFetchName(x_, focus, &name) && name) {
            text = name;
            XFree(name);
        }
        return text;
    };
    const std::string focusBefore = ReadFile(folder_ / "probe.focus");
    // The right button opens the menu; it takes no focus.
    click(at.x + at.width / 2, at.y + at.height / 2, 3);
    ::Window menu = 0;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindNamed(DefaultRootWindow(x_), "Zantro Keyboard popup")) != 0; }, 10));
    EXPECT_EQ(ReadFile(folder_ / "probe.focus"), focusBefore);
    const XWindowAttributes box = Geometry(menu);
    // Options..., the first of its three items.
    click(box.x + box.width / 2, box.y + box.height / 6, 1);
    ::Window options = 0;
    ASSERT_TRUE(WaitFor([&] { return (options = FindNamed(DefaultRootWindow(x_), "Zantro Keyboard Options")) != 0; },
                        60))
        << ReadFile(folder_ / "menu.log");
    EXPECT_TRUE(WaitFor([&] { return focusName() == "Zantro Keyboard Options"; }, 20)) << focusName();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x_, options, XInternAtom(x_, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type,
                       &format, &count, &after, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(x_, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    XFree(data);
    // The Skin tab, the skin box, "Classic" (the first in its list), then
    // "ok" in the title row: the options close and the docked keyboard shows
    // the new skin at once (the Classic skin is lower than iSkin).
    const XWindowAttributes sheet = Geometry(options);
    const int scale = sheet.width / 240;
    auto clickSheet = [&](int dx, int dy) { click(sheet.x + dx * scale, sheet.y + dy * scale, 1); };
    clickSheet(187, 257);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ::Window menuBar = FindNamed(DefaultRootWindow(x_), "Zantro Keyboard popup");
    clickSheet(152, 86);
    ::Window list = 0;
    ASSERT_TRUE(WaitFor([&] {
        list = 0;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n; ++i)
            if (children[i] != menuBar && FindNamed(children[i], "Zantro Keyboard popup") == children[i]) list = children[i];
        if (children) XFree(children);
        return list != 0;
    }, 10)) << "the skin box opened no list";
    const XWindowAttributes listAt = Geometry(list);
    click(listAt.x + listAt.width / 2, listAt.y + 7 * scale, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clickSheet(228, 12);
    EXPECT_TRUE(WaitFor([&] { return FindNamed(DefaultRootWindow(x_), "Zantro Keyboard Options") == 0; }, 30));
    EXPECT_TRUE(WaitFor([&] { return Geometry(keyboard).height < at.height; }, 20)) << Geometry(keyboard).height;
    const XWindowAttributes reloaded = Geometry(keyboard);
    EXPECT_EQ(reloaded.y + reloaded.height, DisplayHeight(x_, DefaultScreen(x_)));
    EXPECT_TRUE(WaitFor([&] {
        const auto strut = Cardinals(keyboard, "_NET_WM_STRUT_PARTIAL");
        return strut.size() == 12 && strut[3] == reloaded.height;
    }, 5));
    EXPECT_NE(ReadFile(device / "registry" / "HKEY_LOCAL_MACHINE.reg").find("\"Skin\"=sz:\"Classic\""),
              std::string::npos);
    const XWindowAttributes docked = Geometry(keyboard);
    // Hide, the menu's second item: the keyboard's window goes, and its strut.
    click(docked.x + docked.width / 2, docked.y + docked.height / 2, 3);
    ASSERT_TRUE(WaitFor([&] { return (menu = FindNamed(DefaultRootWindow(x_), "Zantro Keyboard popup")) != 0; }, 10));
    const XWindowAttributes box2 = Geometry(menu);
    click(box2.x + box2.width / 2, box2.y + box2.height / 2, 1);
    EXPECT_TRUE(WaitFor([&] { return FindNamed(DefaultRootWindow(x_), "Zantro Keyboard") == 0; }, 10));
    EXPECT_TRUE(Running("menu"));
    Stop("menu");
}

}  // namespace
