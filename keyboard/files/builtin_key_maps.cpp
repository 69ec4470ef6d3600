// The codes every text map starts from, and the maps of the Fx pad and the
// calculator, which need no file.
#include <string.h>

#include "foundation/trace_log.h"
#include "keyboard/files/key_map_loader.h"

namespace {

struct DefaultCode {
    int key;
    INT code;
    INT shiftedCode;
};

// The control keys of the text keyboard; a map file may override any.
constexpr DefaultCode kDefaultCodes[] = {
    {1, kCodeNumbers, kCodeNumbers},
    {14, kCodeVirtualKey + 0x08, kCodeVirtualKey + 0x2E},  // Backspace, shifted Delete
    {15, kCodeVirtualKey + 0x09, kCodeVirtualKey + 0x09},  // Tab
    {28, kCodeVirtualKey + 0x14, kCodeVirtualKey + 0x14},  // Caps Lock
    {40, kCodeVirtualKey + 0x0D, kCodeVirtualKey + 0x0D},  // Enter
    {41, kCodeVirtualKey + 0x10, kCodeVirtualKey + 0x10},  // Shift
    {52, kCodeVirtualKey + 0x11, kCodeVirtualKey + 0x11},  // Ctrl
    {53, kCodeFx, kCodeFx},
    {57, kCodeLanguage, kCodeLanguage},
    {58, kCodeVirtualKey + 0x28, kCodeVirtualKey + 0x28},  // down
    {59, kCodeVirtualKey + 0x26, kCodeVirtualKey + 0x26},  // up
    {60, kCodeVirtualKey + 0x25, kCodeVirtualKey + 0x25},  // left
    {61, kCodeVirtualKey + 0x27, kCodeVirtualKey + 0x27},  // right
    {kVariantKey, kCodeVariant, kCodeLanguage},
};

void SetCodes(KeyMap* keyMap, int key, INT code, INT shiftedCode) {
    keyMap->keys[key].code = code;
    keyMap->keys[key].shiftedCode = shiftedCode;
}

}  // namespace

void SetDefaultKeyCodes(KeyMap* keyMap, BOOL clearAll) {
    if (clearAll) {
        memset(keyMap, 0, sizeof *keyMap);
    } else {
        for (KeyDefinition& key : keyMap->keys) memset(key.chars, 0, sizeof key.chars);
    }
    for (const DefaultCode& entry : kDefaultCodes) SetCodes(keyMap, entry.key, entry.code, entry.shiftedCode);
}

void SetFxKeyMap(KeyMap* keyMap) {
    TraceMessage(u"Setting Fx key map\n");
    memset(keyMap, 0, sizeof *keyMap);
    SetCodes(keyMap, 1, kCodeFx, kCodeFx);
    keyMap->keys[1].chars[0] = u'a';
    keyMap->keys[1].chars[1] = u'b';
    keyMap->keys[1].chars[2] = u'c';
    for (int key = 2; key <= 12; ++key) SetCodes(keyMap, key, kCodeFxText + (key - 1), kCodeFxText + (key - 1));
}

void SetCalculatorKeyMap(KeyMap* keyMap) {
    TraceMessage(u"Setting calculator key map\n");
    memset(keyMap, 0, sizeof *keyMap);
    SetCodes(keyMap, 1, kCodeNumbers, kCodeNumbers);
    SetCodes(keyMap, 64, kCodeCalculator, kCodeCalculator);
    for (int key = 2; key <= 30; ++key)
        SetCodes(keyMap, key, kCodeCalculatorKey + (key - 1), kCodeCalculatorKey + (key - 1));
}
