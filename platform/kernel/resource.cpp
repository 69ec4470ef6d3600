/*
 * Finds resources in the tables that modules carry and hands them out as numbered handles.
 * FindResourceW gets the table from ModuleResourceTable, scans it and registers the match in the
 * shared ResourceHandles, whose number becomes the handle. LoadResource marks that number as a
 * data handle and LockResource turns the marked number into a pointer, so the calls go in that
 * order; SizeofResource takes the unmarked one. The data is never copied on this path: pointers
 * lead straight into the module. LoadStringW runs the whole chain itself.
 */
#include "platform/kernel/resource.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <mutex>
#include <compare>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/kernel/resource_table.h"
#include "platform/base/utf.h"
#include "platform/kernel/module_internal.h"

namespace platform {

namespace {

// Resource handles are small numbers naming the data and size of entries
// found in loaded tables; the copy keeps SizeofResource safe even after the
// module was freed (its bytes then are gone, as on the device).
struct FoundResource {
    const unsigned char* data;
    unsigned int size;
    auto operator<=>(const FoundResource&) const = default;
};

// Gives each distinct pair of address and size one number for the life of the process. Entries are
// never removed, so a number keeps its meaning, and finding the same resource again yields the
// same handle.
class ResourceHandles {
public:
    static ResourceHandles& Get() {
        static ResourceHandles handles;
        return handles;
    }
    DWORD Number(const ZkbdResourceEntry* entry) {
        std::lock_guard lock(mutex_);
        const FoundResource found{entry->data, entry->size};
        // Numbers begin at 1 and name index number - 1: with two entries stored, a new one becomes
        // 3 and sits at index 2.
        auto [it, added] = numbers_.try_emplace(found, static_cast<DWORD>(entries_.size() + 1));
        if (added) entries_.push_back(found);
        return it->second;
    }
    std::optional<FoundResource> Entry(DWORD number) {
        std::lock_guard lock(mutex_);
        if (number < 1 || number > entries_.size()) return std::nullopt;
        return entries_[number - 1];
    }

private:
    std::mutex mutex_;
    std::map<FoundResource, DWORD> numbers_;
    std::vector<FoundResource> entries_;
};

// Loaded resource data handles carry this bit, so that a handle from
// FindResourceW passed to LockResource by mistake is refused.
constexpr DWORD kDataHandleBit = 0x40000000;

bool NameMatches(const ZkbdResourceEntry& entry, LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return entry.name == nullptr && entry.id == LOWORD(reinterpret_cast<ULONG_PTR>(name));
    std::u16string_view wanted = WideView(name);
    if (!wanted.empty() && wanted[0] == u'#') {  // "#123" names number 123
        unsigned value = 0;
        for (char16_t c : wanted.substr(1)) {
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c - u'0');
            // Tested at every digit, so value cannot overflow however long the text is: "#65536"
            // is refused, while "#0010" still names 10.
            if (value > 0xFFFF) return false;
        }
        return wanted.size() > 1 && entry.name == nullptr && entry.id == value;
    }
    if (!entry.name) return false;
    std::u16string have = FromUtf8(entry.name);
    if (have.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < have.size(); ++i) {
        // Only a to z are folded: "Logo" matches "LOGO", but letters outside ASCII must agree
        // exactly.
        auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        if (fold(have[i]) != fold(wanted[i])) return false;
    }
    return true;
}

}  // namespace

const ZkbdResourceTable* ModuleResourceTable(HMODULE module) {
    void* native = ModuleNativeHandle(module);
    if (!native) return nullptr;
    void* symbol = dlsym(native, ZKBD_RESOURCE_TABLE_SYMBOL);
    if (!symbol) return nullptr;
    // dlsym also searches what the module depends on (for the program: every
    // library loaded globally); only a table inside the module itself counts.
    struct link_map* moduleMap = nullptr;
    struct link_map* symbolMap = nullptr;
    Dl_info info;
    // dlinfo reports success with 0 and dladdr1 with nonzero, hence the opposite tests. They come
    // before the call below, so that a function belonging to another module is not run for this
    // one.
    if (dlinfo(native, RTLD_DI_LINKMAP, &moduleMap) != 0 ||
        !dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) || moduleMap != symbolMap)
        return nullptr;
    const ZkbdResourceTable* table = reinterpret_cast<ZkbdResourceTableFunction>(symbol)();
    if (!table || table->magic != kZkbdResourceMagic || table->version != kZkbdResourceVersion) return nullptr;
    return table;
}

}  // namespace platform

using platform::ResourceHandles;

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type || !IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const ZkbdResourceTable* table = platform::ModuleResourceTable(module);
    if (!table) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const WORD wantedType = LOWORD(reinterpret_cast<ULONG_PTR>(type));
    // Tells two failures apart at the end: no entry of the type at all, or none of that type with
    // the name.
    bool typeSeen = false;
    for (unsigned i = 0; i < table->count; ++i) {
        const ZkbdResourceEntry& entry = table->entries[i];
        if (entry.type != wantedType) continue;
        typeSeen = true;
        if (platform::NameMatches(entry, name))
            return HandleFromValue<HRSRC>(ResourceHandles::Get().Number(&entry));
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    const DWORD number = HandleValue(resource);
    if (!ResourceHandles::Get().Entry(number)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Number 3 becomes 0x40000003. Nothing is loaded here, as the bytes already lie in the module.
    return HandleFromValue<HGLOBAL>(number | platform::kDataHandleBit);
}

LPVOID LockResource(HGLOBAL resource) {
    const DWORD value = HandleValue(resource);
    if (!(value & platform::kDataHandleBit)) return nullptr;
    auto entry = ResourceHandles::Get().Entry(value & ~platform::kDataHandleBit);
    return entry ? const_cast<unsigned char*>(entry->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    // A handle from LoadResource fails here, as its extra bit puts the number far beyond the
    // stored entries.
    auto entry = ResourceHandles::Get().Entry(HandleValue(resource));
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entry->size;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    if (!buffer || bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bufferMax > 0) buffer[0] = 0;
    // Blocks are numbered from 1: id 37 is in block 37 / 16 + 1 = 3, at position 37 % 16 = 5.
    HRSRC block = FindResourceW(instance, MAKEINTRESOURCE(id / 16 + 1), RT_STRING);
    const auto* data = block ? static_cast<const BYTE*>(LockResource(LoadResource(instance, block))) : nullptr;
    if (!data) return 0;
    const DWORD size = SizeofResource(instance, block);
    // Sixteen counted strings; walk to ours without leaving the block.
    std::size_t at = 0;
    std::size_t length = 0;
    for (UINT i = 0;; ++i) {
        if (at + 2 > size) return 0;
        length = static_cast<std::size_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        // at is no more than size here, so the subtraction cannot wrap. Lengths count 16-bit
        // characters: a length of 5 takes 10 bytes after its two count bytes.
        if (length * 2 > size - at) return 0;
        if (i == id % 16) break;
        at += length * 2;
    }
    if (length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const auto* text = reinterpret_cast<const WCHAR*>(data + at);
    if (bufferMax == 0) {
        *reinterpret_cast<LPCWSTR*>(buffer) = text;
        return static_cast<int>(length);
    }
    // One place is kept for the terminator: 5 characters with bufferMax 4 give 3 copied, and
    // bufferMax 1 gives an empty string and the result 0.
    const std::size_t copied = std::min(length, static_cast<std::size_t>(bufferMax - 1));
    for (std::size_t i = 0; i < copied; ++i) buffer[i] = text[i];
    buffer[copied] = 0;
    return static_cast<int>(copied);
}
