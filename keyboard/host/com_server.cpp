/*
 * Answers COM's requests to the library: a class request for CLSID_Keyboard gets a fresh factory,
 * and unloading is allowed while serverLockCount is zero.
 */
#include "keyboard/host/com_server.h"

#include "foundation/trace_log.h"
#include "keyboard/host/keyboard_factory.h"

const WCHAR kKeyboardClassText[] = u"{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}";

LONG serverLockCount = 0;

extern "C" BOOL DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    moduleInstance = instance;
    NoteFirstCall();
    return TRUE;
}

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    NoteFirstCall();
    TraceMessage(u"DllGetClassObject (%d)\n", GetTickCount());
    if (clsid != CLSID_Keyboard) return CLASS_E_CLASSNOTAVAILABLE;
    TraceMessage(u"DllGetClassObject - CLSID_Keyboard\n");
    CKeyboardFactory* factory = new (std::nothrow) CKeyboardFactory();
    if (!factory) return E_OUTOFMEMORY;
    HRESULT result = factory->QueryInterface(iid, object);
    // The factory starts with one reference and a successful query adds the caller's, so this
    // drops 2 to 1; after a failed query it goes from 1 to 0 and the factory is deleted.
    factory->Release();
    return result;
}

extern "C" HRESULT DllCanUnloadNow() {
    TraceMessage(u"DllCanUnloadNow, inst=%d (%d)\n", serverLockCount, GetTickCount());
    if (serverLockCount != 0) return S_FALSE;
    TraceMessage(u"DllCanUnloadNow - allow unloading\n");
    return S_OK;
}
