// What the SIP manager does with the keyboard's SetImInfo: its window goes
// where the keyboard asks. Typed input goes nowhere.
#pragma once

#include <sip.h>

namespace bench_support {

// Places the SIP manager's window where the keyboard asks, as the manager
// does; typed input goes nowhere.
class PlacingCallback : public IIMCallback {
public:
    HRESULT QueryInterface(const IID&, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetImInfo(IMINFO* info) override {
        const RECT& r = info->rcSipRect;
        if (sipWindow) MoveWindow(sipWindow, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        return S_OK;
    }
    HRESULT SendVirtualKey(BYTE, DWORD) override { return S_OK; }
    HRESULT SendCharEvents(UINT, UINT, UINT, UINT*, UINT*) override { return S_OK; }
    HRESULT SendString(BSTR, DWORD) override { return S_OK; }

    HWND sipWindow = nullptr;
};

}  // namespace bench_support
