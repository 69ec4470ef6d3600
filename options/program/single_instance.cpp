#include "options/program/single_instance.h"

#include "options/framework/texts.h"

namespace {

// Held by the options program while its sheet or wizard runs.
constexpr const WCHAR* kRunningEvent = u"ZantroKbdOptionsRunning";
// The captions of the options sheet and of the wizard.
constexpr UINT kCaptions[] = {2000, 2010};

void BringRunningToFront() {
    for (UINT caption : kCaptions) {
        WCHAR title[128];
        LoadText(caption, title, 128, nullptr);
        if (HWND running = FindWindowW(nullptr, title)) {
            SetForegroundWindow(running);
            return;
        }
    }
}

}  // namespace

OptionsClaim ClaimOptionsProgram() {
    OptionsClaim claim;
    claim.running = CreateEventW(nullptr, TRUE, FALSE, kRunningEvent);
    if (claim.running && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(claim.running);
        claim.running = nullptr;
        claim.another = true;
        BringRunningToFront();
    }
    return claim;
}

void ReleaseOptionsProgram(const OptionsClaim& claim) {
    if (claim.running) CloseHandle(claim.running);
}
