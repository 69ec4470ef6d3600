// One run of zkbd-desktop on a Wayland compositor: the user's device, the
// panel as a layer surface, typing through the virtual keyboard, then the
// loop until Quit, a signal or the compositor going away.
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "desktop/app/control_services.h"
#include "desktop/app/device_open.h"
#include "desktop/plan/desktop_place.h"
#include "desktop/shell/desktop_shell.h"
#include "desktop/wayland_app/key_map_characters.h"
#include "desktop/wayland_app/wayland_keys.h"
#include "desktop/wayland_app/wayland_pointer.h"
#include "desktop/wayland_app/wayland_windows.h"
#include "handheld/script/typist.h"
#include "handheld/sdl/sdl_audio.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/display/crossing_messages.h"
#include "platform/display/display.h"
#include "platform/sip/key_output.h"
#include "platform/window/drive.h"

namespace desktop {
namespace {

// As on X11: the keyboard's control message crosses from the options
// program only with its plain sub-commands (refresh, hide, show).
constexpr std::uint32_t kKeyboardControl = 1124;
bool KeyboardControlIsPlain(std::uint64_t wParam, std::uint64_t lParam) {
    return (wParam == 4 || wParam == 6 || wParam == 7) && lParam == 0;
}

constexpr int kFrameMilliseconds = 16;

volatile std::sig_atomic_t stopAsked = 0;
void AskStop(int) { stopAsked = 1; }

void Say(const std::string& text) { std::cerr << "zkbd-desktop: " << text << "\n"; }

struct WaylandRun {
    std::unique_ptr<wayland::Connection> wl;
    std::unique_ptr<WaylandKeys> keys;
    std::unique_ptr<WaylandWindows> windows;
    std::unique_ptr<WaylandPointer> pointer;
    DesktopShell shell;
    // Requests from outside are answered between the compositor's events,
    // at most one frame's wait late.
    ControlServices control;
    std::u16string signature;
    bool lost = false;
    // The options program puts the panel down while its sheet is up; the
    // keyboard comes back when it closes, unless the user hid it.
    bool userVisible = true;
    bool optionsWereOpen = false;

    // Waits at most milliseconds for the compositor, runs the device and
    // shows what changed.
    void Turn(int milliseconds) {
        if (!wl->Dispatch(milliseconds)) {
            lost = true;
            return;
        }
        control.Handle();
        platform::RunMessagesUntilIdle();
        platform::PollDisplayClients(0);
        if (platform::DisplayClientCount() > 0) platform::SettleDisplayClients();
        platform::RunMessagesUntilIdle();
        // A language switch, another page or skin: the keymap follows.
        const std::u16string now = KeyMapSignature(shell.PanelWindow());
        if (now != signature) {
            signature = now;
            keys->SetCharacters(KeyMapCharacters(shell.PanelWindow()));
        }
        windows->Refresh();
        if (optionsWereOpen && !windows->OptionsOpen() && userVisible && !shell.IsVisible()) {
            shell.SetVisible(true);
            windows->Refresh();
        }
        if (!windows->OptionsOpen()) userVisible = shell.IsVisible();
        optionsWereOpen = windows->OptionsOpen();
    }

    bool AwaitPen(int before) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!lost && windows->PenEvents() == before && std::chrono::steady_clock::now() < until) Turn(5);
        return windows->PenEvents() != before;
    }

    // A click of the virtual pointer on the key at the device point.
    bool Click(POINT devicePoint, std::string* reason) {
        const SIZE layout = wl->OutputSize();
        const auto at = windows->LayoutPointOnPanel(devicePoint);
        if (!at) {
            *reason = "the keyboard is not shown";
            return false;
        }
        int before = windows->PenEvents();
        if (!pointer->MoveTo(at->x, at->y, layout.cx, layout.cy) || !pointer->Press(true) || !AwaitPen(before)) {
            *reason = "the press at " + std::to_string(at->x) + ", " + std::to_string(at->y) +
                      " never reached the keyboard";
            return false;
        }
        before = windows->PenEvents();
        if (!pointer->Press(false) || !AwaitPen(before)) {
            *reason = "the pointer's release never reached the keyboard";
            return false;
        }
        for (int i = 0; i < 4; ++i) Turn(10);
        return true;
    }

    bool RunClicks(const std::vector<ClickStep>& steps) {
        std::string why;
        pointer = WaylandPointer::Open(&why);
        if (!pointer) {
            Say("--type and --key need a pointer: " + why);
            return false;
        }
        // The seat may have had no pointer before this one: the panel hears
        // of it only once the connection has taken the seat's new pointer.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!lost && !wl->HasPointer() && std::chrono::steady_clock::now() < until) Turn(5);
        for (const ClickStep& step : steps) {
            std::string reason;
            const handheld::TapFunction tap = [this](POINT p, std::string* r) { return Click(p, r); };
            const bool ok = step.named ? handheld::TapKeyNamed(shell.PanelWindow(), step.text, tap, &reason)
                                       : handheld::TypeText(shell.PanelWindow(), platform::FromUtf8(step.text), tap,
                                                            &reason);
            if (!ok) {
                Say((step.named ? "--key " : "--type ") + step.text + ": " + reason);
                return false;
            }
        }
        Say("clicked every key asked for");
        return true;
    }
};

// The compositor, when it can carry the keyboard; else null with the reason.
std::unique_ptr<wayland::Connection> Compositor(std::string* why) {
    auto wl = wayland::Connection::Open(nullptr, why);
    if (!wl) return nullptr;
    if (!wl->HasLayerShell() || !wl->HasVirtualKeyboard()) {
        *why = std::string("the compositor offers no ") +
               (!wl->HasLayerShell() ? "layer shell (zwlr_layer_shell_v1)" : "virtual keyboard (zwp_virtual_keyboard_v1)") +
               ", which the keyboard needs (GNOME and KDE: use --backend x11 under Xwayland)";
        return nullptr;
    }
    // The output's size comes with its first events.
    for (int i = 0; i < 50 && wl->OutputSize().cx <= 0; ++i) wl->Dispatch(20);
    if (wl->OutputSize().cx <= 0) {
        *why = "the compositor shows no output";
        return nullptr;
    }
    return wl;
}

}  // namespace

int RunWaylandDesktop(const Options& options) {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const bool forced = options.backend == "wayland";
    if (options.backend == "x11" || (!forced && (!socket || !*socket))) return -1;
    std::string why;
    WaylandRun run;
    run.wl = Compositor(&why);
    if (!run.wl) {
        if (forced || !std::getenv("DISPLAY")) {
            Say(why);
            return 2;
        }
        Say(why + "; showing on X11 instead");
        return -1;
    }
    const auto folder = std::filesystem::absolute(options.device.empty() ? UserDeviceFolder() : options.device);
    const auto placeFile = folder / "desktop.ini";
    DesktopPlace place = ReadDesktopPlace(placeFile);
    if (options.width >= 0) place.width = options.width;
    ScreenPlan plan;
    const SIZE output = run.wl->OutputSize();
    if (!PlanScreen(output.cx, output.cy, place.width, &plan, &why)) {
        Say(why);
        return 2;
    }
    const auto device = OpenDevice(options, plan);
    if (!device) return 2;
    if (options.width >= 0 && !WriteDesktopPlace(placeFile, place, &why)) Say("the width is not kept: " + why);

    auto audio = handheld::SdlAudio::Open(&why);
    if (audio) platform::SetAudioOutput(audio.get());
    else Say("no sound (" + why + ")");

    run.keys = WaylandKeys::Open(*run.wl, u"", &why);
    run.windows = run.keys ? WaylandWindows::Open(*run.wl, plan, &why) : nullptr;
    if (!run.keys || !run.windows) {
        Say(why);
        return 2;
    }
    platform::display::AllowCrossingMessage(kKeyboardControl, &KeyboardControlIsPlain);
    if (!platform::StartDisplayServer(&why)) Say(why + "; the options program shows no window");
    WaylandWindows* windows = run.windows.get();
    run.keys->SetDeviceFocusTest([windows](const wl_surface* focus) { return windows->IsOptionsSurface(focus); });
    platform::SetKeyOutput(run.keys.get());
    int status = 0;
    DesktopShell* shell = &run.shell;
    const VisibilityHooks hooks{[shell](bool visible) { shell->SetVisible(visible); },
                                [shell] { return shell->IsVisible(); }};
    if (!run.shell.Boot(&why)) {
        Say(why);
        status = 2;
    } else if (!run.control.Start(hooks, &why)) {
        Say(why);
        status = 2;
    } else {
        run.windows->SetPanel(run.shell.PanelWindow());
        signal(SIGTERM, AskStop);
        signal(SIGINT, AskStop);
        signal(SIGHUP, AskStop);
        run.Turn(0);
        // Shown once the compositor has configured the panel and taken its first frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!run.lost && !run.windows->PanelMapped() && std::chrono::steady_clock::now() < until) run.Turn(5);
        if (run.windows->PanelMapped())
            Say("keyboard shown on Wayland " + std::string(socket ? socket : "") + ", device " + folder.string() +
                ", scale " + std::to_string(plan.scale));
        else
            Say("the compositor has not shown the keyboard within ten seconds; it shows once it does");
        if (options.options) run.shell.Options();
        if (!options.clicks.empty() && !run.RunClicks(options.clicks)) status = 1;
        while (!stopAsked && !run.lost && !run.shell.QuitAsked()) run.Turn(kFrameMilliseconds);
        if (run.lost) {
            Say("the Wayland compositor went away");
            status = 1;
        }
    }
    if (!run.lost) run.keys->ReleaseAll();
    platform::SetKeyOutput(nullptr);
    run.shell.Shutdown();
    platform::StopDisplayServer();
    platform::SetAudioOutput(nullptr);
    run.windows.reset();
    run.keys.reset();
    run.pointer.reset();
    if (!run.lost) run.wl->Flush();
    run.wl.reset();
    return status;
}

}  // namespace desktop
