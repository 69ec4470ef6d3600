// Reads one registry value for the registry's process tests, on the device
// named by HANDHELD_DEVICE, and prints its type and bytes in hex.
//   registry_reader KEY NAME        KEY is below HKEY_LOCAL_MACHINE
// Prints "error N" and exits with 1 when the value cannot be read.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/base/utf.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: registry_reader KEY NAME\n");
        return 2;
    }
    auto keyPath = platform::FromUtf8(argv[1]);
    auto name = platform::FromUtf8(argv[2]);
    HKEY key = nullptr;
    LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key);
    DWORD type = 0, size = 0;
    if (r == ERROR_SUCCESS) r = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    std::vector<BYTE> data(size);
    if (r == ERROR_SUCCESS) r = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
    if (r != ERROR_SUCCESS) {
        std::printf("error %ld\n", static_cast<long>(r));
        return 1;
    }
    std::printf("%lu:", static_cast<unsigned long>(type));
    for (DWORD i = 0; i < size; ++i) std::printf("%02x", data[i]);
    std::printf("\n");
    RegCloseKey(key);
    return 0;
}
