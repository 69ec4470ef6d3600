#include "tests/desktop_wayland/sway_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace zkbd_test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "zkbd-wayland";

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The unprivileged user sway runs as when the tests run as root.
bool TestUser(uid_t* uid, gid_t* gid, std::string* error) {
    passwd* pw = getpwnam(kUser);
    // Tests running side by side may add it at once: one wins, the others find it.
    for (int i = 0; i < 20 && !pw; ++i) {
        Run(std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kUser + " >/dev/null 2>&1");
        pw = getpwnam(kUser);
        if (!pw) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!pw) {
        *error = std::string("no user ") + kUser + " to run sway as (useradd failed)";
        return false;
    }
    *uid = pw->pw_uid;
    *gid = pw->pw_gid;
    return true;
}

}  // namespace

bool SwaySession::Start(int scale, std::string* error) {
    if (access("/usr/bin/sway", X_OK) != 0) {
        *error = "sway is not installed (scripts/install-deps installs it)";
        return false;
    }
    char tmpl[] = "/tmp/zkbd-sway.XXXXXX";
    if (!mkdtemp(tmpl)) {
        *error = "no runtime folder";
        return false;
    }
    dir_ = tmpl;
    {
        std::ofstream config(dir_ + "/config");
        config << "output HEADLESS-1 resolution 1280x720 scale " << scale << "\n"
               << "xwayland disable\n"
               << "default_border none\n"
               << "focus_follows_mouse no\n";
    }
    const bool root = geteuid() == 0;
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (root && !TestUser(&uid, &gid, error)) return false;
    if (chown(dir_.c_str(), uid, gid) != 0 || chmod(dir_.c_str(), 0700) != 0) {
        *error = "cannot hand the runtime folder to the sway user";
        return false;
    }
    chown((dir_ + "/config").c_str(), uid, gid);

    const std::string log = dir_ + "/sway.log";
    std::vector<std::string> args;
    if (root) {
        args = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                "--clear-groups", "/usr/bin/sway"};
    } else {
        args = {"/usr/bin/sway"};
    }
    args.insert(args.end(), {"-c", dir_ + "/config"});
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_,
                                    "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    int rc = posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        pid_ = -1;
        *error = "cannot start sway";
        return false;
    }
    // The sockets appear once sway is up.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::ifstream in(log);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            *error = "sway exited at start: " + text.substr(text.size() > 600 ? text.size() - 600 : 0);
            return false;
        }
        if (ipc_.empty())
            for (auto& e : fs::directory_iterator(dir_))
                if (e.path().filename().string().rfind("sway-ipc.", 0) == 0) ipc_ = e.path().string();
        if (!ipc_.empty() && fs::exists(dir_ + "/wayland-1")) {
            setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
            setenv("WAYLAND_DISPLAY", "wayland-1", 1);
            setenv("SWAYSOCK", ipc_.c_str(), 1);
            return true;
        }
    }
    *error = "sway did not open its sockets within ten seconds";
    Stop();
    return false;
}

void SwaySession::Stop() {
    if (pid_ > 0) {
        kill(-pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        dir_.clear();
    }
}

std::string SwaySession::Tree() { return Swaymsg("-t get_tree", nullptr); }

std::string SwaySession::Command(const std::string& command, bool* ok) { return Swaymsg("-- " + command, ok); }

std::string SwaySession::Swaymsg(const std::string& args, bool* ok) {
    std::string line = "swaymsg -s '" + ipc_ + "' " + args + " 2>&1";
    std::string out;
    FILE* p = popen(line.c_str(), "r");
    if (!p) {
        if (ok) *ok = false;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    if (ok) *ok = status == 0 && out.find("\"success\": false") == std::string::npos;
    return out;
}

bool Child::Start(const std::string& program, std::vector<std::string> args) {
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return false;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        pid_ = -1;
        return false;
    }
    fd_ = pipefd[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
    return true;
}

Child::~Child() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
}

const std::vector<std::string>& Child::Lines(std::chrono::milliseconds wait) {
    if (fd_ < 0) return lines_;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) > 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd_, buf, sizeof buf)) > 0) partial_.append(buf, static_cast<size_t>(n));
        size_t at;
        while ((at = partial_.find('\n')) != std::string::npos) {
            lines_.push_back(partial_.substr(0, at));
            partial_.erase(0, at + 1);
        }
    }
    return lines_;
}

bool Child::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                    std::chrono::milliseconds deadline, const std::function<void()>& pump) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (true) {
        if (pump) pump();
        if (done(Lines(std::chrono::milliseconds(10)))) return true;
        if (std::chrono::steady_clock::now() > until) return false;
    }
}

}  // namespace zkbd_test
