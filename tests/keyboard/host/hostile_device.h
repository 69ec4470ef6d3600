// A device with the keyboard of the build installed and running under the
// test SIP manager, in which one file or setting at a time is replaced by a
// damaged one. Each case refreshes the keyboard (as the options program's
// refresh or a new start would), shows it, taps it, and reports what the
// user saw: the options program started with an error number, or nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sip.h>

#include "keyboard/window/keyboard_window.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteHost(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What the keyboard must do with one damaged input.
enum class Expect {
    Loads,     // the damage is harmless: the chosen skin and language show, nothing is said
    MayFail,   // it may fail the switch; then the one message and the fallback
    FallsBack  // it must fail the switch: the one message (if it has one) and the fallback
};

struct Outcome {
    std::vector<int> errors;  // "-err:" numbers of the options program started
    bool fellBack = false;    // the settings' switch failed and the fallback ran
};

inline const std::u16string kInstall = u"\\Program Files\\Zantro Keyboard Pro";

class HostileDevice {
public:
    explicit HostileDevice(const std::string& profile = "240x320") : device_(profile, What()) {}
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
        PostMessageW(Keyboard(), 1124, 4, 0);
        platform::RunMessagesUntilIdle();
        manager_->Hide();
        platform::RunMessagesUntilIdle();
        manager_->Show();
        platform::RunMessagesUntilIdle();
        Tap();
        Outcome out;
        const auto lines = platform::JournalLines();
        for (size_t i = journalMark; i < lines.size(); ++i) {
            if (lines[i].find("\"kind\":\"process") == std::string::npos) continue;
            const auto at = lines[i].find("-err:");
            EXPECT_NE(at, std::string::npos) << "the options program started without an error: " << lines[i];
            if (at != std::string::npos) out.errors.push_back(std::atoi(lines[i].c_str() + at + 5));
        }
        out.fellBack = keyboard_testing::Count(device_.TraceSinceMark(), "SetMode failed") > 0;
        return out;
    }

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
            EXPECT_EQ(std::u16string(kw->skinName), u"iSkin");
            EXPECT_EQ(std::u16string(kw->primaryLanguage), u"US");
        } else {
            EXPECT_TRUE(out.errors.empty());
            // An empty name: the case damages that very setting.
            if (!skin.empty()) {
                EXPECT_EQ(std::u16string(kw->skinName), skin);
            }
            if (!language.empty()) {
                EXPECT_EQ(std::u16string(kw->primaryLanguage), language);
            }
        }
        // Either way the keyboard shows a skin: the fallback's is intact.
        EXPECT_NE(kw->modeImage, nullptr);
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
            EXPECT_EQ(std::u16string(kw->skinName), skin);
        }
        if (!language.empty()) {
            EXPECT_EQ(std::u16string(kw->primaryLanguage), language);
        }
    }

    platform::SipManager& Manager() { return *manager_; }

private:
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

// ---- damaged variants of good files, made from the good bytes

inline Bytes Cut(const Bytes& good, size_t n) {
    return Bytes(good.begin(), good.begin() + static_cast<long>(std::min(n, good.size())));
}

inline std::uint32_t Crc32(const std::uint8_t* data, size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBig32(Bytes& b, size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// The offset of a PNG chunk's type field, or 0.
inline size_t FindChunk(const Bytes& png, const char* type) {
    for (size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                                     (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<long>(at + 4))) return at + 4;
        at += 12 + length;
    }
    return 0;
}

// The same file with the CRC of one chunk wrong.
inline Bytes WrongCrc(const Bytes& good, const char* chunk) {
    Bytes b = good;
    const size_t type = FindChunk(b, chunk);
    if (type == 0) return b;
    const std::uint32_t length = (std::uint32_t{b[type - 4]} << 24) | (std::uint32_t{b[type - 3]} << 16) |
                                 (std::uint32_t{b[type - 2]} << 8) | b[type - 1];
    b[type + 4 + length] ^= 0x5A;
    return b;
}

// A 100-byte file whose header declares a picture of width x height.
inline Bytes DeclaredHuge(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    b.resize(16 + 13 + 4);
    PutBig32(b, 16, width);
    PutBig32(b, 20, height);
    b[24] = 8;  // depth
    b[25] = 2;  // RGB
    PutBig32(b, 29, Crc32(b.data() + 12, 17));
    // An IDAT chunk with what fits in the rest of the 100 bytes.
    const size_t dataLength = 100 - b.size() - 12;
    Bytes idat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x78, 0x9C};
    PutBig32(idat, 0, static_cast<std::uint32_t>(dataLength));
    idat.resize(8 + dataLength, 0);
    idat.resize(idat.size() + 4);
    PutBig32(idat, idat.size() - 4, Crc32(idat.data() + 4, 4 + dataLength));
    b.insert(b.end(), idat.begin(), idat.end());
    return b;
}

}  // namespace hostile
