/*
 * Creates input-method objects for COM on request and lets a client hold the library in memory.
 * LockServer counts in the same serverLockCount as the live CInputMethod objects, so
 * DllCanUnloadNow has one number to test.
 */
#include "keyboard/host/keyboard_factory.h"

#include <new>

#include <sip.h>

#include "foundation/trace_log.h"
#include "keyboard/host/com_server.h"
#include "keyboard/host/input_method.h"

CKeyboardFactory::CKeyboardFactory() : refCount(1) {}

HRESULT CKeyboardFactory::QueryInterface(REFIID iid, void** object) {
    TraceMessage(u"CKeyboardFactory::QueryInterface (%d)\n", GetTickCount());
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CKeyboardFactory::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount)); }

ULONG CKeyboardFactory::Release() {
    LONG count = InterlockedDecrement(&refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CKeyboardFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    TraceMessage(u"CKeyboardFactory::CreateInstance (%d)\n", GetTickCount());
    if (outer) return CLASS_E_NOAGGREGATION;
    // Checked before construction, so an interface the object does not offer costs no allocation.
    if (iid != IID_IUnknown && iid != IID_IInputMethod) return E_NOINTERFACE;
    CInputMethod* method = new (std::nothrow) CInputMethod();
    if (!method) return E_OUTOFMEMORY;
    HRESULT result = method->QueryInterface(iid, object);
    // Drops the creation reference. After a successful query the caller's one is left; after a
    // failed one, such as a null object pointer, the count reaches 0 and the object deletes
    // itself.
    method->Release();
    return result;
}

HRESULT CKeyboardFactory::LockServer(BOOL lock) {
    TraceMessage(u"CKeyboardFactory::LockServer (%d)\n", GetTickCount());
    if (lock)
        InterlockedIncrement(&serverLockCount);
    else
        InterlockedDecrement(&serverLockCount);
    return S_OK;
}
