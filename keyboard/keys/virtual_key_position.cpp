#include "keyboard/keys/virtual_key_position.h"

#include "keyboard/files/skin_description.h"

namespace {

// Key number: virtual key, for the text keyboard's rows.
constexpr BYTE kTextPositionVkTable[] = {
    0,    0,    '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  '0',  0xBD, 0xBB, 0x08, 0x09,
    'Q',  'W',  'E',  'R',  'T',  'Y',  'U',  'I',  'O',  'P',  0xDB, 0xDD, 0x14, 'A',  'S',  'D',
    'F',  'G',  'H',  'J',  'K',  'L',  0xBA, 0xDE, 0x0D, 0x10, 'Z',  'X',  'C',  'V',  'B',  'N',
    'M',  0xBC, 0xBE, 0xBF, 0x11, 0,    0,    0xC0, 0xDC, 0x20, 0x28, 0x26, 0x25, 0x27, 0,
};
// Covers keys 0 to 62; an entry added or dropped would shift the keys after it, so the size is
// pinned here.
static_assert(sizeof(kTextPositionVkTable) == 63);

// Key number: virtual key, for the keys of the numeric pads.
constexpr BYTE kNumPadPositionVkTable[] = {
    0,    0,    0xDB, 0xDD, 0xDB, 0xDD, '7',  '8',  '9',  '3',  '5',  0xBB, 0x08, '6',  0xBC, 0xBE,
    0xBC, 0xBE, '4',  '5',  '6',  0xDD, 0xDB, '8',  0xBF, 'A',  'B',  0xBA, 0xDC, 0xDC, '1',  '2',
    '3',  0x28, 0x26, 0x25, 0x27, 'C',  'D',  'E',  'F',  'G',  '9',  '0',  '0',  0x09, 0x20, 0x0D,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    '7',
    '2',  0xBC, 0xBE, '1',  0xBC,
};
static_assert(sizeof(kNumPadPositionVkTable) == 69);

}  // namespace

INT VirtualKeyForPosition(WCHAR character, int key, int mode) {
    const bool pad = mode == kModeNumSmall || mode == kModeNumLarge;
    const BYTE* table = pad ? kNumPadPositionVkTable : kTextPositionVkTable;
    const int size = pad ? static_cast<int>(sizeof kNumPadPositionVkTable) : static_cast<int>(sizeof kTextPositionVkTable);
    // A 0 entry is returned as it is, without falling back to the character: in text mode key 16
    // gives 'Q', key 53 gives 0, and key 63 gives the character code.
    if (key >= 0 && key < size) return table[key];
    return character;
}
