/*
 * Creates COM objects from in-process servers found through the registry. CoCreateInstance asks
 * CoGetClassObject for a class factory; that call turns the class id into a registry path, loads
 * the library named there and calls its DllGetClassObject. The factory then makes the object and
 * is released. The initialisation count is kept per thread and is not consulted when objects are
 * created.
 */
#include "platform/com/com.h"

#include <cstdlib>
#include <string>

#include "platform/base/guid.h"
#include "platform/base/lasterror.h"
#include "platform/kernel/module.h"
#include "platform/base/utf.h"
#include "platform/registry/registry.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

thread_local int initCount = 0;

std::u16string GuidText(const GUID& g) {
    WCHAR text[40];
    const int n = StringFromGUID2(g, text, 40);
    // The returned length includes the terminator, which the string must not contain; 0 means
    // failure and gives an empty text.
    return n > 0 ? std::u16string(text, static_cast<std::size_t>(n - 1)) : std::u16string();
}

// The device path of the class's in-process server, or empty.
std::u16string ServerPath(REFCLSID clsid) {
    const std::u16string keyPath = u"CLSID\\" + GuidText(clsid) + u"\\InProcServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(keyPath.c_str()), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    WCHAR path[MAX_PATH + 1] = {};
    DWORD type = 0;
    // One character is held back so that the terminator written below stays inside the array, even
    // when the value fills the rest.
    DWORD size = sizeof(path) - sizeof(WCHAR);
    const LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    // Closed before the result is examined, so the failure return does not leak the key.
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    path[size / sizeof(WCHAR)] = 0;
    // Stops at the first zero, dropping a terminator stored with the value.
    return std::u16string(platform::WideView(path));
}

// Servers stay loaded for the life of the process (objects they made may
// be in use anywhere): the reference taken here is never given back.
HMODULE LoadServer(const std::u16string& path) { return LoadLibraryW(reinterpret_cast<LPCWSTR>(path.c_str())); }

}  // namespace

// Nested calls on the same thread return S_FALSE, which is still a success code and needs its own
// CoUninitialize.
HRESULT CoInitializeEx(void*, DWORD) { return initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    // A surplus call is ignored, so the count cannot go negative and spoil the next S_OK.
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
    // Guards against a server that reports success without supplying a factory.
    if (!factory) return E_UNEXPECTED;
    hr = factory->CreateInstance(nullptr, iid, object);
    // The factory reference is given back whether or not creation succeeded; the new object holds
    // its own.
    factory->Release();
    // Clears whatever the server may have left in the output on failure.
    if (FAILED(hr)) *object = nullptr;
    return hr;
}

// Asking for at least one byte keeps null as a sign of failure only.
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
// A size of 0 shrinks the block to one byte instead of freeing it; a null block is allocated
// afresh.
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(LPVOID block) { std::free(block); }
