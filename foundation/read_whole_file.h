// Reads a whole file of the device into a terminated heap buffer.
#pragma once

#include <windows.h>

// The file's bytes followed by a zero byte where the read ended and another
// at size + 1, so that 8-bit and UTF-16 text are both terminated. The caller
// frees the buffer with free(). Null when the file cannot be opened, its size
// not read, or the buffer not allocated; a short read is not an error.
BYTE* ReadWholeFile(const WCHAR* path, DWORD* bytesRead);
