// A fresh device with the built keyboard installed, and readers of what the
// keyboard leaves behind: its trace file and the device journal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sip.h>

#include "handheld/install/install_keyboard.h"
#include "platform/device/journal.h"
#include "platform/window/drive.h"
#include "tests/support/temp_device.h"

namespace keyboard_testing {

inline const CLSID kKeyboardClass = {0x6F1E2B40, 0x3C9A, 0x4D57, {0x8E, 0x21, 0xB7, 0xA4, 0xC0, 0xD9, 0x5E, 0x13}};

struct InstallWhat {
    bool data = false;     // skins, languages and sounds of the build
    bool options = true;   // the stand-in options program
    bool taskBar = true;   // the shell's task bar window at the bottom
};

class KeyboardDevice {
public:
    explicit KeyboardDevice(const std::string& profile = "240x320", InstallWhat what = {}) : device_(profile) {
        handheld::InstallSource source;
        source.library = ZKBDSVR_PATH;
        if (what.options) source.optionsProgram = std::filesystem::path(ZKBD_TEST_BIN_DIR) / "zkbdopt_standin";
#ifdef ZKBD_BUILT_DATA_DIR
        if (what.data) source.dataDir = ZKBD_BUILT_DATA_DIR;
#endif
        install_ = handheld::InstallKeyboard(source);
        EXPECT_TRUE(install_.ok) << install_.error;
        if (what.taskBar) MakeTaskBar();
    }
    ~KeyboardDevice() { platform::DestroyThreadWindows(); }

    int TaskBarHeight() const { return device_.device().profile().taskBarHeight; }
    const std::u16string& LibraryPath() const { return install_.libraryPath; }

    // The trace lines without the blank lines that messages ending in a
    // line feed leave.
    std::vector<std::string> Trace() const {
        std::ifstream in(handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro\\ZKBDSVR.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    // Trace lines written from now on.
    void MarkTrace() { traceMark_ = Trace().size(); }
    std::vector<std::string> TraceSinceMark() const {
        auto all = Trace();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(traceMark_, all.size())), all.end());
    }

    // Journal lines of one kind.
    static std::vector<std::string> Journal(const std::string& kind) {
        std::vector<std::string> out;
        const std::string tag = "\"kind\":\"" + kind + "\"";
        for (const auto& line : platform::JournalLines())
            if (line.find(tag) != std::string::npos) out.push_back(line);
        return out;
    }

private:
    // The shell's task bar, as high as the profile says, across the bottom.
    void MakeTaskBar() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"HHTaskBar";
        RegisterClassW(&wc);
        const auto& profile = device_.device().profile();
        CreateWindowExW(0, u"HHTaskBar", u"", WS_POPUP | WS_VISIBLE, 0, profile.screenHeight - profile.taskBarHeight,
                        profile.screenWidth, profile.taskBarHeight, nullptr, nullptr, nullptr, nullptr);
    }

    testing_support::TempDevice device_;
    handheld::InstallResult install_;
    size_t traceMark_ = 0;
};

// Whether a trace line holds exactly the message after its tick stamp.
inline std::string Message(const std::string& line) {
    auto colon = line.find(':');
    return colon == std::string::npos ? line : line.substr(colon + 1);
}

inline std::vector<std::string> Messages(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(Message(l));
    return out;
}

inline int Count(const std::vector<std::string>& lines, const std::string& message) {
    int n = 0;
    for (const auto& l : lines) n += Message(l) == message;
    return n;
}

}  // namespace keyboard_testing
