// The window procedure's guard: a handler that fails leaves the message to
// default processing and the keyboard alive.
#include <gtest/gtest.h>

#include <stdexcept>

#include "keyboard/host/control_messages.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"
#include "tests/support/sip_callback_stand_in.h"

using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;

namespace {

TEST(Guard, AnExceptionInAHandlerGetsDefaultProcessingAndTheKeyboardLivesOn) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    HWND window = GetWindow(manager.Window(), GW_CHILD);
    // Its placement call fails with an exception.
    testing_support::SipCallbackStandIn throwing;
    throwing.refusal = "placement refused";
    ASSERT_EQ(manager.InputMethod()->RegisterCallback(&throwing), S_OK);

    SIPINFO sip{};
    sip.cbSize = sizeof(sip);
    sip.fdwFlags = SIPF_ON;  // floating: answered with SetImInfo, which throws
    sip.rcSipRect = RECT{0, 0, 100, 50};
    const LRESULT answered = SendMessageW(window, WM_KBD_CONTROL, KBD_SET_INFO, reinterpret_cast<LPARAM>(&sip));
    EXPECT_EQ(throwing.placements, 1);
    EXPECT_EQ(answered, DefWindowProcW(window, WM_KBD_CONTROL, KBD_SET_INFO, reinterpret_cast<LPARAM>(&sip)));

    EXPECT_TRUE(IsWindow(window));
    IMINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_EQ(manager.InputMethod()->GetInfo(&info), S_OK);
    EXPECT_EQ(info.rcSipRect.top, 214);
    manager.InputMethod()->RegisterCallback(const_cast<platform::SipCallback*>(&manager.Callback()));
}

}  // namespace
