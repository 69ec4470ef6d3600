// Resources carried by modules: bitmaps, strings, dialogs, menus and raw
// data. Every module (a library, a program, a resource-only language
// library) carries one table of them, written by zkbd-rc (docs/resources.md).
#pragma once

#include "../base/types.h"

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEW(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

// The resource of that name (a number through MAKEINTRESOURCE, or a text)
// and type in the module; null and ERROR_RESOURCE_NAME_NOT_FOUND (or
// ERROR_RESOURCE_TYPE_NOT_FOUND) when there is none.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes, read-only and valid while the module stays loaded.
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string id into buffer, at most bufferMax - 1 characters, and
// terminates it; returns the number of characters copied (0 when there is no
// such string). With bufferMax 0, buffer receives a read-only pointer to the
// string inside the resource (not terminated) and the result is its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

struct ZkbdResourceTable;

namespace platform {

// The resource table of a module, or null when it carries none.
const ZkbdResourceTable* ModuleResourceTable(HMODULE module);

}  // namespace platform
