// zkbd-tool render: paints a keyboard window of a skin on a screen, in a
// state of Shift, Caps, Ctrl, accent and variant layers and a pressed key,
// with the keyboard's own painting code, and writes it as a PNG file. With
// --preview it writes the whole screen with the key preview popup.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sip.h>

#include "keyboard/state/module_state.h"
#include "keyboard/host/ime_window.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/sip_geometry.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/layout/keyboard_fonts.h"
#include "keyboard/files/keyboard_settings.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/files/skin_description.h"
#include "platform/base/utf.h"
#include "platform/device/profile.h"
#include "platform/gdi/png_io.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"
#include "tools/skin/installed_skin.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tools/command.h"
#include "tools/keymaps/key_map_files.h"
#include "tools/skin/mode_switch_failure.h"
#include "tools/device/tool_device.h"

namespace {

namespace fs = std::filesystem;
using skintool::kModeNames;

const char kVerb[] = "render";
const char kUsage[] =
    "usage: zkbd-tool render SKIN --out FILE.png [--mode NAME] [--device PROFILE] [--lang NAME]\n"
    "                        [--shift] [--caps] [--ctrl] [--pressed KEY] [--accent N] [--variant N]\n"
    "                        [--preview KEY [--middle]]\n"
    "  paints the keyboard window of SKIN (a skin folder or .zpk) on the screen of PROFILE\n"
    "  (a ready profile, default 240x320) in the state given and writes it as PNG;\n"
    "  with --preview, writes the screen with the key preview popup of KEY instead\n"
    "  (--middle: the preview in the middle above the keyboard).\n"
    "  MODE: Default, Large, Calc, NumSmall, NumLarge, Fx or 0 to 5 (default Default).\n"
    "  KEY: a key number (0 to 127) or a key's label as shown (q, Shift, Caps, 123),\n"
    "  or Backspace, Enter or Space.\n";


// What the command line asked for. An empty string, or a 0 in accent or variant, means not given;
// mode, profile and language keep the defaults here unless an option replaces them.
struct RenderOptions {
    std::string skin;
    std::string out;
    int mode = kModeDefault;
    std::string profile = "240x320";
    std::string language = "US";
    bool shift = false;
    bool caps = false;
    bool ctrl = false;
    std::string pressed;
    int accent = 0;
    int variant = 0;
    std::string preview;
    bool middle = false;
};

int Fail(const std::string& file, const std::string& reason) { return zkbd_tool::Fail(kVerb, file, reason); }

// Names are compared without regard to case, then a single digit is taken as the mode itself; -1
// stands for no mode. The index in kModeNames is the mode number, so "2" and the name at index 2
// give the same result.
int ModeOf(const std::string& text) {
    for (int mode = 0; mode < 6; ++mode)
        if (strcasecmp(text.c_str(), kModeNames[mode]) == 0) return mode;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') return text[0] - '0';
    return -1;
}

// At most four digits pass, so atoi cannot overflow. A sign or a blank fails, while leading zeros
// are fine: "007" is 7. *value is written even when the number is out of range, so callers must go
// by the result.
bool ParseNumber(const std::string& text, int low, int high, int* value) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::atoi(text.c_str());
    return *value >= low && *value <= high;
}

// Parses the arguments; an error message when they are wrong.
std::string ParseOptions(const std::vector<std::string>& args, RenderOptions* o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--shift") {
            o->shift = true;
        } else if (arg == "--caps") {
            o->caps = true;
        } else if (arg == "--ctrl") {
            o->ctrl = true;
        } else if (arg == "--middle") {
            o->middle = true;
        } else if (arg == "--out" || arg == "--mode" || arg == "--device" || arg == "--lang" || arg == "--pressed" ||
                   arg == "--accent" || arg == "--variant" || arg == "--preview") {
            if (!hasValue) return arg + " needs a value";
            // The next argument is consumed whatever it looks like: --out --shift names a file
            // "--shift" and does not turn Shift on. When an option is repeated, the last value
            // stays.
            const std::string& value = args[++i];
            if (arg == "--out") o->out = value;
            if (arg == "--device") o->profile = value;
            if (arg == "--lang") o->language = value;
            if (arg == "--pressed") o->pressed = value;
            if (arg == "--preview") o->preview = value;
            // The assignment inside the test leaves -1 in o->mode for a wrong name; RunRender does
            // not go on to Render after an error message.
            if (arg == "--mode" && (o->mode = ModeOf(value)) < 0)
                return value + ": not a mode (Default, Large, Calc, NumSmall, NumLarge, Fx or 0 to 5)";
            // 0 is accepted as well and equals leaving the option out.
            if (arg == "--accent" && !ParseNumber(value, 0, 8, &o->accent))
                return value + ": not an accent layer (1 to 8)";
            if (arg == "--variant" && !ParseNumber(value, 0, 10, &o->variant))
                return value + ": not a variant layer (1 to 10)";
        } else if (!arg.empty() && arg[0] == '-') {
            return arg + ": unknown option";
        } else if (o->skin.empty()) {
            o->skin = arg;
        } else {
            return arg + ": one skin only";
        }
    }
    if (o->skin.empty()) return "SKIN missing";
    if (o->out.empty()) return "--out FILE.png missing";
    if (!platform::ReadyProfile(o->profile)) return o->profile + ": not a ready profile";
    if (o->middle && o->preview.empty()) return "--middle goes with --preview";
    return {};
}

// The key maps the modes load: the language's and "Numeric".
std::string InstallMaps(skintool::ToolDevice& device, const RenderOptions& o, std::string* languageName,
                        std::string* failedFile) {
    const bool numeric = o.mode == kModeNumSmall || o.mode == kModeNumLarge;
    const bool text = o.mode == kModeDefault || o.mode == kModeLarge;
    *languageName = o.language;
    // For the modes in neither group no map is copied, and the empty result means success.
    if (!numeric && !text) return {};
    const std::string wanted = numeric ? "Numeric" : o.language;
    const fs::path map = skintool::FindKeyMap(o.skin, wanted);
    *failedFile = wanted;
    if (map.empty()) return "no such key map (give a .map file with --lang)";
    // A map given as a file is the language of its name.
    if (!numeric && map == fs::path(wanted)) *languageName = map.stem().string();
    std::string error;
    // With --lang maps/German.map the copy is named German.map and Render sets German as the
    // language. In the numeric modes the copy is named Numeric.map wherever the map came from.
    const std::string name = numeric ? wanted : *languageName;
    if (device.PlaceFile(map, "Program Files/Zantro Keyboard Pro/Languages/" + name + ".map", error).empty()) {
        *failedFile = map.string();
        return "cannot copy: " + error;
    }
    return {};
}

// The key of a number, a label as the key shows it now, or a name of a
// key without label; 0 when there is none.
int FindKey(const KeyboardWindow* kw, const std::string& text) {
    int number = 0;
    // A number is taken as it stands, without asking whether the mode shows such a key. 0 is the
    // mark for no key, so giving 0 ends in SetState's error.
    if (ParseNumber(text, 0, kKeyCount - 1, &number)) return number;
    struct Named {
        const char* name;
        INT code;
    };
    const Named named[] = {{"Backspace", 0x10008}, {"Enter", 0x1000D}, {"Space", 0x10020}};
    const std::u16string wanted = platform::FromUtf8(text);
    // Pass 0 wants the label exactly, pass 1 ignores case, and pass 2 compares with the names
    // above and their codes. An exact match on a later key thus beats a looser one on an earlier
    // key: with labels Q and then q, "q" finds the second.
    for (int pass = 0; pass < 3; ++pass) {
        for (int key = 1; key < kKeyCount; ++key) {
            const KeyDefinition& k = kw->layout.keyMap.keys[key];
            // A key without a code, or whose rectangle ends at 0 and so has no place in the
            // layout, cannot be meant.
            if (k.code == 0 || k.rect.right == 0) continue;
            if (pass == 2) {
                for (const Named& n : named)
                    if (strcasecmp(n.name, text.c_str()) == 0 && k.code == n.code) return key;
                continue;
            }
            WCHAR label[kKeyLabelChars];
            if (!GetKeyLabel(kw, key, label, kKeyLabelChars) || !label[0]) continue;
            if (pass == 0 ? wanted == label : _wcsicmp(wanted.c_str(), label) == 0) return key;
        }
    }
    return 0;
}

// The SIP manager's window across the bottom of the screen and the
// keyboard window, of the keyboard's own class, inside it.
HWND CreateWindows(KeyboardWindow* kw) {
    WNDCLASSW sipClass{};
    sipClass.lpfnWndProc = DefWindowProcW;
    sipClass.lpszClassName = u"ZkbdToolSip";
    RegisterClassW(&sipClass);
    WNDCLASSW keyboardClass{};
    keyboardClass.lpfnWndProc = KeyboardWndProc;
    keyboardClass.hInstance = moduleInstance;
    keyboardClass.lpszClassName = kKeyboardWindowClass;
    RegisterClassW(&keyboardClass);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const RECT panel = ComputeSipRect(0, 0);
    const int height = panel.bottom - panel.top;
    HWND sip = CreateWindowExW(0, u"ZkbdToolSip", u"", WS_POPUP | WS_VISIBLE, 0, panel.top, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    // parentWindow and instance are filled before the keyboard window is created, because
    // CreateWindowExW sends messages to KeyboardWndProc before it returns. kw->window is not set
    // until then; the last argument hands kw to the creation messages.
    kw->parentWindow = sip;
    kw->instance = moduleInstance;
    kw->window = CreateWindowExW(0, kKeyboardWindowClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, sip,
                                 nullptr, moduleInstance, kw);
    GetWindowRect(sip, &kw->imInfo.rcSipRect);
    return sip;
}

// The keyboard's label font, as the settings of a fresh device make it.
void MakeFonts(KeyboardWindow* kw) {
    KeyboardSettings settings;
    settings.SetDefaults();
    // The skin name is copied from kw, so Render must have filled it by now. The other settings
    // stay at their defaults.
    lstrcpynW(settings.skin, kw->settings.skinName, kSkinNameChars);
    CreateKeyFonts(kw, &settings);
}

std::string SetState(KeyboardWindow* kw, const RenderOptions& o) {
    // These come before FindKey, which compares labels as the state makes them: with --shift a key
    // may be labelled Q and no longer q.
    kw->pen.shiftOn = o.shift;
    kw->pen.capsOn = o.caps;
    kw->pen.ctrlOn = o.ctrl;
    kw->pen.accentLayer = o.accent;
    // 0 is no variant layer and needs no table; other values count from 1 up to variantCount. Both
    // fields belong to the loaded layout, so Render calls this after SetMode.
    if (o.variant > 0 && (!kw->layout.variantTable || o.variant > kw->layout.variantCount))
        return "--variant " + std::to_string(o.variant) + ": the key map has " +
               std::to_string(kw->layout.variantTable ? kw->layout.variantCount : 0) + " variant layers here";
    kw->pen.variantIndex = o.variant;
    // pressed is handled before preview, so with both given the preview's key ends up as the
    // pressed one. Either key ends the call with an error when it is not found.
    for (const std::string* name : {&o.pressed, &o.preview}) {
        if (name->empty()) continue;
        const int key = FindKey(kw, *name);
        if (key == 0) return *name + ": no such key in this mode";
        kw->pen.pressedKey = key;
        const RECT& r = kw->layout.keyMap.keys[key].rect;
        // Puts the pen in the middle of the key: left 10 and right 30 give x 20.
        kw->pen.penDownX = (r.left + r.right) / 2;
        kw->pen.penDownY = (r.top + r.bottom) / 2;
    }
    return {};
}

void PrintSummary(const KeyboardWindow* kw, const RenderOptions& o) {
    RECT window = {};
    GetWindowRect(kw->window, &window);
    std::printf("skin %s, mode %s, screen %dx%d, scale %d, window %dx%d at %d,%d\n",
                platform::ToUtf8(kw->settings.skinName).c_str(), kModeNames[kw->layout.currentMode], GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN), kw->layout.scale, static_cast<int>(window.right - window.left),
                static_cast<int>(window.bottom - window.top), static_cast<int>(window.left),
                static_cast<int>(window.top));
    if (kw->pen.pressedKey) std::printf("pressed key %d\n", kw->pen.pressedKey);
    if (o.preview.empty()) return;
    // The window may exist and still be hidden, so both are tested. A preview that is not shown is
    // reported here but does not change the exit status.
    if (!kw->view.previewWindow || !IsWindowVisible(kw->view.previewWindow)) {
        std::printf("preview not shown\n");
        return;
    }
    RECT r = {};
    GetWindowRect(kw->view.previewWindow, &r);
    std::printf("preview %dx%d at %d,%d\n", static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top),
                static_cast<int>(r.left), static_cast<int>(r.top));
}

// Works in a fixed order: install the skin and the maps on the device, create the windows, fill
// the settings, switch the mode, set the state, paint, capture. Failures before the windows exist
// return at once. Once the keyboard window exists they are kept in status instead, so that control
// still reaches the teardown at the end.
int Render(const RenderOptions& o) {
    skintool::ToolDevice device(o.profile);
    std::u16string skin;
    std::string error, language, file;
    if (!device.InstallSkin(o.skin, skin, error)) return Fail(o.skin, error);
    error = InstallMaps(device, o, &language, &file);
    if (!error.empty()) return Fail(file, error);
    // Set before CreateWindows, which registers the keyboard's window class and creates its window
    // with this instance.
    moduleInstance = GetModuleHandleW(nullptr);
    loadTickCount = GetTickCount();

    // The keyboard window owns its state from here on and frees it when
    // it is destroyed.
    auto* kw = new KeyboardWindow();
    HWND sip = CreateWindows(kw);
    // Without its window nothing else would free kw, so it is deleted here. The sip window may
    // already exist and still has to be destroyed.
    if (!kw->window) {
        delete kw;
        platform::DestroyThreadWindows();
        return Fail(o.skin, "cannot create the keyboard window");
    }
    SetWindowLongW(kw->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(kw));
    // Places the SIP manager's window where the keyboard asks.
    testing_support::SipCallbackStandIn callback(sip);
    // callback is a local that kw points to without owning it, so the pointer is cleared before
    // the windows are destroyed at the end.
    kw->callback = &callback;
    lstrcpynW(kw->settings.skinName, skin.c_str(), kSkinNameChars);
    lstrcpynW(kw->settings.primaryLanguage, platform::FromUtf8(language).c_str(), kLanguageChars);
    // textMode becomes either Large or Default; the mode really wanted, such as Calc, goes to
    // SetMode below.
    kw->settings.textMode = o.mode == kModeLarge ? kModeLarge : kModeDefault;
    kw->settings.previewMiddle = o.middle;
    int status = 0;
    if (!SetMode(kw, o.mode)) {
        status = Fail(o.skin, std::string("cannot switch to ") + kModeNames[o.mode] + ": " +
                                  skintool::ModeSwitchFailure(*kw, o.mode, language));
    } else if (!(error = SetState(kw, o)).empty()) {
        status = Fail(o.skin, error);
    } else {
        MakeFonts(kw);
        // The keyboard is on the screen before the pen comes: the popup's
        // transparent corners show it.
        RefreshKeyboard(kw, nullptr);
        // Handles the pending messages now, so that the keyboard is drawn before the popup
        // appears.
        platform::RunMessagesUntilIdle();
        if (!o.preview.empty() && !CreatePreview(kw)) status = Fail(o.skin, "cannot create the preview window");
        if (!o.preview.empty()) ShowPreview(kw);
        // A second round gives the popup its messages before the picture is taken.
        platform::RunMessagesUntilIdle();
        // The popup is a window of its own, so with a preview the whole screen is composed;
        // otherwise the keyboard window alone is captured.
        const platform::Surface picture = o.preview.empty() ? platform::CaptureWindow(kw->window)
                                                             : platform::ComposeScreen();
        // status still holds an earlier failure here, so no file is written after a preview that
        // could not be created.
        if (status == 0 && !platform::WritePng(o.out, picture)) status = Fail(o.out, "cannot write the PNG file");
        // Comes before the teardown, because it asks the windows for their rectangles and reads
        // kw.
        if (status == 0) PrintSummary(kw, o);
    }
    kw->callback = nullptr;
    // Frees kw together with the keyboard window, so kw must not be used after this.
    platform::DestroyThreadWindows();
    return status;
}

// Declared ahead because kRenderCommand holds its address, while its body passes kRenderCommand to
// UsageError.
int RunRender(const std::vector<std::string>& args);

const zkbd_tool::Command kRenderCommand = {"render", "paint a skin's keyboard in a state as PNG", kUsage, RunRender};
const zkbd_tool::Registration kRender(kRenderCommand);

int RunRender(const std::vector<std::string>& args) {
    RenderOptions options;
    const std::string error = ParseOptions(args, &options);
    if (!error.empty()) return zkbd_tool::UsageError(kRenderCommand, error);
    return Render(options);
}

}  // namespace
