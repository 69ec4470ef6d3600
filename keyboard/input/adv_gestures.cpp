/*
 * Finds the key that takes over from another on a long press or upward stroke, using a small fixed
 * table of codes and key numbers.
 */
#include "keyboard/input/adv_gestures.h"

#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"

namespace {

struct AdvGesture {
    INT code;
    INT alternative;
    INT alternativeKey;
};

constexpr AdvGesture kAdvGestureTable[] = {
    {kCodeVirtualKey + 0x10, kCodeVirtualKey + 0x14, 28},  // Shift: Caps
    {kCodeVariant, kCodeLanguage, 62},                     // variant key: language switch
    {kCodeNumbers, kCodeFx, 53},                           // "123": "Fx"
};

}  // namespace

INT LookupAdvGesture(INT code, INT* alternativeKey) {
    for (const AdvGesture& g : kAdvGestureTable) {
        if (g.code != code) continue;
        if (alternativeKey) *alternativeKey = g.alternativeKey;
        return g.alternative;
    }
    return 0;
}

INT AdvGestureKey(const KeyLayout& layout, INT code) {
    if (!layout.skin.advGestures) return 0;
    INT key = 0;
    const INT alternative = LookupAdvGesture(code, &key);
    // For Shift the table names key 28; if the current map holds some other code there, the result
    // is 0 and the caller keeps its ordinary action.
    if (!alternative || layout.keyMap.keys[key].code != alternative) return 0;
    return key;
}
