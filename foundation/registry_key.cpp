/*
 * Wraps one registry handle, opened below a fixed root and base path. Open joins the base path and
 * a subpath and stores the handle, on which the read and write methods then work; they fail while
 * no key is open. The reads and a creating Open share valueType, so it tells only about the latest
 * of them. ReadRegistryString runs the whole sequence for a single value.
 */
#include "foundation/registry_key.h"

#include <cstring>

namespace {

// Largest byte count a string read asks for, so that (capacity - 1) * 2
// cannot wrap around.
constexpr DWORD kLargestStringBytes = 0x7FFFFFFEu;

}  // namespace

RegistryKey::RegistryKey(const WCHAR* basePath, HKEY rootKey) : path{}, root(rootKey), key(nullptr), valueType(0) {
    size_t length = basePath ? wcslen(basePath) : 0;
    while (length > 0 && basePath[length - 1] == u'\\') --length;
    // A base path that does not fit names no key: rather than a shortened
    // path (another key), there is no root, and every open fails.
    if (length >= MAX_PATH) {
        this->root = nullptr;
        return;
    }
    // A null base path has length 0 here; the empty string only gives the copy a valid source.
    std::memcpy(path, basePath ? basePath : u"", length * sizeof(WCHAR));
    path[length] = 0;
}

RegistryKey::~RegistryKey() { Close(); }

bool RegistryKey::Open(const WCHAR* subPath, bool write) {
    // A handle that cannot be closed stops the new open, since storing another over it would lose
    // it.
    if (!Close()) return false;
    if (!root) return false;
    WCHAR full[MAX_PATH];
    size_t baseLength = wcslen(path);
    size_t subLength = subPath ? wcslen(subPath) : 0;
    // A backslash is added only between two non-empty parts, so neither a leading nor a trailing
    // one arises here.
    bool separator = subLength > 0 && baseLength > 0;
    if (baseLength + (separator ? 1 : 0) + subLength >= MAX_PATH) return false;
    std::memcpy(full, path, baseLength * sizeof(WCHAR));
    size_t at = baseLength;
    if (separator) full[at++] = u'\\';
    if (subLength) std::memcpy(full + at, subPath, subLength * sizeof(WCHAR));
    full[at + subLength] = 0;

    HKEY opened = nullptr;
    LONG result;
    if (write) {
        // Opens the key if it exists and creates it otherwise; the handle is asked for write
        // access only.
        result = RegCreateKeyExW(root, full, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, &valueType);
    } else {
        result = RegOpenKeyExW(root, full, 0, KEY_READ, &opened);
    }
    if (result != ERROR_SUCCESS) return false;
    key = opened;
    return true;
}

bool RegistryKey::Close() {
    if (!key) return true;
    if (RegCloseKey(key) != ERROR_SUCCESS) return false;
    key = nullptr;
    return true;
}

bool RegistryKey::ReadString(const WCHAR* name, WCHAR* buffer, DWORD capacity) {
    if (!key || capacity < 1) return false;
    // One character is held back for the terminator: a capacity of 10 asks for 18 bytes.
    DWORD bytes = capacity - 1 > kLargestStringBytes / 2 ? kLargestStringBytes : (capacity - 1) * 2;
    if (!buffer) {
        // Without a buffer: whether the value is there and would fit.
        DWORD limit = bytes;
        return RegQueryValueExW(key, name, nullptr, &valueType, nullptr, &bytes) == ERROR_SUCCESS && bytes <= limit;
    }
    if (RegQueryValueExW(key, name, nullptr, &valueType, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
        return false;
    // bytes now holds the count received. With a capacity of 10 it is at most 18, so the
    // terminator lands at index 9 or before.
    buffer[bytes / 2] = 0;
    return true;
}

bool RegistryKey::WriteString(const WCHAR* name, const WCHAR* text) {
    if (!key || !text) return false;
    size_t length = wcslen(text);
    // Keeps the byte count below, terminator included, within a DWORD.
    if (length >= kLargestStringBytes / 2) return false;
    DWORD bytes = static_cast<DWORD>((length + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}

bool RegistryKey::ReadDword(const WCHAR* name, DWORD* value) {
    if (!key || !value) return false;
    // Reading into a local copy leaves the caller's number untouched on failure. The value's type
    // is not checked, only its size.
    DWORD number = *value;
    DWORD bytes = sizeof(number);
    if (RegQueryValueExW(key, name, nullptr, &valueType, reinterpret_cast<BYTE*>(&number), &bytes) != ERROR_SUCCESS ||
        bytes != sizeof(number))
        return false;
    *value = number;
    return true;
}

bool RegistryKey::ReadDword(const WCHAR* name, int* value) {
    if (!value) return false;
    // Goes through the DWORD overload, so negative numbers keep their bit pattern both ways.
    DWORD number = static_cast<DWORD>(*value);
    if (!ReadDword(name, &number)) return false;
    *value = static_cast<int>(number);
    return true;
}

bool RegistryKey::WriteDword(const WCHAR* name, DWORD value) {
    if (!key) return false;
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

bool ReadRegistryString(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, WCHAR* buffer, DWORD capacity) {
    RegistryKey registryKey(keyPath, root);
    if (!registryKey.Open(nullptr, false)) return false;
    bool read = registryKey.ReadString(valueName, buffer, capacity);
    registryKey.Close();
    return read;
}
