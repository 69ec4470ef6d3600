// A device with the keyboard of the build installed and running under the
// test SIP manager, in which one file or setting at a time is replaced by a
// damaged one. Each case refreshes the keyboard (as the options program's
// refresh or a new start would), shows it, taps it, and reports what the
// user saw: the options program started with an error number, or nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sip.h>

#include "hostile_damage.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"
#include "platform/window/drive.h"

namespace hostile {

struct Outcome {
    std::vector<int> errors;  // "-err:" numbers of the options program started
    bool fellBack = false;    // the settings' switch failed and the fallback ran
};

inline const std::u16string kInstall = u"\\Program Files\\Zantro Keyboard Pro";

class HostileDevice {
public:
    explicit HostileDevice(const std::string& profile = "240x320") : device_(profile, What()) { MakeNotes(); }
    ~HostileDevice() {
        manager_.reset();
        platform::DestroyThreadWindows();
    }

    // The host path of a file of the installation.
    static std::filesystem::path Installed(const std::u16string& relative) {
        return handheld::HostPathOf(kInstall + u"\\" + relative);
    }

    // Stores the settings a case starts from, replacing every other value.
    static void Settings(const std::u16string& skin, const std::u16string& language) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        SetString(key, u"Skin", skin);
        SetString(key, u"PriLanguage", language);
        // A size of its own, so that the keyboard does not store the skin's.
        const DWORD size = static_cast<DWORD>(-9);
        RegSetValueExW(key, u"FontSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size);
        RegCloseKey(key);
    }
    static void SetString(HKEY key, const std::u16string& name, const std::u16string& text) {
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * 2));
    }

    // Loads the keyboard through the SIP manager and waits past its first
    // seconds, whose errors it keeps to itself.
    void Boot() {
        manager_.reset();
        manager_.emplace();
        ASSERT_EQ(manager_->Load(keyboard_testing::kKeyboardClass), S_OK);
        Sleep(3500);
        ASSERT_TRUE(manager_->Show());
        platform::RunMessagesUntilIdle();
    }

    HWND Keyboard() const { return GetWindow(manager_->Window(), GW_CHILD); }
    KeyboardWindow* State() const {
        return reinterpret_cast<KeyboardWindow*>(GetWindowLongW(Keyboard(), GWL_USERDATA));
    }

    // Refreshes the running keyboard, hides and shows it, taps it in a few
    // places, and reads what it showed the user meanwhile.
    Outcome Exercise() {
        const size_t journalMark = platform::JournalLines().size();
        device_.MarkTrace();
        Refresh();
        manager_->Hide();
        platform::RunMessagesUntilIdle();
        manager_->Show();
        platform::RunMessagesUntilIdle();
        Tap();
        Outcome out;
        out.errors = ErrorsSince(journalMark);
        out.fellBack = keyboard_testing::Count(device_.TraceSinceMark(), "SetMode failed") > 0;
        return out;
    }

    // The options program's refresh: the settings read anew, all pictures
    // let go, the text mode shown.
    void Refresh() {
        PostMessageW(Keyboard(), 1124, 4, 0);
        platform::RunMessagesUntilIdle();
    }

    // The "-err:" numbers of the options programs started since a mark of
    // the journal: what the user was shown.
    static std::vector<int> ErrorsSince(size_t journalMark) {
        std::vector<int> errors;
        const auto lines = platform::JournalLines();
        for (size_t i = journalMark; i < lines.size(); ++i) {
            if (lines[i].find("\"kind\":\"process") == std::string::npos) continue;
            const auto at = lines[i].find("-err:");
            EXPECT_NE(at, std::string::npos) << "the options program started without an error: " << lines[i];
            if (at != std::string::npos) errors.push_back(std::atoi(lines[i].c_str() + at + 5));
        }
        return errors;
    }

    // Taps, with the pen on the screen, the first key of the current map
    // that has the code and a place; false when there is none or the pen
    // pressed another key.
    bool TapKey(INT code) {
        KeyboardWindow* kw = State();
        int key = 1;
        while (key < kKeyCount && (kw->layout.keyMap.keys[key].code != code || kw->layout.keyMap.keys[key].rect.right <= 0)) ++key;
        if (key == kKeyCount) return false;
        const RECT& r = kw->layout.keyMap.keys[key].rect;
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(Keyboard(), &p);
        platform::InjectPen(platform::PenKind::Down, p);
        platform::RunMessagesUntilIdle();
        const bool pressed = State()->pen.pressedKey == key;
        platform::InjectPen(platform::PenKind::Up, p);
        platform::RunMessagesUntilIdle();
        return pressed;
    }

    // What the notes window in front has received since the last call.
    static std::u16string TakeTyped() { return std::exchange(Typed(), {}); }

    // Checks one case: the keyboard is alive, said at most the one thing the
    // failure has, and shows the chosen skin or the fallback.
    void Check(const Outcome& out, Expect expect, const std::set<int>& codes, const std::u16string& skin,
               const std::u16string& language) {
        ASSERT_TRUE(IsWindow(Keyboard()));
        KeyboardWindow* kw = State();
        ASSERT_NE(kw, nullptr);
        EXPECT_LE(out.errors.size(), 1u);
        for (int code : out.errors) {
            EXPECT_TRUE(codes.count(code)) << "error " << code;
        }
        if (expect == Expect::Loads) {
            EXPECT_FALSE(out.fellBack);
            EXPECT_TRUE(out.errors.empty());
        }
        if (expect == Expect::FallsBack) {
            EXPECT_TRUE(out.fellBack);
        }
        if (out.fellBack) {
            EXPECT_EQ(std::u16string(kw->settings.skinName), u"iSkin");
            EXPECT_EQ(std::u16string(kw->settings.primaryLanguage), u"US");
            if (kw->view.modeImageInfo) {
                EXPECT_EQ(kw->view.modeImageInfo->bmHeight, FallbackTextHeight()) << "the fallback shows another picture";
            }
        } else {
            EXPECT_TRUE(out.errors.empty());
            // An empty name: the case damages that very setting.
            if (!skin.empty()) {
                EXPECT_EQ(std::u16string(kw->settings.skinName), skin);
            }
            if (!language.empty()) {
                EXPECT_EQ(std::u16string(kw->settings.primaryLanguage), language);
            }
        }
        // Either way the keyboard shows a skin: the fallback's is intact.
        EXPECT_NE(kw->view.modeImage, nullptr);
    }

    // After the damage is repaired, the next refresh shows the chosen skin
    // again without a word.
    void CheckRepaired(const std::u16string& skin, const std::u16string& language) {
        const Outcome out = Exercise();
        EXPECT_TRUE(out.errors.empty());
        EXPECT_FALSE(out.fellBack);
        KeyboardWindow* kw = State();
        ASSERT_NE(kw, nullptr);
        if (!skin.empty()) {
            EXPECT_EQ(std::u16string(kw->settings.skinName), skin);
        }
        if (!language.empty()) {
            EXPECT_EQ(std::u16string(kw->settings.primaryLanguage), language);
        }
    }

    // The height of iSkin's text picture for the screen as it is now.
    static int FallbackTextHeight() {
        const Bytes zpk = ReadHost(Installed(u"Skins\\iSkin.zpk"));
        // Its widths: 240 and 320, or on a large screen (where the VGA
        // package took its name) 480 and 640.
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int variant = width >= 640 ? 640 : width >= 480 ? 480 : width >= 320 ? 320 : 240;
        const std::string member = "Default_" + std::to_string(variant) + ".png";
        const Bytes png = MemberData(zpk, member);
        EXPECT_GE(png.size(), 24u) << member;
        if (png.size() < 24) return 0;
        return static_cast<int>((std::uint32_t{png[20]} << 24) | (std::uint32_t{png[21]} << 16) |
                                (std::uint32_t{png[22]} << 8) | png[23]);
    }

    platform::SipManager& Manager() { return *manager_; }

private:
    static std::u16string& Typed() {
        static std::u16string typed;
        return typed;
    }
    static LRESULT NotesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CHAR) Typed() += static_cast<char16_t>(wParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The application the keyboard types into: in front, with the focus.
    static void MakeNotes() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = NotesProc;
        wc.lpszClassName = u"HostileNotes";
        RegisterClassW(&wc);
        HWND notes = CreateWindowExW(0, u"HostileNotes", u"Notes", WS_POPUP | WS_VISIBLE, 0, 0,
                                     GetSystemMetrics(SM_CXSCREEN), 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(notes);
        SetFocus(notes);
        Typed().clear();
    }

    static keyboard_testing::InstallWhat What() {
        keyboard_testing::InstallWhat what;
        what.data = true;
        return what;
    }

    // A tap in the middle and near each corner of the keyboard: pressed
    // looks, the preview, and whatever the key under the pen does.
    void Tap() {
        HWND window = Keyboard();
        RECT r{};
        GetClientRect(window, &r);
        const POINT points[] = {
            {r.right / 2, r.bottom / 2}, {4, 4}, {r.right - 4, r.bottom - 4}, {r.right / 4, r.bottom - 4}};
        for (POINT p : points) {
            SendMessageW(window, WM_LBUTTONDOWN, 1, MAKELPARAM(p.x, p.y));
            SendMessageW(window, WM_MOUSEMOVE, 1, MAKELPARAM(p.x + 3, p.y));
            SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x + 3, p.y));
            platform::RunMessagesUntilIdle();
        }
    }

    keyboard_testing::KeyboardDevice device_;
    std::optional<platform::SipManager> manager_;
};

}  // namespace hostile
