// Writes registry values for the registry's process tests, on the device named
// by HANDHELD_DEVICE.
//   registry_writer one KEY NAME HEX          one REG_BINARY value
//   registry_writer many KEY PREFIX COUNT     values PREFIX0000.. with their pattern
//   registry_writer rounds KEY COUNT FIRST    values V00.. in rounds FIRST, FIRST+1, ...
//                                             until killed; "ready" on stdout after the first
// KEY is below HKEY_LOCAL_MACHINE. Exits with the registry error code on failure.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "tests/helpers/registry_pattern.h"

namespace {

int Fail(const char* what, LONG code) {
    std::fprintf(stderr, "registry_writer: %s failed with %ld\n", what, static_cast<long>(code));
    return code ? static_cast<int>(code & 0x7F) | 0x80 : 1;
}

std::vector<BYTE> FromHex(const std::string& hex) {
    std::vector<BYTE> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

LONG Set(HKEY key, const std::u16string& name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: registry_writer one|many|rounds KEY ARG ARG\n");
        return 2;
    }
    std::string mode = argv[1];
    auto keyPath = platform::FromUtf8(argv[2]);
    HKEY key = nullptr;
    if (LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr);
        r != ERROR_SUCCESS)
        return Fail("RegCreateKeyExW", r);
    if (mode == "one") {
        if (LONG r = Set(key, platform::FromUtf8(argv[3]), REG_BINARY, FromHex(argv[4])); r != ERROR_SUCCESS)
            return Fail("RegSetValueExW", r);
    } else if (mode == "many") {
        int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            auto name = registry_test::PatternName(argv[3], i);
            if (LONG r = Set(key, name, REG_SZ, registry_test::Pattern(name, 0)); r != ERROR_SUCCESS)
                return Fail("RegSetValueExW", r);
        }
    } else if (mode == "rounds") {
        int count = std::atoi(argv[3]);
        bool told = false;
        for (long round = std::atol(argv[4]);; ++round) {
            for (int i = 0; i < count; ++i) {
                auto name = registry_test::PatternName("V", i);
                if (LONG r = Set(key, name, REG_SZ, registry_test::Pattern(name, round)); r != ERROR_SUCCESS)
                    return Fail("RegSetValueExW", r);
                if (!told) {
                    std::printf("ready\n");
                    std::fflush(stdout);
                    told = true;
                }
            }
        }
    } else {
        return 2;
    }
    RegCloseKey(key);
    return 0;
}
