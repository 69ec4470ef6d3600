// The options program run inside the test: a fresh device, the program's
// entry called with a command line, its sheets and boxes driven headless
// by steps that the modal loop runs one at a time, and readers of the
// registry and the journal.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "options/framework/program_state.h"
#include "options/program/program_entry.h"
#include "platform/base/utf.h"
#include "platform/device/journal.h"
#include "platform/window/drive.h"
#include "platform/window/modal.h"
#include "tests/support/temp_device.h"

namespace options_testing {

namespace fs = std::filesystem;

using Step = std::function<void(HWND modal)>;

// Runs one step each time the modal loop has nothing to do; when the steps
// are used up the loop gives up (a sheet then cancels).
class Script {
public:
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
        platform::SetModalIdleHandler(&Script::Next, this);
    }
    ~Script() { platform::SetModalIdleHandler(nullptr, nullptr); }
    size_t done() const { return next_; }

private:
    static bool Next(HWND modal, void* self) {
        auto* script = static_cast<Script*>(self);
        if (script->next_ >= script->steps_.size()) return false;
        script->steps_[script->next_++](modal);
        return true;
    }
    std::vector<Step> steps_;
    size_t next_ = 0;
};

inline POINT Centre(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void Tap(POINT p) {
    platform::InjectPen(platform::PenKind::Down, p);
    platform::RunMessagesUntilIdle();
    platform::InjectPen(platform::PenKind::Up, p);
    platform::RunMessagesUntilIdle();
}
inline void Tap(HWND w) { Tap(Centre(w)); }

// The page window of the sheet that is shown now.
inline HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}
inline void ShowPage(HWND sheet, int index) {
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    platform::RunMessagesUntilIdle();
}
inline Step PressOk() {
    return [](HWND sheet) { PostMessageW(sheet, WM_COMMAND, IDOK, 0); };
}

inline std::u16string TextOf(HWND w) {
    WCHAR text[1024] = {};
    GetWindowTextW(w, text, 1024);
    return text;
}

class OptionsProgram : public ::testing::Test {
protected:
    ~OptionsProgram() override { platform::DestroyThreadWindows(); }

    static int Run(const std::u16string& commandLine) {
        return OptionsProgramMain(GetModuleHandleW(nullptr), commandLine.c_str());
    }

    // Journal lines of one kind.
    static std::vector<std::string> Journal(const std::string& kind) {
        std::vector<std::string> out;
        const std::string tag = "\"kind\":\"" + kind + "\"";
        for (const auto& line : platform::JournalLines())
            if (line.find(tag) != std::string::npos) out.push_back(line);
        return out;
    }
    static bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

    // HKEY_LOCAL_MACHINE\Software\Zantro\Keyboard and its Fx key.
    static void SetDword(const char16_t* name, DWORD value) {
        HKEY key = Create(u"Software\\Zantro\\Keyboard");
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    static void SetText(const char16_t* name, const std::u16string& text) {
        HKEY key = Create(u"Software\\Zantro\\Keyboard");
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
    static void SetFx(int number, const std::u16string& text) {
        HKEY key = Create(u"Software\\Zantro\\Keyboard\\Fx");
        const std::u16string name = platform::FromUtf8(std::to_string(number));
        RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
    // The text value, or "(none)".
    static std::u16string ReadValue(const char16_t* path, const char16_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return u"(none)";
        WCHAR text[600] = {};
        DWORD size = sizeof(text) - 2, type = 0;
        const LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return read == ERROR_SUCCESS ? std::u16string(text) : u"(none)";
    }
    static bool KeyExists(const char16_t* path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // A built program copied to a device path.
    void InstallFile(const fs::path& built, const std::string& devicePath) {
        const fs::path target = device_.device().FsRoot() / devicePath;
        fs::create_directories(target.parent_path());
        fs::copy_file(built, target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms::owner_exec, fs::perm_options::add);
    }
    void InstallUpdater() { InstallFile(ZUPDATE_PATH, "Windows/ZUpdate.exe"); }
    void InstallHelpViewer() { InstallFile(PEGHELP_PATH, "Windows/PegHelp.exe"); }
    // This program is "\Windows\options_tests", so its language library is
    // "\Windows\options_tests.XXXX.mui".
    void InstallGermanAs(const std::string& digits) {
        InstallFile(ZKBDOPT_GERMAN_PATH, "Windows/options_tests." + digits + ".mui");
    }

    testing_support::TempDevice device_{"240x320"};

private:
    static HKEY Create(const char16_t* path) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, &disposition);
        return key;
    }
};

}  // namespace options_testing
