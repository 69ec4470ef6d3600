// SipShowIM, SipGetCurrentIM and SipSetCurrentIM work through the SIP
// manager of this process (or the handheld's); without one only the user's
// choice in the registry is read, and there is nothing to switch.
#include "platform/sip/input_method_list.h"
#include "platform/sip/sip_manager.h"
#include "platform/sip/sip_panel.h"
#include "platform/display/display.h"

namespace platform {

namespace {

// The handheld's side of a question: unpacks the arguments, calls the same function a local
// program would call and writes its result as a leading U32, with any data after it. False means
// that the arguments could not be read or the call is unknown; a call that ran and failed still
// answers, with 0.
bool AnswerSip(display::SipCall call, display::Reader& arguments, display::Writer& answer) {
    switch (call) {
        case display::SipCall::ShowIM: {
            std::uint32_t flags = 0;
            if (!arguments.U32(&flags)) return false;
            answer.U32(SipShowIM(flags) ? 1 : 0);
            return true;
        }
        case display::SipCall::GetCurrentIM: {
            CLSID clsid{};
            const BOOL ok = SipGetCurrentIM(&clsid);
            // The id follows even when the result is 0, which keeps the layout fixed; ResultOf
            // stops at the 0 and does not read it.
            answer.U32(ok ? 1 : 0).Bytes(&clsid, sizeof clsid);
            return true;
        }
        case display::SipCall::SetCurrentIM: {
            CLSID clsid{};
            if (!arguments.Bytes(&clsid, sizeof clsid)) return false;
            answer.U32(SipSetCurrentIM(&clsid) ? 1 : 0);
            return true;
        }
        case display::SipCall::GetSipInfo: {
            SIPINFO info{};
            info.cbSize = sizeof info;
            const BOOL ok = SHSipInfo(SPI_GETSIPINFO, 0, &info, 0);
            // A pointer means nothing in another process, so it is cleared before the raw bytes go
            // out.
            info.pvImData = nullptr;
            answer.U32(ok ? 1 : 0).Bytes(&info, sizeof info);
            return true;
        }
        case display::SipCall::SetSipInfo: {
            SIPINFO info{};
            info.cbSize = sizeof info;
            // Only the flags travel, because setting reads nothing else from the record but
            // cbSize, filled in above.
            if (!arguments.U32(&info.fdwFlags)) return false;
            answer.U32(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0) ? 1 : 0);
            return true;
        }
    }
    return false;
}

}  // namespace

void AnswerSipQuestions() { SetSipQuestionHandler(&AnswerSip); }

}  // namespace platform


namespace {

// A program on the handheld's screen asks the handheld's SIP manager.
std::optional<std::vector<unsigned char>> AskHandheld(platform::display::SipCall call,
                                                      const platform::display::Writer& arguments) {
    // With a manager here the question stays in this process, so AnswerSip's own calls reach that
    // manager and are not sent on again.
    if (platform::SipManager::Running() || !platform::IsDisplayClient()) return std::nullopt;
    return platform::AskHandheldSip(call, arguments);
}

BOOL ResultOf(const std::vector<unsigned char>& answer, CLSID* clsid = nullptr) {
    platform::display::Reader r(answer);
    std::uint32_t result = 0;
    if (!r.U32(&result) || !result) return FALSE;
    if (clsid && !r.Bytes(clsid, sizeof *clsid)) return FALSE;
    return TRUE;
}

}  // namespace

BOOL SipShowIM(DWORD flags) {
    platform::display::Writer w;
    w.U32(flags);
    // An empty result means that nobody was asked or no answer came; the call then goes on
    // locally.
    if (auto answer = AskHandheld(platform::display::SipCall::ShowIM, w)) return ResultOf(*answer);
    platform::SipManager* manager = platform::SipManager::Running();
    if (!manager) return FALSE;
    return (flags & SIPF_ON) ? manager->Show() : manager->Hide();
}

BOOL SipGetCurrentIM(CLSID* clsid) {
    if (!clsid) return FALSE;
    if (auto answer = AskHandheld(platform::display::SipCall::GetCurrentIM, {})) return ResultOf(*answer, clsid);
    std::optional<CLSID> current;
    if (platform::SipManager* manager = platform::SipManager::Running()) current = manager->Current();
    // Also reached when a manager runs but has nothing loaded.
    if (!current) current = platform::ReadDefaultInputMethod();
    if (!current) return FALSE;
    *clsid = *current;
    return TRUE;
}

BOOL SipSetCurrentIM(CLSID* clsid) {
    if (!clsid) return FALSE;
    platform::display::Writer w;
    w.Bytes(clsid, sizeof *clsid);
    if (auto answer = AskHandheld(platform::display::SipCall::SetCurrentIM, w)) return ResultOf(*answer);
    if (!platform::FindInputMethod(*clsid)) return FALSE;
    // The input method in use changes; "DefaultIm", the user's own choice,
    // stays: it is what a program goes back to (and what the next boot loads).
    platform::SipManager* manager = platform::SipManager::Running();
    if (!manager || (manager->Current() && *manager->Current() == *clsid)) return TRUE;
    const std::optional<CLSID> previous = manager->Current();
    const bool wasVisible = manager->Visible();
    if (FAILED(manager->Load(*clsid))) {
        // One that cannot run is not kept: the user gets back the panel he had.
        if (previous && SUCCEEDED(manager->Load(*previous)) && wasVisible) manager->Show();
        return FALSE;
    }
    if (wasVisible) manager->Show();
    return TRUE;
}
