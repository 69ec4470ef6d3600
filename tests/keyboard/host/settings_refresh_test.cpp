// The options program closed with OK: the keyboard refreshed from the new
// settings looks exactly as one loaded fresh with them, pixel by pixel.
#include <functional>

#include "keyboard/files/keyboard_contract.h"
#include "platform/display/screen.h"
#include "platform/gdi/surface.h"
#include "tests/keyboard/input/typing_device.h"

using typing_testing::TypingDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

struct RefreshCase {
    const char* what;
    std::function<void()> before, after;
};

platform::Surface BackBuffer(const TypingDevice& device) {
    return platform::SnapshotBitmap(device.Keyboard().view.backBuffer.bitmap);
}

TEST(SettingsRefresh, ShowsWhatAFreshLoadWithTheSameSettingsShows) {
    const RefreshCase cases[] = {
        {"font size -8 to -16 on Classic",
         [] {
             TypingDevice::Set(u"Skin", u"Classic");
             TypingDevice::Set(u"FontSize", static_cast<DWORD>(-8));
         },
         [] { TypingDevice::Set(u"FontSize", static_cast<DWORD>(-16)); }},
        {"font size -9 to -6 on iSkin", [] { TypingDevice::Set(u"FontSize", static_cast<DWORD>(-9)); },
         [] { TypingDevice::Set(u"FontSize", static_cast<DWORD>(-6)); }},
        {"skin iSkin to Classic", [] {}, [] { TypingDevice::Set(u"Skin", u"Classic"); }},
        {"language US to DE", [] {}, [] { TypingDevice::Set(u"PriLanguage", u"DE"); }},
    };
    for (const RefreshCase& c : cases) {
        platform::Surface refreshed, fresh, refreshedScreen, freshScreen;
        {
            TypingDevice device(c.before);
            const platform::Surface old = BackBuffer(device);
            c.after();
            PostMessageW(device.Keyboard().window, WM_KBD_CONTROL, KBD_REFRESH, 0);
            platform::RunMessagesUntilIdle();
            refreshed = BackBuffer(device);
            refreshedScreen = platform::CaptureWindow(device.Keyboard().window);
            EXPECT_FALSE(refreshed.pixels == old.pixels) << c.what << ": the change shows";
        }
        {
            TypingDevice device([&] {
                c.before();
                c.after();
            });
            fresh = BackBuffer(device);
            freshScreen = platform::CaptureWindow(device.Keyboard().window);
        }
        ASSERT_EQ(refreshed.width, fresh.width) << c.what;
        ASSERT_EQ(refreshed.height, fresh.height) << c.what;
        int differ = 0;
        for (size_t i = 0; i < fresh.pixels.size(); ++i) differ += refreshed.pixels[i] != fresh.pixels[i];
        EXPECT_EQ(differ, 0) << c.what << ": pixels that differ from a fresh load";
        EXPECT_TRUE(refreshedScreen.pixels == freshScreen.pixels) << c.what << ": the screen shows the buffer";
    }
}

#endif

}  // namespace
