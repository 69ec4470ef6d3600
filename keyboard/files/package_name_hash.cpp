#include "keyboard/files/package_name_hash.h"

DWORD PackageNameHash(const WCHAR* name) {
    DWORD h = 0;
    for (; *name; ++name) {
        DWORD c = *name;
        if (c >= 0x61 && c <= 0x7A) c -= 0x20;
        h = h * 33 + c;
    }
    return h;
}
