// The device side of the desktop keyboard: the SIP manager with the
// keyboard, shown and hidden on request, its options, and the small menu
// (Options, Hide, Quit) that the keyboard's window offers. No task bar and
// no notes: on the desktop the programs the user types into are the
// desktop's own.
#pragma once

#include <memory>
#include <string>

#include "handheld/shell/task_menu.h"
#include "platform/sip/sip_manager.h"

namespace desktop {

class DesktopShell {
public:
    DesktopShell() = default;
    ~DesktopShell();

    // Starts the SIP manager with the device's current input method
    // ("DefaultIm", else the first listed) and shows its panel. False with
    // the reason when none loads.
    bool Boot(std::string* error);
    void Shutdown();

    // The calls that outside control (the command line of a second start,
    // the desktop's D-Bus service) makes of the running keyboard.
    void SetVisible(bool visible);
    bool IsVisible() const { return sip_ && sip_->Visible(); }

    // The options program, as the keyboard's own options key starts it.
    HRESULT Options();

    // The menu with its bottom left corner at the device point.
    void OpenMenu(POINT bottomLeft);
    void CloseMenu() { menu_.Close(); }
    bool MenuOpen() const { return menu_.IsOpen(); }
    HWND MenuWindow() const { return menu_.Window(); }
    RECT MenuItemRect(int index) const { return menu_.ItemRect(index); }
    // Quit picked from the menu.
    bool QuitAsked() const { return quitAsked_; }

    HWND PanelWindow() const { return sip_ ? sip_->Window() : nullptr; }
    platform::SipManager* Sip() const { return sip_.get(); }

    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

private:
    void Pick(int index);

    handheld::TaskMenu menu_;
    std::unique_ptr<platform::SipManager> sip_;
    bool quitAsked_ = false;
};

// The menu's items, in order.
enum class MenuItem { Options = 0, Hide = 1, Quit = 2 };

}  // namespace desktop
