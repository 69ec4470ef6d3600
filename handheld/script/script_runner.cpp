/*
 * Plays a parsed script against the handheld and writes a script's boot settings to the registry.
 * WriteScriptSettings belongs before the device boots; RunScript comes after it and passes over
 * those commands. A Runner takes the commands in order, and after most actions it lets messages,
 * layout and other programs come to rest before it refreshes the view, so that the next command
 * meets a settled screen. A step that fails ends the run with a message, while a failed type-check
 * is only counted.
 */
#include "handheld/script/script_runner.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <ostream>

#include <windows.h>

#include "handheld/device/setting_check.h"
#include "handheld/script/typist.h"
#include "platform/base/utf.h"
#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/message_box.h"
#include "platform/sip/input_method_list.h"
#include "platform/display/display.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"

namespace handheld {
namespace {

// An upper bound, so that programs which keep giving each other work cannot hold up the script for
// good.
constexpr int kSettleRounds = 16;
// The shortest clock step, in milliseconds, while programs are on the screen.
constexpr std::uint64_t kClientStep = 20;

// The resident set of this process in kB (the second field of
// /proc/self/statm, in pages); 0 where there is none.
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // Pages to kB: with pages of 4096 bytes, 1000 resident pages give 4000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the process's heap holds in allocated blocks, in kB: unlike the
// resident set it does not count pages the allocator keeps free for later.
long HeapInUseKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that the allocator maps on their own are counted in hblkhd and not in uordblks,
    // hence the sum.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Carries the state of a single run. It keeps references to the script, shell, view and output,
// which must outlive it; RunScript uses it as a temporary.
class Runner {
public:
    Runner(const Script& script, Shell& shell, ScreenView& view, const std::filesystem::path& shotDir,
           std::ostream& out)
        : script_(script), shell_(shell), view_(view), shotDir_(shotDir), out_(out) {}

    // quit leaves the loop and still counts as a completed run; only a failed step returns before
    // completed is set.
    ScriptRun Run() {
        Settle();
        for (const auto& command : script_.commands) {
            if (command.verb == ScriptVerb::Quit) break;
            std::string reason;
            if (!Step(command, &reason)) {
                out_ << script_.name << ":" << command.line << ": " << reason << "\n";
                return run_;
            }
        }
        run_.completed = true;
        return run_;
    }

private:
    // The device runs what is due now; the frame follows.
    // The programs on the screen catch up too, until nobody has anything
    // left for anybody.
    bool Settle() {
        // Only this first pass decides the result. Layout can cause new messages, so the queue is
        // emptied again after it.
        const bool going = platform::RunMessagesUntilIdle() >= 0;
        shell_.Layout();
        platform::RunMessagesUntilIdle();
        for (int round = 0; round < kSettleRounds && platform::SettleDisplayClients(); ++round) {
            platform::RunMessagesUntilIdle();
            shell_.Layout();
            platform::RunMessagesUntilIdle();
        }
        // The view comes last, so that it shows the settled state and not a stage on the way.
        view_.Refresh();
        return going;
    }

    // With programs on the screen the clock goes in steps, so that their
    // timers keep pace with the handheld's.
    bool Wait(long milliseconds) {
        // The end is fixed before anything runs, so time that passes while settling is not added
        // to the wait.
        const std::uint64_t end = platform::Now64() + static_cast<std::uint64_t>(milliseconds);
        bool going = true;
        if (platform::DisplayClientCount() > 0) {
            // Long waits take longer steps, which keeps them to about 200: 1000 ms go in steps of
            // 20, 60000 ms in steps of 300.
            const std::uint64_t step = std::max<std::uint64_t>(kClientStep, static_cast<std::uint64_t>(milliseconds) / 200);
            // Stops short of the end and leaves the rest to the last PumpUntil: a wait of 50 ms
            // goes to 20, to 40 and then to 50.
            while (going && platform::Now64() + step < end) {
                going = platform::PumpUntil(platform::Now64() + step);
                Settle();
            }
        }
        if (going) going = platform::PumpUntil(end);
        Settle();
        return going;
    }

    bool OnScreen(const ScriptCommand& c, std::string* reason) const {
        // Asked anew for each point, because rotate swaps the two. The parser has already refused
        // negative numbers. On a screen 240 wide, 239 is the last x that passes.
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        if (c.x < width && c.y < height) return true;
        *reason = std::to_string(c.x) + " " + std::to_string(c.y) + " lies outside the " + std::to_string(width) +
                  " x " + std::to_string(height) + " screen";
        return false;
    }

    // Settles after each pen event, so that the next one meets whatever this one brought up.
    void Pen(platform::PenKind kind, const ScriptCommand& c) {
        platform::InjectPen(kind, POINT{c.x, c.y});
        Settle();
    }

    // False ends the run and needs *reason filled in, since Run prints it behind the file and
    // line.
    bool Step(const ScriptCommand& c, std::string* reason) {
        switch (c.verb) {
            case ScriptVerb::Tap:
                if (!OnScreen(c, reason)) return false;
                Pen(platform::PenKind::Down, c);
                // The pen stays down for a while on the device's clock, so that timers which start
                // with the press can run.
                Wait(kTapMilliseconds);
                Pen(platform::PenKind::Up, c);
                ++run_.taps;
                return true;
            case ScriptVerb::Down:
            case ScriptVerb::Move:
            case ScriptVerb::Up:
                if (!OnScreen(c, reason)) return false;
                Pen(c.verb == ScriptVerb::Down   ? platform::PenKind::Down
                    : c.verb == ScriptVerb::Move ? platform::PenKind::Move
                                                 : platform::PenKind::Up,
                    c);
                return true;
            case ScriptVerb::Wait:
                Wait(c.milliseconds);
                return true;
            case ScriptVerb::Type:
            case ScriptVerb::Key: {
                // TypeText and TapKeyNamed choose the points and call this for each tap. It makes
                // the same press as the tap command and counts it too, so stats covers typed keys.
                // The ScriptCommand only carries the point to Pen.
                const TapFunction tap = [this](POINT point, std::string*) {
                    ScriptCommand at;
                    at.x = point.x;
                    at.y = point.y;
                    Pen(platform::PenKind::Down, at);
                    Wait(kTapMilliseconds);
                    Pen(platform::PenKind::Up, at);
                    ++run_.taps;
                    return true;
                };
                return c.verb == ScriptVerb::Type ? TypeText(shell_, c.text, tap, reason)
                                                  : TapKeyNamed(shell_, c.name, tap, reason);
            }
            case ScriptVerb::Shot: {
                std::filesystem::path path = c.file;
                std::error_code ec;
                if (path.is_relative()) {
                    // Folders of its own inside the screenshots folder are made.
                    path = (shotDir_ / path).lexically_normal();
                    std::filesystem::create_directories(path.parent_path(), ec);
                } else if (!std::filesystem::is_directory(path.parent_path(), ec)) {
                    *reason = "the folder " + path.parent_path().string() +
                              " does not exist; an absolute screenshot goes into an existing folder";
                    return false;
                }
                Settle();
                if (!platform::TakeScreenshot(path)) {
                    *reason = "the screenshot " + path.string() + " could not be written";
                    return false;
                }
                // Listed only once it is written, so the result names no picture that failed.
                run_.screenshots.push_back(path);
                return true;
            }
            case ScriptVerb::Rotate:
                shell_.Rotate();
                Settle();
                return true;
            case ScriptVerb::Show:
            case ScriptVerb::Hide:
                if (!(c.verb == ScriptVerb::Show ? shell_.ShowPanel() : shell_.HidePanel())) {
                    *reason = "there is no input method to show or hide";
                    return false;
                }
                Settle();
                return true;
            case ScriptVerb::Options:
                shell_.Options();
                Settle();
                return true;
            case ScriptVerb::Start: {
                std::u16string path = platform::FromUtf8(c.file);
                // A copy, because CreateProcessW wants a command line it may write to and the
                // command is const.
                std::u16string arguments = c.text;
                PROCESS_INFORMATION started{};
                if (!CreateProcessW(path.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                    nullptr, &started)) {
                    *reason = "the program " + c.file + " could not be started";
                    return false;
                }
                // Closing the handles does not end the program. It runs on beside the script,
                // which does not wait for it to finish.
                CloseHandle(started.hThread);
                CloseHandle(started.hProcess);
                Settle();
                return true;
            }
            case ScriptVerb::Answer:
                // Only queues the id, so the answer goes into the script ahead of the command that
                // brings up the box.
                if (!platform::QueueMessageBoxAnswer(c.button)) {
                    *reason = "the answer could not be queued in the device's run folder";
                    return false;
                }
                return true;
            case ScriptVerb::TypeCheck: {
                // Input that is still under way must reach the notes before they are compared.
                Settle();
                const std::u16string text = shell_.NotesText();
                if (text != c.text) {
                    ++run_.failedChecks;
                    out_ << script_.name << ":" << c.line << ": type-check failed: the notes hold \""
                         << EscapedText(text) << "\", expected \"" << EscapedText(c.text) << "\"\n";
                }
                // True even after a mismatch: the run goes on and failedChecks keeps the count.
                return true;
            }
            case ScriptVerb::Stats:
                // Settled first, so that work still pending does not blur the figures when two
                // stats lines are compared.
                Settle();
                out_ << script_.name << ":" << c.line << ": stats: taps " << run_.taps << ", resident "
                     << ResidentKilobytes() << " kB, heap " << HeapInUseKilobytes() << " kB, GDI objects " << platform::LiveGdiObjectCount() << ", windows "
                     << platform::LiveWindowCount() << "\n";
                return true;
            case ScriptVerb::File: {
                // Each folder on the way, then the file, empty.
                const std::u16string path = platform::FromUtf8(c.file);
                // Starts at 1 to pass the leading backslash: \Windows\A\b.tmp makes \Windows and
                // then \Windows\A. The results are not looked at, since a folder may exist
                // already; one that is really missing makes CreateFileW fail.
                for (std::size_t at = path.find(u'\\', 1); at != std::u16string::npos; at = path.find(u'\\', at + 1))
                    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
                // CREATE_ALWAYS also empties a file that is already there.
                HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                          nullptr);
                if (file == INVALID_HANDLE_VALUE) {
                    *reason = "the file " + c.file + " could not be made";
                    return false;
                }
                CloseHandle(file);
                return true;
            }
            case ScriptVerb::Set:  // written before the boot
            case ScriptVerb::DefaultIm:
            case ScriptVerb::Quit:
                return true;
        }
        return true;
    }

    const Script& script_;
    Shell& shell_;
    ScreenView& view_;
    std::filesystem::path shotDir_;
    std::ostream& out_;
    ScriptRun run_;
};

}  // namespace

ScriptRun RunScript(const Script& script, Shell& shell, ScreenView& view, const std::filesystem::path& shotDir,
                    std::ostream& out) {
    return Runner(script, shell, view, shotDir, out).Run();
}

// Writes in script order and stops at the first failure; what was written before it stays in the
// registry.
bool WriteScriptSettings(const Script& script, std::ostream& out) {
    for (const auto& c : script.commands) {
        if (c.verb == ScriptVerb::DefaultIm && !platform::WriteDefaultInputMethod(c.clsid)) {
            out << script.name << ":" << c.line << ": cannot write the default input method\n";
            return false;
        }
        if (c.verb != ScriptVerb::Set) continue;
        // "Fx\1" is the value 1 of the subkey Fx, where the Fx texts live.
        std::string path = "Software\\Zantro\\Keyboard";
        std::string value = c.name;
        // Cuts at the last backslash, so a deeper name A\B\C gives the subkey A\B and the value C.
        if (const auto cut = value.rfind('\\'); cut != std::string::npos) {
            path += "\\" + value.substr(0, cut);
            value = value.substr(cut + 1);
        }
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, platform::FromUtf8(path).c_str(), 0, nullptr, 0, 0, nullptr, &key,
                            &disposition) != ERROR_SUCCESS) {
            out << script.name << ":" << c.line << ": cannot create the key " << path << "\n";
            return false;
        }
        const std::u16string name = platform::FromUtf8(value);
        const DWORD dword = static_cast<DWORD>(c.dword);
        // The size of a text includes its closing null: "GR" is written as 3 * 2 = 6 bytes.
        const LONG result =
            c.number ? RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword)
                     : RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(c.text.c_str()),
                                      static_cast<DWORD>((c.text.size() + 1) * sizeof(char16_t)));
        // Closed before the result is looked at, so the failure path below does not leave the key
        // open.
        RegCloseKey(key);
        // Written all the same: the user may install the skin later.
        if (SettingInfo info{c.name, c.number}; !c.number)
            if (const std::string warning = SettingWarning(info, c.text); !warning.empty())
                out << script.name << ":" << c.line << ": warning: " << warning << "\n";
        if (result != ERROR_SUCCESS) {
            out << script.name << ":" << c.line << ": cannot write the setting " << c.name << " (error " << result
                << ")\n";
            return false;
        }
    }
    return true;
}

// The reverse of the parser's escapes, so a text from a failed check can be copied into a
// type-check line. Going byte by byte is sound in UTF-8, where no byte of a longer sequence equals
// an ASCII character.
std::string EscapedText(std::u16string_view text) {
    std::string out;
    for (char c : platform::ToUtf8(text)) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else out.push_back(c);
    }
    return out;
}

}  // namespace handheld
