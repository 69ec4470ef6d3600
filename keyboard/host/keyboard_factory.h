// The class factory of CLSID_Keyboard: makes CInputMethod objects.
#pragma once

#include <windows.h>

// The constructor sets one reference for the creator. The private destructor leaves Release to
// delete the object, so it has to come from new.
class CKeyboardFactory final : public IClassFactory {
public:
    CKeyboardFactory();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

    LONG refCount;

private:
    ~CKeyboardFactory() = default;
};
