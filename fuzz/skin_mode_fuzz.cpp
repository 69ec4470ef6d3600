// Installs arbitrary bytes as the skin package of a keyboard window and
// switches it through every mode, then paints it with a key pressed, as the
// keyboard does when the user picks a skin.
#include <cstdint>
#include <fstream>
#include <memory>

#include "foundation/image_decoder.h"
#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "platform/device/device.h"
#include "platform/setup/system_libraries.h"
#include "tests/support/sip_callback_stand_in.h"

namespace {

// Set up once by LLVMFuzzerInitialize and used again for each input, so the window's state carries
// over from one input to the next.
KeyboardWindow* kw = nullptr;
HDC screen = nullptr;

// Places nothing (there is no SIP manager window) and keeps nothing.
testing_support::SipCallbackStandIn callback;

// The stream is a temporary, closed at the end of its statement, so the file is closed when this
// returns; one already there is replaced.
void WriteHost(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private device on the virtual clock: errors stay in the keyboard's
    // first seconds, so no options program is started.
    auto& device = platform::Device::Current();
    auto profile = device.profile();
    profile.virtualClock = true;
    device.SetProfile(profile);
    if (!platform::InstallImagingComponent()) std::abort();
    ResetLoadCaches();
    moduleInstance = GetModuleHandleW(nullptr);
    loadTickCount = GetTickCount();
    RegistryKey key(kInstallKey, HKEY_LOCAL_MACHINE);
    key.Open(u"", true);
    key.WriteString(kInstallFolderValue, u"\\Zantro");
    const auto root = device.FsRoot() / "Zantro";
    const char map[] =
        "16 q Q\r\n17 w W\r\n18 e E 00e8 00c8 00e9 00c9\r\n13 20001 20002 \\00b4 `\r\n100 10104 a\\0020b\r\n";
    // sizeof counts the literal's terminating null; taking off 1 keeps it out of the file.
    WriteHost(root / "Languages" / "US.map", map, sizeof map - 1);
    const char numeric[] = "2 1\r\n3 2\r\n4 3\r\n";
    WriteHost(root / "Languages" / "Numeric.map", numeric, sizeof numeric - 1);
    std::filesystem::create_directories(root / "Skins");

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FuzzSipManager";
    RegisterClassW(&wc);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 320 pixels high the window spans y 214 (320 - 106) to 294 (214 + 80), leaving 26
    // pixels free below it.
    HWND sip = CreateWindowExW(0, u"FuzzSipManager", u"", WS_POPUP | WS_VISIBLE, 0, height - 106, width, 80, nullptr,
                               nullptr, nullptr, nullptr);
    HWND window = CreateWindowExW(0, u"FuzzSipManager", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, 80, sip, nullptr,
                                  nullptr, nullptr);
    kw = new KeyboardWindow();
    kw->parentWindow = sip;
    kw->window = window;
    kw->instance = moduleInstance;
    kw->callback = &callback;
    GetWindowRect(sip, &kw->imInfo.rcSipRect);
    // The names match the files: Fuzz is the Fuzz.zpk written for each input, US the US.map
    // written above.
    lstrcpynW(kw->settings.skinName, u"Fuzz", kSkinNameChars);
    lstrcpynW(kw->settings.primaryLanguage, u"US", kLanguageChars);
    kw->settings.numMode = 3;
    screen = GetDC(window);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteHost(platform::Device::Current().FsRoot() / "Zantro" / "Skins" / "Fuzz.zpk", data, size);
    // Lets go of the previous input's images before the modes are set from the package just
    // written.
    ReleaseModeImages(kw, nullptr);
    for (int mode : {0, 3, 4, 2, 5, 0}) {
        // Arbitrary bytes may make a mode fail; that is a valid outcome, and the next mode is
        // tried on the same window.
        if (!SetMode(kw, mode)) continue;
        RECT all{0, 0, 4096, 4096};
        PaintKeyboard(kw, screen, &all);
        // Codes that start lines of the maps written at initialization: 16, 18, 13 and 100 in
        // US.map, 2 in Numeric.map. They index keys directly.
        for (int key : {16, 18, 13, 100, 2}) {
            kw->pen.pressedKey = key;
            RefreshKeyboard(kw, &kw->layout.keyMap.keys[key].rect);
        }
        // Without this the next mode's full paint would start with key 2, the last of the list,
        // still pressed.
        kw->pen.pressedKey = 0;
    }
    return 0;
}
