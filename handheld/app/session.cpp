#include "handheld/app/session.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "handheld/app/display_watch.h"
#include "handheld/device/device_folder.h"
#include "handheld/device/profile_check.h"
#include "handheld/install/install_keyboard.h"
#include "handheld/screen/screen_view.h"
#include "handheld/script/script_file.h"
#include "handheld/script/script_runner.h"
#include "handheld/sdl/sdl_audio.h"
#include "handheld/sdl/sdl_screen.h"
#include "handheld/shell/shell.h"
#include "platform/device/clock.h"
#include "platform/sip/sip_callback.h"
#include "platform/device/device.h"
#include "platform/setup/system_libraries.h"
#include "platform/display/crossing_messages.h"
#include "platform/display/display.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"

namespace handheld {
namespace {

// The keyboard's control message (WM_USER + 100) crosses from the options
// program only with the sub-commands that are posted and carry nothing:
// refresh (4), hiding (6) and showing (7), lParam 0. The others carry
// pointers (the callback, IMINFO, SIPINFO) and stay in the SIP manager.
constexpr std::uint32_t kKeyboardControl = 1124;
bool KeyboardControlIsPlain(std::uint64_t wParam, std::uint64_t lParam) {
    return (wParam == 4 || wParam == 6 || wParam == 7) && lParam == 0;
}

// The longest wait for an event in one turn of the window's loop, giving about 60 turns a second.
constexpr int kFrameMilliseconds = 16;

// How long the window may sleep waiting for the user: until the next timer
// of the device is due, or the loudspeaker has played out, or for ever
// (the display's sockets wake it too). On the virtual clock the programs on
// the screen learn the time only from the handheld's frames, so while any
// runs it keeps the frame tick.
int WaitForUser(const SdlAudio* audio) {
    if (platform::IsVirtualClock() && platform::DisplayClientCount() > 0) return kFrameMilliseconds;
    std::int64_t wait = -1;
    if (const auto due = platform::NextTimerDue()) {
        const std::uint64_t now = platform::Now64();
        wait = *due > now ? static_cast<std::int64_t>(*due - now) : 0;
    }
    if (audio)
        if (const int played = audio->MillisecondsUntilDone(); played >= 0 && (wait < 0 || played < wait)) wait = played;
    return static_cast<int>(std::min<std::int64_t>(wait, 1 << 30));
}

bool ReadScript(const std::filesystem::path& file, Script* script) {
    std::string error;
    if (ReadScriptFile(file, script, &error)) return true;
    std::cerr << (error.compare(0, file.string().size(), file.string()) == 0 ? "" : "handheld: ") << error << "\n";
    return false;
}

// Claims the folder (refusing one that is no device, or one in use), checks
// its profile, then opens it; the lock goes with the claim, for the run.
std::optional<ClaimedDevice> OpenDevice(const Options& options) {
    const std::filesystem::path folder =
        std::filesystem::absolute(options.device.empty() ? ZKBD_HANDHELD_DEVICE : options.device);
    std::string error;
    auto claim = ClaimDeviceFolder(folder, options.fresh, &error);
    if (!claim) {
        std::cerr << "handheld: " << error << "\n";
        return std::nullopt;
    }
    const auto problems = CheckDeviceProfile(folder);
    for (const auto& problem : problems) std::cerr << problem << "\n";
    if (!problems.empty()) {
        std::cerr << "handheld: the device's profile has " << problems.size()
                  << " bad line(s); mend them (docs/device.md lists the keys and their ranges)\n";
        return std::nullopt;
    }
    const bool isNew = claim->isNew;
    auto& device = platform::Device::Open(folder, isNew ? (options.profile.empty() ? "240x320" : options.profile) : "");
    if (!isNew && !options.profile.empty())
        std::cerr << "handheld: the device in " << folder.string() << " keeps its own profile; --profile is for a new one\n";
    platform::SetUpDevice();
    std::cerr << "handheld: device " << device.Root().string() << (isNew ? " (new)" : "") << ", screen "
              << device.profile().screenWidth << " x " << device.profile().screenHeight << "\n";
    if (!isNew && !options.install) return claim;
    InstallSource source;
    source.library = ZKBD_HANDHELD_LIBRARY;
    source.dataDir = ZKBD_HANDHELD_DATA;
    source.optionsProgram = ZKBD_HANDHELD_OPTIONS;
    source.optionsLanguages = {ZKBD_HANDHELD_OPTIONS_GERMAN};
    source.updater = ZKBD_HANDHELD_UPDATER;
    source.helpViewer = ZKBD_HANDHELD_HELP_VIEWER;
    const InstallResult result = InstallKeyboard(source);
    if (!result.ok) {
        std::cerr << "handheld: installing the keyboard failed: " << result.error << "\n";
        return std::nullopt;
    }
    std::cerr << "handheld: installed the keyboard from the build\n";
    return claim;
}

// A variable that is set but empty counts as unset.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Never returns null: if the window cannot be opened, the reason is printed and the session goes
// on headless. With --headless nothing is printed.
std::unique_ptr<platform::ScreenBackend> OpenScreen(const Options& options) {
    if (!options.headless && HasDisplay()) {
        const auto& profile = platform::Device::Current().profile();
        std::string why;
        if (auto screen = SdlScreen::Open(profile.screenWidth, profile.screenHeight, options.zoom, &why))
            return screen;
        std::cerr << "handheld: " << why << "; running headless\n";
    } else if (!options.headless) {
        std::cerr << "handheld: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless\n";
    }
    return std::make_unique<platform::HeadlessScreen>();
}

std::filesystem::path ShotFolder() { return platform::Device::Current().Root() / "screenshots"; }

// Returns an empty path on failure, which callers test. An error in creating the folder is ignored
// here, because the screenshot itself then fails.
std::filesystem::path TakeShot() {
    std::error_code ec;
    std::filesystem::create_directories(ShotFolder(), ec);
    const auto path = ShotFolder() / ("screen-" + std::to_string(platform::Now64()) + ".png");
    if (!platform::TakeScreenshot(path)) return {};
    return path;
}

// The computer's keyboard as the device's hardware keyboard: into the
// program in front, in whichever process it runs, where the input panel's
// characters go too.
void TypeFromKeyboard(const platform::ScreenEvent& e) {
    HWND target = platform::TypingTarget();
    if (!target) return;
    if (e.kind == platform::ScreenEvent::Kind::Char)
        PostMessageW(target, WM_CHAR, e.character, 1);
    else
        PostMessageW(target, e.down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(e.virtualKey),
                     e.down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

// The user at the window: pen and commands as they come, the device's
// clock going with the wall's.
void RunInteractive(Shell& shell, platform::ScreenBackend& screen, ScreenView& view, SdlAudio* audio,
                    std::vector<std::filesystem::path>* shots) {
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    const std::uint64_t tickStart = platform::Now64();
    // The first frame at once: the window shows with it.
    platform::RunMessagesUntilIdle();
    shell.Layout();
    view.Refresh();
    DisplayWatch watch([&screen] { screen.Wake(); });
    for (;;) {
        int wait = WaitForUser(audio);
        if (wait != 0) watch.Arm(platform::DisplayServerSockets());
        while (auto e = screen.NextEvent(wait)) {
            wait = 0;
            if (e->kind == platform::ScreenEvent::Kind::Pen) {
                platform::InjectPen(e->pen, e->point);
                // At once, so the click starts within this frame.
                platform::RunMessagesUntilIdle();
                continue;
            }
            if (e->kind == platform::ScreenEvent::Kind::Key || e->kind == platform::ScreenEvent::Kind::Char) {
                TypeFromKeyboard(*e);
                platform::RunMessagesUntilIdle();
                continue;
            }
            switch (e->command) {
                case platform::ScreenCommand::ToggleSip: shell.TogglePanel(); break;
                case platform::ScreenCommand::Options: shell.Options(); break;
                case platform::ScreenCommand::Rotate: shell.Rotate(); break;
                case platform::ScreenCommand::Screenshot: {
                    const auto path = TakeShot();
                    std::cerr << "handheld: screenshot " << (path.empty() ? "failed" : path.string()) << "\n";
                    if (!path.empty()) shots->push_back(path);
                    break;
                }
                case platform::ScreenCommand::Quit: return;
            }
        }
        bool going = true;
        if (platform::IsVirtualClock()) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - wallStart);
            going = platform::PumpUntil(tickStart + static_cast<std::uint64_t>(elapsed.count()));
        } else {
            platform::RunMessagesUntilIdle();
        }
        // The programs on the screen: what they sent, and the clock for them.
        platform::PollDisplayClients(0);
        if (platform::DisplayClientCount() > 0) platform::SettleDisplayClients();
        platform::RunMessagesUntilIdle();
        shell.Layout();
        view.Refresh();
        if (audio) audio->CloseWhenDone();
        if (!going) return;
    }
}

// Results go to standard output and progress to standard error, so the two can be read apart.
void Report(const std::u16string& notes, const std::vector<std::filesystem::path>& shots) {
    std::cout << "notes: \"" << EscapedText(notes) << "\"\n";
    for (const auto& shot : shots) std::cout << "screenshot: " << shot.string() << "\n";
    std::cout << "journal: " << platform::Device::Current().JournalPath().string() << "\n";
}

}  // namespace

int RunSession(const Options& options) {
    Script script;
    if (!options.script.empty() && !ReadScript(options.script, &script)) return 2;
    const auto device = OpenDevice(options);
    if (!device) return 2;
    if (!options.script.empty() && !WriteScriptSettings(script, std::cerr)) return 2;
    if (!options.script.empty()) {
        // Scripts run on the virtual clock, whatever the device's own is.
        platform::Profile profile = platform::Device::Current().profile();
        profile.virtualClock = true;
        platform::ResetClock(profile);
    }
    auto screen = OpenScreen(options);
    std::string why;
    auto audio = SdlAudio::Open(&why);
    if (audio) {
        platform::SetAudioOutput(audio.get());
        std::cerr << "handheld: sound through SDL audio driver \"" << audio->Driver() << "\"\n";
    } else {
        std::cerr << "handheld: no audio device (" << why << "); sounds are only journaled\n";
    }
    int status = 0;
    std::vector<std::filesystem::path> shots;
    // The device's display: the programs started on it show on this screen.
    platform::display::AllowCrossingMessage(kKeyboardControl, &KeyboardControlIsPlain);
    if (!platform::StartDisplayServer(&why)) std::cerr << "handheld: " << why << "; programs run with their own screens\n";
    {
        Shell shell;
        ScreenView view(*screen);
        const bool booted = shell.Boot(&why);
        if (booted) view.FollowLeds(shell.Bar().Window());
        if (!booted) {
            std::cerr << "handheld: " << why << "\n";
            status = 2;
        } else if (!options.script.empty()) {
            const ScriptRun run = RunScript(script, shell, view, ShotFolder(), std::cerr);
            shots = run.screenshots;
            status = !run.completed ? 2 : run.failedChecks > 0 ? 1 : 0;
            if (run.failedChecks > 0) std::cerr << "handheld: " << run.failedChecks << " type-check(s) failed\n";
        } else if (dynamic_cast<platform::HeadlessScreen*>(screen.get())) {
            // Headless with nothing to do: the booted screen, once.
            platform::RunMessagesUntilIdle();
            shell.Layout();
            view.Refresh();
            if (auto path = TakeShot(); !path.empty()) shots.push_back(path);
        } else {
            RunInteractive(shell, *screen, view, audio.get(), &shots);
        }
        const std::u16string notes = shell.NotesText();
        shell.Shutdown();
        Report(notes, shots);
    }
    platform::StopDisplayServer();
    platform::SetAudioOutput(nullptr);
    return status;
}

}  // namespace handheld
