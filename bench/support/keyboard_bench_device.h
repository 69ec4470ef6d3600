// The keyboard as a benchmark meets it: a fresh device with the built skins
// and languages installed in \Zantro, the default settings (skin iSkin,
// language US), a SIP manager window across the bottom of the screen and the
// real keyboard window inside it, made by CreateIMWindow and painted once.
#pragma once

#include <filesystem>
#include <string>

#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"
#include "keyboard/host/ime_window.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "platform/device/device.h"
#include "platform/window/drive.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tests/support/temp_device.h"

namespace bench_support {

class KeyboardBenchDevice {
public:
    explicit KeyboardBenchDevice(const std::string& profile = "240x320") : device_(profile) {
        ResetLoadCaches();
        moduleInstance = GetModuleHandleW(nullptr);
        loadTickCount = GetTickCount();
        const std::filesystem::path built = ZKBD_BUILT_DATA_DIR;
        std::filesystem::create_directories(Host("Zantro"));
        std::filesystem::copy(built / "languages", Host("Zantro/Languages"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(built / "skins", Host("Zantro/Skins"), std::filesystem::copy_options::recursive);
        RegistryKey key(kInstallKey, HKEY_LOCAL_MACHINE);
        key.Open(u"", true);
        key.WriteString(kInstallFolderValue, u"\\Zantro");
    }
    // The window goes as Deselect takes it: destroyed, its class unregistered,
    // so that the next device's keyboard can register it again.
    ~KeyboardBenchDevice() {
        if (kw_) DestroyWindow(kw_->window);
        UnregisterClassW(kKeyboardWindowClass, moduleInstance);
        UnregisterClassW(u"BenchSipManager", nullptr);
        platform::DestroyThreadWindows();
    }

    // The keyboard window, shown and painted; the key preview (a window of
    // its own) is left out so that a press paints only the keyboard.
    // Null when the window could not be made.
    KeyboardWindow* Keyboard() {
        if (kw_) return kw_;
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchSipManager";
        RegisterClassW(&wc);
        const int sipHeight = 80 * (width / 240);
        HWND sip = CreateWindowExW(0, u"BenchSipManager", u"", WS_POPUP | WS_VISIBLE, 0, height - 26 - sipHeight,
                                   width, sipHeight, nullptr, nullptr, nullptr, nullptr);
        callback_.sipWindow = sip;
        HWND window = CreateIMWindow(sip, moduleInstance);
        kw_ = reinterpret_cast<KeyboardWindow*>(GetWindowLongW(window, GWL_USERDATA));
        if (!kw_) return nullptr;
        kw_->callback = &callback_;
        if (kw_->view.previewWindow) DestroyPreview(kw_, FALSE);
        UpdateWindow(window);
        return kw_;
    }

    // A stored setting of the keyboard, read when the window is made.
    static void SetSetting(const WCHAR* name, const WCHAR* text) {
        RegistryKey key(kKeyboardSettingsKey, HKEY_LOCAL_MACHINE);
        key.Open(u"", true);
        key.WriteString(name, text);
    }

    static std::filesystem::path Host(const std::string& relative) {
        return platform::Device::Current().FsRoot() / relative;
    }

private:
    testing_support::TempDevice device_;
    testing_support::SipCallbackStandIn callback_;
    KeyboardWindow* kw_ = nullptr;
};

}  // namespace bench_support
