// The kill campaign: a process that saves the keyboard settings over and
// over is killed with SIGKILL at random moments; after each kill the store
// must open undamaged and hold every save that was reported done.
//   settings_writer write FIRST       saves rounds FIRST, FIRST+1, ... until
//                                     killed; prints "saved N" after each
//   settings_writer check LAST        the store holds round LAST or later
//                                     in every value (exit 1 and why if not)
//   settings_writer campaign N [SEED] N kills in a fresh device folder;
//                                     prints what it did, exit 1 on a loss
// The device is the one named by HANDHELD_DEVICE (campaign makes its own).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "keyboard/files/keyboard_settings.h"

extern char** environ;

namespace {

constexpr int kValues = 17;

// Number value i of round r, and back; -1 when the value fits no round.
INT NumberOf(int i, long r) { return static_cast<INT>(r * kValues + i); }
long RoundOfNumber(int i, INT v) { return v >= i && (v - i) % kValues == 0 ? (v - i) / kValues : -1; }

// Text value i of round r: its length changes from round to round, so a
// torn write cannot pass for a whole one.
std::u16string TextOf(int i, long r) {
    std::string s = std::to_string(i) + ":" + std::to_string(r) + ":" + std::string(static_cast<size_t>(r % 7), 'z');
    return std::u16string(s.begin(), s.end());
}
long RoundOfText(int i, const WCHAR* t) {
    std::string s;
    for (const WCHAR* p = t; *p; ++p) s.push_back(static_cast<char>(*p));
    const auto colon = s.find(':');
    if (colon == std::string::npos) return -1;
    const long r = std::atol(s.c_str() + colon + 1);
    const std::u16string want = TextOf(i, r);
    return std::u16string(t) == want ? r : -1;
}

// The record's fields in their order, as numbers or texts.
struct Fields {
    std::vector<INT*> numbers;
    std::vector<WCHAR*> texts;
    std::vector<int> order;  // index into numbers (>= 0) or texts (-1 - index)
};

Fields FieldsOf(KeyboardSettings& s) {
    Fields f;
    auto n = [&](INT* p) { f.order.push_back(static_cast<int>(f.numbers.size())), f.numbers.push_back(p); };
    auto t = [&](WCHAR* p) { f.order.push_back(-1 - static_cast<int>(f.texts.size())), f.texts.push_back(p); };
    n(&s.fontSize), n(&s.bold), n(&s.clearType), t(s.primaryLanguage), t(s.secondaryLanguage), t(s.skin);
    t(s.fontFace), n(&s.textMode), n(&s.numMode), n(&s.autorepeat), n(&s.repeatDelay), n(&s.repeatRate);
    n(&s.gestures), n(&s.gestureSensitivity), n(&s.buttonPreview), n(&s.buttonPreviewMiddle), t(s.soundFile);
    return f;
}

void Fill(KeyboardSettings& s, long round) {
    Fields f = FieldsOf(s);
    for (int i = 0; i < kValues; ++i) {
        const int at = f.order[static_cast<size_t>(i)];
        if (at >= 0) {
            *f.numbers[static_cast<size_t>(at)] = NumberOf(i, round);
        } else {
            const std::u16string text = TextOf(i, round);
            lstrcpynW(f.texts[static_cast<size_t>(-1 - at)], text.c_str(), kSettingChars);
        }
    }
}

int Write(long first) {
    for (long round = first;; ++round) {
        KeyboardSettings s;
        Fill(s, round);
        if (s.Transfer(true)) {
            std::printf("saved %ld\n", round);
            std::fflush(stdout);
        }
    }
}

// The oldest round any value holds, or -1 with the reason in why.
long Check(long last, std::string* why) {
    KeyboardSettings s;
    s.SetDefaults();
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key);
    if (opened != ERROR_SUCCESS) {
        *why = "the settings key does not open (" + std::to_string(opened) + ")";
        return -1;
    }
    RegCloseKey(key);
    if (!s.Transfer(false)) {
        *why = "the settings cannot be read";
        return -1;
    }
    Fields f = FieldsOf(s);
    long oldest = -1;
    for (int i = 0; i < kValues; ++i) {
        const int at = f.order[static_cast<size_t>(i)];
        const long r = at >= 0 ? RoundOfNumber(i, *f.numbers[static_cast<size_t>(at)])
                               : RoundOfText(i, f.texts[static_cast<size_t>(-1 - at)]);
        if (r < 0 || r < last) {
            *why = "value " + std::to_string(i) + (r < 0 ? " is damaged" : " holds round " + std::to_string(r)) +
                   ", the last saved round is " + std::to_string(last);
            return -1;
        }
        if (oldest < 0 || r < oldest) oldest = r;
    }
    return oldest;
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// One writer from round first, killed after delay; the last round it said
// it saved, or first - 1.
long RunAndKill(long first, std::chrono::microseconds delay, const std::filesystem::path& out) {
    const std::string program = Self(), mode = "write", from = std::to_string(first);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode.c_str()),
                    const_cast<char*>(from.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -2;
    // The moment of the kill is what is random here; nothing is timed.
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    long last = first - 1;
    std::ifstream in(out);
    for (std::string word; in >> word;)
        if (word != "saved") last = std::atol(word.c_str());
    return last;
}

int Campaign(int kills, unsigned seed) {
    const auto folder = std::filesystem::temp_directory_path() / ("zkbd-kill-campaign-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("HANDHELD_DEVICE", folder.c_str(), 1);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> micros(0, 250000);
    long lastSaved = -1, next = 1, saves = 0, notYet = 0;
    int status = 0;
    for (int k = 1; k <= kills && status == 0; ++k) {
        const long said = RunAndKill(next, std::chrono::microseconds(micros(random)), folder / "writer.out");
        if (said == -2) {
            std::printf("kill %d: the writer could not be started\n", k);
            return 2;
        }
        if (said >= next) {
            saves += said - next + 1;
            lastSaved = said;
        } else {
            ++notYet;  // killed before its first save
        }
        // Later rounds may be there too: the one in progress, whole values.
        next = std::max(next, said + 1) + 1000;
        const std::string check = Self() + " check " + std::to_string(lastSaved < 0 ? 0 : lastSaved);
        if (lastSaved >= 0 && std::system(check.c_str()) != 0) {
            std::printf("kill %d: saves were lost (see above)\n", k);
            status = 1;
        }
    }
    std::printf("%d kills, %ld saves reported, %ld writers killed before their first save, %s\n", kills, saves, notYet,
                status == 0 ? "nothing lost" : "LOST");
    std::filesystem::remove_all(folder);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return Write(std::atol(argv[2]));
    if (mode == "check" && argc == 3) {
        std::string why;
        if (Check(std::atol(argv[2]), &why) < 0) {
            std::printf("%s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "campaign" && (argc == 3 || argc == 4))
        return Campaign(std::atoi(argv[2]),
                        argc == 4 ? static_cast<unsigned>(std::atol(argv[3])) : std::random_device{}());
    std::fprintf(stderr, "usage: settings_writer write FIRST | check LAST | campaign N [SEED]\n");
    return 2;
}
