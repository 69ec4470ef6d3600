// The SIP manager's side of the contract: what the input method calls back.
// It places the SIP window and hands keys and characters to the focused
// window of the program in front, writing each to the journal.
#pragma once

#include <atomic>

#include "platform/sip/sip_api.h"

namespace platform {

class SipManager;

class SipCallback : public IIMCallback {
public:
    explicit SipCallback(SipManager& manager) : manager_(manager) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetImInfo(IMINFO* info) override;
    HRESULT SendVirtualKey(BYTE virtualKey, DWORD flags) override;
    HRESULT SendCharEvents(UINT virtualKey, UINT keyFlags, UINT count, UINT* shiftState, UINT* chars) override;
    HRESULT SendString(BSTR text, DWORD count) override;

    // References the input method holds now.
    LONG References() const { return references_.load(); }

private:
    SipManager& manager_;
    std::atomic<LONG> references_{0};
};

// The window that typed input goes to: the focus window when it lies in the
// foreground window, else the foreground window itself (null when none).
HWND TypingTarget();

}  // namespace platform
