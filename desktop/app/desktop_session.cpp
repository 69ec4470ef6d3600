/*
 * Runs the keyboard on X11 from start to exit, once a control request or the Wayland desktop has
 * had its chance to take over. RunDesktop plans the screen, claims and opens the device folder,
 * connects keys and windows to the display, boots the shell and then repeats Run::Turn until a
 * signal or Quit. A turn passes X events and control requests to the device, runs its messages and
 * shows the result. Clicks asked for on the command line leave through xdotool and return as
 * ordinary X events, so waiting for one means turning the loop.
 */
#include "desktop/app/desktop_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "desktop/app/control_services.h"
#include "desktop/app/device_open.h"
#include "desktop/app/installed_source.h"
#include "desktop/plan/desktop_place.h"
#include "desktop/plan/screen_plan.h"
#include "desktop/shell/desktop_shell.h"
#include "handheld/device/device_folder.h"
#include "handheld/device/profile_check.h"
#include "handheld/script/typist.h"
#include "handheld/sdl/sdl_audio.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/display/crossing_messages.h"
#include "platform/display/display.h"
#include "platform/setup/system_libraries.h"
#include "platform/sip/key_output.h"
#include "platform/window/drive.h"
// X last: its macros (None, Status) would spoil the names above.
#include <X11/Xlib.h>

#include "desktop/x11/message_window.h"
#include "desktop/x11/rootless_windows.h"
#include "desktop/x11/xtest_keys.h"

namespace desktop {
namespace {

// The keyboard's control message crosses from the options program only
// with the sub-commands that are posted and carry nothing: refresh (4),
// hiding (6) and showing (7), as on the handheld.
constexpr std::uint32_t kKeyboardControl = 1124;
bool KeyboardControlIsPlain(std::uint64_t wParam, std::uint64_t lParam) {
    return (wParam == 4 || wParam == 6 || wParam == 7) && lParam == 0;
}

constexpr int kFrameMilliseconds = 16;

// A signal handler may do very little beyond setting a volatile sig_atomic_t, so the shutdown
// itself is left to the main loop, which looks at the flag between turns.
volatile std::sig_atomic_t stopAsked = 0;
void AskStop(int) { stopAsked = 1; }

void Say(const std::string& text) { std::cerr << "zkbd-desktop: " << text << "\n"; }

// Everything the program holds while it runs, and one turn of its loop.
struct Run {
    Display* display = nullptr;
    std::filesystem::path placeFile;
    // The place as last read or written; KeepPlace compares against it and skips the write when
    // nothing changed.
    DesktopPlace place;
    std::unique_ptr<XTestKeys> keys;
    std::unique_ptr<RootlessWindows> windows;
    DesktopShell shell;
    ControlServices control;
    // The options program puts the panel down while its sheet is up, as on
    // the handheld; here the keyboard lies beside the sheet, so it comes back
    // when the options close, unless the user had hidden it.
    bool userVisible = true;
    bool optionsWereOpen = false;

    // Waits at most milliseconds for X events or a control request, takes
    // them, runs the device and shows what changed.
    void Turn(int milliseconds) {
        // Xlib may already have read events into its own queue, and those no longer make the
        // socket readable; polling without this test could sleep while they wait.
        if (!XPending(display)) {
            std::vector<pollfd> fds{{ConnectionNumber(display), POLLIN, 0}};
            control.AddFds(&fds);
            poll(fds.data(), fds.size(), milliseconds);
        }
        control.Handle();
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Xlib's cached keyboard table has to be refreshed before keys is told of the change,
            // or a lookup through Xlib would still see the old layout. The event concerns no
            // window, so it goes no further.
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                keys->MapChanged();
                continue;
            }
            switch (windows->Handle(event)) {
                case WindowAction::Menu: shell.OpenMenu(windows->MenuPoint()); break;
                case WindowAction::Moved: KeepPlace(); break;
                default: break;
            }
            platform::RunMessagesUntilIdle();
        }
        platform::RunMessagesUntilIdle();
        platform::PollDisplayClients(0);
        if (platform::DisplayClientCount() > 0) platform::SettleDisplayClients();
        // Serving the options program can leave new messages for the keyboard; they are run before
        // the windows are refreshed, so their effect shows in this turn.
        platform::RunMessagesUntilIdle();
        keys->GiveBackSpares();
        windows->Refresh();
        const bool optionsOpen = windows->DialogShown();
        // True only in the turn where the dialog has just gone. userVisible is frozen while the
        // dialog is up, so a panel that was shown before and put down meanwhile is shown again,
        // and one hidden beforehand stays hidden. This must come before userVisible is updated
        // below, which would otherwise record the put-down panel as the user's wish.
        if (optionsWereOpen && !optionsOpen && userVisible && !shell.IsVisible()) {
            shell.SetVisible(true);
            windows->Refresh();
        }
        if (!optionsOpen) userVisible = shell.IsVisible();
        optionsWereOpen = optionsOpen;
    }

    // A docked panel is stored with x and y at 0, so that two docked places compare equal wherever
    // the dock lies. place changes only after a successful write; after a failure the next move
    // tries again.
    void KeepPlace() {
        DesktopPlace now = place;
        now.placed = !windows->PanelDocked();
        now.x = now.placed ? windows->PanelPlace().x : 0;
        now.y = now.placed ? windows->PanelPlace().y : 0;
        if (now == place) return;
        std::string error;
        if (WriteDesktopPlace(placeFile, now, &error))
            place = now;
        else
            Say("the keyboard's place is not kept: " + error);
    }

    // Runs xdotool with the arguments, waiting for it.
    static bool Xdotool(std::vector<std::string> arguments) {
        // The pointers lead into arguments, which is held by value and so lives through the call.
        // The array is built before fork because another thread may hold the allocator's lock at
        // that moment, and the child could then hang on an allocation.
        std::vector<char*> argv;
        static char name[] = "xdotool";
        argv.push_back(name);
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            execvp("xdotool", argv.data());
            // Reached only when execvp fails. _exit skips the exit handlers and stream buffers
            // copied from the parent, and the parent reads 127 as failure.
            _exit(127);
        }
        if (pid < 0) return false;
        // xdotool waits on the server; a server that stalls must not stall
        // the keyboard: ten seconds at most.
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (done < 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }

    // Turns until the device got one more pen event than before (a few
    // seconds at most).
    bool AwaitPen(int before) {
        // The pen count moves only as Turn hands X events to the windows, so the wait has to keep
        // the loop going; plain sleeping would run into the time limit every time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (windows->PenEvents() == before && std::chrono::steady_clock::now() < until) Turn(5);
        return windows->PenEvents() != before;
    }

    // A click with the real pointer on the key at the device point.
    bool Click(POINT devicePoint, std::string* reason) {
        const auto at = windows->DesktopPointOnPanel(devicePoint);
        if (!at) {
            *reason = "the keyboard is not shown";
            return false;
        }
        // Xdotool takes no X events while it waits, so a press made below is first counted inside
        // AwaitPen and cannot slip in unnoticed.
        int before = windows->PenEvents();
        // A window manager that is still laying out the dock (or a window
        // that lay over it a moment ago) can take a press: let go and press
        // again, a few times.
        bool reached = false;
        for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
            if (!Xdotool({"mousemove", std::to_string(at->x), std::to_string(at->y), "mousedown", "1"})) {
                *reason = "xdotool could not press the pointer (is it installed?)";
                return false;
            }
            reached = AwaitPen(before);
            // Never leave the button held for whoever comes next.
            if (!reached) {
                Xdotool({"mouseup", "1"});
                Say("the press at " + std::to_string(at->x) + ", " + std::to_string(at->y) +
                    " did not reach the keyboard; pressing again");
            }
        }
        if (!reached) {
            *reason = "the press at " + std::to_string(at->x) + ", " + std::to_string(at->y) +
                      " never reached the keyboard";
            return false;
        }
        // Counted afresh, so that the press already seen is not taken for the release.
        before = windows->PenEvents();
        if (!Xdotool({"mouseup", "1"}) || !AwaitPen(before)) {
            *reason = "xdotool could not let the pointer go";
            return false;
        }
        // Whatever the key sent, and its time to settle.
        for (int i = 0; i < 4; ++i) Turn(10);
        return true;
    }

    bool RunClicks(const std::vector<ClickStep>& steps) {
        for (const ClickStep& step : steps) {
            std::string reason;
            const handheld::TapFunction tap = [this](POINT p, std::string* why) { return Click(p, why); };
            const bool ok = step.named ? handheld::TapKeyNamed(shell.PanelWindow(), step.text, tap, &reason)
                                       : handheld::TypeText(shell.PanelWindow(), platform::FromUtf8(step.text), tap,
                                                            &reason);
            // The first failure ends the run, because later steps can build on earlier ones: after
            // a failed Ctrl, the c of "--key Ctrl --key c" would type a letter.
            if (!ok) {
                Say((step.named ? "--key " : "--type ") + step.text + ": " + reason);
                return false;
            }
        }
        Say("clicked every key asked for");
        return true;
    }
};

}  // namespace

// The order matters: the folder is claimed and its profile checked before the device is opened,
// and the screen gets its size before the device is set up and the keyboard installed. The caller
// holds on to the returned claim while it uses the device; RunDesktop keeps it until it returns.
std::optional<handheld::ClaimedDevice> OpenDevice(const Options& options, const ScreenPlan& plan) {
    const auto folder = std::filesystem::absolute(options.device.empty() ? UserDeviceFolder() : options.device);
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    std::string error;
    auto claim = handheld::ClaimDeviceFolder(folder, false, &error);
    if (!claim) {
        Say(error);
        return std::nullopt;
    }
    const auto problems = handheld::CheckDeviceProfile(folder);
    for (const auto& problem : problems) std::cerr << problem << "\n";
    if (!problems.empty()) {
        Say("the device's profile has bad lines; mend them (docs/device.md lists the keys)");
        return std::nullopt;
    }
    auto& device = platform::Device::Open(folder, claim->isNew ? (plan.deviceWidth >= 480 ? "480x640" : "240x320") : "");
    // The device's screen is a ready one of the skin's width, for which the
    // options program's pages are made.
    const int deviceHeight = plan.deviceWidth >= 480 ? 640 : 320;
    // A device kept from an earlier run may have another size: one of 240x320 with a plan of width
    // 480 becomes 480x640 here.
    if (device.profile().screenWidth != plan.deviceWidth || device.profile().screenHeight != deviceHeight)
        device.SetScreenSize(plan.deviceWidth, deviceHeight);
    platform::SetUpDevice();
    if (claim->isNew || options.install) {
        const handheld::InstallResult result = handheld::InstallKeyboard(InstalledSource());
        if (!result.ok) {
            Say("installing the keyboard into " + folder.string() + " failed: " + result.error);
            return std::nullopt;
        }
        Say("installed the keyboard into " + folder.string());
    }
    return claim;
}

int RunDesktop(const Options& options) {
    if (!options.control.empty()) {
        const auto request = ControlRequestFromOption("--" + options.control);
        return request ? RunControlRequest(*request, stdout, stderr) : 2;
    }
    // A negative status means that Wayland does not take the run and X11 goes on; zero or more is
    // the final exit status.
    if (const int status = RunWaylandDesktop(options); status >= 0) return status;
    Run run;
    run.display = XOpenDisplay(nullptr);
    if (!run.display) {
        Say("cannot open the X display (is DISPLAY set?)");
        return 2;
    }
    const int screen = DefaultScreen(run.display);
    const auto folder = std::filesystem::absolute(options.device.empty() ? UserDeviceFolder() : options.device);
    run.placeFile = folder / "desktop.ini";
    run.place = ReadDesktopPlace(run.placeFile);
    if (options.width >= 0) run.place.width = options.width;
    ScreenPlan plan;
    std::string why;
    if (!PlanScreen(DisplayWidth(run.display, screen), DisplayHeight(run.display, screen), run.place.width, &plan,
                    &why)) {
        Say(why);
        ShowMessageWindow(run.display, "Zantro Keyboard: " + why, 15);
        XCloseDisplay(run.display);
        return 2;
    }
    const auto device = OpenDevice(options, plan);
    if (!device) {
        XCloseDisplay(run.display);
        return 2;
    }
    // Saved only after the plan and the device have succeeded, so a width that cannot be planned
    // or a folder that cannot be claimed leaves desktop.ini as it was. Failing to save does not
    // stop the keyboard.
    if (options.width >= 0 && !WriteDesktopPlace(run.placeFile, run.place, &why)) Say("the width is not kept: " + why);

    auto audio = handheld::SdlAudio::Open(&why);
    if (audio) platform::SetAudioOutput(audio.get());
    else Say("no sound (" + why + ")");

    run.keys = XTestKeys::Open(run.display, &why);
    run.windows = run.keys ? RootlessWindows::Open(run.display, plan, &why) : nullptr;
    if (!run.keys || !run.windows) {
        Say(why);
        return 2;
    }
    platform::display::AllowCrossingMessage(kKeyboardControl, &KeyboardControlIsPlain);
    if (!platform::StartDisplayServer(&why)) Say(why + "; the options program shows no window");
    RootlessWindows* windows = run.windows.get();
    run.keys->SetDeviceFocusTest([windows](::Window focus) { return windows->IsDialog(focus); });
    platform::SetKeyOutput(run.keys.get());
    int status = 0;
    DesktopShell* shell = &run.shell;
    const VisibilityHooks hooks{[shell](bool visible) { shell->SetVisible(visible); },
                                [shell] { return shell->IsVisible(); }};
    // From here a failure sets the status and falls through to the teardown instead of returning,
    // since key output, sound and the display server may already be in place. The shell boots
    // before control starts because the hooks act on it.
    if (!run.shell.Boot(&why)) {
        Say(why);
        status = 2;
    } else if (!run.control.Start(hooks, &why)) {
        Say(why);
        status = 2;
    } else {
        std::optional<POINT> kept;
        if (run.place.placed) kept = POINT{run.place.x, run.place.y};
        run.windows->SetPanel(run.shell.PanelWindow(), kept);
        signal(SIGTERM, AskStop);
        signal(SIGINT, AskStop);
        signal(SIGHUP, AskStop);
        run.Turn(0);
        Say("keyboard shown on " + std::string(DisplayString(run.display)) + ", device " + folder.string() +
            ", scale " + std::to_string(plan.scale));
        if (options.options) run.shell.Options();
        // A failed click does not close the keyboard: the loop below still runs, and the 1 is
        // returned when the user quits or a signal comes.
        if (!options.clicks.empty() && !run.RunClicks(options.clicks)) status = 1;
        while (!stopAsked && !run.shell.QuitAsked()) run.Turn(run.keys->HoldsSpares() ? 5 : kFrameMilliseconds);
    }
    // Keys still held are let go while the X connection is open. The key and sound outputs are
    // plain pointers, so the platform is made to forget them before their objects are destroyed,
    // and windows and keys go before the display they were opened on.
    run.keys->ReleaseAll();
    run.keys->GiveBackSpares(true);
    platform::SetKeyOutput(nullptr);
    run.shell.Shutdown();
    platform::StopDisplayServer();
    platform::SetAudioOutput(nullptr);
    run.windows.reset();
    run.keys.reset();
    XCloseDisplay(run.display);
    return status;
}

}  // namespace desktop
