/*
 * Maps handle numbers to shared objects in one table guarded by a mutex. A lookup hands out its
 * own shared_ptr, so an object in use by one thread survives a close by another; closing drops
 * only the table's reference.
 */
#include "platform/base/handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/lasterror.h"

namespace platform {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<KernelObject>> objects;
    DWORD next = 0x100;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

HANDLE AddKernelObject(std::shared_ptr<KernelObject> object) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    // Values step by 4 and skip those in use, so a value is never reused while open.
    do {
        t.next += 4;
        // Wraps before the number could reach 0xFFFFFFFF or 0. The restart value equals the first
        // handle ever issued, 0x100 + 4.
        if (t.next >= 0xFFFFFF00u) t.next = 0x104;
    } while (t.objects.count(t.next));
    t.objects.emplace(t.next, std::move(object));
    return HandleFromValue<HANDLE>(t.next);
}

std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(HandleValue(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveKernelObject(HANDLE handle) {
    std::shared_ptr<KernelObject> object;  // destroyed outside the lock
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(HandleValue(handle));
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Erasing the entry then destroys no object under the lock. A destructor that closed
        // another handle there would block on this non-recursive mutex.
        object = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

}  // namespace platform

BOOL CloseHandle(HANDLE object) { return platform::RemoveKernelObject(object) ? TRUE : FALSE; }
