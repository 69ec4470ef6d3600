#include "handheld/shell/shell.h"

#include "platform/device/device.h"
#include "platform/device/journal.h"

namespace handheld {

Shell::~Shell() { Shutdown(); }

bool Shell::Boot(std::string* error) {
    // The task bar comes first: the panel docks above it.
    if (!bar_.Create([](void* shell) { static_cast<Shell*>(shell)->TogglePanel(); }, this)) {
        if (error) *error = "the task bar window could not be created";
        return false;
    }
    RECT barRect{};
    GetWindowRect(bar_.Window(), &barRect);
    if (!notes_.Create(GetSystemMetrics(SM_CXSCREEN), barRect.top)) {
        if (error) *error = "the notes application could not be created";
        return false;
    }
    sip_ = std::make_unique<platform::SipManager>();
    const HRESULT hr = sip_->LoadDefault();
    if (FAILED(hr)) {
        if (error)
            *error = hr == REGDB_E_CLASSNOTREG ? "no input method is registered on the device (install one with --install)"
                                               : "the input method could not be loaded (HRESULT " +
                                                     std::to_string(static_cast<unsigned long>(hr)) + ")";
        return false;
    }
    ShowPanel();
    platform::AnswerSipQuestions();
    return true;
}

void Shell::Shutdown() {
    if (sip_) {
        sip_->Unload();
        sip_.reset();
    }
    notes_.Destroy();
    bar_.Destroy();
}

bool Shell::ShowPanel() {
    const bool ok = sip_ && sip_->Show();
    bar_.SetPanelShown(PanelShown());
    Layout();
    return ok;
}

bool Shell::HidePanel() {
    const bool ok = sip_ && sip_->Hide();
    bar_.SetPanelShown(PanelShown());
    Layout();
    return ok;
}

void Shell::TogglePanel() {
    if (PanelShown()) HidePanel();
    else ShowPanel();
}

void Shell::Rotate() {
    auto& device = platform::Device::Current();
    const int width = device.profile().screenHeight, height = device.profile().screenWidth;
    device.SetScreenSize(width, height);
    platform::JournalWrite("rotate", {{"width", width}, {"height", height}});
    bar_.Resize();
    Layout();
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    Layout();
}

HRESULT Shell::Options() { return sip_ ? sip_->ShowOptions(notes_.Window()) : E_FAIL; }

void Shell::Layout() {
    RECT bar{};
    GetWindowRect(bar_.Window(), &bar);
    LONG bottom = bar.top;
    if (PanelShown()) {
        RECT panel{};
        GetWindowRect(sip_->Window(), &panel);
        if (panel.top > 0 && panel.top < bottom) bottom = panel.top;
    }
    RECT notes{};
    GetWindowRect(notes_.Window(), &notes);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    if (notes.bottom != bottom || notes.right - notes.left != width) notes_.Resize(width, bottom);
}

}  // namespace handheld
