// The one table of GDI objects of the process. A handle is the number of a
// table entry; numbers are never handed out twice, so a deleted handle stays
// invalid. One lock guards the table and everything reached through it:
// every GDI call holds it for its whole run.
#pragma once

#include <memory>
#include <mutex>

#include "platform/base/types.h"

namespace platform::gdi {

enum class ObjectKind { Dc, Bitmap, Brush, Pen, Font, Region };

class GdiObject {
public:
    explicit GdiObject(ObjectKind kind) : kind_(kind) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    ObjectKind Kind() const { return kind_; }
    DWORD Handle() const { return handle_; }
    // Stock objects are never deleted and may be selected anywhere.
    bool stock = false;
    // How many device contexts hold this object selected right now.
    int selections = 0;

private:
    ObjectKind kind_;
    DWORD handle_ = 0;
    friend DWORD AddObject(std::shared_ptr<GdiObject> object);
};

std::recursive_mutex& GdiLock();
using GdiGuard = std::lock_guard<std::recursive_mutex>;

// Adds an object and returns its handle value (never 0).
DWORD AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(const void* handle);
void RemoveObject(DWORD handle);

template <typename T>
std::shared_ptr<T> Find(const void* handle) {
    auto object = FindObject(handle);
    if (!object || object->Kind() != T::kKind) return nullptr;
    return std::static_pointer_cast<T>(object);
}

template <typename H>
H ToHandle(DWORD value) {
    return HandleFromValue<H>(value);
}

}  // namespace platform::gdi
