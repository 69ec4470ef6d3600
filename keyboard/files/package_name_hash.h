// The hash that orders the members of a skin package.
#pragma once

#include <windows.h>

// Hash of a member name up to its terminator; ASCII letters count as upper case.
DWORD PackageNameHash(const WCHAR* name);
