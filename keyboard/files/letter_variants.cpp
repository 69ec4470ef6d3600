// The letter-variant table: for each letter, the alternatives its key
// carries, so that the variant key can step through them for every letter at
// once.
#include <stdlib.h>

#include "keyboard/files/key_map_loader.h"

namespace {

constexpr WORD kDotlessI = 0x131;
constexpr WORD kGreekAlpha = 0x3B1;
constexpr WORD kGreekOmega = 0x3C9;

// The row of a key's base letter, or -1 for anything that is no letter.
int VariantRowOf(WORD base) {
    if (base == kDotlessI) base = u'i';
    if (base >= u'a' && base <= u'z') return base - u'a';
    if (base >= kGreekAlpha && base <= kGreekOmega) return base - kGreekAlpha;
    return -1;
}

bool IsCharacterKey(const KeyDefinition& key) {
    return static_cast<DWORD>(key.code) <= 0xFFFF && static_cast<DWORD>(key.shiftedCode) <= 0xFFFF;
}

}  // namespace

void ReleaseVariantTableOf(VariantRow** table) {
    free(*table);
    *table = nullptr;
}

int BuildVariantTableOf(const KeyMap* keyMap, VariantRow** table, int* variantCount) {
    ReleaseVariantTableOf(table);
    const RECT& variantRect = keyMap->keys[kVariantKey].rect;
    if (variantRect.left == variantRect.right) return 1;
    VariantRow* rows = static_cast<VariantRow*>(calloc(kVariantRows, sizeof(VariantRow)));
    if (!rows) return 0;
    int count = 0;
    for (const KeyDefinition& key : keyMap->keys) {
        // Labels of accent and variant keys are no letters' alternatives.
        if (!IsCharacterKey(key)) continue;
        int row = VariantRowOf(key.chars[0]);
        if (row < 0) continue;
        for (int i = 2; i <= 21; ++i) {
            WORD value = key.chars[i + 2];
            if (!value) continue;
            rows[row][i] = value;
            if (i / 2 > count) count = i / 2;
        }
    }
    *table = rows;
    *variantCount = count;
    return 1;
}
