#include "platform/sip/sip_callback.h"

#include <string>

#include "platform/device/journal.h"
#include "platform/sip/sip_manager.h"
#include "platform/window/window.h"
#include "platform/display/display.h"

namespace platform {
namespace {

std::int64_t HandleNumber(HWND window) { return static_cast<std::int64_t>(HandleValue(window)); }

// lParam of a key message: repeat count 1; previous state and transition
// bits set for a release.
LPARAM KeyMessageParam(bool up) { return up ? static_cast<LPARAM>(0xC0000001u) : 1; }

}  // namespace

HWND TypingTarget() {
    // Another program in front on the handheld's screen: its focus window.
    if (HWND remote = ForegroundClientTarget()) return remote;
    HWND front = GetForegroundWindow();
    HWND focus = GetFocus();
    // A focus window outside the front window's tree is passed over in favour of the front window.
    // With no front window the result is null, even if some window has the focus.
    if (focus && (focus == front || (front && IsChild(front, focus)))) return focus;
    return front;
}

HRESULT SipCallback::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IIMCallback) {
        *object = static_cast<IIMCallback*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The manager owns the callback; the count only tells who still holds it.
ULONG SipCallback::AddRef() { return static_cast<ULONG>(++references_); }
// The count starts at 0, not 1, so References() gives the holders alone, and reaching 0 destroys
// nothing.
ULONG SipCallback::Release() { return static_cast<ULONG>(--references_); }

HRESULT SipCallback::SetImInfo(IMINFO* info) {
    if (!info) return E_POINTER;
    // PlaceWindow keeps the manager's own SIPF_ON bit, so the flags journaled below are those
    // asked for, which may differ from those kept.
    manager_.PlaceWindow(*info);
    const RECT& r = info->rcSipRect;
    JournalWrite("sip-rect", {{"left", static_cast<int>(r.left)},
                              {"top", static_cast<int>(r.top)},
                              {"right", static_cast<int>(r.right)},
                              {"bottom", static_cast<int>(r.bottom)},
                              {"flags", static_cast<unsigned>(info->fdwFlags)}});
    return S_OK;
}

HRESULT SipCallback::SendVirtualKey(BYTE virtualKey, DWORD flags) {
    const bool up = (flags & KEYEVENTF_KEYUP) != 0;
    HWND target = TypingTarget();
    JournalWrite("sip-key", {{"vk", static_cast<int>(virtualKey)}, {"up", up}, {"window", HandleNumber(target)}});
    if (!target) return E_FAIL;
    return PostMessageW(target, up ? WM_KEYUP : WM_KEYDOWN, virtualKey, KeyMessageParam(up)) ? S_OK : E_FAIL;
}

HRESULT SipCallback::SendCharEvents(UINT virtualKey, UINT keyFlags, UINT count, UINT* /*shiftState*/, UINT* chars) {
    // A null array is allowed with count 0, which means a bare key.
    if (count > 0 && !chars) return E_POINTER;
    HWND target = TypingTarget();
    if (count == 0) {
        // No characters: the key alone, down or up by its state flag, with
        // the modifier flags it carries (an arrow with Shift selects).
        const bool up = (keyFlags & KeyStateDownFlag) == 0;
        JournalWrite("sip-key", {{"vk", static_cast<unsigned>(virtualKey)},
                                 {"up", up},
                                 {"flags", static_cast<unsigned>(keyFlags)},
                                 {"window", HandleNumber(target)}});
        if (!target) return E_FAIL;
        // Only the low byte goes out as the key; the journal entry above has the value whole.
        return PostMessageW(target, up ? WM_KEYUP : WM_KEYDOWN, virtualKey & 0xFF, KeyMessageParam(up)) ? S_OK
                                                                                                     : E_FAIL;
    }
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
        const char16_t c = static_cast<char16_t>(chars[i]);
        JournalWrite("sip-char", {{"char", static_cast<unsigned>(chars[i])},
                                  {"text", std::u16string(1, c)},
                                  {"vk", static_cast<unsigned>(virtualKey)},
                                  {"flags", static_cast<unsigned>(keyFlags)},
                                  {"window", HandleNumber(target)}});
        // A failed post does not end the loop: the remaining characters are still tried, and
        // E_FAIL says that at least one was not queued. The target was taken once, so the
        // characters of one call share a window.
        if (!target || !PostMessageW(target, WM_CHAR, c, 1)) result = E_FAIL;
    }
    return result;
}

HRESULT SipCallback::SendString(BSTR text, DWORD count) {
    if (!text) return E_POINTER;
    HWND target = TypingTarget();
    HRESULT result = S_OK;
    // Ends at count or at the first zero character, whichever comes first: "ab" with count 5 posts
    // two characters.
    for (DWORD i = 0; i < count && text[i]; ++i) {
        JournalWrite("sip-char", {{"char", static_cast<unsigned>(text[i])},
                                  {"text", std::u16string(1, text[i])},
                                  {"window", HandleNumber(target)}});
        if (!target || !PostMessageW(target, WM_CHAR, text[i], 1)) result = E_FAIL;
    }
    return result;
}

}  // namespace platform
