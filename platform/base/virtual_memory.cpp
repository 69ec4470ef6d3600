/*
 * Provides the Windows reserve, commit, decommit and release calls on top of mmap and mprotect. A
 * map of reserved regions ties them together: reserving adds an entry, committing or decommitting
 * must fall inside one, and releasing removes it. One mutex is held across both the map access and
 * the mapping call, so the two stay in step between threads.
 */
#include "platform/base/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/base/lasterror.h"

namespace {

std::mutex regionsMutex;
std::map<UINT_PTR, SIZE_T> regions;  // reserved base -> size

int Protection(DWORD protect) {
    if (protect & PAGE_READWRITE) return PROT_READ | PROT_WRITE;
    if (protect & PAGE_READONLY) return PROT_READ;
    return PROT_NONE;
}

// The region holding [address, address + size), or regions.end().
std::map<UINT_PTR, SIZE_T>::iterator RegionOf(UINT_PTR address, SIZE_T size) {
    // upper_bound finds the first base above the address, so the entry before it is the only
    // candidate. With 0x3000 bytes at 0x10000, a request for 0x1000 at 0x12000 ends exactly at the
    // region's end and fits.
    auto it = regions.upper_bound(address);
    if (it == regions.begin()) return regions.end();
    --it;
    if (address + size > it->first + it->second || address + size < address) return regions.end();
    return it;
}

SIZE_T PageSize() {
    static const SIZE_T size = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
    if (size == 0 || !(type & (MEM_RESERVE | MEM_COMMIT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(regionsMutex);
    // A null address with MEM_COMMIT alone also creates a new region, since there is no existing
    // one to commit in.
    if ((type & MEM_RESERVE) || !address) {
        const int prot = (type & MEM_COMMIT) ? Protection(protect) : PROT_NONE;
        void* base = mmap(nullptr, size, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        regions[reinterpret_cast<UINT_PTR>(base)] = size;
        return base;
    }
    const UINT_PTR start = reinterpret_cast<UINT_PTR>(address) & ~(PageSize() - 1);
    // Rounding the start down lengthens the range: with 4096-byte pages, 0x100 bytes at 0x12345
    // become 0x445 bytes from 0x12000.
    const SIZE_T length = reinterpret_cast<UINT_PTR>(address) + size - start;
    if (RegionOf(start, length) == regions.end() || mprotect(reinterpret_cast<void*>(start), length, Protection(protect)) != 0) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    return address;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD type) {
    std::lock_guard lock(regionsMutex);
    const UINT_PTR base = reinterpret_cast<UINT_PTR>(address);
    if (type == MEM_RELEASE) {
        auto it = regions.find(base);
        // A release must name the exact base; the stored size decides how much is unmapped.
        if (size != 0 || it == regions.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        munmap(address, it->second);
        regions.erase(it);
        return TRUE;
    }
    if (type == MEM_DECOMMIT) {
        const UINT_PTR start = base & ~(PageSize() - 1);
        // Size 0 means from this page to the region's end, so probing one byte is enough to find
        // the region.
        auto it = RegionOf(start, size ? base + size - start : 1);
        if (it == regions.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const SIZE_T length = size ? base + size - start : it->first + it->second - start;
        void* at = reinterpret_cast<void*>(start);
        // Fresh anonymous pages over the range: their contents are gone.
        if (mmap(at, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) == MAP_FAILED)
            return FALSE;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
