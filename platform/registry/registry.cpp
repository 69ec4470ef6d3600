// The registry calls: handles to key paths, resolved in the store on every call.
#include "platform/registry/registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>
#include <unordered_map>

#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/registry/registry_store.h"

namespace platform {

namespace {

// Handles are multiples of 4 in this range, all below 0x80000000, where the values of the roots
// begin, so an opened key cannot be taken for a root.
constexpr DWORD kFirstKeyHandle = 0x1000;
constexpr DWORD kLastKeyHandle = 0x7FFFFF00;

// What a handle names: a root and the path of a key below it. A handle stays
// valid when its key is deleted; it then answers ERROR_KEY_DELETED, and
// names the key again if one of that path is created.
struct KeyPath {
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::vector<std::u16string> names;
};

// The state shared by all registry calls of the process. Store and Add take no lock themselves:
// they must be called with the mutex held, which Call sees to.
struct Registry {
    std::mutex mutex;
    const Device* device = nullptr;
    std::unique_ptr<RegistryStore> store;
    std::unordered_map<DWORD, KeyPath> handles;
    DWORD next = kFirstKeyHandle;

    // The store of the current device. Handles of an earlier device in this
    // process are dropped with it.
    RegistryStore& Store(const Device& current) {
        // The device is recognised by its address. next is not reset along with the handles, so a
        // number left from the earlier device is not given out again until the numbering wraps.
        if (device != &current || !store) {
            device = &current;
            store = std::make_unique<RegistryStore>(current.RegistryDir());
            handles.clear();
        }
        return *store;
    }

    HKEY Add(KeyPath path) {
        do {
            // Steps before it tests, so the first handle is 0x1004. After a wrap to 0x1000 old
            // handles may still be open, and the loop passes over them.
            next += 4;
            if (next >= kLastKeyHandle) next = kFirstKeyHandle;
        } while (handles.count(next));
        handles.emplace(next, std::move(path));
        return HandleFromValue<HKEY>(next);
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// One call's hold on the registry: the current device's store, under the
// registry's lock. (Finding the device calls nothing above it, so the order
// of the two does not matter.)
struct Call {
    // Members are set up in the order of their declaration, so the lock is held before Store may
    // swap the store and clear the handles. The mutex is not recursive: while a Call lives, its
    // thread must not make another, which rules out registry calls inside the functions given to
    // ReadKey and ChangeKey.
    Registry& registry = TheRegistry();
    const Device& device = Device::Current();
    std::lock_guard<std::mutex> lock{registry.mutex};
    RegistryStore& store = registry.Store(device);
};

// The key a handle names; false for a handle that is neither a root nor open.
bool Resolve(Registry& registry, HKEY key, KeyPath& path) {
    // The roots are matched by value and are not in the table. Success says only that the handle
    // is known; whether its key still exists shows when the path is walked.
    switch (HandleValue(key)) {
        case 0x80000000u: path = {RegistryRoot::ClassesRoot, {}}; return true;
        case 0x80000001u: path = {RegistryRoot::CurrentUser, {}}; return true;
        case 0x80000002u: path = {RegistryRoot::LocalMachine, {}}; return true;
        default: break;
    }
    auto it = registry.handles.find(HandleValue(key));
    if (it == registry.handles.end()) return false;
    path = it->second;
    return true;
}

template <typename Node>
Node* Walk(Node& from, std::span<const std::u16string> names) {
    // With no names the starting node itself is the result, which is how a root handle resolves.
    Node* node = &from;
    for (const auto& name : names) {
        node = node->FindSubkey(name);
        if (!node) return nullptr;
    }
    return node;
}

// Runs read on the handle's key, or gives why it cannot.
template <typename F>
LONG ReadKey(HKEY key, F read) {
    Call call;
    auto& registry = call.registry;
    auto& store = call.store;
    KeyPath path;
    if (!Resolve(registry, key, path)) return ERROR_INVALID_HANDLE;
    return store.Read(path.root, [&](const RegistryKeyNode& root) -> LONG {
        const RegistryKeyNode* node = Walk(root, std::span<const std::u16string>(path.names));
        // A handle is only given out for a key that exists, so a path that leads nowhere now means
        // the key was deleted since.
        return node ? read(*node) : ERROR_KEY_DELETED;
    });
}

// Runs change on the handle's key in the latest store; change sets its flag
// when it changed something, which is then written.
template <typename F>
LONG ChangeKey(HKEY key, F change) {
    Call call;
    auto& registry = call.registry;
    auto& store = call.store;
    KeyPath path;
    if (!Resolve(registry, key, path)) return ERROR_INVALID_HANDLE;
    return store.Change(path.root, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        RegistryKeyNode* node = Walk(root, std::span<const std::u16string>(path.names));
        return node ? change(*node, changed) : ERROR_KEY_DELETED;
    });
}

LONG SplitSubKey(LPCWSTR subKey, const KeyPath& base, std::vector<std::u16string>& names) {
    if (LONG r = SplitKeyPath(WideView(subKey), names); r != ERROR_SUCCESS) return r;
    // The limit applies to the whole path below the root: a handle three keys deep plus a subkey
    // of two names counts as five.
    return base.names.size() + names.size() > kMaxKeyDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Opens a new handle to base\names when the key exists (created by the caller).
HKEY AddHandle(const KeyPath& base, std::vector<std::u16string>& names) {
    // The caller must hold the lock through its own Call, as Add changes the shared table. The
    // strings are moved out of names, which is of no use afterwards.
    KeyPath full = base;
    full.names.insert(full.names.end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
    return TheRegistry().Add(std::move(full));
}

// Copies name and its terminator when capacity (in characters) allows.
bool CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD capacity) {
    // capacity counts the terminator going in but not coming out: "Run" needs 4 and leaves 3. When
    // the name does not fit, buffer and capacity stay untouched.
    if (name.size() + 1 > *capacity) return false;
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = u'\0';
    *capacity = static_cast<DWORD>(name.size());
    return true;
}

// Gives a value's bytes the way RegQueryValueExW and RegEnumValueW do.
LONG CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    // The type is given even when the buffer turns out too small. Callers must make sure that
    // dataSize is there whenever data is, since it is then read without a test.
    if (type) *type = value.type;
    auto size = static_cast<DWORD>(value.data.size());
    if (data) {
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        // An empty vector may have a null data pointer, which memcpy does not accept even for zero
        // bytes.
        if (size) std::memcpy(data, value.data.data(), size);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

// The class passed to RegCreateKeyExW is not kept, so an empty one is reported for every key.
void ClearClass(LPWSTR keyClass, LPDWORD classLength) {
    if (keyClass && classLength && *classLength > 0) keyClass[0] = u'\0';
    if (classLength) *classLength = 0;
}

}  // namespace

}  // namespace platform

using namespace platform;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!subKey) return ERROR_INVALID_PARAMETER;
    // The Call is made here rather than in ChangeKey because AddHandle below needs the same lock
    // still held.
    Call call;
    auto& registry = call.registry;
    auto& store = call.store;
    KeyPath base;
    if (!Resolve(registry, key, base)) return ERROR_INVALID_HANDLE;
    std::vector<std::u16string> names;
    if (LONG r = SplitSubKey(subKey, base, names); r != ERROR_SUCCESS) return r;
    bool created = false;
    LONG r = store.Change(base.root, [&](RegistryKeyNode& root, bool& changed) -> LONG {
        RegistryKeyNode* node = Walk(root, std::span<const std::u16string>(base.names));
        if (!node) return ERROR_KEY_DELETED;
        for (const auto& name : names) {
            bool made = false;
            // Missing keys are made at every level: for A\B\C with only A present, B and C are
            // made and the disposition is REG_CREATED_NEW_KEY.
            node = &node->SubkeyOrNew(name, &made);
            created = created || made;
        }
        // Stays false when the whole path was there, so that opening an existing key asks for no
        // write.
        changed = created;
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
    *result = AddHandle(base, names);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Call call;
    auto& registry = call.registry;
    auto& store = call.store;
    KeyPath base;
    if (!Resolve(registry, key, base)) return ERROR_INVALID_HANDLE;
    std::vector<std::u16string> names;
    if (LONG r = SplitSubKey(subKey, base, names); r != ERROR_SUCCESS) return r;
    LONG r = store.Read(base.root, [&](const RegistryKeyNode& root) -> LONG {
        const RegistryKeyNode* node = Walk(root, std::span<const std::u16string>(base.names));
        if (!node) return ERROR_KEY_DELETED;
        // ERROR_KEY_DELETED above concerns the handle's own key, ERROR_FILE_NOT_FOUND the path
        // below it. With no names the walk ends at once and the new handle names the same key.
        return Walk(*node, std::span<const std::u16string>(names)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (r != ERROR_SUCCESS) return r;
    *result = AddHandle(base, names);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    Call call;
    auto& registry = call.registry;
    KeyPath path;
    // Only the handle is checked, not its key, so a handle to a deleted key can still be closed. A
    // root passes too, and the erase then finds nothing to remove.
    if (!Resolve(registry, key, path)) return ERROR_INVALID_HANDLE;
    registry.handles.erase(HandleValue(key));  // the roots stay open
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    Call call;
    auto& registry = call.registry;
    auto& store = call.store;
    KeyPath path;
    if (!Resolve(registry, key, path)) return ERROR_INVALID_HANDLE;
    // Flushes the whole root the key belongs to. The path is not walked, so a deleted key is no
    // error here.
    return store.Flush(path.root);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    std::vector<std::u16string> names;
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    if (LONG r = SplitKeyPath(WideView(subKey), names); r != ERROR_SUCCESS) return r;
    return ChangeKey(key, [&](RegistryKeyNode& node, bool& changed) -> LONG {
        // A key is removed through its parent: for A\B\C the walk goes to A\B and removes C there.
        // With a single name the parent is the handle's own key.
        auto parentNames = std::span<const std::u16string>(names).first(names.size() - 1);
        RegistryKeyNode* parent = Walk(node, parentNames);
        if (!parent || !parent->RemoveSubkey(names.back())) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    return ReadKey(key, [&](const RegistryKeyNode& node) -> LONG {
        const RegistryValue* value = node.FindValue(WideView(valueName));
        return value ? CopyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    auto name = WideView(valueName);
    if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> bytes(data, data + dataSize);
    return ChangeKey(key, [&](RegistryKeyNode& node, bool& changed) -> LONG {
        const RegistryValue* old = node.FindValue(name);
        // Setting a value to what it already is leaves changed false, so nothing is written. The
        // comparison must come before bytes is moved away.
        changed = !old || old->type != type || old->data != bytes;
        if (changed) node.SetValue(name, type, std::move(bytes));
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    return ChangeKey(key, [&](RegistryKeyNode& node, bool& changed) -> LONG {
        // One flag serves both purposes: a value that was not there means nothing to write and an
        // error for the caller.
        changed = node.RemoveValue(WideView(valueName));
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime) {
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    return ReadKey(key, [&](const RegistryKeyNode& node) -> LONG {
        // Callers count index up from 0 until this error. A subkey added or deleted between calls
        // can shift the positions, so that one is skipped or seen twice.
        if (index >= node.subkeys.size()) return ERROR_NO_MORE_ITEMS;
        auto it = std::next(node.subkeys.begin(), index);
        if (!CopyName(it->second->name, name, nameLength)) return ERROR_MORE_DATA;
        ClearClass(keyClass, classLength);
        if (lastWriteTime) *lastWriteTime = FILETIME{};
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
    if (!name || !nameLength || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    return ReadKey(key, [&](const RegistryKeyNode& node) -> LONG {
        if (index >= node.values.size()) return ERROR_NO_MORE_ITEMS;
        const auto& value = node.values[index];
        // The name is given before the data is tried. If CopyData then answers ERROR_MORE_DATA,
        // nameLength already holds the length instead of the capacity: "Path" in a buffer of 16
        // leaves 4, and a retry must set it back to 16, since the name needs 5 with its
        // terminator.
        if (!CopyName(value.name, name, nameLength)) return ERROR_MORE_DATA;
        return CopyData(value, type, data, dataSize);
    });
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptorSize, FILETIME* lastWriteTime) {
    return ReadKey(key, [&](const RegistryKeyNode& node) -> LONG {
        // Name lengths are in characters without the terminator, so a buffer for RegEnumKeyExW
        // needs one more; data lengths are in bytes. A key with nothing in it reports zeros.
        std::size_t longestKey = 0, longestName = 0, longestData = 0;
        for (const auto& [folded, sub] : node.subkeys) longestKey = std::max(longestKey, sub->name.size());
        for (const auto& v : node.values) {
            longestName = std::max(longestName, v.name.size());
            longestData = std::max(longestData, v.data.size());
        }
        ClearClass(keyClass, classLength);
        if (subKeys) *subKeys = static_cast<DWORD>(node.subkeys.size());
        if (maxSubKeyLength) *maxSubKeyLength = static_cast<DWORD>(longestKey);
        if (maxClassLength) *maxClassLength = 0;
        if (values) *values = static_cast<DWORD>(node.values.size());
        if (maxValueNameLength) *maxValueNameLength = static_cast<DWORD>(longestName);
        if (maxValueLength) *maxValueLength = static_cast<DWORD>(longestData);
        if (securityDescriptorSize) *securityDescriptorSize = 0;
        if (lastWriteTime) *lastWriteTime = FILETIME{};
        return ERROR_SUCCESS;
    });
}
