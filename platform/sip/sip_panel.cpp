#include "platform/sip/sip_panel.h"

#include <algorithm>
#include <mutex>

#include "platform/device/journal.h"
#include "platform/gdi/gdi.h"
#include "platform/sip/sip_manager.h"
#include "platform/display/display.h"
#include "platform/window/window.h"
#include "platform/controls/menu.h"

namespace platform {

namespace {

// The stand-in's state, for a program that runs without a SIP manager.
std::mutex standInMutex;
bool standInShown = false;

RECT StandInRect() {
    // Whole multiples of 96 DPI and at least 1, so 144 DPI still gives a panel 80 high.
    const int scale = std::max(1, GetDeviceCaps(nullptr, LOGPIXELSY) / 96);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int bottom = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU);
    return {0, bottom - 80 * scale, width, bottom};
}

bool Visible() {
    if (SipManager* manager = SipManager::Running()) return manager->Visible();
    std::lock_guard lock(standInMutex);
    return standInShown;
}

RECT PanelRect() {
    if (SipManager* manager = SipManager::Running()) {
        RECT r;
        // If the manager's window gives no rectangle, the computed one below stands in.
        if (GetWindowRect(manager->Window(), &r)) return r;
    }
    return StandInRect();
}

bool Show(bool show) {
    if (SipManager* manager = SipManager::Running()) return show ? manager->Show() : manager->Hide();
    {
        std::lock_guard lock(standInMutex);
        // Nothing changes, so nothing is journaled; the call still succeeds.
        if (standInShown == show) return true;
        standInShown = show;
    }
    // Written after the block above has released the lock.
    JournalWrite("sip-panel", {{"shown", show}});
    return true;
}

void ToggleFromMenuBar() { Show(!Visible()); }

// The menu bar's input-panel button works the panel of this section.
const bool kMenuBarButton = (SetMenuBarSipButton(&ToggleFromMenuBar), true);

}  // namespace

}  // namespace platform

BOOL SHSipInfo(UINT action, UINT /*param*/, void* data, UINT /*winIni*/) {
    auto* info = static_cast<SIPINFO*>(data);
    // A larger cbSize is accepted, but only the SIPINFO part is filled.
    if (!info || info->cbSize < sizeof(SIPINFO)) return FALSE;
    if (!platform::SipManager::Running() && platform::IsDisplayClient() &&
        (action == SPI_SETSIPINFO || action == SPI_GETSIPINFO)) {
        // The panel is the handheld's.
        platform::display::Writer w;
        // A question for the state carries no arguments; a change carries only the flags, which is
        // what AnswerSip reads.
        if (action == SPI_SETSIPINFO) w.U32(info->fdwFlags);
        auto answer = platform::AskHandheldSip(
            action == SPI_SETSIPINFO ? platform::display::SipCall::SetSipInfo : platform::display::SipCall::GetSipInfo, w);
        // An answer is final, even one that reports failure. Only a missing answer falls through
        // to the local panel.
        if (answer) {
            platform::display::Reader r(*answer);
            std::uint32_t result = 0;
            if (!r.U32(&result) || !result) return FALSE;
            if (action == SPI_SETSIPINFO) return TRUE;
            SIPINFO got{};
            if (!r.Bytes(&got, sizeof got)) return FALSE;
            // The copy overwrites the whole record, so the caller's own size is kept aside and put
            // back. The image data stays in the other process, hence the zero size and null
            // pointer.
            const DWORD size = info->cbSize;
            *info = got;
            info->cbSize = size;
            info->dwImDataSize = 0;
            info->pvImData = nullptr;
            return TRUE;
        }
    }
    // Only SIPF_ON counts here; the rectangles in the record are not read.
    if (action == SPI_SETSIPINFO) return platform::Show(info->fdwFlags & SIPF_ON) ? TRUE : FALSE;
    if (action != SPI_GETSIPINFO) return FALSE;
    const bool visible = platform::Visible();
    const RECT sip = platform::PanelRect();
    // The visible desktop starts below a caption's height, not at the top of the screen.
    const int top = GetSystemMetrics(SM_CYCAPTION);
    info->fdwFlags = SIPF_DOCKED | (visible ? SIPF_ON : 0);
    info->rcSipRect = sip;
    // The visible desktop ends at the panel when it is up, else at the
    // screen's bottom.
    info->rcVisibleDesktop = {0, top, GetSystemMetrics(SM_CXSCREEN), visible ? sip.top : GetSystemMetrics(SM_CYSCREEN)};
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}

BOOL SHSipPreference(HWND /*window*/, int request) {
    // Raising or lowering goes where SPI_SETSIPINFO goes: to the handheld's
    // panel when the program runs on its screen.
    auto show = [](bool up) {
        SIPINFO info{};
        info.cbSize = sizeof info;
        info.fdwFlags = up ? SIPF_ON : 0;
        return SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
    };
    switch (request) {
    case SIP_UP: return show(true);
    case SIP_DOWN:
    case SIP_FORCEDOWN: return show(false);
    case SIP_UNCHANGED:
    case SIP_INPUTDIALOG: return TRUE;
    default: return FALSE;
    }
}
