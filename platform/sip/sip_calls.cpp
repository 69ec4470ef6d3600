// SipShowIM, SipGetCurrentIM and SipSetCurrentIM work through the SIP
// manager of this process; without one only the choice in the registry is
// read or written.
#include "platform/sip/input_method_list.h"
#include "platform/sip/sip_manager.h"

BOOL SipShowIM(DWORD flags) {
    platform::SipManager* manager = platform::SipManager::Running();
    if (!manager) return FALSE;
    return (flags & SIPF_ON) ? manager->Show() : manager->Hide();
}

BOOL SipGetCurrentIM(CLSID* clsid) {
    if (!clsid) return FALSE;
    std::optional<CLSID> current;
    if (platform::SipManager* manager = platform::SipManager::Running()) current = manager->Current();
    if (!current) current = platform::ReadDefaultInputMethod();
    if (!current) return FALSE;
    *clsid = *current;
    return TRUE;
}

BOOL SipSetCurrentIM(CLSID* clsid) {
    if (!clsid || !platform::FindInputMethod(*clsid)) return FALSE;
    platform::SipManager* manager = platform::SipManager::Running();
    if (!manager || (manager->Current() && *manager->Current() == *clsid))
        return platform::WriteDefaultInputMethod(*clsid);
    const std::optional<CLSID> previous = manager->Current();
    const bool wasVisible = manager->Visible();
    if (FAILED(manager->Load(*clsid))) {
        // One that cannot run is not kept: the user gets back the panel he had.
        if (previous && SUCCEEDED(manager->Load(*previous)) && wasVisible) manager->Show();
        return FALSE;
    }
    if (wasVisible) manager->Show();
    return platform::WriteDefaultInputMethod(*clsid);
}
