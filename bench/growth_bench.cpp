// How the readers grow: LoadKeyMap with the number of entries of a map (10,
// 100 and 128 lines of 1 or 24 characters each; linear), and a member lookup
// in a skin package with the number of its members (logarithmic: the
// directory is sorted by the hash of the names). The package's member count
// is 16 bits wide, so 65,535 members is the largest package there can be.
// Reading a Skin.ini of N sections and walking a section of N keys, as the
// mode switch does with the key rectangles (linear).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/keyboard_bench_device.h"
#include "foundation/ini_file.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/files/package_name_hash.h"
#include "keyboard/files/skin_package.h"
#include "platform/base/utf.h"

namespace {

// Lines "key code shifted c3 ... c24" with charsPerKey characters in all;
// key numbers run 1 to 127 and start again.
std::string KeyMapText(int entries, int charsPerKey) {
    std::string text;
    for (int i = 0; i < entries; ++i) {
        text += std::to_string(1 + i % 127);
        for (int c = 0; c < charsPerKey; ++c) {
            text += ' ';
            text += static_cast<char>('a' + (i + c) % 26);
        }
        text += "\r\n";
    }
    return text;
}

void LoadKeyMapGrowth(benchmark::State& state, int charsPerKey) {
    bench_support::KeyboardBenchDevice device;
    const int entries = static_cast<int>(state.range(0));
    std::ofstream(device.Host("Zantro/Languages/Growth.map"), std::ios::binary) << KeyMapText(entries, charsPerKey);
    static KeyMap map;
    for (auto _ : state) benchmark::DoNotOptimize(LoadKeyMap(&map, u"Growth", TRUE));
    if (!LoadKeyMap(&map, u"Growth", TRUE)) state.SkipWithError("the map does not load");
    state.SetComplexityN(entries);
}
BENCHMARK_CAPTURE(LoadKeyMapGrowth, 1char, 1)->Arg(10)->Arg(100)->Arg(128)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(LoadKeyMapGrowth, 24chars, 24)->Arg(10)->Arg(100)->Arg(128)->Complexity(benchmark::oN);

void PutLe(std::string& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::u16string MemberName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Member%06d.png", i);
    return platform::FromUtf8(name);
}

// A package of empty members, its records in ascending order of hash.
std::string PackageBytes(int members) {
    std::vector<std::pair<DWORD, std::u16string>> names;
    for (int i = 0; i < members; ++i) {
        std::u16string name = MemberName(i);
        names.emplace_back(PackageNameHash(name.c_str()), name);
    }
    std::sort(names.begin(), names.end());
    std::string out = "ZP#\x01";
    out += '\0';
    PutLe(out, static_cast<unsigned>(members), 2);
    for (const auto& [hash, name] : names) {
        const unsigned nameBytes = static_cast<unsigned>((name.size() + 1) * 2);
        PutLe(out, static_cast<unsigned>(out.size() + 14 + nameBytes), 4);
        PutLe(out, 0, 4);
        PutLe(out, hash, 4);
        PutLe(out, nameBytes, 2);
        for (char16_t c : name) PutLe(out, c, 2);
        PutLe(out, 0, 2);
    }
    return out;
}

void PackageLookupGrowth(benchmark::State& state) {
    bench_support::KeyboardBenchDevice device;
    const int members = static_cast<int>(state.range(0));
    std::ofstream(device.Host("Growth.zpk"), std::ios::binary) << PackageBytes(members);
    SkinPackage package;
    if (!package.Open(u"\\Growth.zpk") || package.Count() != members) {
        state.SkipWithError("the package does not open whole");
        return;
    }
    // Names spread over the whole package, looked up in turn.
    std::vector<std::u16string> wanted;
    for (int i = 0; i < 64; ++i) wanted.push_back(MemberName(static_cast<int>((i * 7919L) % members)));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(package.Find(wanted[next].c_str()));
        next = (next + 1) % wanted.size();
    }
    state.SetComplexityN(members);
}
BENCHMARK(PackageLookupGrowth)->Arg(10)->Arg(1000)->Arg(65535)->Complexity(benchmark::oLogN);

// N sections of one key, then [Default] with N key rectangles.
std::string SkinIniText(int n) {
    std::string text = "[General]\r\nHasMap=1\r\n";
    for (int i = 0; i < n; ++i) text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    text += "[Default]\r\n";
    for (int i = 0; i < n; ++i) text += std::to_string(i % 128) + "=1,2,3,4\r\n";
    return text;
}

void IniReadGrowth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = SkinIniText(n);
    for (auto _ : state) {
        std::string copy = text;
        IniFile ini;
        ini.Parse(copy.data());
        int cursor = 0, keys = 0;
        const char* value = nullptr;
        while (ini.NextInSection("[Default]", &cursor, nullptr, &value)) ++keys;
        if (keys != n) state.SkipWithError("the section is not walked whole");
        benchmark::DoNotOptimize(ini.GetString("[General]", "HasMap"));
    }
    state.SetComplexityN(n);
}
BENCHMARK(IniReadGrowth)->Arg(100)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
