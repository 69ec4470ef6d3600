// Parses arbitrary bytes as a key map file and checks that the parser only
// ever writes what a map line may define.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "keyboard/files/key_map_loader.h"

namespace {

// Aborting ends the process, so the fuzzer keeps the input that broke a rule; unlike assert, this
// also works with NDEBUG defined.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Shared by all runs, so each run sets its starting values again before parsing.
KeyMap map;

// The unsigned casts reject negative codes too: -1 becomes 0xFFFFFFFF, above 0xFFFF.
bool IsCharacterKey(const KeyDefinition& key) {
    return static_cast<DWORD>(key.code) <= 0xFFFF && static_cast<DWORD>(key.shiftedCode) <= 0xFFFF;
}

bool IsLabelKey(const KeyDefinition& key) {
    DWORD code = static_cast<DWORD>(key.code);
    DWORD shifted = static_cast<DWORD>(key.shiftedCode);
    return (code >= 0x20000 && code <= 0x20008) || (shifted >= 0x20000 && shifted <= 0x20008) ||
           code == static_cast<DWORD>(kCodeVariant);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetDefaultKeyCodes(&map, TRUE);
    for (int k = 0; k < kKeyCount; ++k) {
        // Each key gets its own rectangle, {5, 5, 6, 6} for key 5, so one copied from another key
        // is noticed below.
        map.keys[k].rect = RECT{k, k, k + 1, k + 1};
        map.keys[k].mapColour = 0xF00000;
    }
    ParseKeyMapBytes(&map, data, size);
    Check(map.keys[0].code == 0 && map.keys[0].shiftedCode == 0);
    for (int k = 0; k < kKeyCount; ++k) {
        const KeyDefinition& key = map.keys[k];
        Check(key.rect.left == k && key.rect.bottom == k + 1 && key.mapColour == 0xF00000);
        if (key.code == kCodeVariant) Check(key.shiftedCode == kCodeLanguage);
        if (IsCharacterKey(key)) {
            Check(key.chars[0] == key.code && key.chars[1] == key.shiftedCode);
        } else if (IsLabelKey(key)) {
            // Text may fill the earlier slots; the zero in the last one guarantees that it ends
            // inside the array.
            Check(key.chars[kKeyChars - 1] == 0);
        } else {
            for (WORD c : key.chars) Check(c == 0);
        }
    }
    VariantRow* table = nullptr;
    // Starts at an impossible count, so a build that leaves it unset fails the range check.
    int count = -1;
    Check(BuildVariantTableOf(&map, &table, &count) == 1);
    Check(table && count >= 0 && count <= kVariantLayers);
    for (int row = 0; row < kVariantRows; ++row)
        Check(!table[row][0] && !table[row][1] && !table[row][22] && !table[row][23]);
    ReleaseVariantTableOf(&table);
    return 0;
}
