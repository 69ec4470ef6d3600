// Virtual memory: address space reserved without access, then committed
// for reading and writing, as large allocations on the device do.
#pragma once

#include "types.h"

#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_DECOMMIT 0x00004000u
#define MEM_RELEASE 0x00008000u
#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif

// MEM_RESERVE (with MEM_COMMIT: usable at once) at a free address; MEM_COMMIT
// alone makes pages of a reserved region usable. Committed pages read as 0.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
// MEM_DECOMMIT gives pages back but keeps them reserved; MEM_RELEASE (size 0)
// frees a whole region that VirtualAlloc reserved.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD type);
