// One registry key of the settings: a root and a base path, a subkey opened
// for reading or writing, and string and 32-bit values in it.
#pragma once

#include <windows.h>

class RegistryKey {
public:
    // The base path loses its trailing backslashes; null is empty.
    RegistryKey(const WCHAR* basePath, HKEY root);
    virtual ~RegistryKey();

    // Opens base path\subPath (the base alone when subPath is empty),
    // creating it when writing. Closes any key opened before.
    bool Open(const WCHAR* subPath, bool write);
    // False when the key could not be closed; it is then kept.
    bool Close();

    // Asks for at most (capacity - 1) characters and terminates what came;
    // on failure the buffer's contents are undefined.
    bool ReadString(const WCHAR* name, WCHAR* buffer, DWORD capacity);
    bool WriteString(const WCHAR* name, const WCHAR* text);
    // The number is replaced only when exactly 4 bytes were read.
    bool ReadDword(const WCHAR* name, DWORD* value);
    bool ReadDword(const WCHAR* name, int* value);
    bool WriteDword(const WCHAR* name, DWORD value);

    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    WCHAR path[MAX_PATH];
    HKEY root;
    HKEY key;
    // The type of the last value read, or the disposition of the last creation.
    DWORD valueType;
};

// Reads one string value of root\keyPath; false when the key cannot be opened
// or the value not read.
bool ReadRegistryString(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, WCHAR* buffer, DWORD capacity);
