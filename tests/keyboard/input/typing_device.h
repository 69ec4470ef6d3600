// The built keyboard installed with its skins, maps and sounds, loaded by
// the SIP manager and shown under a notes window that has the focus; the
// pen taps, slides and holds keys on the virtual clock, and the test reads
// what the notes window received and what the journal says was sent.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"
#include "platform/base/utf.h"
#include "platform/device/clock.h"
#include "platform/sip/sip_manager.h"
#include "tests/keyboard/host/keyboard_device.h"

namespace typing_testing {

// What the notes window got, one line per message: "down 16", "up 65", "char A".
inline std::vector<std::string>& Received() {
    static std::vector<std::string> received;
    return received;
}

inline LRESULT NotesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        Received().push_back((message == WM_KEYDOWN ? "down " : "up ") + std::to_string(wParam));
    if (message == WM_CHAR) Received().push_back("char " + platform::ToUtf8(std::u16string(1, char16_t(wParam))));
    return DefWindowProcW(window, message, wParam, lParam);
}

// The text of a field of a journal line (numbers and booleans as written).
inline std::string Field(const std::string& line, const std::string& name) {
    const std::string tag = "\"" + name + "\":";
    auto at = line.find(tag);
    if (at == std::string::npos) return {};
    at += tag.size();
    auto end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

inline std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", value);
    return text;
}

class TypingDevice {
public:
    // settings run before the keyboard is loaded, to store what the test needs.
    explicit TypingDevice(const std::function<void()>& settings = {}, const std::string& profile = "240x320")
        : device_(profile, Data()) {
        Received().clear();
        if (settings) settings();
        WNDCLASSW wc{};
        wc.lpfnWndProc = NotesProc;
        wc.lpszClassName = u"Notes";
        RegisterClassW(&wc);
        notes_ = CreateWindowExW(0, u"Notes", u"Notes", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(notes_);
        SetFocus(notes_);
        EXPECT_EQ(manager_.Load(keyboard_testing::kKeyboardClass), S_OK);
        EXPECT_TRUE(manager_.Show());
        platform::RunMessagesUntilIdle();
        Mark();
    }

    // A setting of the keyboard, or a text value of any key.
    static void Set(const WCHAR* name, DWORD value) { SetValue(kSettings, name, REG_DWORD, &value, 4); }
    static void Set(const WCHAR* name, const std::u16string& text) { SetValue(kSettings, name, text); }
    static void SetValue(const WCHAR* path, const WCHAR* name, const std::u16string& text) {
        SetValue(path, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
    }

    KeyboardWindow& Keyboard() const {
        HWND window = GetWindow(manager_.Window(), GW_CHILD);
        return *reinterpret_cast<KeyboardWindow*>(GetWindowLongW(window, GWL_USERDATA));
    }
    // The first key of the current map with this code and a rectangle.
    int KeyWith(INT code) const {
        for (int k = 1; k < kKeyCount; ++k)
            if (Keyboard().layout.keyMap.keys[k].code == code && Keyboard().layout.keyMap.keys[k].rect.right > 0) return k;
        ADD_FAILURE() << "no key with code " << Hex(static_cast<unsigned long>(code));
        return 0;
    }
    int KeyOf(char16_t c) const { return KeyWith(c); }
    // A key's centre, or a point off it, in screen coordinates.
    POINT Centre(int key, int dx = 0, int dy = 0) const {
        const RECT& r = Keyboard().layout.keyMap.keys[key].rect;
        POINT p{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy};
        ClientToScreen(Keyboard().window, &p);
        return p;
    }
    POINT Client(int x, int y) const {
        POINT p{x, y};
        ClientToScreen(Keyboard().window, &p);
        return p;
    }

    void Down(POINT p) { Pen(platform::PenKind::Down, p); }
    void Move(POINT p) { Pen(platform::PenKind::Move, p); }
    void Up(POINT p) { Pen(platform::PenKind::Up, p); }
    void Tap(int key) {
        Down(Centre(key));
        Up(Centre(key));
    }
    void Stroke(POINT from, POINT to) {
        Down(from);
        Move(to);
        Up(to);
    }
    // Holds the clock's course for ms milliseconds, timers running.
    void Wait(unsigned ms) { platform::PumpUntil(platform::Now64() + ms); }

    // From here on, for Sent, Typed and Journal.
    void Mark() {
        journalMark_ = platform::JournalLines().size();
        Received().clear();
    }
    // The journal lines of kinds since the mark.
    std::vector<std::string> Journal(std::initializer_list<const char*> kinds) const {
        auto lines = platform::JournalLines();
        std::vector<std::string> out;
        for (size_t i = journalMark_; i < lines.size(); ++i)
            for (const char* kind : kinds)
                if (lines[i].find(std::string("\"kind\":\"") + kind + "\"") != std::string::npos) out.push_back(lines[i]);
        return out;
    }
    // What the keyboard sent since the mark, one line per call that reached
    // the application: "vk 16 down" (a key), "key 37 down 20000080" (a key
    // event with its flags), "char A vk 41 80" (a character with its key and
    // flags). The key-ups of typed characters are left out unless all is set.
    std::vector<std::string> Sent(bool all = false) const {
        std::vector<std::string> out;
        for (const auto& line : Journal({"sip-key", "sip-char"})) {
            const bool up = Field(line, "up") == "true";
            if (line.find("\"kind\":\"sip-char\"") != std::string::npos) {
                const auto c = static_cast<char16_t>(std::stoul(Field(line, "char")));
                out.push_back("char " + platform::ToUtf8(std::u16string(1, c)) + " vk " +
                              Hex(std::stoul(Field(line, "vk"))) + " " + Hex(std::stoul(Field(line, "flags"))));
            } else if (Field(line, "flags").empty()) {
                out.push_back("vk " + Hex(std::stoul(Field(line, "vk"))) + (up ? " up" : " down"));
            } else if (!up || all) {
                out.push_back("key " + Hex(std::stoul(Field(line, "vk"))) + (up ? " up " : " down ") +
                              Hex(std::stoul(Field(line, "flags"))));
            }
        }
        return out;
    }
    // The characters the notes window received since the mark.
    static std::string Typed() {
        std::string text;
        for (const auto& r : Received())
            if (r.rfind("char ", 0) == 0) text += r.substr(5);
        return text;
    }

    platform::SipManager& Manager() { return manager_; }

private:
    static keyboard_testing::InstallWhat Data() {
        keyboard_testing::InstallWhat what;
        what.data = true;
        return what;
    }
    static constexpr const WCHAR* kSettings = u"Software\\Zantro\\Keyboard";
    static void SetValue(const WCHAR* path, const WCHAR* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    void Pen(platform::PenKind kind, POINT p) {
        platform::InjectPen(kind, p);
        platform::RunMessagesUntilIdle();
    }

    keyboard_testing::KeyboardDevice device_;
    HWND notes_ = nullptr;
    platform::SipManager manager_;
    size_t journalMark_ = 0;
};

}  // namespace typing_testing
