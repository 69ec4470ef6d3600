// The platform's menus, behind HMENU handles.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"

namespace platform::controls {

// Holds the menus behind their handle numbers; a popup is linked from its item by handle, not by
// pointer. Find, Make and Destroy do not lock, so callers take mutex first and keep it while they
// use a pointer into the table.
struct MenuItem {
    UINT flags = 0;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
    UINT id = 0;
    std::u16string text;
    HMENU submenu = nullptr;
    ULONG_PTR data = 0;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

struct MenuTable {
    std::recursive_mutex mutex;
    std::unordered_map<DWORD, std::unique_ptr<Menu>> menus;
    DWORD next = 0x00300000;

    Menu* Find(HMENU handle);
    HMENU Make(bool popup);
    void Destroy(HMENU handle);
};

MenuTable& Menus();
MenuItem* FindItem(MenuTable& table, HMENU menu, UINT item, bool byPosition, HMENU* owner);

}  // namespace platform::controls
