// A keyboard window's state on a fresh device with the keyboard installed in
// \Zantro: our languages, a skin drawn by the test or the skins of the build,
// a SIP manager window as wide as the screen, and a callback that records
// the panel rectangles it is given and places the SIP manager's window there.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sip.h>

#include "foundation/image_decoder.h"
#include "foundation/registry_key.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "platform/setup/system_libraries.h"
#include "platform/device/journal.h"
#include "platform/gdi/png_io.h"
#include "platform/window/drive.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tests/support/temp_device.h"

namespace mode_switch_testing {

// A map-panel colour of key k: red 0xF0 or more, blue the key number.
constexpr std::uint32_t KeyColour(int key, int green = 0) {
    return 0xF00000u | (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(key);
}

// One panel of a mode image, drawn key by key.
struct Panel {
    platform::Surface surface;
    Panel(int width, int height) : surface(width, height, 0xFFFFFF) {}
    Panel& Fill(int left, int top, int right, int bottom, std::uint32_t colour) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) surface.Row(y)[x] = colour;
        return *this;
    }
};

// The mode image: the map panel, then a grey normal and a dark pressed panel.
inline std::string ModeImagePng(const Panel& map) {
    const int w = map.surface.width;
    platform::Surface image(w * 3, map.surface.height, 0x808080);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < w; ++x) image.Row(y)[x] = map.surface.Row(y)[x];
        for (int x = 2 * w; x < 3 * w; ++x) image.Row(y)[x] = 0x404040;
    }
    static int counter = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("zkbd-mode-png-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".png");
    platform::WritePng(path, image);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return bytes;
}

class ModeSwitchDevice {
public:
    explicit ModeSwitchDevice(const std::string& profile = "240x320") : device_(profile) {
        platform::InstallImageLibraries();
        ResetImageDecoderForTesting();
        // Every test is a fresh load of the library on a fresh device.
        ResetLoadCaches();
        moduleInstance = GetModuleHandleW(nullptr);
        loadTickCount = GetTickCount();
        std::filesystem::create_directories(Host("Zantro/Languages"));
        std::filesystem::create_directories(Host("Zantro/Skins"));
        RegistryKey key(u"Software\\Apps\\Zantro Keyboard Pro", HKEY_LOCAL_MACHINE);
        key.Open(u"", true);
        key.WriteString(u"InstlDir", u"\\Zantro");
        for (const auto& entry : std::filesystem::directory_iterator(ZKBD_SOURCE_DIR "/data/languages"))
            if (entry.path().extension() == ".map")
                std::filesystem::copy_file(entry.path(), Host("Zantro/Languages") / entry.path().filename());
        std::filesystem::copy_file(std::filesystem::path(ZKBD_TEST_BIN_DIR) / "zkbdopt_standin",
                                   Host("Zantro/ZKbdOpt.exe"));
    }
    ~ModeSwitchDevice() {
        state_.reset();
        platform::DestroyThreadWindows();
    }

    static std::filesystem::path Host(const std::string& relative) {
        return platform::Device::Current().FsRoot() / relative;
    }
    static void WriteFile(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << bytes;
    }
    // The skins of the build (build/data/skins); false when there are none.
    static bool AddBuiltSkins() {
        std::error_code ec;
        std::filesystem::path built = std::filesystem::path(ZKBD_TEST_BIN_DIR) / ".." / "data" / "skins";
        if (!std::filesystem::is_directory(built)) return false;
        std::filesystem::copy(built, Host("Zantro/Skins"), std::filesystem::copy_options::recursive, ec);
        return !ec;
    }

    // The keyboard window's state: a SIP manager window across the screen,
    // 80 pixels high, and a keyboard window inside it.
    KeyboardWindow& State(const char16_t* skin = u"Test", const char16_t* language = u"US") {
        if (!state_) {
            const int width = GetSystemMetrics(SM_CXSCREEN);
            const int height = GetSystemMetrics(SM_CYSCREEN);
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = u"TestSipManager";
            RegisterClassW(&wc);
            HWND sip = CreateWindowExW(0, u"TestSipManager", u"", WS_POPUP | WS_VISIBLE, 0, height - 106, width, 80,
                                       nullptr, nullptr, nullptr, nullptr);
            HWND keyboard = CreateWindowExW(0, u"TestSipManager", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, 80, sip,
                                            nullptr, nullptr, nullptr);
            state_ = std::make_unique<KeyboardWindow>();
            state_->parentWindow = sip;
            state_->window = keyboard;
            state_->instance = moduleInstance;
            state_->callback = &callback;
            callback.sipWindow = sip;
            callback.keepPlacements = true;
            GetWindowRect(sip, &state_->imInfo.rcSipRect);
        }
        lstrcpynW(state_->settings.skinName, skin, kSkinNameChars);
        lstrcpynW(state_->settings.primaryLanguage, language, kLanguageChars);
        return *state_;
    }

    // Command lines of the programs started so far.
    static std::vector<std::string> Started() {
        std::vector<std::string> out;
        for (const auto& line : platform::JournalLines()) {
            if (line.find("\"kind\":\"process\"") == std::string::npos) continue;
            auto at = line.find("\"cmdline\":\"");
            if (at == std::string::npos) continue;
            at += 11;
            out.push_back(line.substr(at, line.find('"', at) - at));
        }
        return out;
    }

    // The trace lines without the blank lines that messages ending in a
    // line feed leave, and without their tick counts.
    static std::vector<std::string> Trace() {
        std::ifstream in(Host("Windows/keyboard_layout_tests.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line.substr(line.find(':') + 1));
        return lines;
    }

    testing_support::SipCallbackStandIn callback;

private:
    testing_support::TempDevice device_;
    std::unique_ptr<KeyboardWindow> state_;
};

}  // namespace mode_switch_testing
