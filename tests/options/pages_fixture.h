// An installed keyboard for the pages: "InstlDir" naming \Zantro, its key
// sounds, the language catalogue and skins made by the test, and the
// options sheet run on a settings record with steps in its modal loop.
#pragma once

#include <fstream>

#include "keyboard/files/vibration_led.h"
#include "options/pages/options_sheet.h"
#include "platform/gdi/png_io.h"
#include "tests/options/options_fixture.h"

namespace options_testing {

class PagesTest : public OptionsProgram {
protected:
    PagesTest() {
        HKEY key = nullptr;
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", 0, nullptr, 0, 0, nullptr, &key,
                        &disposition);
        const std::u16string folder = u"\\Zantro";
        RegSetValueExW(key, u"InstlDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * 2));
        RegCloseKey(key);
        SetDword(u"Gestures", 1);  // the settings key exists, as after installation
        settings.SetDefaults();
        ResetVibrationLed();
        fs::create_directories(Host("Zantro/Sounds"));
        fs::create_directories(Host("Zantro/Languages"));
        fs::create_directories(Host("Zantro/Skins"));
    }

    fs::path Host(const std::string& relative) const { return device_.device().FsRoot() / relative; }
    void AddSound(const std::string& name) { std::ofstream(Host("Zantro/Sounds/" + name)) << "RIFF"; }
    // Lines ending in CR LF, as the device's INI files have them.
    static std::string WithCrLf(std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
        return text;
    }
    void WriteCatalogue(const std::string& text) {
        std::ofstream(Host("Zantro/Languages/Languages.ini"), std::ios::binary) << WithCrLf(text);
    }

    // A skin folder: each mode image a strip of map, normal and pressed
    // panels of width x height (the normal panel grey), KeyZoom.png when
    // asked, and the [General] lines given.
    void AddSkin(const std::string& name, const std::vector<std::string>& modes, bool keyZoom = true,
                 const std::string& general = {}, int width = 40, int height = 20) {
        const fs::path folder = Host("Zantro/Skins/" + name);
        fs::create_directories(folder);
        std::ofstream(folder / "Skin.ini", std::ios::binary) << WithCrLf("[General]\n" + general);
        for (const std::string& mode : modes) {
            platform::Surface strip(3 * width, height, 0xFF00FF);
            for (int y = 0; y < height; ++y)
                for (int x = width; x < 2 * width; ++x) strip.Row(y)[x] = (x == width) ? 0x0000FF : 0x808080;
            platform::WritePng(folder / (mode + ".png"), strip);
        }
        if (keyZoom) platform::WritePng(folder / "KeyZoom.png", platform::Surface(10, 10, 0x808080));
    }

    // Runs the options sheet with the steps, then OK.
    void RunSheet(std::vector<Step> steps) {
        steps.push_back(PressOk());
        Script script(std::move(steps));
        OptionsSheet sheet(nullptr, &settings);
        sheet.Run(0, FALSE);
    }

    static HWND Item(HWND sheet, int page, int id) {
        ShowPage(sheet, page);
        return GetDlgItem(CurrentPage(sheet), id);
    }
    static void Pick(HWND list, int index) {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        platform::RunMessagesUntilIdle();
    }
    static std::vector<std::u16string> Items(HWND list) {
        std::vector<std::u16string> items;
        const int n = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[128] = {};
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }
    static int Selected(HWND list) { return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }
    static bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static bool Visible(HWND w) { return GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE; }

    // Page indexes of the options sheet.
    enum { kGeneral, kAutorepeat, kLanguage, kSkin, kNumeric, kFx };

    KeyboardSettings settings;
};

}  // namespace options_testing
