// FindFirstChangeNotificationW and its kin: a handle that is signalled once
// an entry of a folder is named, renamed or deleted (or, when asked, written),
// by any process of the device or by the host. Waiting with no time costs one read of the host's
// notice queue, far less than looking at the files themselves.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <mutex>

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/fs/devicepath.h"
#include "platform/fs/file.h"

namespace platform {

namespace {

class ChangeNotification : public KernelObject {
public:
    explicit ChangeNotification(int queue) : queue_(queue) {}
    ~ChangeNotification() override { ::close(queue_); }
    ChangeNotification(const ChangeNotification&) = delete;
    ChangeNotification& operator=(const ChangeNotification&) = delete;

    DWORD Wait(DWORD milliseconds) override {
        std::lock_guard guard(lock_);
        if (!signalled_) Drain();
        if (!signalled_ && milliseconds != 0) {
            pollfd entry{queue_, POLLIN, 0};
            const int timeout = milliseconds == 0xFFFFFFFFu ? -1 : static_cast<int>(milliseconds);
            if (::poll(&entry, 1, timeout) > 0) Drain();
        }
        return signalled_ ? WAIT_OBJECT_0 : static_cast<DWORD>(WAIT_TIMEOUT);
    }

    // Back to waiting for the next change; changes already queued count.
    void Rearm() {
        std::lock_guard guard(lock_);
        signalled_ = false;
        Drain();
    }

private:
    void Drain() {
        // Asking how much is queued is cheaper than a read that finds nothing.
        int queued = 0;
        if (::ioctl(queue_, FIONREAD, &queued) == 0 && queued == 0) return;
        std::array<char, 4096> notices;
        while (::read(queue_, notices.data(), notices.size()) > 0) signalled_ = true;
    }

    int queue_;
    bool signalled_ = false;
    std::mutex lock_;
};

constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// A write is seen when it is made, and again when the writer closes.
constexpr uint32_t kWriteChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr DWORD kKnownFilters = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

}  // namespace platform

HANDLE FindFirstChangeNotificationW(LPCWSTR pathName, BOOL watchSubtree, DWORD notifyFilter) {
    using namespace platform;
    // Only a folder's own entries are watched, for their names and writes.
    if (!pathName || watchSubtree || notifyFilter == 0 || (notifyFilter & ~kKnownFilters) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = 0;
    auto folder = LookUpDevicePath(WideView(pathName), &error);
    if (folder && (!folder->exists || !S_ISDIR(folder->info.st_mode))) error = ERROR_PATH_NOT_FOUND;
    if (!folder || error) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    const int queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (queue < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    uint32_t watched = IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
    if (notifyFilter & FILE_NOTIFY_CHANGE_FILE_NAME) watched |= kNameChanges;
    if (notifyFilter & FILE_NOTIFY_CHANGE_LAST_WRITE) watched |= kWriteChanges;
    if (inotify_add_watch(queue, folder->host.c_str(), watched) < 0) {
        ::close(queue);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return AddKernelObject(std::make_shared<ChangeNotification>(queue));
}

BOOL FindNextChangeNotification(HANDLE changeHandle) {
    auto notification = platform::GetKernelObject<platform::ChangeNotification>(changeHandle);
    if (!notification) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    notification->Rearm();
    return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE changeHandle) {
    if (!platform::GetKernelObject<platform::ChangeNotification>(changeHandle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(changeHandle);
}
