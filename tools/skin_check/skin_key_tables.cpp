#include "tools/skin_check/skin_key_tables.h"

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

namespace skintool {

std::vector<EssentialKey> EssentialKeys(int mode) {
    switch (mode) {
        case 2:
            return {{1, "back to the text"}, {11, "7"}, {12, "8"}, {13, "9"}, {14, "4"}, {15, "5"}, {16, "6"},
                    {17, "1"}, {18, "2"}, {19, "3"}, {21, "0"}, {30, "="}};
        case 3:
        case 4:
            return {{1, "back to the text"}, {6, "7"}, {7, "8"}, {8, "9"}, {18, "4"}, {19, "5"}, {20, "6"},
                    {30, "1"}, {31, "2"}, {32, "3"}, {43, "0"}, {12, "Backspace"}};
        case 5: return {{1, "back to the text"}};
        default: return {{14, "Backspace"}, {41, "Shift"}, {57, "the space bar"}};
    }
}

}  // namespace skintool
