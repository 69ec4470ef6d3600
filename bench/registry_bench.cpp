// What a registry call costs: a read of a store that nobody changed (one stat
// of the store file) and a write (the whole root written to a temporary file,
// flushed and renamed), for a small and for a large root.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <string>

#include "platform/base/utf.h"
#include "keyboard/files/keyboard_contract.h"
#include "tests/support/temp_device.h"

namespace {

// A device whose HKEY_LOCAL_MACHINE holds the keyboard's key and extra keys of
// 20 values each.
HKEY PrepareKeyboardKey(int extraKeys) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyboardSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    const BYTE skin[] = {'i', 0, 'S', 0, 'k', 0, 'i', 0, 'n', 0, 0, 0};
    RegSetValueExW(key, u"SkinName", 0, REG_SZ, skin, sizeof skin);
    for (int k = 0; k < extraKeys; ++k) {
        HKEY extra = nullptr;
        auto path = platform::FromUtf8("Software\\Other\\Key" + std::to_string(k));
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &extra, nullptr);
        for (int v = 0; v < 20; ++v) {
            auto name = platform::FromUtf8("Value" + std::to_string(v));
            DWORD data = static_cast<DWORD>(v * k);
            RegSetValueExW(extra, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4);
        }
        RegCloseKey(extra);
    }
    return key;
}

void ReadUnchangedStore(benchmark::State& state) {
    testing_support::TempDevice device;
    HKEY key = PrepareKeyboardKey(static_cast<int>(state.range(0)));
    BYTE buffer[64];
    for (auto _ : state) {
        DWORD size = sizeof buffer, type = 0;
        benchmark::DoNotOptimize(RegQueryValueExW(key, u"SkinName", nullptr, &type, buffer, &size));
    }
    RegCloseKey(key);
}
BENCHMARK(ReadUnchangedStore)->Arg(0)->Arg(100);

void WriteValue(benchmark::State& state) {
    testing_support::TempDevice device;
    HKEY key = PrepareKeyboardKey(static_cast<int>(state.range(0)));
    DWORD counter = 0;
    for (auto _ : state) {
        ++counter;  // a new value each time, so every call writes the store
        benchmark::DoNotOptimize(
            RegSetValueExW(key, u"Version", 0, REG_DWORD, reinterpret_cast<BYTE*>(&counter), sizeof counter));
    }
    RegCloseKey(key);
}
BENCHMARK(WriteValue)->Arg(0)->Arg(100);

void OpenAndCloseKey(benchmark::State& state) {
    testing_support::TempDevice device;
    RegCloseKey(PrepareKeyboardKey(0));
    for (auto _ : state) {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyboardSettingsKey, 0, KEY_READ, &key);
        RegCloseKey(key);
    }
}
BENCHMARK(OpenAndCloseKey);

}  // namespace
