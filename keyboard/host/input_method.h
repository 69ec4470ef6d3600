// The COM object the SIP manager drives. It owns the icons and the refresh
// event and forwards every call to the SIP window as WM_KBD_CONTROL.
#pragma once

#include <sip.h>

class CInputMethod final : public IInputMethod {
public:
    CInputMethod();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Select(HWND sipWindow) override;
    HRESULT Deselect() override;
    HRESULT Showing() override;
    HRESULT Hiding() override;
    HRESULT GetInfo(IMINFO* info) override;
    HRESULT ReceiveSipInfo(SIPINFO* info) override;
    HRESULT RegisterCallback(IIMCallback* newCallback) override;
    HRESULT GetImData(DWORD size, void* data) override;
    HRESULT SetImData(DWORD size, void* data) override;
    HRESULT UserOptionsDlg(HWND owner) override;

    LONG refCount;
    HWND sipManagerWindow;
    HWND imWindow;
    HIMAGELIST wideImageList;
    HIMAGELIST narrowImageList;
    IIMCallback* callback;
    HANDLE refreshEvent;

private:
    ~CInputMethod();
    // Deselect's work: the window, its class, both icon lists.
    void ReleaseWindowAndIcons();
};
