/*
 * Maps handle numbers to shared objects and serialises access with one process-wide recursive
 * mutex. AddObject stores an object and writes its number back into it, FindObject turns a handle
 * into a shared reference, and RemoveObject drops the table's own reference. Each function takes
 * the lock itself, which works inside a caller that already holds it because the mutex is
 * recursive.
 */
#include "platform/gdi/object_table.h"

#include <unordered_map>

namespace platform::gdi {
namespace {

struct Table {
    std::unordered_map<DWORD, std::shared_ptr<GdiObject>> objects;
    // Starts well above the values system colour brushes use (index + 1).
    DWORD next = 0x00010000u;
};

Table& TheTable() {
    static Table* table = new Table;  // lives until the process ends
    return *table;
}

}  // namespace

std::recursive_mutex& GdiLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

DWORD AddObject(std::shared_ptr<GdiObject> object) {
    GdiGuard guard(GdiLock());
    Table& table = TheTable();
    if (table.next == 0 || table.next >= 0x3FFFFFFFu) table.next = 0x00010000u;
    while (table.objects.count(table.next) != 0) ++table.next;
    DWORD value = table.next++;
    object->handle_ = value;
    table.objects.emplace(value, std::move(object));
    return value;
}

std::shared_ptr<GdiObject> FindObject(const void* handle) {
    // The table is keyed by 32 bits, so a wider pointer value is rejected below instead of
    // matching an entry by its low half.
    DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(handle));
    if (value == 0 || reinterpret_cast<UINT_PTR>(handle) > 0xFFFFFFFFu) return nullptr;
    GdiGuard guard(GdiLock());
    auto& objects = TheTable().objects;
    auto it = objects.find(value);
    // The caller shares ownership, so the object outlives a RemoveObject made while it is in use.
    return it == objects.end() ? nullptr : it->second;
}

void RemoveObject(DWORD handle) {
    GdiGuard guard(GdiLock());
    TheTable().objects.erase(handle);
}

}  // namespace platform::gdi

namespace platform {

int LiveGdiObjectCount() {
    using namespace gdi;
    GdiGuard guard(GdiLock());
    int count = 0;
    for (const auto& [handle, object] : TheTable().objects)
        if (!object->stock) ++count;
    return count;
}

}  // namespace platform
