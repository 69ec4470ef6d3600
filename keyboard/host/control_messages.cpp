/*
 * Carries out the WM_KBD_CONTROL sub-commands on the keyboard's state: placement, callbacks, new
 * settings, and the work due when the panel shows or hides. The command decides what type the
 * argument is cast to, so sender and switch must agree on it. Both placement commands compute the
 * rectangle afresh from the current panel size and keep it in kw->imInfo; SetInfo objects to a
 * placement through the callback registered earlier.
 */
#include "keyboard/host/control_messages.h"

#include "foundation/trace_log.h"
#include "keyboard/calculator/calculator.h"
#include "keyboard/layout/apply_settings.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/sip_geometry.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The caller's flags and icons come back with the keyboard's own rectangle.
void GetInfo(KeyboardWindow* kw, IMINFO* info) {
    if (!info) return;
    // The whole structure is kept, icon lists included, because SetInfo later hands imInfo to the
    // callback as it stands.
    kw->imInfo = *info;
    TraceMessage(u"GetInfo\n");
    int width, height;
    CurrentPanelSize(kw, &width, &height);
    kw->imInfo.rcSipRect = ComputeSipRect(width, height);
    *info = kw->imInfo;
    const RECT& r = kw->imInfo.rcSipRect;
    TraceMessage(u"GetInfo: Setting rect: %d,%d,%d,%d\n", r.left, r.top, r.right, r.bottom);
}

// Any placement other than docked and locked at the keyboard's rectangle is
// answered at once with that placement.
void SetInfo(KeyboardWindow* kw, const SIPINFO* info) {
    if (!info) return;
    const bool dockedAndLocked = (info->fdwFlags & SIPF_DOCKED) && (info->fdwFlags & SIPF_LOCKED);
    kw->imInfo.rcSipRect = info->rcSipRect;
    kw->imInfo.fdwFlags = info->fdwFlags;
    int width, height;
    CurrentPanelSize(kw, &width, &height);
    kw->imInfo.rcSipRect = ComputeSipRect(width, height);
    // A placement that already matches gets no answer; if the host reports back after SetImInfo,
    // answering here would start the exchange again.
    if (dockedAndLocked && SameRect(info->rcSipRect, kw->imInfo.rcSipRect)) return;

    const RECT& given = info->rcSipRect;
    TraceMessage(u"SetInfo: Flags:0x%X, Rect:%d, %d, %d, %d\n", info->fdwFlags, given.left, given.top, given.right,
                 given.bottom);
    // Or-ing keeps the other flags the host sent, such as SIPF_ON.
    kw->imInfo.fdwFlags |= SIPF_DOCKED | SIPF_LOCKED;
    if (!kw->callback) return;
    kw->callback->SetImInfo(&kw->imInfo);
    const RECT& r = kw->imInfo.rcSipRect;
    TraceMessage(u"SetInfo: Forcing: Flags:0x%X, Rect: %d, %d, %d, %d\n", kw->imInfo.fdwFlags, r.left, r.top, r.right,
                 r.bottom);
}

}  // namespace

void HandleControlMessage(KeyboardWindow* kw, WPARAM command, LPARAM argument) {
    switch (command) {
        case KBD_REGISTER_CALLBACK:
            // No reference is taken here: CInputMethod holds it for as long as the callback is
            // registered with it. The calculator is handed the same pointer, so the two must
            // change together.
            kw->callback = reinterpret_cast<IIMCallback*>(argument);
            SetCalculatorCallback(&kw->calculator, kw->callback);
            TraceMessage(u"Callback set\n");
            break;
        case KBD_GET_INFO:
            GetInfo(kw, reinterpret_cast<IMINFO*>(argument));
            break;
        case KBD_SET_INFO:
            SetInfo(kw, reinterpret_cast<const SIPINFO*>(argument));
            break;
        case KBD_SET_CALLBACK2:
            kw->secondCallback = reinterpret_cast<void*>(argument);
            TraceMessage(u"Callback2 set\n");
            break;
        case KBD_REFRESH:
            ApplySettings(kw);
            break;
        case KBD_HIDING:
            ReleaseModeImages(kw, kw->layout.skin.textImage);
            break;
        case KBD_SHOWING:
            // A panel hidden in another mode, such as the calculator, reopens in the text mode of
            // the settings. If that mode is already current, the switch is skipped.
            if (kw->layout.currentMode != kw->settings.textMode) SetMode(kw, kw->settings.textMode);
            ShowPendingReport(kw);
            break;
        default:
            break;
    }
}
