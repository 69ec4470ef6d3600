/*
 * Owns an input method manager and a small menu, and turns outside requests and menu picks into
 * calls on them. Boot creates the manager, loads an input method and shows it; Shutdown closes the
 * menu, then unloads and drops the manager. A null sip_ means that nothing is loaded, which
 * SetVisible and Options check. Picking Quit just sets a flag that the owner reads through
 * QuitAsked.
 */
#include "desktop/shell/desktop_shell.h"

#include "handheld/install/damaged_classes.h"
#include "platform/device/journal.h"
#include "platform/sip/input_method_list.h"

namespace desktop {

DesktopShell::~DesktopShell() { Shutdown(); }

bool DesktopShell::Boot(std::string* error) {
    sip_ = std::make_unique<platform::SipManager>();
    HRESULT hr = sip_->LoadDefault();
    // A device the handheld ran on also lists the handheld's own keyboard,
    // which lives in the handheld's program: the next one listed then.
    if (FAILED(hr))
        for (const auto& entry : platform::ListInputMethods())
            if (SUCCEEDED(hr = sip_->Load(entry.clsid))) break;
    // hr now belongs to the last attempt, or to the default when the list was empty. Advice on
    // damaged classes takes precedence over a message made from hr.
    if (FAILED(hr)) {
        const std::string damaged = handheld::DamagedClassesAdvice();
        if (error && !damaged.empty())
            *error = damaged;
        else if (error)
            *error = hr == REGDB_E_CLASSNOTREG
                         ? "no input method is registered on the device (start once with --install)"
                         : "the input method could not be loaded (HRESULT " +
                               std::to_string(static_cast<unsigned long>(hr)) + ")";
        // A failed Boot leaves sip_ null, so the other methods treat the shell as not running.
        sip_.reset();
        return false;
    }
    sip_->Show();
    platform::AnswerSipQuestions();
    return true;
}

void DesktopShell::Shutdown() {
    menu_.Close();
    if (sip_) {
        sip_->Unload();
        sip_.reset();
    }
}

void DesktopShell::SetVisible(bool visible) {
    // A request for the present state does nothing, so the journal records real changes.
    if (!sip_ || visible == sip_->Visible()) return;
    if (visible)
        sip_->Show();
    else
        sip_->Hide();
    platform::JournalWrite("desktop-visible", {{"visible", visible}});
}

HRESULT DesktopShell::Options() { return sip_ ? sip_->ShowOptions(nullptr) : E_FAIL; }

void DesktopShell::OpenMenu(POINT bottomLeft) {
    // Asking again while the menu is open closes it, so one control can serve as a toggle.
    if (menu_.IsOpen()) {
        menu_.Close();
        return;
    }
    // The labels must stay in the order of MenuItem, because Pick casts the index to it. The
    // lambda captures nothing; the shell travels as the pointer argument and has to outlive the
    // open menu.
    menu_.Open(bottomLeft, {{u"Options...", false}, {u"Hide", false}, {u"Quit", false}},
               [](void* shell, int index) { static_cast<DesktopShell*>(shell)->Pick(index); }, this);
}

void DesktopShell::Pick(int index) {
    switch (static_cast<MenuItem>(index)) {
        case MenuItem::Options: Options(); break;
        case MenuItem::Hide: SetVisible(false); break;
        case MenuItem::Quit: quitAsked_ = true; break;
    }
}

}  // namespace desktop
