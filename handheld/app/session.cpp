#include "handheld/app/session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "handheld/install/install_keyboard.h"
#include "handheld/screen/screen_view.h"
#include "handheld/script/script_runner.h"
#include "handheld/sdl/sdl_audio.h"
#include "handheld/sdl/sdl_screen.h"
#include "handheld/shell/shell.h"
#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/setup/system_libraries.h"
#include "platform/display/display.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"

namespace handheld {
namespace {

constexpr int kFrameMilliseconds = 16;

bool ReadScript(const std::filesystem::path& file, Script* script) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "handheld: cannot read the script " << file.string() << "\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    script->name = file.string();
    ScriptError error;
    if (!ParseScript(text.str(), script, &error)) {
        std::cerr << file.string() << ":" << error.line << ": " << error.reason << "\n";
        return false;
    }
    return true;
}

bool OpenDevice(const Options& options) {
    const std::filesystem::path folder = options.device.empty() ? ZKBD_HANDHELD_DEVICE : options.device;
    std::error_code ec;
    const bool isNew = !std::filesystem::exists(folder / "profile.ini", ec);
    auto& device = platform::Device::Open(folder, isNew ? (options.profile.empty() ? "240x320" : options.profile) : "");
    if (!isNew && !options.profile.empty())
        std::cerr << "handheld: the device in " << folder.string() << " keeps its own profile; --profile is for a new one\n";
    platform::SetUpDevice();
    std::cerr << "handheld: device " << device.Root().string() << (isNew ? " (new)" : "") << ", screen "
              << device.profile().screenWidth << " x " << device.profile().screenHeight << "\n";
    if (!isNew && !options.install) return true;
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
        return false;
    }
    std::cerr << "handheld: installed the keyboard from the build\n";
    return true;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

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

std::filesystem::path TakeShot() {
    std::error_code ec;
    std::filesystem::create_directories(ShotFolder(), ec);
    const auto path = ShotFolder() / ("screen-" + std::to_string(platform::Now64()) + ".png");
    if (!platform::TakeScreenshot(path)) return {};
    return path;
}

// The user at the window: pen and commands as they come, the device's
// clock going with the wall's.
void RunInteractive(Shell& shell, platform::ScreenBackend& screen, ScreenView& view) {
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    const std::uint64_t tickStart = platform::Now64();
    // The first frame at once: the window shows with it.
    platform::RunMessagesUntilIdle();
    shell.Layout();
    view.Refresh();
    for (;;) {
        int wait = kFrameMilliseconds;
        while (auto e = screen.NextEvent(wait)) {
            wait = 0;
            if (e->kind == platform::ScreenEvent::Kind::Pen) {
                platform::InjectPen(e->pen, e->point);
                // At once, so the click starts within this frame.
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
        if (!going) return;
    }
}

void Report(const std::u16string& notes, const std::vector<std::filesystem::path>& shots) {
    std::cout << "notes: \"" << EscapedText(notes) << "\"\n";
    for (const auto& shot : shots) std::cout << "screenshot: " << shot.string() << "\n";
    std::cout << "journal: " << platform::Device::Current().JournalPath().string() << "\n";
}

}  // namespace

int RunSession(const Options& options) {
    Script script;
    if (!options.script.empty() && !ReadScript(options.script, &script)) return 2;
    if (!OpenDevice(options)) return 2;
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
            RunInteractive(shell, *screen, view);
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
