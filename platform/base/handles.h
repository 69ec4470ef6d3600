// Kernel objects (files, find searches, events, processes) live in one table
// per process; a HANDLE is the number of a table entry. CloseHandle works for
// every kind.
#pragma once

#include <memory>

#include "types.h"

BOOL CloseHandle(HANDLE object);

namespace platform {

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // What WaitForSingleObject does with this object: WAIT_OBJECT_0,
    // WAIT_TIMEOUT, or WAIT_FAILED for objects that cannot be waited on.
    virtual DWORD Wait(DWORD /*timeoutMilliseconds*/) { return WAIT_FAILED; }
};

// Adds an object and returns its new handle; never null or INVALID_HANDLE_VALUE.
HANDLE AddKernelObject(std::shared_ptr<KernelObject> object);

// The object behind a handle if it is of kind T, else null.
std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle);
template <typename T>
std::shared_ptr<T> GetKernelObject(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindKernelObject(handle));
}

// Removes the entry; false (and ERROR_INVALID_HANDLE) when there was none.
bool RemoveKernelObject(HANDLE handle);

}  // namespace platform
