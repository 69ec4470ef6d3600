/*
 * Boots the task bar, the notes window and the input method in that order, then keeps them fitted
 * to each other on the screen. Taps on the bar come back through callbacks that carry the Shell as
 * their context and lead to TogglePanel or OpenTaskMenu. A menu pick arrives in PickFromMenu as a
 * bare index, which menuPrograms_ and menuMethods_, filled when the menu opened, turn back into a
 * program or a class. Changes of panel, screen, program or input method end in Layout, which
 * measures the real windows instead of remembering sizes.
 */
#include "handheld/shell/shell.h"

#include "handheld/install/damaged_classes.h"
#include "handheld/shell/stock_keyboard.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/sip/input_method_list.h"
#include "platform/display/display.h"

namespace handheld {

Shell::~Shell() { Shutdown(); }

bool Shell::Boot(std::string* error) {
    // The task bar comes first: the panel docks above it.
    if (!bar_.Create([](void* shell) { static_cast<Shell*>(shell)->TogglePanel(); },
                     [](void* shell) { static_cast<Shell*>(shell)->OpenTaskMenu(); }, this)) {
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
    // The handheld's own keyboard is only the fallback the user can switch
    // to: a device without a choice starts with the installed one.
    const bool noChoice = !platform::ReadDefaultInputMethod();
    // Stands as the result when the list offers nothing but the stock keyboard, and selects the
    // --install message below.
    HRESULT hr = REGDB_E_CLASSNOTREG;
    // Without a stored choice the list is read before the stock keyboard is registered, and the
    // class check skips one already there. With a stored choice registration comes first, since
    // that choice may be the stock keyboard itself.
    if (noChoice) {
        for (const auto& entry : platform::ListInputMethods())
            if (entry.clsid != CLSID_StockKeyboard) {
                hr = sip_->Load(entry.clsid);
                break;
            }
        if (!RegisterStockKeyboard()) platform::JournalWrite("stock-keyboard", {{"registered", false}});
    } else {
        if (!RegisterStockKeyboard()) platform::JournalWrite("stock-keyboard", {{"registered", false}});
        hr = sip_->LoadDefault();
    }
    if (FAILED(hr)) {
        const std::string damaged = DamagedClassesAdvice();
        // Advice about damaged classes replaces the plain reason. The HRESULT is printed as an
        // unsigned decimal: E_FAIL, 0x80004005, reads 2147500037.
        if (error && !damaged.empty())
            *error = damaged;
        else if (error)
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
    menu_.Close();
    // The input method goes while the notes and the task bar still exist. With sip_ null
    // afterwards, PanelShown is false and the panel calls fail quietly.
    if (sip_) {
        sip_->Unload();
        sip_.reset();
    }
    notes_.Destroy();
    bar_.Destroy();
}

bool Shell::ShowPanel() {
    const bool ok = sip_ && sip_->Show();
    // The button follows what the SIP manager reports, not what was asked, so it matches the panel
    // even when Show fails.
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
    // Both sizes are read before SetScreenSize changes the screen: 240 by 320 becomes 320 by 240.
    const int width = device.profile().screenHeight, height = device.profile().screenWidth;
    device.SetScreenSize(width, height);
    platform::JournalWrite("rotate", {{"width", width}, {"height", height}});
    // The bar moves first because Layout measures its top edge.
    bar_.Resize();
    Layout();
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    platform::TellDisplayClientsScreenSize(width, height);
    // Windows may have moved while handling the broadcast, so the notes are fitted again.
    Layout();
}

HRESULT Shell::Options() { return sip_ ? sip_->ShowOptions(notes_.Window()) : E_FAIL; }

void Shell::OpenTaskMenu() {
    if (menu_.IsOpen()) {
        menu_.Close();
        return;
    }
    std::vector<TaskMenuItem> items;
    menuMethods_.clear();
    // With more than one program on the screen, the programs come first, the
    // one in front ticked: a pick brings one that is behind back.
    menuPrograms_.clear();
    const auto programs = platform::ScreenPrograms();
    if (programs.size() > 1) {
        for (const auto& program : programs) {
            std::u16string title = program.title;
            if (program.pid == 0) title = LocalFrontTitle();
            // The tick relies on the front program being listed first: menuPrograms_ is empty only
            // while the first item is built.
            items.push_back({title.empty() ? u"(no name)" : title, menuPrograms_.empty()});
            menuPrograms_.push_back(program.pid);
        }
        items.push_back({u"", false});
    }
    const std::optional<CLSID> current = sip_ ? sip_->Current() : std::nullopt;
    for (const auto& entry : platform::ListInputMethods()) {
        items.push_back({entry.name.empty() ? u"(no name)" : entry.name, current && *current == entry.clsid});
        menuMethods_.push_back(entry.clsid);
    }
    items.push_back({u"", false});
    items.push_back({u"Options...", false});
    RECT bar{};
    GetWindowRect(bar_.Window(), &bar);
    menu_.Open(POINT{bar.left, bar.top}, std::move(items),
               [](void* shell, int index) { static_cast<Shell*>(shell)->PickFromMenu(index); }, this);
    platform::JournalWrite("task-menu", {{"items", static_cast<int>(menuMethods_.size())}});
}

void Shell::PickFromMenu(int index) {
    if (!menuPrograms_.empty()) {
        if (static_cast<std::size_t>(index) < menuPrograms_.size()) {
            BringToFront(menuPrograms_[static_cast<std::size_t>(index)]);
            return;
        }
        // Skips the programs and their line. With two programs and three input methods, index 4
        // becomes 1, the second method, and index 7 becomes 4, "Options..."; the line at 2 becomes
        // -1 and picks nothing.
        index -= static_cast<int>(menuPrograms_.size()) + 1;
        if (index < 0) return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at < menuMethods_.size()) {
        SelectInputMethod(menuMethods_[at]);
        return;
    }
    // The separator takes the place after the input methods.
    if (at == menuMethods_.size() + 1) Options();
}

void Shell::BringToFront(int pid) {
    platform::BringScreenProgramToFront(pid);
    if (pid == 0) SetForegroundWindow(notes_.Window());
    platform::JournalWrite("task-switch", {{"pid", pid}});
    Layout();
}

std::u16string Shell::LocalFrontTitle() const {
    HWND front = GetForegroundWindow();
    // A tap on the task bar may put the bar itself in front; the notes' title stands in for it.
    if (!front || front == bar_.Window()) front = notes_.Window();
    WCHAR title[64] = {};
    GetWindowTextW(front, title, 64);
    return title;
}

bool Shell::SelectInputMethod(const CLSID& clsid) {
    CLSID wanted = clsid;
    const bool ok = SipSetCurrentIM(&wanted) != FALSE;
    // Runs after a refusal too, so the button and the notes match whatever panel is there now.
    bar_.SetPanelShown(PanelShown());
    Layout();
    return ok;
}

void Shell::Layout() {
    // The task bar names the program in front, whichever process owns it.
    if (auto remote = platform::ForegroundClientTitle()) {
        bar_.SetTitle(*remote);
    } else {
        bar_.SetTitle(LocalFrontTitle());
    }
    RECT bar{};
    GetWindowRect(bar_.Window(), &bar);
    LONG bottom = bar.top;
    if (PanelShown()) {
        RECT panel{};
        GetWindowRect(sip_->Window(), &panel);
        // With the bar at 294 and the panel at 214 the notes end at 214; a panel top of 0 or less,
        // or not above the bar, leaves 294.
        if (panel.top > 0 && panel.top < bottom) bottom = panel.top;
    }
    RECT notes{};
    GetWindowRect(notes_.Window(), &notes);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // Resizing only on a difference keeps repeated Layout calls cheap.
    if (notes.bottom != bottom || notes.right - notes.left != width) notes_.Resize(width, bottom);
}

}  // namespace handheld
