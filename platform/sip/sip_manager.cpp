#include "platform/sip/sip_manager.h"

#include "platform/com/com.h"
#include "platform/device/journal.h"
#include "platform/sip/input_method_list.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/window/window.h"

namespace platform {
namespace {

constexpr const char16_t* kSipWindowClass = u"SipWndClass";
// The first manager made takes this place and clears it in its destructor; another one made
// meanwhile does not replace it.
SipManager* running = nullptr;

LRESULT SipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The panel's own pixels are the input method's; nothing to erase.
    if (message == WM_ERASEBKGND) return 1;
    // The shell tells the top windows that the screen turned; the input
    // method's window is a child of this one and must hear it too.
    if (message == WM_SETTINGCHANGE) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            SendMessageW(child, message, wParam, lParam);
        // Done after the children have heard the message, so the input method knows of the turn
        // before Redock proposes a place. The window test limits this to the running manager's own
        // panel.
        SipManager* manager = SipManager::Running();
        if (wParam == SETTINGCHANGE_RESET && manager && manager->Window() == window) manager->Redock();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterSipWindowClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = SipWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kSipWindowClass;
    RegisterClassW(&wc);  // already registered by an earlier manager: fine
}

// Where a panel sits before its input method says otherwise: the full width,
// 80 pixels per 240 of screen width, just above the task bar.
RECT DefaultPanelRect() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Whole steps only, and at least 1: a width of 480 gives 2 and a panel 160 high, a width of
    // 320 gives 1 and a panel 80 high.
    const int unit = width / 240 > 0 ? width / 240 : 1;
    HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
    RECT bar{};
    int barHeight = 0;
    if (taskBar && GetWindowRect(taskBar, &bar)) barHeight = bar.bottom - bar.top;
    // Without a task bar the panel ends at the screen's bottom. On a 240 by 320 screen with a bar
    // 26 high, bottom is 294 and the panel starts at 214.
    const int bottom = height - barHeight;
    return RECT{0, bottom - 80 * unit, width, bottom};
}

using DllCanUnloadNowProc = HRESULT (*)();

}  // namespace

SipManager::SipManager() {
    RegisterSipWindowClass();
    const RECT r = DefaultPanelRect();
    // WS_EX_NOACTIVATE keeps a tap on the panel from making it the foreground window, which
    // TypingTarget would then pick instead of the program. Without WS_VISIBLE the window stays
    // hidden until Show.
    window_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, kSipWindowClass, u"SIP", WS_POPUP, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    imInfo_.cbSize = sizeof(IMINFO);
    imInfo_.fdwFlags = SIPF_DOCKED;
    imInfo_.rcSipRect = r;
    if (!running) running = this;
}

SipManager::~SipManager() {
    // Must come before DestroyWindow: Hide still uses the window, and the input method's own
    // window is a child of it.
    Unload();
    if (window_) DestroyWindow(window_);
    if (running == this) running = nullptr;
}

SipManager* SipManager::Running() { return running; }

SIPINFO SipManager::MakeSipInfo(DWORD flags, const RECT& rect) const {
    SIPINFO info{};
    info.cbSize = sizeof(SIPINFO);
    info.fdwFlags = flags;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // With SIPF_ON the free area ends at the panel's top edge, otherwise at the bottom of the
    // screen.
    info.rcVisibleDesktop = RECT{0, 0, width, (flags & SIPF_ON) ? rect.top : height};
    info.rcSipRect = rect;
    return info;
}

HRESULT SipManager::Load(const CLSID& clsid) {
    // The old input method goes even if the new class turns out to be unknown. After a failed Load
    // nothing is loaded, and a caller who wants the former one back has to load it again.
    Unload();
    auto entry = FindInputMethod(clsid);
    if (!entry) return REGDB_E_CLASSNOTREG;
    HMODULE library = LoadLibraryW(entry->serverPath.c_str());
    if (!library) return CLASS_E_CLASSNOTAVAILABLE;
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddressW(library, u"DllGetClassObject"));
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject ? getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))
                                : CLASS_E_CLASSNOTAVAILABLE;
    IInputMethod* method = nullptr;
    if (SUCCEEDED(hr) && factory) {
        hr = factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method));
        // Released whether or not CreateInstance succeeded; the object made has a reference of its
        // own.
        factory->Release();
    }
    if (FAILED(hr) || !method) {
        // Set only so that FreeLibraryWhenAllowed can deal with the library; inputMethod_ is still
        // null, so there is nothing to deselect.
        library_ = library;
        FreeLibraryWhenAllowed();
        // A success code that came without an object is reported as E_FAIL.
        return FAILED(hr) ? hr : E_FAIL;
    }
    // The members are set before Select because the failure path below calls Unload, which finds
    // the object and the library through them.
    library_ = library;
    inputMethod_ = method;
    current_ = clsid;
    method->RegisterCallback(&callback_);
    hr = method->Select(window_);
    if (FAILED(hr)) {
        Unload();
        return hr;
    }
    // The input method's window exists only now; registering again hands
    // the callback to it (the same pointer takes no second reference).
    method->RegisterCallback(&callback_);
    IMINFO info{};
    info.cbSize = sizeof(IMINFO);
    info.fdwFlags = imInfo_.fdwFlags & ~SIPF_ON;
    method->GetInfo(&info);
    // The placement it reports is where the panel goes, in whatever state
    // the panel is (the input method keeps its own flags).
    info.fdwFlags = imInfo_.fdwFlags & ~SIPF_ON;
    PlaceWindow(info);
    // Built from imInfo_ after PlaceWindow, so the input method hears the placement that was
    // actually kept.
    SIPINFO sip = MakeSipInfo(imInfo_.fdwFlags, imInfo_.rcSipRect);
    method->ReceiveSipInfo(&sip);
    JournalWrite("sip-load", {{"path", entry->serverPath}, {"name", entry->name}});
    return S_OK;
}

HRESULT SipManager::LoadDefault() {
    // A stored choice that is no longer listed is passed over. One that is listed but fails to
    // load returns its error, and no other is tried.
    if (auto chosen = ReadDefaultInputMethod(); chosen && FindInputMethod(*chosen)) return Load(*chosen);
    auto list = ListInputMethods();
    if (list.empty()) return REGDB_E_CLASSNOTREG;
    return Load(list.front().clsid);
}

void SipManager::Unload() {
    if (inputMethod_) {
        // Hide needs inputMethod_ still set, and so has to run before Deselect and Release.
        if (visible_) Hide();
        inputMethod_->Deselect();
        inputMethod_->Release();
        inputMethod_ = nullptr;
        // Counted after Release: 0 here means that the input method gave back every reference to
        // the callback.
        JournalWrite("sip-unload", {{"references", static_cast<int>(callback_.References())}});
    }
    current_.reset();
    FreeLibraryWhenAllowed();
}

void SipManager::FreeLibraryWhenAllowed() {
    if (!library_) return;
    // A library that does not export DllCanUnloadNow is freed at once.
    auto canUnload = reinterpret_cast<DllCanUnloadNowProc>(GetProcAddressW(library_, u"DllCanUnloadNow"));
    if (canUnload && canUnload() != S_OK) {
        // Still in use (a lock is held): it stays loaded.
        library_ = nullptr;
        return;
    }
    FreeLibrary(library_);
    library_ = nullptr;
}

bool SipManager::Show() {
    if (!inputMethod_) return false;
    // Called before the window appears. The present state is not checked, so a second Show calls
    // Showing again.
    inputMethod_->Showing();
    imInfo_.fdwFlags |= SIPF_ON;
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    visible_ = true;
    JournalWrite("sip-show", {{"shown", true}});
    return true;
}

bool SipManager::Hide() {
    if (!inputMethod_) return false;
    inputMethod_->Hiding();
    imInfo_.fdwFlags &= ~SIPF_ON;
    ShowWindow(window_, SW_HIDE);
    visible_ = false;
    JournalWrite("sip-show", {{"shown", false}});
    return true;
}

// Leaves imInfo_ and the window alone; they change only if the input method answers through
// SetImInfo.
HRESULT SipManager::Propose(DWORD flags, const RECT& rect) {
    if (!inputMethod_) return E_FAIL;
    SIPINFO sip = MakeSipInfo(flags, rect);
    return inputMethod_->ReceiveSipInfo(&sip);
}

HRESULT SipManager::ShowOptions(HWND owner) {
    if (!inputMethod_) return E_FAIL;
    return inputMethod_->UserOptionsDlg(owner ? owner : window_);
}

void SipManager::Redock() {
    if (!inputMethod_) return;
    const RECT now = imInfo_.rcSipRect;
    const RECT dock = DefaultPanelRect();
    const LONG width = now.right - now.left, height = now.bottom - now.top;
    // Keeps the size and centres the panel. One of 240 by 80, after a turn to 320 by 240 with a
    // task bar 26 high, gets left 40 and bottom 214, which is the rectangle 40, 134, 280, 214.
    const LONG left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    IMINFO info = imInfo_;
    info.rcSipRect = RECT{left, dock.bottom - height, left + width, dock.bottom};
    // An input method that takes the proposal as it is says nothing back.
    PlaceWindow(info);
    // Proposed after the move, so that a placement the input method sends back comes last and
    // wins.
    Propose(imInfo_.fdwFlags, info.rcSipRect);
}

void SipManager::PlaceWindow(const IMINFO& info) {
    // Whether the panel is up is decided by Show and Hide alone, so the SIPF_ON bit of the
    // incoming record is replaced with the present one.
    const DWORD shown = imInfo_.fdwFlags & SIPF_ON;
    imInfo_ = info;
    imInfo_.fdwFlags = (info.fdwFlags & ~SIPF_ON) | shown;
    const RECT& r = info.rcSipRect;
    // An empty or inverted rectangle is recorded but does not move the window.
    if (window_ && r.right > r.left && r.bottom > r.top)
        MoveWindow(window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace platform
