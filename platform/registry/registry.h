// The registry: keys and values under the predefined roots.
//
// The registry is persistent and shared by every process of the device: each
// change is in its store file (docs/registry-store.md) when the call returns,
// and a call sees what other processes changed before it. The functions give
// their error code as the result and leave the last error alone.
#pragma once

#include "../base/types.h"

// The predefined roots. HKEY_CLASSES_ROOT is a root of its own on the device.
#define HKEY_CLASSES_ROOT (HandleFromValue<HKEY>(0x80000000u))
#define HKEY_CURRENT_USER (HandleFromValue<HKEY>(0x80000001u))
#define HKEY_LOCAL_MACHINE (HandleFromValue<HKEY>(0x80000002u))

// Access rights. The device does not check them; they are accepted as given.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE 0x00020019u
#define KEY_ALL_ACCESS 0x000F003Fu

// Options of RegCreateKeyExW. Every key is kept in the store.
#define REG_OPTION_RESERVED 0x0000u
#define REG_OPTION_NON_VOLATILE 0x0000u
#define REG_OPTION_VOLATILE 0x0001u

// Dispositions of RegCreateKeyExW.
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// Value types. Any other number is stored as well, as plain bytes.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCloseKey(HKEY key);
// Makes what was written through the key's root durable on disk.
LONG RegFlushKey(HKEY key);
// Removes the key with all its subkeys.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// A null or empty value name is the key's default value.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);

// Subkeys are enumerated in the order of their names (case-insensitive),
// values in the order they were created. Class strings are always empty and
// the last write time is not kept (zero).
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
// Lengths are in characters without the terminator; the longest value in bytes.
LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime);
