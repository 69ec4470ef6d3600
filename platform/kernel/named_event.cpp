// Named events live in the device's run/events/ folder, so that every
// process of the device sees the same ones:
//   .lock                   taken with flock around every look and change
//   NAME.event              the state: "manual=0|1", "signalled=0|1", "next=N"
//   NAME.holders/PID-N      one file per open share of a process, holding
//                           the process's start time
//   NAME.waiters/SEQ-PID    one file per waiting thread; a pulse renames the
//                           files of the waiters it releases to SEQ-PID.go
// A holder or waiter whose process is gone (or whose pid now belongs to a
// process started later) counts no more. When the last holder goes, the
// files go with it, and the next CreateEventW starts the event afresh.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/event_internal.h"
#include "platform/base/host_text.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// ---- processes ---------------------------------------------------------------------

// The start time of a process (in clock ticks since boot), or empty when
// the process is gone or a zombie.
std::string ProcessStartTime(long pid) {
    std::string stat = ReadHostText("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return {};
    auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 3 && (field == "Z" || field == "X")) return {};
        if (i == 22) return field;
    }
    return {};
}

// Looked up again after a fork, whose child is another process.
std::string OwnStartTime() {
    static std::mutex mutex;
    static long pid = 0;
    static std::string time;
    std::lock_guard lock(mutex);
    if (pid != getpid()) {
        pid = getpid();
        time = ProcessStartTime(pid);
    }
    return time;
}

// The first line of a file.
std::string ReadFirstLine(const fs::path& path) {
    std::string text = ReadHostText(path);
    return text.substr(0, text.find('\n'));
}

// A holder or waiter file names its process after its first '-' (holders)
// or last '-' (waiters) and holds its start time.
bool IsLive(const fs::path& file, long pid) {
    std::string started = ProcessStartTime(pid);
    return !started.empty() && started == ReadFirstLine(file);
}

long PidOfHolder(const std::string& name) { return std::strtol(name.c_str(), nullptr, 10); }
long PidOfWaiter(const std::string& name) {
    auto dash = name.find('-');
    return dash == std::string::npos ? 0 : std::strtol(name.c_str() + dash + 1, nullptr, 10);
}

// ---- files -------------------------------------------------------------------------

// A file name for an event name: letters and digits stay, everything else
// becomes %XXXX; very long names are cut and made unique by a hash.
std::string FileKey(const std::u16string& name) {
    std::string key;
    for (char16_t c : name) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-') {
            key += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%%%04X", static_cast<unsigned>(c));
            key += hex;
        }
    }
    if (key.size() > 160) {
        std::uint64_t hash = 14695981039346656037ull;
        for (char16_t c : name) hash = (hash ^ c) * 1099511628211ull;
        char tail[24];
        std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
        key = key.substr(0, 140) + tail;
    }
    return key;
}

struct StateRecord {
    bool manual = false;
    bool signalled = false;
    std::uint64_t next = 1;
};

// The device-wide lock of the events folder, held while it lives.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        fd_ = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// The files of one named event; every call expects the folder lock held.
class EventFiles {
public:
    EventFiles(fs::path folder, const std::u16string& name) : folder_(std::move(folder)), key_(FileKey(name)) {}

    const fs::path& folder() const { return folder_; }
    fs::path StatePath() const { return folder_ / (key_ + ".event"); }
    fs::path Holders() const { return folder_ / (key_ + ".holders"); }
    fs::path Waiters() const { return folder_ / (key_ + ".waiters"); }

    bool Exists() const {
        std::error_code ec;
        return fs::exists(StatePath(), ec);
    }

    StateRecord Read() const {
        StateRecord r;
        std::istringstream in(ReadHostText(StatePath()));
        std::string line;
        while (std::getline(in, line)) {
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string key = line.substr(0, eq);
            std::uint64_t value = std::strtoull(line.c_str() + eq + 1, nullptr, 10);
            if (key == "manual") r.manual = value != 0;
            if (key == "signalled") r.signalled = value != 0;
            if (key == "next") r.next = value;
        }
        return r;
    }

    // Written beside and renamed over, so the state is old or new, never torn.
    void Write(const StateRecord& r) const {
        fs::path temporary = StatePath();
        temporary += ".tmp";
        std::ostringstream out;
        out << "manual=" << (r.manual ? 1 : 0) << "\nsignalled=" << (r.signalled ? 1 : 0) << "\nnext=" << r.next << "\n";
        WriteHostText(temporary, out.str());
        std::error_code ec;
        fs::rename(temporary, StatePath(), ec);
    }

    // Removes holder or waiter files of dead processes; returns the live ones, sorted.
    std::vector<std::string> LiveEntries(const fs::path& dir, bool waiters) const {
        std::vector<std::string> live;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            std::string base = name.size() > 3 && name.ends_with(".go") ? name.substr(0, name.size() - 3) : name;
            long pid = waiters ? PidOfWaiter(base) : PidOfHolder(base);
            if (IsLive(it->path(), pid)) {
                live.push_back(name);
            } else {
                std::error_code ignored;
                fs::remove(it->path(), ignored);
            }
        }
        std::sort(live.begin(), live.end());
        return live;
    }

    void RemoveAll() const {
        std::error_code ec;
        fs::remove(StatePath(), ec);
        fs::remove_all(Holders(), ec);
        fs::remove_all(Waiters(), ec);
    }

    static void WriteMarker(const fs::path& path) {
        WriteHostText(path, OwnStartTime() + "\n");
    }

private:
    fs::path folder_;
    std::string key_;
};

// One process's hold on a named event. The process's handles to the event
// share it; the holder file goes when the last of them closes.
class NamedEventShare {
public:
    NamedEventShare(EventFiles files, std::string holder)
        : files_(std::move(files)), holder_(std::move(holder)), owner_(getpid()) {}

    // A child forked from the holder has a copy of the share but holds nothing.
    bool OwnedHere() const { return owner_ == getpid(); }

    ~NamedEventShare() {
        if (!OwnedHere()) return;
        FolderLock lock(files_.folder());
        std::error_code ec;
        fs::remove(files_.Holders() / holder_, ec);
        if (files_.LiveEntries(files_.Holders(), false).empty()) files_.RemoveAll();
    }

    const EventFiles& files() const { return files_; }

private:
    EventFiles files_;
    std::string holder_;
    pid_t owner_;
};

class NamedEventState : public EventState {
public:
    explicit NamedEventState(std::shared_ptr<NamedEventShare> share) : share_(std::move(share)) {}

    void Set() override { Change([](StateRecord& r) { r.signalled = true; }); }
    void Reset() override { Change([](StateRecord& r) { r.signalled = false; }); }

    void Pulse() override {
        const EventFiles& f = files();
        FolderLock lock(f.folder());
        StateRecord r = f.Read();
        for (const std::string& w : f.LiveEntries(f.Waiters(), true)) {
            if (w.ends_with(".go")) continue;
            std::error_code ec;
            fs::rename(f.Waiters() / w, f.Waiters() / (w + ".go"), ec);
            if (!r.manual) break;
        }
        r.signalled = false;
        f.Write(r);
    }

    bool TryTake() override {
        const EventFiles& f = files();
        FolderLock lock(f.folder());
        return TakeLocked(f);
    }

    std::uint64_t BeginWait() override {
        const EventFiles& f = files();
        FolderLock lock(f.folder());
        StateRecord r = f.Read();
        std::uint64_t waiter = r.next++;
        f.Write(r);
        std::error_code ec;
        fs::create_directories(f.Waiters(), ec);
        EventFiles::WriteMarker(f.Waiters() / WaiterName(waiter));
        return waiter;
    }

    bool Poll(std::uint64_t waiter, bool last) override {
        const EventFiles& f = files();
        FolderLock lock(f.folder());
        fs::path file = f.Waiters() / WaiterName(waiter);
        fs::path released = file;
        released += ".go";
        std::error_code ec;
        bool got = fs::remove(released, ec) || TakeLocked(f);
        if (got || last) fs::remove(file, ec);
        return got;
    }

    void Pause(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }

    std::size_t WaiterCount() override {
        const EventFiles& f = files();
        FolderLock lock(f.folder());
        auto live = f.LiveEntries(f.Waiters(), true);
        return static_cast<std::size_t>(std::count_if(live.begin(), live.end(), [](const std::string& w) { return !w.ends_with(".go"); }));
    }

private:
    const EventFiles& files() const { return share_->files(); }

    static std::string WaiterName(std::uint64_t waiter) {
        char name[48];
        std::snprintf(name, sizeof name, "%020llu-%ld", static_cast<unsigned long long>(waiter), static_cast<long>(getpid()));
        return name;
    }

    static bool TakeLocked(const EventFiles& f) {
        StateRecord r = f.Read();
        if (!r.signalled) return false;
        if (!r.manual) {
            r.signalled = false;
            f.Write(r);
        }
        return true;
    }

    template <typename F>
    void Change(F change) {
        const EventFiles& f = files();
        FolderLock lock(f.folder());
        StateRecord r = f.Read();
        change(r);
        f.Write(r);
    }

    std::shared_ptr<NamedEventShare> share_;
};

struct ShareRegistry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<NamedEventShare>> shares;  // by folder and name
    std::atomic<std::uint64_t> serial{0};
};

ShareRegistry& Registry() {
    static auto* registry = new ShareRegistry;  // shares may close during exit
    return *registry;
}

}  // namespace

std::shared_ptr<EventState> OpenNamedEventState(const std::u16string& name, bool create, bool manualReset,
                                                bool initialState, bool* existed) {
    fs::path folder = Device::Current().RunDir() / "events";
    auto& registry = Registry();
    std::lock_guard guard(registry.mutex);
    std::string id = folder.string() + '\n' + ToUtf8(name);
    if (auto share = registry.shares[id].lock(); share && share->OwnedHere()) {
        *existed = true;
        return std::make_shared<NamedEventState>(share);
    }

    EventFiles files(folder, name);
    FolderLock lock(folder);
    *existed = files.Exists() && !files.LiveEntries(files.Holders(), false).empty();
    if (!*existed) {
        if (!create) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        files.RemoveAll();  // what dead holders left behind
        StateRecord r;
        r.manual = manualReset;
        r.signalled = initialState;
        files.Write(r);
    }
    std::error_code ec;
    fs::create_directories(files.Holders(), ec);
    std::string holder = std::to_string(getpid()) + "-" + std::to_string(++registry.serial);
    EventFiles::WriteMarker(files.Holders() / holder);
    if (ec || !files.Exists()) {
        SetLastError(ERROR_CANTWRITE);
        return nullptr;
    }
    auto share = std::make_shared<NamedEventShare>(files, holder);
    registry.shares[id] = share;
    return std::make_shared<NamedEventState>(share);
}

}  // namespace platform
