// The pen on the installed keyboard: a tap types at pen-up, a held key
// repeats on the virtual clock, sliding moves the press, and every pen-down
// clicks or pulses as the settings ask.
#include "tests/keyboard/input/typing_device.h"
#include "platform/gdi/surface.h"

using typing_testing::TypingDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

// Drives the installed keyboard with pen-down, move, wait and pen-up, and compares what was typed
// or sent and which sounds and LED pulses were journalled. Settings go in through the function
// given to TypingDevice. Time is the virtual clock's, so delays and repeats can be checked to the
// exact count. The PenTyping and HoldShift tests cover when a press acts, repeats or moves to
// another key; the KeyFeedback tests cover the click or pulse that goes with it.
TEST(PenTyping, ATapTypesOneCharacterAtPenUp) {
    TypingDevice device;
    const int a = device.KeyOf(u'a');
    device.Down(device.Centre(a));
    device.Wait(600);
    EXPECT_EQ(TypingDevice::Typed(), "") << "a key acts when the pen lifts";
    device.Up(device.Centre(a));
    EXPECT_EQ(TypingDevice::Typed(), "a");
    EXPECT_EQ(device.Sent(), std::vector<std::string>{"char a vk 41 80"});
    // The key's release follows its press.
    EXPECT_EQ(device.Sent(true).back(), "key 41 up 0");
}

TEST(PenTyping, HoldingAKeyRepeatsAtTheDelayAndTheRate) {
    TypingDevice device([] { TypingDevice::Set(u"Autorepeat", 1); });
    const int a = device.KeyOf(u'a');
    device.Down(device.Centre(a));
    // The first repeat comes at 650 ms and the next ones 100 ms apart: 650, 750, 850 and 950 make
    // four letters. Lifting the pen types the fifth.
    device.Wait(650 + 3 * 100);
    EXPECT_EQ(TypingDevice::Typed(), "aaaa");
    device.Up(device.Centre(a));
    EXPECT_EQ(TypingDevice::Typed(), "aaaaa");
    // Lifted, nothing repeats.
    device.Wait(1000);
    EXPECT_EQ(TypingDevice::Typed(), "aaaaa");
}

TEST(PenTyping, NoKeyRepeatsInTheCalculator) {
    TypingDevice device([] {
        TypingDevice::Set(u"Autorepeat", 1);
        TypingDevice::Set(u"NumMode", 2);
    });
    device.Tap(device.KeyWith(kCodeNumbers));
    ASSERT_EQ(device.Keyboard().layout.currentMode, kModeCalc);
    const int key = device.KeyWith(kCodeCalculatorKey + 1);
    device.Mark();
    device.Down(device.Centre(key));
    EXPECT_EQ(KillTimer(device.Keyboard().window, 2), FALSE) << "no repeat timer runs";
    device.Wait(2000);
    device.Up(device.Centre(key));
    EXPECT_EQ(device.Sent(), std::vector<std::string>{});
}

// Holding Shift: a plain skin toggles Shift at the delay and back at pen-up;
// with "AdvGestures" the long press selects Caps, with or without
// autorepeat, and sliding back over Shift keeps Caps pressed.
struct HoldShiftCase {
    const char16_t* skin;
    int autorepeat;
    bool capsAfter;
    // Everything sent from pen-down to pen-up, so a Shift or Caps toggled once too often shows as
    // an extra line.
    std::vector<std::string> sent;
};

class HoldShift : public ::testing::TestWithParam<HoldShiftCase> {};

TEST_P(HoldShift, AsTheSkinSays) {
    const HoldShiftCase& c = GetParam();
    TypingDevice device([&] {
        TypingDevice::Set(u"Skin", std::u16string(c.skin));
        TypingDevice::Set(u"Autorepeat", static_cast<DWORD>(c.autorepeat));
    });
    const int shift = device.KeyWith(kCodeVirtualKey + VK_SHIFT);
    device.Down(device.Centre(shift));
    device.Wait(650);
    device.Move(device.Centre(shift, 1, 0));
    device.Wait(300);
    device.Up(device.Centre(shift, 1, 0));
    EXPECT_EQ(device.Sent(), c.sent);
    EXPECT_EQ(device.Keyboard().pen.capsOn, c.capsAfter);
    EXPECT_FALSE(device.Keyboard().pen.shiftOn);
}

// The numbers sent are hexadecimal: 10 is Shift, 14 is Caps. Classic sends Shift down at the delay
// and up at pen-up, so nothing stays on. iSkin sends a single Caps down, which remains after the
// pen has lifted.
INSTANTIATE_TEST_SUITE_P(
    Skins, HoldShift,
    ::testing::Values(HoldShiftCase{u"Classic", 1, false, {"vk 10 down", "vk 10 up"}},
                      HoldShiftCase{u"iSkin", 0, true, {"vk 14 down"}},
                      HoldShiftCase{u"iSkin", 1, true, {"vk 14 down"}}));

// A long press that selects Shift's alternative moves the press to Caps; the
// keyboard must then show Caps pressed, not Shift, and after the pen is up
// nothing that is not latched may look pressed, however the pen left.
TEST(PenTyping, AfterALongPressSelectsTheAlternativeNoKeyStaysDrawnPressed) {
    struct Case {
        const char* how;
        bool ontoLetter;  // slide onto a letter, or off every key
        std::string typed;
    } cases[] = {{"slid off every key", false, "s"}, {"slid onto a letter", true, "as"}};
    for (const Case& c : cases) {
        TypingDevice device([] { TypingDevice::Set(u"Skin", std::u16string(u"iSkin")); });
        KeyboardWindow& kw = device.Keyboard();
        const platform::Surface idle = platform::SnapshotBitmap(kw.view.backBuffer.bitmap);
        const int shift = device.KeyWith(kCodeVirtualKey + VK_SHIFT);
        const int caps = device.KeyWith(kCodeVirtualKey + VK_CAPITAL);
        device.Down(device.Centre(shift));
        device.Wait(700);
        ASSERT_EQ(kw.pen.pressedKey, caps) << c.how;
        const platform::Surface held = platform::SnapshotBitmap(kw.view.backBuffer.bitmap);
        auto changed = [&](int key) {
            const RECT& r = kw.layout.keyMap.keys[key].rect;
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) n += held.Row(y)[x] != idle.Row(y)[x];
            return n;
        };
        EXPECT_EQ(changed(shift), 0) << c.how << ": Shift still drawn pressed while Caps is chosen";
        EXPECT_GT(changed(caps), 200) << c.how << ": the chosen Caps is drawn pressed";

        const POINT away = c.ontoLetter ? device.Centre(device.KeyOf(u'a')) : device.Client(-20, -20);
        device.Move(away);
        device.Up(away);
        device.Tap(device.KeyOf(u's'));
        EXPECT_EQ(TypingDevice::Typed(), c.typed) << c.how;
        EXPECT_FALSE(kw.pen.shiftOn || kw.pen.capsOn) << c.how;
        EXPECT_TRUE(platform::SnapshotBitmap(kw.view.backBuffer.bitmap).pixels == idle.pixels)
            << c.how << ": a key looks pressed after the pen is up";
    }
}

TEST(PenTyping, SlidingMovesThePressAndOffEveryKeyTypesNothing) {
    TypingDevice device;
    const int a = device.KeyOf(u'a');
    const int s = device.KeyOf(u's');
    device.Down(device.Centre(a));
    device.Move(device.Centre(s));
    EXPECT_EQ(device.Keyboard().pen.pressedKey, s);
    device.Up(device.Centre(s));
    EXPECT_EQ(TypingDevice::Typed(), "s");

    device.Mark();
    device.Down(device.Centre(a));
    device.Move(device.Client(-20, -20));
    EXPECT_EQ(device.Keyboard().pen.pressedKey, 0);
    device.Up(device.Client(-20, -20));
    EXPECT_EQ(device.Sent(), std::vector<std::string>{});
}

// Keys that show no preview of their own (Shift, the mode and command keys)
// must not leave the last letter's preview standing over the keyboard.
TEST(PenTyping, SlidingOntoAKeyWithoutPreviewHidesThePreviousOne) {
    TypingDevice device([] { TypingDevice::Set(u"ButtonPreview", 1); });
    const KeyboardWindow& kw = device.Keyboard();
    ASSERT_NE(kw.view.previewWindow, nullptr);
    const INT silent[] = {kCodeVirtualKey + VK_SHIFT, kCodeNumbers, kCodeFx, kCodeVariant};
    for (const INT code : silent) {
        const int a = device.KeyOf(u'a');
        const int key = device.KeyWith(code);
        device.Down(device.Centre(a));
        ASSERT_TRUE(IsWindowVisible(kw.view.previewWindow));
        device.Move(device.Centre(key));
        ASSERT_EQ(kw.pen.pressedKey, key);
        EXPECT_FALSE(IsWindowVisible(kw.view.previewWindow)) << "code " << typing_testing::Hex(code);
        // Back onto a letter, the preview shows again.
        device.Move(device.Centre(a));
        EXPECT_TRUE(IsWindowVisible(kw.view.previewWindow));
        device.Up(device.Centre(a));
    }
}

TEST(KeyFeedback, ASoundTappedTwiceWithinItsLengthPlaysOnce) {
    TypingDevice device;
    const int a = device.KeyOf(u'a');
    device.Tap(a);
    device.Tap(a);
    // The second tap falls while the first sound is still playing, so it is journalled as dropped.
    // Its letter is typed all the same.
    auto sounds = device.Journal({"sound", "sound-dropped"});
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NE(sounds[0].find("\"kind\":\"sound\""), std::string::npos);
    // The journal escapes backslashes, so one in the path appears as two, and as four in this
    // literal.
    EXPECT_NE(sounds[0].find("Sounds\\\\Default.wav"), std::string::npos) << sounds[0];
    EXPECT_NE(sounds[1].find("\"kind\":\"sound-dropped\""), std::string::npos);
    // Long enough for the sound to end, so the third tap is heard and the count of played sounds
    // becomes two.
    device.Wait(100);
    device.Tap(a);
    EXPECT_EQ(device.Journal({"sound"}).size(), 2u);
    EXPECT_EQ(TypingDevice::Typed(), "aaa");
}

TEST(KeyFeedback, VibrateSettingPulsesFortyMillisecondsOnEveryPenDown) {
    TypingDevice device([] { TypingDevice::Set(u"SoundFile", u"?Vibrate"); });
    const int a = device.KeyOf(u'a');
    device.Tap(a);
    device.Tap(a);
    device.Down(device.Client(-20, -20));  // no key, no pulse
    device.Up(device.Client(-20, -20));
    auto leds = device.Journal({"led"});
    // Two taps on a key give two pulses, each an on and an off entry; even positions are on, odd
    // ones off.
    ASSERT_EQ(leds.size(), 4u);
    for (size_t i = 0; i < leds.size(); ++i) {
        EXPECT_EQ(typing_testing::Field(leds[i], "led"), "1");
        EXPECT_EQ(typing_testing::Field(leds[i], "state"), i % 2 ? "0" : "1");
    }
    EXPECT_EQ(std::stoll(typing_testing::Field(leds[1], "tick")) - std::stoll(typing_testing::Field(leds[0], "tick")),
              40);
    EXPECT_EQ(device.Journal({"sound", "sound-dropped"}).size(), 0u);
    EXPECT_EQ(TypingDevice::Typed(), "aa");
}

TEST(KeyFeedback, AnEmptySoundSettingIsSilent) {
    TypingDevice device([] { TypingDevice::Set(u"SoundFile", u""); });
    device.Tap(device.KeyOf(u'a'));
    // A failed attempt to play would be journalled too, so its kind is in the list: silence here
    // means that nothing was tried.
    EXPECT_EQ(device.Journal({"sound", "sound-dropped", "sound-failed", "led"}).size(), 0u);
    EXPECT_EQ(TypingDevice::Typed(), "a");
}

#endif

}  // namespace
