// The SIP manager: owns the SIP window, loads the chosen input method and
// drives it through IInputMethod as the device's shell does. One runs in the
// handheld's shell; tests run one in their own process. Everything happens
// on the thread that made the manager, which owns the SIP window.
#pragma once

#include <optional>

#include "platform/sip/sip_api.h"

#include "platform/sip/sip_callback.h"

namespace platform {

class SipManager {
public:
    // Makes the SIP window (hidden, docked at the bottom of the screen) and
    // becomes the process's running manager.
    SipManager();
    // Unloads the input method and destroys the window.
    ~SipManager();

    // Loads the input method: its library through "InProcServer32", its
    // object through the class factory; then RegisterCallback, Select,
    // GetInfo and ReceiveSipInfo. Any loaded one is unloaded first.
    HRESULT Load(const CLSID& clsid);
    // "DefaultIm" when it names an input method, else the first one listed.
    HRESULT LoadDefault();
    // Hides the panel, Deselect, Release; the library is freed when its
    // DllCanUnloadNow allows it (else it stays loaded, as on the device).
    void Unload();

    // Showing and showing the window; Hiding and hiding it.
    bool Show();
    bool Hide();
    // Proposes a placement to the input method (ReceiveSipInfo).
    HRESULT Propose(DWORD flags, const RECT& rect);
    // After the screen turned: proposes the panel, as big as it was, docked
    // above the task bar of the new screen (ReceiveSipInfo); the input
    // method answers with the placement it wants.
    void Redock();
    // The input method's options (UserOptionsDlg).
    HRESULT ShowOptions(HWND owner);

    HWND Window() const { return window_; }
    IInputMethod* InputMethod() const { return inputMethod_; }
    std::optional<CLSID> Current() const { return current_; }
    HMODULE Library() const { return library_; }
    // The placement last reported by GetInfo or forced by SetImInfo.
    const IMINFO& ImInfo() const { return imInfo_; }
    bool Visible() const { return visible_; }
    const SipCallback& Callback() const { return callback_; }

    // The manager of this process, or null.
    static SipManager* Running();

    // SetImInfo: moves and sizes the SIP window to the rectangle asked for.
    void PlaceWindow(const IMINFO& info);

    SipManager(const SipManager&) = delete;
    SipManager& operator=(const SipManager&) = delete;

private:
    SIPINFO MakeSipInfo(DWORD flags, const RECT& rect) const;
    void FreeLibraryWhenAllowed();

    HWND window_ = nullptr;
    HMODULE library_ = nullptr;
    IInputMethod* inputMethod_ = nullptr;
    std::optional<CLSID> current_;
    IMINFO imInfo_{};
    bool visible_ = false;
    SipCallback callback_{*this};
};

// The handheld answers the SIP calls of the programs on its screen with
// this process's manager (SipShowIM, SipGetCurrentIM, SipSetCurrentIM,
// SHSipInfo).
void AnswerSipQuestions();

}  // namespace platform
