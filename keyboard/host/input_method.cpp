/*
 * Implements the input method interface by turning the SIP manager's calls into WM_KBD_CONTROL
 * messages for the window made in Select. The object holds that window, two icon lists, a
 * reference to the callback and a named event, and counts itself in serverLockCount while it
 * lives. Select has to come before the calls that need the window, and Deselect undoes it.
 * Messages carrying a pointer are sent, so the window is done with the argument when the call
 * returns; refreshing and hiding are posted and happen later.
 */
#include "keyboard/host/input_method.h"

#include "foundation/trace_log.h"
#include "keyboard/host/com_server.h"
#include "keyboard/host/control_messages.h"
#include "keyboard/host/ime_window.h"
#include "keyboard/state/launch_options.h"

namespace {

constexpr COLORREF kIconMaskColour = 0x00FF00FF;

// An image list of cx x cy filled from one bitmap resource.
HIMAGELIST LoadIconList(int cx, int cy, int resource) {
    HIMAGELIST list = ImageList_Create(cx, cy, 0xFF, 0, 1);
    if (!list) return nullptr;
    HBITMAP bitmap = LoadBitmapW(moduleInstance, MAKEINTRESOURCEW(resource));
    if (bitmap) {
        // Pixels in the mask colour (full red and blue, no green) become transparent. The list
        // copies the picture, so the bitmap can be deleted at once.
        ImageList_AddMasked(list, bitmap, kIconMaskColour);
        DeleteObject(bitmap);
    }
    return list;
}

LPARAM PointerParam(void* p) { return reinterpret_cast<LPARAM>(p); }

}  // namespace

// The reference count starts at 1 on behalf of the creator, who must Release it.
CInputMethod::CInputMethod()
    : refCount(1),
      sipManagerWindow(nullptr),
      imWindow(nullptr),
      wideImageList(nullptr),
      narrowImageList(nullptr),
      callback(nullptr),
      refreshEvent(nullptr) {
    TraceMessage(u"CInputMethod constructor (%d)\n", GetTickCount());
    InterlockedIncrement(&serverLockCount);
    // The event is auto-reset and starts unset, so the wait in Showing clears it and one signal
    // gives one refresh. Having a name, it can be set from another process.
    refreshEvent = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
}

CInputMethod::~CInputMethod() {
    InterlockedDecrement(&serverLockCount);
    TraceMessage(u"CInputMethod destructor (%d)\n", GetTickCount());
    if (refreshEvent) CloseHandle(refreshEvent);
    if (callback) callback->Release();
}

HRESULT CInputMethod::QueryInterface(REFIID iid, void** object) {
    TraceMessage(u"CInputMethod QueryInterface (%d)\n", GetTickCount());
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IInputMethod) {
        *object = static_cast<IInputMethod*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CInputMethod::AddRef() {
    TraceMessage(u"CInputMethod AddRef (%d)\n", GetTickCount());
    return static_cast<ULONG>(InterlockedIncrement(&refCount));
}

ULONG CInputMethod::Release() {
    TraceMessage(u"CInputMethod Release (%d)\n", GetTickCount());
    // The count is kept in a local because refCount is gone once the object has deleted itself.
    LONG count = InterlockedDecrement(&refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CInputMethod::Select(HWND sipWindow) {
    sipManagerWindow = sipWindow;
    TraceMessage(u"CInputMethod Select (%d)\n", GetTickCount());
    // Only two icon sizes exist: a system size of 24 gives s = 16, hence a narrow list of 16 by 16
    // and a wide one of 32 by 16.
    const int s = GetSystemMetrics(SM_CXSMICON) < 32 ? 16 : 32;
    // A second Select without Deselect replaces the window and the lists:
    // none may outlive the object (its procedure lives in this library).
    ReleaseWindowAndIcons();
    narrowImageList = LoadIconList(s, s, s == 16 ? 101 : 104);
    wideImageList = LoadIconList(2 * s, s, s == 16 ? 102 : 105);
    imWindow = CreateIMWindow(sipWindow, moduleInstance);
    if (imWindow && IsWindow(imWindow)) {
        TraceMessage(u"CreateIMWindow succeeded hWnd=%X\n", HandleValue(imWindow));
        return S_OK;
    }
    // After a failure the icon lists stay loaded until the next Select or Deselect frees them.
    TraceMessage(u"CreateIMWindow failed hWnd=%X\n", HandleValue(imWindow));
    return E_FAIL;
}

// The window goes before its class, since a class cannot be unregistered while a window of it
// exists; destroying the window also frees the keyboard state through WM_DESTROY. With no window
// there is no class to remove, as CreateIMWindow unregisters it when it fails. Clearing the
// members makes a repeated call harmless.
void CInputMethod::ReleaseWindowAndIcons() {
    if (imWindow) {
        DestroyWindow(imWindow);
        UnregisterClassW(kKeyboardWindowClass, moduleInstance);
        imWindow = nullptr;
    }
    if (narrowImageList) ImageList_Destroy(narrowImageList);
    if (wideImageList) ImageList_Destroy(wideImageList);
    narrowImageList = nullptr;
    wideImageList = nullptr;
}

HRESULT CInputMethod::Deselect() {
    TraceMessage(u"CInputMethod Deselect (%d)\n", GetTickCount());
    ReleaseWindowAndIcons();
    return S_OK;
}

HRESULT CInputMethod::Showing() {
    TraceMessage(u"CInputMethod Showing (%d)\n", GetTickCount());
    // The zero timeout makes this a poll that never holds up the caller. A refresh takes the place
    // of KBD_SHOWING and is not sent in addition to it.
    if (refreshEvent && WaitForSingleObject(refreshEvent, 0) == WAIT_OBJECT_0 && imWindow && IsWindow(imWindow)) {
        TraceMessage(u"Posting refresh request\n");
        PostMessageW(imWindow, WM_KBD_CONTROL, KBD_REFRESH, 0);
        return S_OK;
    }
    SendMessageW(imWindow, WM_KBD_CONTROL, KBD_SHOWING, 0);
    return S_OK;
}

HRESULT CInputMethod::Hiding() {
    TraceMessage(u"CInputMethod Hiding (%d)\n", GetTickCount());
    PostMessageW(imWindow, WM_KBD_CONTROL, KBD_HIDING, 0);
    return S_OK;
}

HRESULT CInputMethod::GetInfo(IMINFO* info) {
    TraceMessage(u"CInputMethod GetInfo (%d)\n", GetTickCount());
    if (!info) return E_POINTER;
    info->cbSize = sizeof(IMINFO);
    info->hImageNarrow = narrowImageList;
    info->hImageWide = wideImageList;
    info->iNarrow = 0;
    info->iWide = 0;
    // The SIP window's rectangle is only a starting value; the keyboard window replaces it with
    // its own while handling the message below.
    GetWindowRect(sipManagerWindow, &info->rcSipRect);
    SendMessageW(imWindow, WM_KBD_CONTROL, KBD_GET_INFO, PointerParam(info));
    return S_OK;
}

HRESULT CInputMethod::ReceiveSipInfo(SIPINFO* info) {
    TraceMessage(u"CInputMethod ReceiveSipInfo (%d)\n", GetTickCount());
    if (!info) return E_POINTER;
    // If the placement is not the one wanted, the window calls the callback's SetImInfo before
    // this returns, so the host must expect that call inside its own.
    SendMessageW(imWindow, WM_KBD_CONTROL, KBD_SET_INFO, PointerParam(info));
    return S_OK;
}

HRESULT CInputMethod::RegisterCallback(IIMCallback* newCallback) {
    TraceMessage(u"CInputMethod RegisterCallback (%d)\n", GetTickCount());
    if (newCallback != callback) {
        // The new callback is referenced before the old one is released; registering the same
        // pointer again leaves its count alone.
        if (newCallback) newCallback->AddRef();
        if (callback) callback->Release();
        callback = newCallback;
    }
    // Sent even when the pointer is unchanged, because a window made by a newer Select has fresh
    // state and has not been given it.
    SendMessageW(imWindow, WM_KBD_CONTROL, KBD_REGISTER_CALLBACK, PointerParam(callback));
    return S_OK;
}

HRESULT CInputMethod::GetImData(DWORD /*size*/, void* /*data*/) {
    TraceMessage(u"CInputMethod GetImData\n");
    return E_FAIL;
}

HRESULT CInputMethod::SetImData(DWORD /*size*/, void* /*data*/) {
    TraceMessage(u"CInputMethod SetImData\n");
    return S_OK;
}

HRESULT CInputMethod::UserOptionsDlg(HWND owner) {
    TraceMessage(u"CInputMethod UserOptionsDlg (%d)\n", GetTickCount());
    WCHAR arguments[64];
    // Each %x prints at most 8 digits, so the text needs at most 7 + 16 characters and its
    // terminator, well within 64.
    StringCchPrintfW(arguments, 64, u"-p:%x -h:%x", HandleValue(owner), HandleValue(imWindow));
    LaunchOptionsProgram(owner, arguments, TRUE);
    return S_OK;
}
