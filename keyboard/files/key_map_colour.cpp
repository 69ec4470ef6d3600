/*
 * Turns a key-map pixel, in either byte order, into an index for KeyMap's keys.
 */
#include "keyboard/files/key_map_colour.h"

#include "keyboard/files/key_map.h"

int MapColourRed(DWORD colour, MapColourOrder order) {
    return static_cast<int>(order == kMapColourBgr ? colour & 0xFF : (colour >> 16) & 0xFF);
}

int MapColourBlue(DWORD colour, MapColourOrder order) {
    return static_cast<int>(order == kMapColourBgr ? (colour >> 16) & 0xFF : colour & 0xFF);
}

BOOL IsKeyMark(DWORD colour, MapColourOrder order) { return MapColourRed(colour, order) >= kKeyMarkRed; }

int KeyOfMapColour(DWORD colour, MapColourOrder order) {
    if (!IsKeyMark(colour, order)) return 0;
    const int blue = MapColourBlue(colour, order);
    // In BGR order 0x000500F0 gives key 5; a blue byte of 128 or more would index past the table.
    return blue < kKeyCount ? blue : 0;
}
