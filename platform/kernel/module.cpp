/*
 * Maps module handles to libraries opened with dlopen, and to provided modules whose functions
 * come from a map. A load finds the file by the search order, then reuses its table entry or opens
 * it and runs DllMain; freeing counts down and, at zero, detaches and closes it. One table under
 * one recursive mutex holds the entries, and the helpers that search or change it expect the
 * caller to hold that mutex. The running program has a fixed handle value and no entry, so the
 * public functions treat it separately.
 */
#include "platform/kernel/module.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/lasterror.h"
#include "platform/kernel/module_internal.h"
#include "platform/base/utf.h"
#include "platform/base/wstring.h"
#include "platform/device/device.h"
#include "platform/fs/devicepath.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Module handle values: the program has the classic base of a device
// program; libraries follow in steps of 64 KiB, like load addresses.
constexpr DWORD kProgramValue = 0x00010000;
constexpr DWORD kFirstLibraryValue = 0x01000000;
constexpr DWORD kLibraryStep = 0x00010000;

using DllMainFunction = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// Three kinds share this record. A code library has native and code set. A data file has code
// clear, and native is null when dlopen could not open it. A provided module has code set but
// native null, so native must be checked apart from code.
struct Module {
    std::u16string devicePath;
    fs::path hostPath;                      // empty for provided modules
    void* native = nullptr;                 // dlopen handle
    const link_map* linkMap = nullptr;
    // FreeLibrary does not take this below 1 for provided or pinned modules.
    int references = 0;
    bool code = false;                      // loaded for its code, DllMain attached
    bool provided = false;
    bool pinned = false;                    // GetModuleHandleExW with PIN: stays loaded
    std::map<std::string, FARPROC> exports;  // provided modules
};

struct ModuleTable {
    // Held while a library's DllMain runs, as the device's loader lock is,
    // so a DllMain may load other libraries on the same thread.
    std::recursive_mutex mutex;
    // Load keeps a reference to its entry while DllMain runs, and that DllMain may insert more
    // entries. A std::map leaves references to other elements valid on insertion; a container that
    // moves its elements would break this.
    std::map<DWORD, Module> modules;
    DWORD next = kFirstLibraryValue;
};

ModuleTable& Table() {
    static auto* table = new ModuleTable;  // outlives every static destructor
    return *table;
}

// Each thread sees the text of its own loads only.
thread_local std::string lastLoadError;

HMODULE ToHandle(DWORD value) { return HandleFromValue<HMODULE>(value); }

fs::path ProgramHostPath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

std::u16string ProgramDevicePath() {
    // The program does not move while it runs, so its device path changes
    // only with the device; working it out takes a dozen host calls.
    struct Cache {
        std::mutex mutex;
        fs::path root;
        std::u16string path;
    };
    static auto* cache = new Cache;  // outlives every static destructor, as a trace line may
    // The root is part of the cache key: when the current device changes, the path is worked out
    // again.
    fs::path root = Device::Current().FsRoot();
    std::lock_guard lock(cache->mutex);
    if (cache->path.empty() || cache->root != root) {
        fs::path exe = ProgramHostPath();
        auto inside = DevicePathForHostPath(exe);
        cache->path = inside ? *inside : u"\\Windows\\" + FromUtf8(exe.filename().string());
        cache->root = std::move(root);
    }
    // The returned copy is made before the lock is released, so another thread cannot rewrite the
    // string meanwhile.
    return cache->path;
}

void* ProgramNativeHandle() {
    // A null file name gives the handle of the program itself. Libraries opened below with
    // RTLD_LOCAL are not searched through it.
    static void* handle = dlopen(nullptr, RTLD_LAZY);
    return handle;
}

const link_map* LinkMapOf(void* native) {
    link_map* map = nullptr;
    if (!native || dlinfo(native, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
    return map;
}

// The result views the caller's characters, so it must not outlive them. A path with no slash
// comes back whole.
std::u16string_view FileNameOf(std::u16string_view path) {
    auto slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// A file in the root and a name without a folder both give an empty string: "\a.dll" and "a.dll"
// are alike here.
std::u16string FolderOf(std::u16string_view path) {
    auto slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
}

// The name as the loader reads it: '/' as '\', ".dll" added when the file
// name has no extension, a trailing dot (meaning "no extension") removed.
std::u16string NormalName(std::u16string_view name) {
    std::u16string n(name);
    for (auto& c : n)
        if (c == u'/') c = u'\\';
    // Only the last part decides, so "\v1.2\tool" still becomes "\v1.2\tool.dll", while "tool."
    // becomes "tool". The view points into n and must not be used once n has changed.
    auto file = FileNameOf(n);
    if (!file.empty() && file.back() == u'.')
        n.pop_back();
    else if (file.find(u'.') == std::u16string_view::npos)
        n += u".dll";
    return n;
}

// The pointer holds until the entry is erased. The program's value gives null, as it is never in
// the table.
Module* Find(DWORD value) {
    auto& t = Table();
    auto it = t.modules.find(value);
    return it == t.modules.end() ? nullptr : &it->second;
}

std::optional<DWORD> FindProvided(std::u16string_view fileName) {
    for (auto& [value, m] : Table().modules)
        if (m.provided && EqualsIgnoreCase(FileNameOf(m.devicePath), fileName)) return value;
    return std::nullopt;
}

std::optional<DWORD> FindLoaded(const fs::path& host) {
    // The comparison is by path text, so both sides must come from the same path translation, as
    // they do through LocateIn.
    for (auto& [value, m] : Table().modules)
        if (!m.provided && m.hostPath == host) return value;
    return std::nullopt;
}

// Either provided is set and both paths are empty, or hostPath names a real file. Callers test
// provided first.
struct Located {
    std::u16string devicePath;
    fs::path hostPath;
    std::optional<DWORD> provided;
};

std::optional<Located> LocateIn(const std::u16string& devicePath) {
    DWORD error = 0;
    auto host = HostPathForDevicePath(devicePath, true, &error);
    std::error_code ec;
    // Folders and other non-files are passed over, letting the search go on. The error code
    // argument keeps a failed check from throwing.
    if (!host || !fs::is_regular_file(*host, ec)) return std::nullopt;
    // The device path as the file system spells it.
    auto spelled = DevicePathForHostPath(*host);
    return Located{spelled ? *spelled : devicePath, *host, std::nullopt};
}

// Finds the file a load names, by the search order of the device.
std::optional<Located> Locate(std::u16string_view fileName) {
    std::u16string name = NormalName(fileName);
    if (!name.empty() && name[0] == u'\\') {
        // A file on the device wins over a provided module of the same name.
        if (auto found = LocateIn(name)) return found;
        if (EqualsIgnoreCase(FolderOf(name), u"\\Windows"))
            if (auto provided = FindProvided(FileNameOf(name))) return Located{{}, {}, provided};
        return std::nullopt;
    }
    std::u16string programFolder = FolderOf(ProgramDevicePath());
    // The empty string stands for the root. For a program in "\Apps", "tool" is tried as
    // "\Apps\tool.dll", "\Windows\tool.dll", the provided modules, then "\tool.dll".
    for (const std::u16string& folder : {programFolder, std::u16string(u"\\Windows"), std::u16string()}) {
        if (auto found = LocateIn(folder + u"\\" + name)) return found;
        if (folder == u"\\Windows")
            if (auto provided = FindProvided(name)) return Located{{}, {}, provided};
    }
    return std::nullopt;
}

HMODULE Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// dlerror reports text only, so the cause is read from its wording. A file of the wrong format
// matches neither phrase and takes the last return.
DWORD ErrorOfDlopen(const std::string& message) {
    if (message.find("undefined symbol") != std::string::npos) return ERROR_PROC_NOT_FOUND;
    if (message.find("cannot open shared object") != std::string::npos) return ERROR_MOD_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

// Runs DllMain for the first load for code; false when it refused.
bool Attach(DWORD value, Module& m) {
    // m.native must not be null: dlsym takes a null handle as RTLD_DEFAULT and would search the
    // whole process for a DllMain.
    auto entry = reinterpret_cast<DllMainFunction>(dlsym(m.native, "DllMain"));
    // A library without DllMain counts as attached. After a refusal code stays false, so Unload
    // does not send a second detach.
    if (entry && !entry(ToHandle(value), DLL_PROCESS_ATTACH, nullptr)) {
        entry(ToHandle(value), DLL_PROCESS_DETACH, nullptr);
        return false;
    }
    m.code = true;
    return true;
}

// DllMain runs while the entry is still in the table, so it can ask about its own handle. The
// native handle is copied out because erasing destroys m, and dlclose comes last because DllMain's
// code lives in the library.
void Unload(DWORD value) {
    auto& t = Table();
    Module& m = t.modules.at(value);
    if (m.code)
        if (auto entry = reinterpret_cast<DllMainFunction>(dlsym(m.native, "DllMain")))
            entry(ToHandle(value), DLL_PROCESS_DETACH, nullptr);
    void* native = m.native;
    t.modules.erase(value);
    if (native) dlclose(native);
}

// The first library gets 0x01000000 and the next 0x01010000. Values move on even after an unload,
// so a freed handle is not given out again soon. If the counter wraps past zero, the loop skips
// the low values and those still in use.
DWORD NextValue() {
    auto& t = Table();
    while (t.modules.count(t.next) || t.next < kFirstLibraryValue) t.next += kLibraryStep;
    DWORD value = t.next;
    t.next += kLibraryStep;
    return value;
}

HMODULE Load(LPCWSTR fileName, DWORD flags) {
    if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
    auto& t = Table();
    // The lock spans search, open and attach, so two threads loading the same file end up with one
    // entry and two references.
    std::lock_guard lock(t.mutex);
    lastLoadError.clear();
    auto located = Locate(WideView(fileName));
    if (!located) return Fail(ERROR_MOD_NOT_FOUND);
    bool asData = (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;
    if (located->provided) {
        ++Find(*located->provided)->references;
        return ToHandle(*located->provided);
    }
    if (auto loaded = FindLoaded(located->hostPath)) {
        Module& m = *Find(*loaded);
        if (!asData && !m.code) {
            // Loaded before as a data file; now its code is wanted too.
            if (!m.native) return Fail(ERROR_BAD_EXE_FORMAT);
            // On refusal the entry stays as the data file it was, with its earlier references. The
            // count below rises only once the attach has succeeded.
            if (!Attach(*loaded, m)) return Fail(ERROR_DLL_INIT_FAILED);
        }
        ++m.references;
        return ToHandle(*loaded);
    }
    std::string host = located->hostPath.string();
    // RTLD_NOW makes a missing function symbol fail here, where it can be reported, and not at the
    // first call. A data load does not need its functions resolved, so it uses RTLD_LAZY.
    void* native = dlopen(host.c_str(), (asData ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
    if (!native) {
        const char* message = dlerror();
        // The text is copied at once, since a later dl call may overwrite dlerror's buffer. For a
        // data load it is recorded although the load goes on with a null handle.
        lastLoadError = message ? message : "dlopen failed";
        if (!asData) return Fail(ErrorOfDlopen(lastLoadError));
    }
    DWORD value = NextValue();
    Module& m = t.modules[value];
    m.devicePath = located->devicePath;
    m.hostPath = located->hostPath;
    m.native = native;
    m.linkMap = LinkMapOf(native);
    // The entry is complete before Attach, so a DllMain that asks for its own file name, or looks
    // itself up by address, finds it.
    m.references = 1;
    if (!asData && !Attach(value, m)) {
        // No handle reaches the caller, so the entry must go too, or a later load would find it
        // with a closed native handle.
        t.modules.erase(value);
        dlclose(native);
        return Fail(ERROR_DLL_INIT_FAILED);
    }
    return ToHandle(value);
}

// Only the entry's data is read under the lock; m must not be used after the block ends, as
// another thread may unload the module.
FARPROC Lookup(HMODULE module, const std::string& name) {
    DWORD value = module ? HandleValue(module) : kProgramValue;
    void* native = nullptr;
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        if (value != kProgramValue) {
            Module* m = Find(value);
            if (!m) {
                SetLastError(ERROR_MOD_NOT_FOUND);
                return nullptr;
            }
            if (m->provided) {
                auto it = m->exports.find(name);
                if (it != m->exports.end()) return it->second;
                SetLastError(ERROR_PROC_NOT_FOUND);
                return nullptr;
            }
            // A data file exports nothing, even when dlopen gave it a handle.
            native = m->code ? m->native : nullptr;
        } else {
            native = ProgramNativeHandle();
        }
    }
    // The null test also keeps dlsym from reading a null handle as RTLD_DEFAULT and finding a
    // symbol in some other library.
    void* symbol = native ? dlsym(native, name.c_str()) : nullptr;
    if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(symbol);
}

// By the Win32 convention a pointer value up to 0xFFFF carries a number and not an address, so it
// must be tested before the name is read.
bool IsOrdinal(const void* name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

}  // namespace

// An empty path means an unknown handle or a provided module, which has no file.
fs::path ModuleHostPath(HMODULE module) {
    DWORD value = module ? HandleValue(module) : kProgramValue;
    if (value == kProgramValue) return ProgramHostPath();
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Module* m = Find(value);
    return m ? m->hostPath : fs::path();
}

// Null also comes back for provided modules and for data files dlopen could not open.
void* ModuleNativeHandle(HMODULE module) {
    DWORD value = module ? HandleValue(module) : kProgramValue;
    if (value == kProgramValue) return ProgramNativeHandle();
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Module* m = Find(value);
    return m ? m->native : nullptr;
}

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    // The link map identifies the loaded object. Since a null map returns here, entries with a
    // null linkMap cannot match below.
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return nullptr;
    if (map == LinkMapOf(ProgramNativeHandle())) return ToHandle(kProgramValue);
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    for (auto& [value, m] : t.modules)
        if (m.linkMap == map) return ToHandle(value);
    return nullptr;
}

HMODULE RegisterProvidedModule(std::u16string_view fileName, std::map<std::string, FARPROC> exports) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    if (auto existing = FindProvided(fileName)) {
        // Registering a name again replaces its functions but keeps the handle and the reference
        // count, so handles already given out stay valid.
        Find(*existing)->exports = std::move(exports);
        return ToHandle(*existing);
    }
    DWORD value = NextValue();
    Module& m = t.modules[value];
    m.devicePath = u"\\Windows\\" + std::u16string(fileName);
    m.provided = true;
    // Without this GetModuleHandleW would skip the module as if it were a data file.
    m.code = true;
    m.references = 1;
    m.exports = std::move(exports);
    return ToHandle(value);
}

void UnregisterProvidedModule(HMODULE module) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Module* m = Find(HandleValue(module));
    // The entry goes whatever its reference count is, and no DllMain is called.
    if (m && m->provided) t.modules.erase(HandleValue(module));
}

std::string LastModuleLoadError() { return lastLoadError; }

}  // namespace platform

HMODULE LoadLibraryW(LPCWSTR fileName) { return platform::Load(fileName, 0); }

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE /*reserved*/, DWORD flags) { return platform::Load(fileName, flags); }

BOOL FreeLibrary(HMODULE module) {
    DWORD value = HandleValue(module);
    // The program has no entry and is not counted, so freeing it succeeds and changes nothing.
    if (value == platform::kProgramValue) return TRUE;
    auto& t = platform::Table();
    std::lock_guard lock(t.mutex);
    platform::Module* m = platform::Find(value);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Provided modules stay loaded, like the device's own libraries.
    if (m->provided || m->pinned) {
        // The count stops at 1: a pinned library with 3 references goes to 2, then 1, and stays
        // there.
        if (m->references > 1) --m->references;
    } else if (--m->references == 0) {
        platform::Unload(value);
    }
    return TRUE;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
    // This test must come first: converting a small number as if it were text would read an
    // invalid address.
    if (!procName || platform::IsOrdinal(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return platform::Lookup(module, platform::ToUtf8(platform::WideView(procName)));
}

FARPROC GetProcAddress(HMODULE module, LPCWSTR procName) { return GetProcAddressW(module, procName); }

FARPROC GetProcAddressA(HMODULE module, LPCSTR procName) {
    if (!procName || platform::IsOrdinal(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return platform::Lookup(module, procName);
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (!moduleName) return platform::ToHandle(platform::kProgramValue);
    // The name gets the loader's rules, so "tool" means "tool.dll"; a file without an extension is
    // named "tool.".
    std::u16string name = platform::NormalName(platform::WideView(moduleName));
    bool whole = name.find(u'\\') != std::u16string::npos;
    auto matches = [&](std::u16string_view path) {
        return platform::EqualsIgnoreCase(whole ? path : platform::FileNameOf(path), name);
    };
    // The program is compared first and wins over a library with the same file name.
    if (matches(platform::ProgramDevicePath())) return platform::ToHandle(platform::kProgramValue);
    auto& t = platform::Table();
    std::lock_guard lock(t.mutex);
    // Files loaded only as data are skipped. When several libraries match, the lowest handle value
    // wins.
    for (auto& [value, m] : t.modules)
        if (m.code && matches(m.devicePath)) return platform::ToHandle(value);
    return platform::Fail(ERROR_MOD_NOT_FOUND);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
    constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                             GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    constexpr DWORD kPinUnchanged = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    // Cleared before the checks, so each failure below leaves null in it.
    if (module) *module = nullptr;
    if (!module || (flags & ~kKnown) || (flags & kPinUnchanged) == kPinUnchanged) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With FROM_ADDRESS the argument is an address and is never read as text.
    HMODULE found = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                        ? platform::ModuleFromAddress(reinterpret_cast<const void*>(moduleName))
                        : GetModuleHandleW(moduleName);
    if (!found) {
        // ModuleFromAddress sets no error of its own, so it is set here for both ways of
        // searching.
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
        auto& t = platform::Table();
        std::lock_guard lock(t.mutex);
        // The program holds no count.
        if (platform::Module* m = platform::Find(HandleValue(found))) {
            ++m->references;
            // Nothing clears this mark; from here on FreeLibrary cannot unload the library.
            if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) m->pinned = true;
        }
    }
    *module = found;
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    DWORD value = module ? HandleValue(module) : platform::kProgramValue;
    std::u16string path;
    if (value == platform::kProgramValue) {
        path = platform::ProgramDevicePath();
    } else {
        auto& t = platform::Table();
        std::lock_guard lock(t.mutex);
        platform::Module* m = platform::Find(value);
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // The path is copied under the lock because the entry may be gone once it is released.
        path = m->devicePath;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::size_t written = 0;
    // The limit applies to the copy alone; when the text is cut, the result is the caller's own
    // size.
    if (platform::CopyTruncated(fileName, size < STRSAFE_MAX_CCH ? size : STRSAFE_MAX_CCH, path, &written) != S_OK) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(written);
}

// DllMain is called here for process attach and detach only, so there are no thread calls to turn
// off.
BOOL DisableThreadLibraryCalls(HMODULE /*module*/) { return TRUE; }
