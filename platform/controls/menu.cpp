// Menus: items with ids, texts, states and popups, kept by the platform
// and read from menu templates (RT_MENU).
#include "platform/controls/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/menu_table.h"
#include "platform/base/lasterror.h"
#include "platform/kernel/resource.h"

namespace platform::controls {

// Keeps every menu in one table keyed by handle number and carries out the menu calls on it. Each
// public call takes the table's mutex, turns a handle into a Menu with Find or into an item with
// FindItem, and works on that entry in place. Templates go through LoadMenuW, which makes an empty
// menu and lets ReadItems fill it, one nested popup per recursion. Items refer to their popups by
// handle, so Destroy has to follow those handles to free a whole tree. Pointers from Find and
// FindItem are for use under the lock only.
MenuTable& Menus() {
    // Allocated on first use and never deleted, so the table still exists while other statics are
    // torn down at exit.
    static MenuTable* table = new MenuTable;
    return *table;
}

Menu* MenuTable::Find(HMENU handle) {
    auto it = menus.find(HandleValue(handle));
    return it == menus.end() ? nullptr : it->second.get();
}

// Numbers count up and are not reused until the counter wraps: the first menu gets 0x00300000, the
// next 0x00300001. A handle kept after its menu is destroyed is therefore simply not found.
HMENU MenuTable::Make(bool popup) {
    const DWORD value = next++;
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    menus[value] = std::move(menu);
    return HandleFromValue<HMENU>(value);
}

void MenuTable::Destroy(HMENU handle) {
    Menu* m = Find(handle);
    if (!m) return;
    // The popup handles are copied out first because the erase below frees the items that hold
    // them. Erasing this menu before its popups also ends the recursion if a popup leads back
    // here, since Find then returns null.
    std::vector<HMENU> popups;
    for (const MenuItem& item : m->items)
        if (item.submenu) popups.push_back(item.submenu);
    menus.erase(HandleValue(handle));
    for (HMENU p : popups) Destroy(p);
}

// The index of an item by position or by command (searching popups too).
MenuItem* FindItem(MenuTable& t, HMENU handle, UINT item, bool byPosition, HMENU* owner) {
    Menu* m = t.Find(handle);
    if (!m) return nullptr;
    if (byPosition) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = handle;
        return &m->items[item];
    }
    // This level is searched before any popup, so a command on the menu itself wins over the same
    // one deeper down. Items that open a popup are passed over, as they have no command; they can
    // be reached by position only.
    for (MenuItem& i : m->items) {
        if (!i.submenu && i.id == item) {
            if (owner) *owner = handle;
            return &i;
        }
    }
    for (MenuItem& i : m->items)
        if (i.submenu)
            if (MenuItem* found = FindItem(t, i.submenu, item, false, owner)) return found;
    return nullptr;
}

namespace {

// Reads one level of a template and moves p past it. p is a reference, so after a nested popup the
// outer level goes on where the inner one stopped. Returns false when the bytes run out before an
// item marked MF_END.
bool ReadItems(MenuTable& t, const unsigned char*& p, const unsigned char* end, HMENU into) {
    while (p + 2 <= end) {
        WORD flags;
        std::memcpy(&flags, p, 2);
        p += 2;
        MenuItem item;
        // MF_END only marks the last item of a level, so it is not kept as part of the item's
        // flags.
        item.flags = flags & ~static_cast<UINT>(MF_END);
        // A popup entry has no id word; its text follows the flags directly. A last item "OK" with
        // flags 0x0080 and id 101 takes 10 bytes: flags, id, two letters and the closing zero.
        if (!(flags & MF_POPUP)) {
            if (p + 2 > end) return false;
            WORD id;
            std::memcpy(&id, p, 2);
            p += 2;
            item.id = id;
        }
        while (true) {
            if (p + 2 > end) return false;
            WORD c;
            std::memcpy(&c, p, 2);
            p += 2;
            if (c == 0) break;
            item.text.push_back(static_cast<char16_t>(c));
        }
        if (flags & MF_POPUP) {
            // The popup's own items follow its text, up to their own MF_END. The MF_END of the
            // popup entry itself is tested only after they are read.
            item.submenu = t.Make(true);
            if (!ReadItems(t, p, end, item.submenu)) return false;
        }
        t.Find(into)->items.push_back(std::move(item));
        if (flags & MF_END) return true;
    }
    return false;
}

UINT StateFlags(const MenuItem& i) { return i.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED); }

}  // namespace

}  // namespace platform::controls

using platform::controls::FindItem;
using platform::controls::MenuItem;
using platform::controls::Menus;

HMENU CreateMenu() {
    std::lock_guard lock(Menus().mutex);
    return Menus().Make(false);
}

HMENU CreatePopupMenu() {
    std::lock_guard lock(Menus().mutex);
    return Menus().Make(true);
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard lock(Menus().mutex);
    if (!Menus().Find(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Menus().Destroy(menu);
    return TRUE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_MENU);
    if (!found) return nullptr;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    const DWORD size = SizeofResource(instance, found);
    if (!data || size < 4) return nullptr;
    WORD headerSize;
    std::memcpy(&headerSize, data + 2, 2);
    // Items start after two words and any extra header bytes: with a headerSize of 0, at byte 4.
    // The size comes from the data, so p is compared with end before anything is read there.
    const unsigned char* p = data + 4 + headerSize;
    const unsigned char* end = data + size;
    std::lock_guard lock(Menus().mutex);
    HMENU menu = Menus().Make(false);
    if (p > end || !platform::controls::ReadItems(Menus(), p, end, menu)) {
        Menus().Destroy(menu);
        return nullptr;
    }
    return menu;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    std::lock_guard lock(Menus().mutex);
    auto* m = Menus().Find(menu);
    if (!m) return FALSE;
    MenuItem item;
    // MF_BYPOSITION only tells how to read position; the other bits stay with the item.
    item.flags = flags & ~static_cast<UINT>(MF_BYPOSITION);
    // With MF_POPUP the id argument carries the popup's handle instead of a command.
    if (flags & MF_POPUP) item.submenu = reinterpret_cast<HMENU>(id);
    else item.id = static_cast<UINT>(id);
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    // The end is the default place. A position past the end is cut back to it, so 9 in a menu of
    // three items gives 3. A command is looked for among this menu's own items only, and one that
    // is not found also means the end.
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        at = std::min<std::size_t>(position, m->items.size());
    } else if (position != static_cast<UINT>(-1)) {
        for (std::size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].id == position && !m->items[i].submenu) at = i;
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    // The largest UINT as a position is cut back to the item count, which makes the insert an
    // append.
    return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

namespace {

BOOL Remove(HMENU menu, UINT item, UINT flags, bool destroy) {
    std::lock_guard lock(Menus().mutex);
    HMENU owner = nullptr;
    MenuItem* found = FindItem(Menus(), menu, item, flags & MF_BYPOSITION, &owner);
    if (!found) return FALSE;
    auto* m = Menus().Find(owner);
    // Taken before the erase, which leaves found dangling. The index below comes from found's
    // distance to the start of owner's items, so owner must be the menu that holds the item, not
    // the one the search began at.
    const HMENU submenu = found->submenu;
    m->items.erase(m->items.begin() + (found - m->items.data()));
    if (destroy && submenu) Menus().Destroy(submenu);
    return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return Remove(menu, item, flags, true); }
// The popup of a removed item stays in the table, and its handle must be destroyed separately.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return Remove(menu, item, flags, false); }

int GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(Menus().mutex);
    auto* m = Menus().Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(Menus().mutex);
    auto* m = Menus().Find(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<std::size_t>(position)].submenu;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(Menus().mutex);
    auto* m = Menus().Find(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const MenuItem& i = m->items[static_cast<std::size_t>(position)];
    // A popup item has no command, so it gives the same -1 as a bad position.
    return i.submenu ? static_cast<UINT>(-1) : i.id;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
    if (!info || info->cbSize < sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(Menus().mutex);
    MenuItem* found = FindItem(Menus(), menu, item, byPosition, nullptr);
    if (!found) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if (info->fMask & MIIM_ID) info->wID = found->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = found->submenu;
    if (info->fMask & MIIM_STATE) info->fState = platform::controls::StateFlags(*found);
    if (info->fMask & MIIM_DATA) info->dwItemData = found->data;
    if (info->fMask & MIIM_TYPE) {
        info->fType = (found->flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
        if (info->dwTypeData && info->cch > 0) {
            // Room is kept for the closing zero: "Open" with a cch of 4 is copied as "Ope".
            const std::size_t n = std::min<std::size_t>(found->text.size(), info->cch - 1);
            std::copy_n(found->text.data(), n, info->dwTypeData);
            info->dwTypeData[n] = 0;
        }
        // This is the full length even if the copy was cut short or no buffer was given, so a
        // caller can ask for the length first and come back with one character more.
        info->cch = static_cast<UINT>(found->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    if (!info) return FALSE;
    std::lock_guard lock(Menus().mutex);
    MenuItem* found = FindItem(Menus(), menu, item, byPosition, nullptr);
    if (!found) return FALSE;
    if (info->fMask & MIIM_ID) found->id = info->wID;
    // The three state bits are replaced together and the other flags kept: a checked item given
    // MFS_GRAYED goes from 0x0008 to 0x0003 and loses its check.
    if (info->fMask & MIIM_STATE)
        found->flags = (found->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
                       (info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    if (info->fMask & MIIM_DATA) found->data = info->dwItemData;
    if ((info->fMask & MIIM_TYPE) && info->dwTypeData && !(info->fType & MFT_SEPARATOR)) found->text = info->dwTypeData;
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(Menus().mutex);
    MenuItem* found = FindItem(Menus(), menu, item, flags & MF_BYPOSITION, nullptr);
    if (!found) return static_cast<DWORD>(-1);
    const DWORD old = found->flags & MF_CHECKED;
    // MF_UNCHECKED is zero, so leaving out MF_CHECKED clears the mark.
    found->flags = (found->flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(Menus().mutex);
    MenuItem* found = FindItem(Menus(), menu, item, flags & MF_BYPOSITION, nullptr);
    if (!found) return -1;
    // Enabling an item that was greyed with 0x0001 returns 1 and leaves its check mark alone.
    const UINT old = found->flags & (MF_GRAYED | MF_DISABLED);
    found->flags = (found->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(Menus().mutex);
    MenuItem* found = FindItem(Menus(), menu, item, flags & MF_BYPOSITION, nullptr);
    if (!found) return static_cast<UINT>(-1);
    // All stored flags are returned, MF_POPUP and MF_SEPARATOR included, not just the state bits.
    return found->flags;
}
