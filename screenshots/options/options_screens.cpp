// options-screens: every page of the options sheet and every step of the
// start-up wizard as the device shows them, with the keyboard installed:
//   options-screens OUTPUT_FOLDER [PROFILE]   (default 240x320)
// writes options-general.png, options-autorepeat.png, options-language.png,
// options-skin.png, options-123.png, options-fx.png and wizard-1.png to
// wizard-3.png; a page taller than the screen's space is also shot scrolled
// to its end (options-123-end.png, ...). The program runs inside this one,
// as it would on the device.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "handheld/install/install_keyboard.h"
#include "keyboard/files/keyboard_contract.h"
#include "options/program/program_entry.h"
#include "platform/device/device.h"
#include "platform/setup/system_libraries.h"
#include "platform/window/drive.h"
#include "platform/window/modal.h"
#include "platform/display/screen.h"

namespace {

namespace fs = std::filesystem;

// The sheet's tabs in order, by the names of their screenshots.
const char* const kPages[] = {"general", "autorepeat", "language", "skin", "123", "fx"};
constexpr int kPageCount = 6;
constexpr int kWizardSteps = 3;
constexpr WPARAM kWizardNext = 988;

struct Shots {
    fs::path folder;
    bool wizard = false;
    int step = 0;
    bool ok = true;
};

void Shoot(Shots* shots, const std::string& name) {
    platform::RunMessagesUntilIdle();
    shots->ok = platform::TakeScreenshot(shots->folder / (name + ".png")) && shots->ok;
}

// The page in view; one taller than the space scrolls, and its end is
// shot too (NAME-end.png), so that every control shows in some picture.
void ShootPage(Shots* shots, HWND sheet, const std::string& name) {
    Shoot(shots, name);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (!page || !(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL)) return;
    SendMessageW(page, WM_VSCROLL, SB_BOTTOM, 0);
    Shoot(shots, name + "-end");
    SendMessageW(page, WM_VSCROLL, SB_TOP, 0);
}

// Each call shows the next page or step and takes its picture.
bool Play(HWND sheet, void* context) {
    auto* shots = static_cast<Shots*>(context);
    const int step = shots->step++;
    if (shots->wizard) {
        if (step > kWizardSteps) return false;
        if (step == kWizardSteps) {
            PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        ShootPage(shots, sheet, "wizard-" + std::to_string(step + 1));
        PostMessageW(sheet, WM_COMMAND, kWizardNext, 0);
        return true;
    }
    if (step > kPageCount) return false;
    if (step == kPageCount) {
        PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
        return true;
    }
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(step), 0);
    ShootPage(shots, sheet, std::string("options-") + kPages[step]);
    return true;
}

void SetValue(const char16_t* path, const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, &disposition);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void SetText(const char16_t* path, const char16_t* name, const std::u16string& text, DWORD type = REG_SZ) {
    SetValue(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// What a user who has set up the keyboard would see.
void WriteSettings() {
    const char16_t* keyboard = kKeyboardSettingsKey;
    SetText(keyboard, u"PriLanguage", u"US");
    SetText(keyboard, u"SecLanguage", u"DE");
    SetText(keyboard, u"SoundFile", u"Pop.wav");
    const char16_t* fx = kKeyboardFxKey;
    SetText(fx, u"1", u"Kind regards,\r\nJohn", REG_BINARY);
    SetText(fx, u"2", u"john@example.com", REG_BINARY);
    SetText(fx, u"3", u"%d.%m.%Y", REG_BINARY);
}

bool Install() {
    handheld::InstallSource source;
    source.library = ZKBD_SCREENS_LIBRARY;
    source.dataDir = ZKBD_SCREENS_DATA;
    const handheld::InstallResult installed = handheld::InstallKeyboard(source);
    if (!installed.ok) std::fprintf(stderr, "options-screens: %s\n", installed.error.c_str());
    return installed.ok;
}

bool ShootProfile(const fs::path& folder, const std::string& profile) {
    const fs::path device = fs::temp_directory_path() / ("options-screens-" + profile);
    std::error_code ec;
    fs::remove_all(device, ec);
    platform::Device& d = platform::Device::Open(device, profile);
    auto p = d.profile();
    p.virtualClock = true;
    d.SetProfile(p);
    platform::SetUpDevice();
    if (!Install()) return false;
    WriteSettings();
    Shots sheet{folder};
    platform::SetModalIdleHandler(Play, &sheet);
    OptionsProgramMain(GetModuleHandleW(nullptr), u"");
    platform::DestroyThreadWindows();
    Shots wizard{folder, true};
    platform::SetModalIdleHandler(Play, &wizard);
    OptionsProgramMain(GetModuleHandleW(nullptr), u"-intro");
    platform::SetModalIdleHandler(nullptr, nullptr);
    platform::DestroyThreadWindows();
    fs::remove_all(device, ec);
    return sheet.ok && sheet.step > kPageCount && wizard.ok && wizard.step > kWizardSteps;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: options-screens OUTPUT_FOLDER [PROFILE]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string profile = argc > 2 ? argv[2] : "240x320";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ShootProfile(folder, profile)) {
        std::fprintf(stderr, "options-screens: %s: the options program could not be shown\n", profile.c_str());
        return 1;
    }
    for (const char* page : kPages) std::printf("%s\n", (folder / (std::string("options-") + page + ".png")).c_str());
    for (int i = 1; i <= kWizardSteps; ++i) std::printf("%s\n", (folder / ("wizard-" + std::to_string(i) + ".png")).c_str());
    return 0;
}
