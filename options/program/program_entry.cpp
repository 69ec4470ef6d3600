#include "options/program/program_entry.h"

#include <sip.h>

#include "foundation/dib_allocator.h"
#include "options/framework/command_line.h"
#include "options/framework/keyboard_link.h"
#include "options/framework/resource_module.h"
#include "options/framework/soft_reset.h"
#include "options/framework/texts.h"
#include "options/program/run_sheets.h"
#include "options/program/single_instance.h"

namespace {

// How long the program waits for the restart it asked for.
constexpr DWORD kRestartWait = 10000;

}  // namespace

void ShowErrorMessage(HWND owner, int messageNumber) {
    // The panel would cover the box.
    SipShowIM(SIPF_OFF);
    WCHAR caption[64];
    WCHAR text[255];
    LoadText(2005, caption, 64, nullptr);
    LoadText(static_cast<UINT>(messageNumber), text, 255, nullptr);
    const bool offersReset = messageNumber == 20003 || messageNumber == 20004;
    UINT style = MB_TOPMOST | MB_ICONERROR;
    if (offersReset) style |= MB_YESNO;
    // Without MB_YESNO the box has no Yes button, so the reset can follow only 20003 and 20004.
    if (MessageBoxW(owner, text, caption, style) == IDYES && offersReset) {
        // The registry is flushed before the restart is asked for; in the other order the device
        // could go down first.
        FlushRegistryRoots();
        SoftReset();
        Sleep(kRestartWait);
    }
}

int OptionsProgramMain(HINSTANCE instance, const WCHAR* commandLine) {
    LoadResourceModule(instance, u"Keyboard");
    const bool showsMessage = !HasSwitch(commandLine, u"-intro") && HasSwitch(commandLine, u"-err:");
    // A second sheet or wizard only brings the running one to the front
    // (found by its caption, a text of the resources) and ends.
    const OptionsClaim claim = showsMessage ? OptionsClaim{} : ClaimOptionsProgram();
    if (claim.another) {
        FreeResourceModule();
        return 0;
    }
    dibAllocator = new DibAllocator();
    HWND owner = WindowSwitch(commandLine, u"-p:");
    int messageNumber = 0;
    if (HasSwitch(commandLine, u"-intro")) {
        HWND keyboard = WindowSwitch(commandLine, u"-h:");
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        RunStartupWizard(owner);
        NotifyKeyboard(keyboard);
        CoUninitialize();
    } else if (HasSwitch(commandLine, u"-err:")) {
        // An unreadable number shows nothing.
        if (ParseDecimalSwitch(commandLine, u"-err:", &messageNumber)) ShowErrorMessage(owner, messageNumber);
    } else {
        HWND keyboard = WindowSwitch(commandLine, u"-h:");
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        RunOptions(owner);
        NotifyKeyboard(keyboard);
        CoUninitialize();
    }
    ReleaseOptionsProgram(claim);
    delete dibAllocator;
    dibAllocator = nullptr;
    FreeResourceModule();
    return 0;
}
