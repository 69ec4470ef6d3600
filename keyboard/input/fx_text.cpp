/*
 * Types a stored text by way of a temporary heap buffer, in which the macros are expanded in
 * place.
 */
#include "keyboard/input/fx_text.h"

#include <cstdlib>

#include "keyboard/keys/fx_macros.h"
#include "keyboard/keys/key_output.h"
#include "keyboard/files/keyboard_settings.h"

namespace {

// Room for both macros to grow.
constexpr int kExpansionRoom = 128;

}  // namespace

void TypeFxText(KeyboardWindow* kw, int number) {
    const int length = ReadFxText(number, nullptr, 0);
    if (length <= 0) return;
    // The first read only measures. A length of 20 gives a buffer of 148 characters, and both
    // expansions share the spare room.
    const int capacity = length + kExpansionRoom;
    WCHAR* text = static_cast<WCHAR*>(std::malloc(static_cast<size_t>(capacity) * sizeof(WCHAR)));
    if (!text) return;
    ReadFxText(number, text, capacity);
    ExpandDateMacro(text, capacity);
    ExpandTimeMacro(text, capacity);
    TypeText(kw, text);
    std::free(text);
}
