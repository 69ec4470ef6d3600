// Owned GDI objects. A handle deletes what it holds exactly once: when it is
// given another object, when it is reset, or when it goes. A font, bitmap or
// memory context held this way can neither leak nor be deleted twice. Reads
// see the plain handle, so drawing code passes the holder as it is.
#pragma once

#include <windows.h>

struct GdiObjectDeleter {
    static void Delete(HGDIOBJ object) { DeleteObject(object); }
};
struct GdiDcDeleter {
    static void Delete(HDC dc) { DeleteDC(dc); }
};

template <typename Handle, typename Deleter>
class OwnedGdi {
public:
    OwnedGdi() = default;
    explicit OwnedGdi(Handle handle) : handle_(handle) {}
    ~OwnedGdi() { Reset(); }
    OwnedGdi(const OwnedGdi&) = delete;
    OwnedGdi& operator=(const OwnedGdi&) = delete;
    OwnedGdi(OwnedGdi&& other) noexcept : handle_(other.Release()) {}
    OwnedGdi& operator=(OwnedGdi&& other) noexcept {
        Reset(other.Release());
        return *this;
    }

    operator Handle() const { return handle_; }
    Handle Get() const { return handle_; }

    // Takes handle (null: none) and deletes the one held before.
    void Reset(Handle handle = nullptr) {
        const Handle old = handle_;
        handle_ = handle;
        if (old && old != handle) Deleter::Delete(old);
    }
    // Gives the handle up without deleting it.
    Handle Release() {
        const Handle handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    Handle handle_ = nullptr;
};

using FontHandle = OwnedGdi<HFONT, GdiObjectDeleter>;
using BitmapHandle = OwnedGdi<HBITMAP, GdiObjectDeleter>;
using MemoryDcHandle = OwnedGdi<HDC, GdiDcDeleter>;
