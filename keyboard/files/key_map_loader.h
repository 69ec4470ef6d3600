// Key maps: what each key does in the current mode. Text modes read a
// language's .map file from the Languages folder, the numeric pads the map
// "Numeric", and the calculator and Fx pads use maps built in here. The parser
// works on text in memory, so the tools, the tests and the fuzzer use it
// without files.
#pragma once

#include <stddef.h>

#include "keyboard/files/key_map.h"
#include <windows.h>

// Action codes beyond the characters (0 to 0xFFFF).
enum : INT {
    kCodeVirtualKey = 0x10000,     // + virtual-key code
    kCodeNumbers = 0x10100,        // "123": text to numbers, elsewhere back to text
    kCodeFx = 0x10101,             // toggles the Fx pad
    kCodeLanguage = 0x10102,       // primary <-> secondary language
    kCodeCalculator = 0x10103,     // to the calculator, from it to the numbers
    kCodeVariant = 0x10104,        // steps through the letter variants
    kCodeFxText = 0x10200,         // + 1 to 14
    kCodeCalculatorKey = 0x10300,  // + 1 to 30
    kCodeAccent = 0x20000,         // + 1 to 8
    kCodeLastAccent = 0x20008,
};

// The key whose rectangle makes the letter variants available.
enum { kVariantKey = 100, kVariantRows = 26, kVariantLayers = 10 };

// The letter-variant table: per letter, the 24 entries of its key's
// alternatives; owned by the keyboard window (malloc/free).
typedef WORD VariantRow[kKeyChars];

// Zeroes the whole map (rectangles too) when clearAll is set, else only every
// key's characters, then sets the default codes of the text keyboard.
void SetDefaultKeyCodes(KeyMap* keyMap, BOOL clearAll);

// Parses map text into keyMap (which keeps what it held before). 1 on
// success; 0 on the first invalid entry, with the keys before it stored.
int ParseKeyMapText(KeyMap* keyMap, const WCHAR* text, size_t length);

// What the parser tells a map's author besides the result. Offsets count
// characters from the start of the text.
struct KeyMapParseNotes {
    size_t failedEntry;  // on failure, the entry that failed
    // A code token with characters after its hexadecimal number ("61;"):
    // where the token starts, where the ignored characters start, its end,
    // and the number read.
    void (*trailingCharacters)(void* context, size_t token, size_t rest, size_t end, DWORD value);
    void* context;
};
// The same, filling *notes (which may be null).
int ParseKeyMapTextNoting(KeyMap* keyMap, const WCHAR* text, size_t length, KeyMapParseNotes* notes);

// Decodes the bytes of a map file: UTF-16 after the byte order mark FF FE,
// else 8-bit text in the device's code page. Returns a heap buffer (free())
// with the text and a terminator, and its length; null when the 8-bit text
// cannot be converted (an empty file among them) or memory runs out.
WCHAR* DecodeKeyMapBytes(const BYTE* bytes, size_t size, size_t* length);

// Decodes and parses the bytes of a map file: 1 or 0 as ParseKeyMapText.
int ParseKeyMapBytes(KeyMap* keyMap, const BYTE* bytes, size_t size);

// Loads a map from a file path: defaults first, then the file. 1 or 0.
int LoadKeyMapFile(KeyMap* keyMap, const WCHAR* path, const WCHAR* name, BOOL clearAll);

// Loads the map NAME.map of the Languages folder. 1 or 0.
int LoadKeyMap(KeyMap* keyMap, const WCHAR* name, BOOL clearAll);

// The built-in maps of the Fx pad and the calculator (rectangles cleared).
void SetFxKeyMap(KeyMap* keyMap);
void SetCalculatorKeyMap(KeyMap* keyMap);

// Builds the letter-variant table of a loaded map into *table (freeing the
// old one) when key 100 has a rectangle, and stores the highest variant layer
// in *variantCount; without that rectangle no table is built and the count
// keeps its value. 0 only when memory runs out.
int BuildVariantTableOf(const KeyMap* keyMap, VariantRow** table, int* variantCount);
void ReleaseVariantTableOf(VariantRow** table);
