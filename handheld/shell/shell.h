// The handheld's shell: the task bar, the notes application in front and
// the SIP manager with the current input method, on the thread that boots
// it. Everything the user or a script does to the device (the panel
// button, rotation, the input method's options) goes through here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "handheld/shell/notes_app.h"
#include "handheld/shell/task_bar.h"
#include "handheld/shell/task_menu.h"
#include "platform/sip/sip_manager.h"

namespace handheld {

class Shell {
public:
    Shell() = default;
    ~Shell();

    // Makes the task bar and the notes application, registers the
    // handheld's own keyboard, starts the SIP manager with the current input
    // method ("DefaultIm", else the first installed one listed) and shows
    // its panel. False with the reason when no input method loads.
    bool Boot(std::string* error);
    // Unloads the input method (the library goes when its DllCanUnloadNow
    // allows it) and closes the windows.
    void Shutdown();

    bool ShowPanel();
    bool HidePanel();
    void TogglePanel();
    bool PanelShown() const { return sip_ && sip_->Visible(); }
    // Swaps the screen's width and height and tells the top windows
    // (WM_SETTINGCHANGE with SETTINGCHANGE_RESET).
    void Rotate();
    // The input method's options (UserOptionsDlg).
    HRESULT Options();
    // The task bar's menu: with more than one program on the screen, those
    // programs (the one in front ticked; a pick brings it to the front) and
    // a line; every input method of the device (the current one ticked),
    // then "Options..."; picking an input method makes it current through
    // SipSetCurrentIM.
    void OpenTaskMenu();
    const TaskMenu& Menu() const { return menu_; }
    // Makes the input method current as the device's SIP calls do; false
    // when it is unknown or cannot run (the old one stays).
    bool SelectInputMethod(const CLSID& clsid);
    // Keeps the notes above the panel while it shows, above the task bar
    // when it does not; called after every step.
    void Layout();

    std::u16string NotesText() const { return notes_.Text(); }
    const NotesApp& Notes() const { return notes_; }
    const TaskBar& Bar() const { return bar_; }
    platform::SipManager* Sip() const { return sip_.get(); }

    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

private:
    void PickFromMenu(int index);
    // Brings a program on the screen to the front (pid 0: the notes).
    void BringToFront(int pid);
    // The title of the handheld's own window in front (the notes').
    std::u16string LocalFrontTitle() const;

    TaskBar bar_;
    TaskMenu menu_;
    std::vector<CLSID> menuMethods_;
    std::vector<int> menuPrograms_;
    NotesApp notes_;
    std::unique_ptr<platform::SipManager> sip_;
};

}  // namespace handheld
