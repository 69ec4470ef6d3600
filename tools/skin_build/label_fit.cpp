/*
 * Finds labels that do not suit a built skin by letting the keyboard's own code lay them out.
 * LabelWarnings opens one device per screen width, installs the skin there and passes each mode to
 * Measure, which switches a keyboard window to it. Its keys are then laid out unshifted and
 * shifted, and the texts found are compared first with the room on the key and then with the
 * decorations in the source. All findings go into one shared list; a screen or mode that cannot be
 * set up adds none and is passed over.
 */
#include "tools/skin_build/label_fit.h"

#include <map>
#include <memory>
#include <set>

#include "keyboard/files/keyboard_settings.h"
#include "keyboard/layout/keyboard_fonts.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_drawing.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/label_drawing.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"
#include "keyboard/state/sip_geometry.h"
#include "platform/base/utf.h"
#include "platform/window/drive.h"
#include "tools/device/tool_device.h"
#include "tools/keymaps/key_map_files.h"
#include "tools/skin/installed_skin.h"

namespace skintool {
namespace {

namespace fs = std::filesystem;

// The ready screen each image width is shown on, upright as the variants are.
const char* ProfileFor(int screenWidth) {
    switch (screenWidth) {
        case 240: return "240x320";
        case 320: return "320x240";
        case 480: return "480x640";
        case 640: return "640x480";
        // LabelWarnings passes over a width that has no screen here.
        default: return nullptr;
    }
}

// The name must match exactly, case included. -1 makes LabelWarnings pass over the mode.
int ModeNumber(const std::string& name) {
    for (int mode = 0; mode < 6; ++mode)
        if (name == kModeNames[mode]) return mode;
    return -1;
}

// The SIP manager's window across the bottom and the keyboard window in it.
void CreateWindows(KeyboardWindow* kw) {
    // Runs once for each measured mode, so the class may be registered already. The result of
    // RegisterClassW is not looked at, as an existing class of that name serves as well.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ZkbdToolLabels";
    RegisterClassW(&wc);
    const RECT panel = ComputeSipRect(0, 0);
    HWND sip = CreateWindowExW(0, u"ZkbdToolLabels", u"", WS_POPUP | WS_VISIBLE, panel.left, panel.top, width,
                               panel.bottom - panel.top, nullptr, nullptr, nullptr, nullptr);
    kw->parentWindow = sip;
    kw->window = CreateWindowExW(0, u"ZkbdToolLabels", u"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                 panel.bottom - panel.top, sip, nullptr, nullptr, nullptr);
    GetWindowRect(sip, &kw->imInfo.rcSipRect);
}

// What a key shows the first time it draws anything. The unshifted pass runs first, so shifted is
// true just for a key that was blank without shift.
struct Drawn {
    std::u16string text;  // empty for the Backspace glyph
    bool glyph = false;
    bool shifted = false;
};

// Measures one skin on one screen. It keeps a reference to the device, which must therefore
// outlive it; the screen name is used in the messages.
class Measure {
public:
    Measure(ToolDevice& device, const fs::path& skinPath, const std::u16string& skin, const std::string& screen)
        : device_(device), skinPath_(skinPath), skin_(skin), screen_(screen) {}

    // What the keyboard draws on each key of the mode, and the labels that
    // do not fit, unshifted and shifted, as the keyboard lays them out.
    void Mode(int mode, const ModeSpec& spec, std::vector<std::string>* warnings) {
        const bool numeric = mode == kModeNumSmall || mode == kModeNumLarge;
        if (mode == kModeDefault || mode == kModeLarge || numeric) {
            // Text modes are measured with the US map and language, numeric ones with the Numeric
            // map. Calc and Fx need no map and skip this step.
            const std::string name = numeric ? "Numeric" : "US";
            const fs::path map = FindKeyMap(skinPath_, name);
            std::string error;
            // Without its map the mode is left unmeasured and no warning is added.
            if (map.empty() || device_.PlaceFile(map, "Program Files/Zantro Keyboard Pro/Languages/" + name + ".map", error).empty())
                return;
        }
        moduleInstance = GetModuleHandleW(nullptr);
        auto kw = std::make_unique<KeyboardWindow>();
        CreateWindows(kw.get());
        lstrcpynW(kw->settings.skinName, skin_.c_str(), kSkinNameChars);
        lstrcpynW(kw->settings.primaryLanguage, u"US", kLanguageChars);
        kw->settings.textMode = mode == kModeLarge ? kModeLarge : kModeDefault;
        // The fonts are made after the switch and before Keys, which measures with the key font.
        // They come from default settings in which just the skin name is changed, so the skin
        // under test is the one consulted.
        if (SetMode(kw.get(), mode)) {
            KeyboardSettings settings;
            settings.SetDefaults();
            lstrcpynW(settings.skin, kw->settings.skinName, kSkinNameChars);
            CreateKeyFonts(kw.get(), &settings);
            Keys(*kw, mode, spec, warnings);
        }
        // Every mode gets fresh windows, so those of this one go before the next, whether or not
        // the switch worked.
        platform::DestroyThreadWindows();
    }

private:
    void Keys(KeyboardWindow& kw, int mode, const ModeSpec& spec, std::vector<std::string>* warnings) {
        HDC dc = CreateCompatibleDC(nullptr);
        // Text is measured in the font selected into the context, so the key font goes in first.
        // Without one the context keeps its default font and there is nothing to put back.
        HGDIOBJ previous = kw.view.keyFont ? SelectObject(dc, kw.view.keyFont) : nullptr;
        std::map<int, Drawn> drawn;
        std::set<int> tooWide;
        // Both states share drawn and tooWide, so a key whose label is too wide with and without
        // shift is reported once, for the unshifted label.
        for (bool shifted : {false, true}) {
            kw.pen.shiftOn = shifted;
            for (int key = 1; key < kKeyCount; ++key) {
                // Skips keys the keyboard puts no label on and those without a place in this mode.
                if (!KeyLabelled(&kw, key) || kw.layout.keyMap.keys[key].rect.right == 0) continue;
                const RECT area = KeyLabelArea(&kw, key);
                WCHAR label[kKeyLabelChars] = {};
                RECT box = {};
                BOOL centred = TRUE;
                const KeyLabelKind kind = LayOutKeyLabel(&kw, dc, key, &area, label, kKeyLabelChars, &box, &centred);
                if (kind == LabelNone || (kind == LabelText && !label[0])) continue;
                // Recorded before the width test, so glyphs and labels that fit are known to the
                // decoration check below as well.
                if (!drawn.count(key)) drawn[key] = {kind == LabelText ? std::u16string(label) : u"", kind == LabelGlyph, shifted};
                if (kind != LabelText || tooWide.count(key)) continue;
                SIZE size = {};
                GetTextExtentPoint32W(dc, label, lstrlenW(label), &size);
                const int room = static_cast<int>(box.right - box.left);
                // An exact fit passes: with 30 pixels of room a label of 30 is accepted and one of
                // 31 is reported.
                if (size.cx <= room) continue;
                tooWide.insert(key);
                warnings->push_back(Where(spec, key) + ": the label \"" + platform::ToUtf8(label) + "\" of key " +
                                    std::to_string(key) + (shifted ? " (shifted)" : "") + " in mode " + spec.name +
                                    " does not fit its key on the " + screen_ + " screen: it is " +
                                    std::to_string(size.cx) + " pixels wide, the key leaves " + std::to_string(room) +
                                    " for it, so it is cut");
            }
        }
        kw.pen.shiftOn = FALSE;
        // The key font belongs to the keyboard window, so it is taken out of the context before
        // the context is deleted.
        if (previous) SelectObject(dc, previous);
        DeleteDC(dc);
        // A decoration of the image where the keyboard draws as well.
        std::set<int> reported;
        for (const KeySpec& key : spec.keys) {
            // The insertion stands last on purpose: a statement without a decoration, or for a key
            // that draws nothing, does not use up the number, and a later statement for the same
            // key can still be reported.
            if ((key.label.empty() && key.glyph.empty()) || !drawn.count(key.number) || !reported.insert(key.number).second)
                continue;
            const Drawn& d = drawn[key.number];
            // A glyph takes precedence over a label and is shown with an @ in front, a label in
            // quotes.
            const std::string decoration = key.glyph.empty() ? "\"" + key.label + "\"" : "@" + key.glyph;
            const std::string what = d.glyph ? "the Backspace glyph" : "the label \"" + platform::ToUtf8(d.text) + "\"";
            warnings->push_back(key.where + ": key " + std::to_string(key.number) + " in mode " + spec.name +
                                " has the decoration " + decoration + " under " + what + (d.shifted ? " (shifted)" : "") +
                                " that the keyboard draws there on the " + screen_ +
                                " screen (a key of that number shows its own label; HideLabels 1 hides the labels of "
                                "keys that are no characters)");
        }
        (void)mode;
    }

    // The first statement for the key gives the position; a key the source does not mention is
    // reported at the mode's own statement.
    static std::string Where(const ModeSpec& spec, int number) {
        for (const KeySpec& key : spec.keys)
            if (key.number == number) return key.where;
        return spec.where;
    }

    ToolDevice& device_;
    fs::path skinPath_;
    std::u16string skin_;
    std::string screen_;
};

}  // namespace

std::vector<std::string> LabelWarnings(const SkinSource& source, const fs::path& builtSkin) {
    std::vector<std::string> warnings;
    // A set, so variants that share a width are measured once, in ascending order of width.
    std::set<int> screens;
    for (const Variant& v : source.variants) screens.insert(v.screenWidth);
    // A source without variants is measured on the 240x320 screen.
    if (screens.empty()) screens.insert(240);
    for (int width : screens) {
        const char* profile = ProfileFor(width);
        if (!profile) continue;
        // Made inside the loop, so each screen has its own device with its own copy of the skin,
        // gone before the next one opens.
        ToolDevice device(profile);
        std::u16string skin;
        std::string error;
        if (!device.InstallSkin(builtSkin, skin, error)) continue;
        Measure measure(device, builtSkin, skin, profile);
        for (const ModeSpec& spec : source.modes) {
            const int mode = ModeNumber(spec.name);
            if (mode >= 0) measure.Mode(mode, spec, &warnings);
        }
    }
    return warnings;
}

}  // namespace skintool
