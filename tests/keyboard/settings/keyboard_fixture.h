// A keyboard window's state on a fresh device, with the library's code
// linked into the test program and an installation folder to fill.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "platform/device/device.h"
#include "platform/window/drive.h"
#include "tests/support/temp_device.h"

namespace keyboard_testing {

class KeyboardFixture {
public:
    explicit KeyboardFixture(const std::string& profile = "240x320") : device_(profile) {
        // Every test is a fresh load of the library on a fresh device.
        ResetLoadCaches();
        moduleInstance = GetModuleHandleW(nullptr);
        loadTickCount = GetTickCount();
    }
    ~KeyboardFixture() {
        state_.reset();
        platform::DestroyThreadWindows();
    }

    // "InstlDir" naming \Zantro, the folder itself and our key maps.
    void Install() {
        std::filesystem::create_directories(Host("Zantro/Languages"));
        for (const auto& entry : std::filesystem::directory_iterator(ZKBD_SOURCE_DIR "/data/languages"))
            if (entry.path().extension() == ".map")
                std::filesystem::copy_file(entry.path(), Host("Zantro/Languages") / entry.path().filename());
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"InstlDir", u"\\Zantro");
    }
    // A skin folder with the given Skin.ini text.
    void AddSkin(const std::string& name, const std::string& skinIni = {}) {
        auto folder = Host("Zantro") / "Skins" / name;
        std::filesystem::create_directories(folder);
        if (!skinIni.empty()) std::ofstream(folder / "Skin.ini") << skinIni;
    }

    // The skins of the build; false when the build has none.
    bool AddBuiltSkins() {
#ifdef ZKBD_BUILT_DATA_DIR
        std::error_code ec;
        std::filesystem::copy(std::filesystem::path(ZKBD_BUILT_DATA_DIR) / "skins", Host("Zantro") / "Skins",
                              std::filesystem::copy_options::recursive, ec);
        return !ec;
#else
        return false;
#endif
    }

    // A keyboard window's state whose parent is a SIP window of 240 x 80.
    KeyboardWindow& State() {
        if (!state_) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = u"TestSip";
            RegisterClassW(&wc);
            HWND sip = CreateWindowExW(0, u"TestSip", u"", WS_POPUP, 0, 214, 240, 80, nullptr, nullptr, nullptr,
                                       nullptr);
            state_ = std::make_unique<KeyboardWindow>();
            state_->parentWindow = sip;
            state_->instance = moduleInstance;
        }
        return *state_;
    }

    static std::filesystem::path Host(const std::string& relative) {
        return platform::Device::Current().FsRoot() / relative;
    }

    static void SetString(HKEY root, const WCHAR* path, const WCHAR* name, const std::u16string& text) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * 2));
        RegCloseKey(key);
    }
    static void SetSetting(const WCHAR* name, const std::u16string& text) {
        SetString(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", name, text);
    }
    static void SetSetting(const WCHAR* name, DWORD value) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, nullptr, 0, 0, nullptr, &key,
                                  &disposition),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        RegCloseKey(key);
    }
    // A stored number, or -12345 when there is none.
    static int Setting(const WCHAR* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key) != ERROR_SUCCESS)
            return -12345;
        DWORD value = 0, size = 4, type = 0;
        LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? static_cast<int>(value) : -12345;
    }

private:
    testing_support::TempDevice device_;
    std::unique_ptr<KeyboardWindow> state_;
};

inline LONG FontHeight(HFONT font) {
    LOGFONTW lf{};
    if (GetObjectW(font, sizeof(lf), &lf) != static_cast<int>(sizeof(lf))) return 0;
    return lf.lfHeight;
}

}  // namespace keyboard_testing
