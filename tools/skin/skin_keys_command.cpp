// zkbd-tool skin keys: switches a keyboard window to a mode of a skin on a
// screen, as the keyboard does, and lists where every key ended up.
#include <limits.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/files/skin_description.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "keyboard/state/sip_geometry.h"
#include "platform/base/utf.h"
#include "platform/fs/devicepath.h"
#include "platform/window/drive.h"
#include "tools/keymaps/key_map_files.h"
#include "tools/skin/mode_switch_failure.h"
#include "tools/skin/skin_commands.h"
#include "tools/device/tool_device.h"

namespace {

namespace fs = std::filesystem;

const char kVerb[] = "skin keys";

// The position is the mode number: ModeOf returns it, and SwitchAndList both passes it to SetMode
// and prints the name found at it.
const char* const kModeNames[] = {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx"};

// Takes a mode by name in either case or by a single digit: "calc" gives 2 and "4" gives 4. The
// length test keeps "10" from being read as 1; it gives -1, as does every other text.
int ModeOf(const std::string& text) {
    for (int mode = 0; mode < 6; ++mode)
        if (strcasecmp(text.c_str(), kModeNames[mode]) == 0) return mode;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') return text[0] - '0';
    return -1;
}

// Copies a key map into the installation's Languages folder. The device's
// own path lookup places it, so a folder is found whatever its case and a
// name can never lead out of the device.
bool InstallMap(const fs::path& from, const std::string& name, std::string* error) {
    WCHAR folder[MAX_PATH];
    if (!ReadInstallFolder(folder,
                            MAX_PATH)) {
        *error = "the device has no installation folder";
        return false;
    }
    const std::u16string languages = std::u16string(folder) + u"\\Languages";
    // Already there is fine; anything else shows in the lookup below.
    CreateDirectoryW(languages.c_str(), nullptr);
    // Receives the reason when the lookup finds no place for the file, and goes into the message
    // below.
    DWORD code = 0;
    const auto target =
        platform::HostPathForDevicePath(languages + u"\\" + platform::FromUtf8(name) + u".map", false, &code);
    if (!target) {
        *error = "cannot place the map " + name + " in " + platform::ToUtf8(languages) + " (error " +
                 std::to_string(code) + ")";
        return false;
    }
    std::error_code ec;
    // Overwriting lets a map of the same name that is already on the device give way to the chosen
    // one; without the option the copy would fail on it.
    fs::copy_file(from, *target, fs::copy_options::overwrite_existing, ec);
    if (ec) *error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

void PrintKeys(const KeyboardWindow& kw) {
    std::printf("key  left   top  right  bottom  mapColour  code     shifted\n");
    for (int k = 0; k < kKeyCount; ++k) {
        const KeyDefinition& key = kw.layout.keyMap.keys[k];
        // A right edge of 0 marks a key number that has no place in this mode, so the listing can
        // skip numbers.
        if (key.rect.right == 0) continue;
        std::printf("%3d  %4d  %4d  %5d  %6d  0x%06X   0x%05X  0x%05X\n", k, static_cast<int>(key.rect.left),
                    static_cast<int>(key.rect.top), static_cast<int>(key.rect.right),
                    static_cast<int>(key.rect.bottom), static_cast<unsigned>(key.mapColour),
                    static_cast<unsigned>(key.code), static_cast<unsigned>(key.shiftedCode));
    }
}

// A SIP manager window across the bottom of the screen and the keyboard
// window inside it, as the SIP manager lays them out.
void CreateWindows(KeyboardWindow* kw) {
    // The size comes from the current device's screen, so the ToolDevice must exist before this is
    // called.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ZkbdToolSip";
    RegisterClassW(&wc);
    const RECT panel = ComputeSipRect(0, 0);
    HWND sip = CreateWindowExW(0, u"ZkbdToolSip", u"", WS_POPUP | WS_VISIBLE, panel.left, panel.top, width,
                               panel.bottom - panel.top, nullptr, nullptr, nullptr, nullptr);
    // The popup has to exist first, because the child is created with it as parent. The child's 0,
    // 0 is relative to the popup, so it covers it exactly.
    kw->parentWindow = sip;
    kw->window = CreateWindowExW(0, u"ZkbdToolSip", u"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                 panel.bottom - panel.top, sip, nullptr, nullptr, nullptr);
    // Gives the keyboard the panel's rectangle in screen coordinates, read back from the window
    // itself.
    GetWindowRect(sip, &kw->imInfo.rcSipRect);
}

// Installs the skin and, where the mode needs one, a key map on a private device, then lets the
// keyboard's own SetMode do the switch and prints the layout it leaves in the window state.
// Problems before the windows exist return at once; later ones go through status so that the
// windows are still destroyed.
int SwitchAndList(const fs::path& skinPath, int mode, const std::string& profile, const std::string& language) {
    skintool::ToolDevice device(profile);
    std::u16string skin;
    std::string error;
    if (!device.InstallSkin(skinPath, skin, error)) return ToolFail(kVerb, skinPath.string(), error);
    const bool numeric = mode == kModeNumSmall || mode == kModeNumLarge;
    std::string languageName = language.empty() ? "US" : language;
    // Calc and Fx are switched to without installing a key map, so a map that cannot be found
    // stops just the text and numeric modes.
    if (mode == kModeDefault || mode == kModeLarge || numeric) {
        // The numeric modes use the map called Numeric whatever --lang says; the language is still
        // set as the primary one further down.
        const std::string wanted = numeric ? "Numeric" : languageName;
        const fs::path map = skintool::FindKeyMap(skinPath, wanted);
        if (map.empty()) return ToolFail(kVerb, wanted, "no such key map (give a .map file with --lang)");
        // A map given as a file is the language of its name.
        if (!numeric && map == fs::path(wanted)) languageName = map.stem().string();
        if (!InstallMap(map, numeric ? wanted : languageName, &error)) return ToolFail(kVerb, map.string(), error);
    }
    // These are globals and not part of KeyboardWindow, so they are set before the windows and the
    // mode switch.
    moduleInstance = GetModuleHandleW(nullptr);
    loadTickCount = GetTickCount();
    int status = 0;
    {
        // The inner block frees the keyboard's state before DestroyThreadWindows runs below, on
        // success and on failure alike.
        auto kw = std::make_unique<KeyboardWindow>();
        CreateWindows(kw.get());
        lstrcpynW(kw->settings.skinName, skin.c_str(), kSkinNameChars);
        lstrcpynW(kw->settings.primaryLanguage, platform::FromUtf8(languageName).c_str(), kLanguageChars);
        // The text mode is either Default or Large; for Calc, Fx and the numeric modes it is
        // Default.
        kw->settings.textMode = mode == kModeLarge ? kModeLarge : kModeDefault;
        // On failure the half-switched window state is handed to ModeSwitchFailure, which words
        // the reason from it.
        if (!SetMode(kw.get(), mode)) {
            status = ToolFail(kVerb, skinPath.string(),
                              std::string("cannot switch to ") + kModeNames[mode] + ": " +
                                  skintool::ModeSwitchFailure(*kw, mode, languageName));
        } else {
            // The panel is in image pixels and the window is that times the scale: a 240x80 panel
            // at scale 2 makes a 480x160 window. The image information is read in this branch
            // alone, after SetMode has succeeded.
            std::printf("skin %s, mode %s, screen %dx%d, scale %d, panel %dx%d, window %dx%d\n",
                        platform::ToUtf8(kw->settings.skinName).c_str(), kModeNames[mode], GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), kw->layout.scale, CurrentPanelWidth(kw.get()),
                        kw->view.modeImageInfo->bmHeight, kw->layout.scale * CurrentPanelWidth(kw.get()),
                        kw->layout.scale * kw->view.modeImageInfo->bmHeight);
            PrintKeys(*kw);
        }
    }
    // Takes down the SIP window and its child on both paths; status already holds the result.
    platform::DestroyThreadWindows();
    return status;
}

}  // namespace

// Options may stand anywhere, while the two plain arguments count by order: the first is the skin,
// the second the mode, and a third is refused.
int RunSkinKeys(const ToolArgs& args) {
    std::string skin, modeName, profile, language;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--device") {
            if (!TakeDeviceOption(kVerb, args, i, profile)) return 1;
        } else if (arg == "--lang") {
            if (i + 1 >= args.size()) return SkinUsageError(kVerb, "--lang needs a key map name or .map file");
            // Moves i onto the value, so the loop's own step goes on behind it and the name is not
            // read as skin or mode.
            language = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return SkinUsageError(kVerb, "unknown option " + arg);
        } else if (skin.empty()) {
            skin = arg;
        } else if (modeName.empty()) {
            modeName = arg;
        } else {
            return SkinUsageError(kVerb, "one skin and one mode only (" + arg + ")");
        }
    }
    if (skin.empty() || modeName.empty())
        return SkinUsageError(kVerb, skin.empty() ? "missing the skin and the mode" : "missing the mode");
    // Settled before any device is opened, so a mistyped mode costs no installation.
    const int mode = ModeOf(modeName);
    if (mode < 0) return ToolFail(kVerb, modeName, "not a mode (Default, Large, Calc, NumSmall, NumLarge, Fx or 0 to 5)");
    return SwitchAndList(skin, mode, profile, language);
}
