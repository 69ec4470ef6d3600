#include "tools/skin_key_tables.h"

namespace skintool {

namespace {

// Keys that get a code before any map file is read.
bool HasDefaultCode(int key) {
    switch (key) {
        case 1: case 14: case 15: case 28: case 40: case 41: case 52: case 53:
        case 57: case 58: case 59: case 60: case 61: case 100:
            return true;
        default:
            return false;
    }
}

// The text layout's positions are keys 0 to 62, the numeric pad's 0 to 68;
// key 0 is never defined by a map.
const int kTextPositions = 63;
const int kNumericPositions = 69;

}  // namespace

bool DefaultMapsDefine(int mode, int key) {
    if (key <= 0 || key > 127) return false;
    switch (mode) {
        case 2: return key <= 30 || key == 64;
        case 5: return key <= 12;
        case 3:
        case 4: return key < kNumericPositions || HasDefaultCode(key);
        default: return key < kTextPositions || HasDefaultCode(key);
    }
}

}  // namespace skintool
