// The soft input panel (SIP): the contract between the SIP manager and an
// input method, and the calls programs use to show the panel and choose the
// input method.
//
// An input method is an in-process COM server whose class carries the key
// "IsSIPInputMethod" under HKEY_CLASSES_ROOT\CLSID\{clsid}. The SIP manager
// loads it through "InProcServer32", creates its object (IInputMethod),
// registers its own IIMCallback, and gives it the SIP window to draw in.
// The interfaces are plain abstract classes without a virtual destructor,
// so their slots are the published ones.
#pragma once

#include "../base/types.h"
#include "../com/com.h"

// ---- records ----------------------------------------------------------------
#define SIPF_OFF 0x00000000u
#define SIPF_ON 0x00000001u
#define SIPF_DOCKED 0x00000002u
#define SIPF_LOCKED 0x00000004u

// What the input method reports about itself and the rectangle it wants.
struct IMINFO {
    DWORD cbSize;
    HANDLE hImageNarrow;
    HANDLE hImageWide;
    int iNarrow;
    int iWide;
    DWORD fdwFlags;
    RECT rcSipRect;
};
using LPIMINFO = IMINFO*;

// The panel's state as the SIP manager lays it out.
struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};
using PSIPINFO = SIPINFO*;

// Text handed over whole (SendString); a wide string here.
using BSTR = WCHAR*;

// Flags of SendVirtualKey and SendCharEvents.
#ifndef KEYEVENTF_KEYUP
#define KEYEVENTF_KEYUP 0x0002u
#endif
#ifndef KEYEVENTF_SILENT
#define KEYEVENTF_SILENT 0x0004u
#endif
// Key state flags of SendCharEvents.
#define KeyStateDownFlag 0x00000080u
#define KeyShiftAnyShiftFlag 0x20000000u
#define KeyShiftAnyCtrlFlag 0x40000000u

// ---- interfaces ---------------------------------------------------------------
extern const IID IID_IInputMethod;  // {42429666-AE04-11D0-A4F8-00AA00A749B9}
extern const IID IID_IIMCallback;   // {42429667-AE04-11D0-A4F8-00AA00A749B9}

// What the input method calls: placement, keys and characters.
class IIMCallback : public IUnknown {
public:
    virtual HRESULT SetImInfo(IMINFO* info) = 0;
    // A key down, or up with KEYEVENTF_KEYUP.
    virtual HRESULT SendVirtualKey(BYTE virtualKey, DWORD flags) = 0;
    // count characters for one key; keyFlags as for SendVirtualKey.
    virtual HRESULT SendCharEvents(UINT virtualKey, UINT keyFlags, UINT count, UINT* shiftState, UINT* chars) = 0;
    virtual HRESULT SendString(BSTR text, DWORD count) = 0;
};

// What the SIP manager calls, in the order of its life: RegisterCallback,
// Select, GetInfo, ReceiveSipInfo, Showing / Hiding, Deselect, Release.
class IInputMethod : public IUnknown {
public:
    virtual HRESULT Select(HWND sipWindow) = 0;
    virtual HRESULT Deselect() = 0;
    virtual HRESULT Showing() = 0;
    virtual HRESULT Hiding() = 0;
    virtual HRESULT GetInfo(IMINFO* info) = 0;
    virtual HRESULT ReceiveSipInfo(SIPINFO* info) = 0;
    virtual HRESULT RegisterCallback(IIMCallback* callback) = 0;
    virtual HRESULT GetImData(DWORD size, void* data) = 0;
    virtual HRESULT SetImData(DWORD size, void* data) = 0;
    virtual HRESULT UserOptionsDlg(HWND owner) = 0;
};

// ---- calls of programs ----------------------------------------------------------
// SIPF_ON shows the panel, SIPF_OFF hides it. False when no SIP manager runs
// in this process.
BOOL SipShowIM(DWORD flags);
// The input method in use (or, without a running SIP manager, the one chosen
// in HKEY_CURRENT_USER\ControlPanel\Sip "DefaultIm"); false when none is.
BOOL SipGetCurrentIM(CLSID* clsid);
// Makes the input method current: a running SIP manager switches to it at
// once. "DefaultIm" is not written: it stays the user's choice, the one a
// program restores. False when the class is no input method or it cannot be
// loaded; the input method in use then stays.
BOOL SipSetCurrentIM(CLSID* clsid);
