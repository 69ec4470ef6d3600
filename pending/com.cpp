/*
 * Finds in-process COM servers through the registry and creates objects from them.
 * CoCreateInstance asks CoGetClassObject for the class factory, which turns the class ID into a
 * registry path, loads the library named there and calls its DllGetClassObject. Loaded libraries
 * are shared by the whole process under a lock, while the count of initialisations belongs to each
 * thread. The task memory calls sit on the C heap.
 */
#include "platform/com/com.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/lasterror.h"
#include "platform/core/module.h"
#include "platform/core/utf.h"
#include "platform/registry/registry.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

thread_local int initCount = 0;

std::u16string GuidText(const GUID& g) {
    // The text takes 38 characters and a terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return platform::FromUtf8(text);
}

// The device path of the class's in-process server, or empty.
std::u16string ServerPath(REFCLSID clsid) {
    const std::u16string keyPath = u"CLSID\\" + GuidText(clsid) + u"\\InProcServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(keyPath.c_str()), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    WCHAR path[MAX_PATH + 1] = {};
    DWORD type = 0;
    // One character is held back so that the terminator set below fits, since registry data need
    // not end in one.
    DWORD size = sizeof(path) - sizeof(WCHAR);
    const LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    path[size / sizeof(WCHAR)] = 0;
    return std::u16string(platform::WideView(path));
}

// Servers stay loaded for the life of the process: objects they made may
// still be in use anywhere.
HMODULE LoadServer(const std::u16string& path) {
    // The lock is held across the load, so two threads asking for the same path cannot both load
    // it.
    static std::mutex mutex;
    static std::map<std::u16string, HMODULE> servers;
    std::lock_guard lock(mutex);
    if (auto it = servers.find(path); it != servers.end()) return it->second;
    HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(path.c_str()));
    // A failed load is not remembered, so the next request tries again.
    if (module) servers[path] = module;
    return module;
}

}  // namespace

// The first call on a thread gives S_OK and nested ones S_FALSE, which also counts as success and
// needs its own CoUninitialize.
HRESULT CoInitializeEx(void*, DWORD) { return initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    if (initCount > 0) --initCount;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    const std::u16string path = ServerPath(clsid);
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    HMODULE server = LoadServer(path);
    if (!server) return CLASS_E_CLASSNOTAVAILABLE;
    auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddressW(server, u"DllGetClassObject"));
    if (!entry) return CLASS_E_CLASSNOTAVAILABLE;
    return entry(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (!factory) return E_UNEXPECTED;
    hr = factory->CreateInstance(nullptr, iid, object);
    // The factory reference is given back whether or not the creation worked.
    factory->Release();
    if (FAILED(hr)) *object = nullptr;
    return hr;
}

// Size 0 is raised to 1, since malloc(0) may return null, which callers would take for lack of
// memory.
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
// The same raise keeps realloc from freeing the block at size 0.
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(LPVOID block) { std::free(block); }
