// options-screens: the options program's sheet and the start-up wizard's
// first step as the device shows them, written as screenshots:
//   options-screens OUTPUT_FOLDER [PROFILE...]   (default 240x320 480x640)
// Each profile gives PROFILE-sheet.png (the options sheet on its first
// page), PROFILE-fx.png (its Fx page) and PROFILE-wizard.png (the wizard's
// first step). The program runs inside this one, as it would on the device.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "options/program/program_entry.h"
#include "platform/device/device.h"
#include "platform/setup/system_libraries.h"
#include "platform/window/drive.h"
#include "platform/window/modal.h"
#include "platform/window/screen.h"

namespace {

namespace fs = std::filesystem;

// One run of the options program and how far it got. Play gets it as its context and moves step
// on; ShootProfile reads ok and step afterwards.
struct Shots {
    fs::path folder;
    std::string profile;
    bool wizard = false;
    int step = 0;
    bool ok = true;
};

// Pending messages run first, so that the picture doesn't catch a window halfway through its work.
bool Shoot(Shots* shots, const char* name) {
    platform::RunMessagesUntilIdle();
    return platform::TakeScreenshot(shots->folder / (shots->profile + "-" + name + ".png"));
}

// Drives the modal window one step a call. The sheet is shot, turned to the page at index 5, shot
// again and closed with OK; the wizard is shot once and cancelled.
bool Play(HWND sheet, void* context) {
    auto* shots = static_cast<Shots*>(context);
    switch (shots->step++) {
    case 0:
        // Shoot stands left of the &&, so the picture is taken even after an earlier one failed,
        // while ok stays false once it is false.
        shots->ok = Shoot(shots, shots->wizard ? "wizard" : "sheet") && shots->ok;
        if (shots->wizard) PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
        else SendMessageW(sheet, PSM_SETCURSEL, 5, 0);
        return true;
    case 1:
        if (shots->wizard) return false;
        shots->ok = Shoot(shots, "fx") && shots->ok;
        PostMessageW(sheet, WM_COMMAND, IDOK, 0);
        return true;
    default: return false;
    }
}

void WriteFx(int number, const std::u16string& text) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard\\Fx", 0, nullptr, 0, 0, nullptr, &key,
                    &disposition);
    const std::u16string name = number < 10 ? std::u16string(1, static_cast<char16_t>(u'0' + number)) : u"10";
    // The size counts the closing null: a text of eight characters is stored as 9 * 2 = 18 bytes.
    RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

bool ShootProfile(const fs::path& folder, const std::string& profile) {
    const fs::path device = fs::temp_directory_path() / ("options-screens-" + profile);
    // State left by an earlier run would show in the pictures, so each profile starts from an
    // empty folder.
    std::error_code ec;
    fs::remove_all(device, ec);
    platform::Device& d = platform::Device::Open(device, profile);
    auto p = d.profile();
    p.virtualClock = true;
    d.SetProfile(p);
    platform::SetUpDevice();
    WriteFx(1, u"Kind regards,\r\nJohn");
    WriteFx(2, u"john@example.com");
    WriteFx(3, u"%d.%m.%Y");
    Shots sheet{folder, profile};
    platform::SetModalIdleHandler(Play, &sheet);
    OptionsProgramMain(GetModuleHandleW(nullptr), u"");
    platform::DestroyThreadWindows();
    Shots wizard{folder, profile, true};
    platform::SetModalIdleHandler(Play, &wizard);
    OptionsProgramMain(GetModuleHandleW(nullptr), u"-intro");
    // The handler holds a pointer to the local wizard, so it is taken back before that goes out of
    // scope.
    platform::SetModalIdleHandler(nullptr, nullptr);
    platform::DestroyThreadWindows();
    fs::remove_all(device, ec);
    // Step 2 means both sheet pages were reached, step 1 that the wizard was. A program that never
    // showed a window leaves step at 0 with ok still true, so ok alone would not tell.
    return sheet.ok && sheet.step >= 2 && wizard.ok && wizard.step >= 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: options-screens OUTPUT_FOLDER [PROFILE...]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<std::string> profiles;
    for (int i = 2; i < argc; ++i) profiles.emplace_back(argv[i]);
    if (profiles.empty()) profiles = {"240x320", "480x640"};
    for (const std::string& profile : profiles) {
        if (!ShootProfile(folder, profile)) {
            std::fprintf(stderr, "options-screens: %s: the options program could not be shown\n", profile.c_str());
            return 1;
        }
        std::printf("%s\n", (folder / (profile + "-sheet.png")).c_str());
    }
    return 0;
}
