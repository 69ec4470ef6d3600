// Stands in for the SIP manager's side of the input method's callback where
// no SIP manager runs: the tests, benchmarks, fuzz targets and zkbd-tool's
// calc and render give it to a keyboard window or a calculator directly.
#pragma once

#include <sip.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class SipCallbackStandIn : public IIMCallback {
public:
    SipCallbackStandIn() = default;
    explicit SipCallbackStandIn(HWND sip) : sipWindow(sip) {}

    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as its owner: the counts mean nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // Places the SIP manager's window where the keyboard asks, as the manager
    // does.
    HRESULT SetImInfo(IMINFO* info) override {
        ++placements;
        if (refusal) throw std::runtime_error(refusal);
        const RECT& r = info->rcSipRect;
        if (keepPlacements) rects.push_back(r);
        if (sipWindow) MoveWindow(sipWindow, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        return S_OK;
    }
    // What an application in front receives: characters as they come, a
    // Return as "\r"; other keys go nowhere.
    HRESULT SendVirtualKey(BYTE virtualKey, DWORD flags) override {
        if (keepTyping && virtualKey == VK_RETURN && !(flags & KEYEVENTF_KEYUP)) text += u'\r';
        return S_OK;
    }
    HRESULT SendCharEvents(UINT, UINT, UINT count, UINT*, UINT* chars) override {
        if (keepTyping)
            for (UINT i = 0; i < count; ++i) text += static_cast<char16_t>(chars[i]);
        return S_OK;
    }
    HRESULT SendString(BSTR, DWORD) override { return S_OK; }

    // The SIP manager's window, moved on every placement when set.
    HWND sipWindow = nullptr;
    // Off by default, so that a benchmark's or fuzz target's loop does not
    // grow them: every placement's rectangle, and the typed text.
    bool keepPlacements = false;
    bool keepTyping = false;
    // When set, a placement fails with this exception (after being counted).
    const char* refusal = nullptr;

    int placements = 0;
    std::vector<RECT> rects;
    std::u16string text;
};

}  // namespace testing_support
