// Strokes with "Gestures" on: judged once at pen-up from the key first
// touched, by the larger of their components and strictly beyond the
// threshold.
#include "tests/keyboard/input/typing_device.h"

using typing_testing::TypingDevice;
using Lines = std::vector<std::string>;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

void GesturesOn() { TypingDevice::Set(u"Gestures", 1); }

struct StrokeCase {
    int dx;
    int dy;
    Lines sent;
};

void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.dx << "," << c.dy; }

class Strokes : public ::testing::TestWithParam<StrokeCase> {};

// From the g key on a 240 x 320 screen, where the threshold is 10 pixels.
TEST_P(Strokes, FromTheGKey) {
    TypingDevice device(GesturesOn);
    ASSERT_EQ(device.Keyboard().settings.gestureThreshold, 10);
    const int g = device.KeyOf(u'g');
    device.Stroke(device.Centre(g), device.Centre(g, GetParam().dx, GetParam().dy));
    EXPECT_EQ(device.Sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, Strokes,
    ::testing::Values(StrokeCase{-10, 0, {"char g vk 47 80"}},    // exactly the threshold: the key acts
                      StrokeCase{-11, 0, {"char \b vk 8 80"}},    // left: Backspace
                      StrokeCase{11, 0, {"char   vk 20 80"}},     // right: Space
                      StrokeCase{0, 11, {"char \r vk d 80"}},     // down: Return
                      StrokeCase{0, -11, {"char G vk 47 80", "vk 10 up"}},  // up: the capital, Shift let go
                      StrokeCase{-12, 11, {"char \b vk 8 80"}},   // judged by the larger component
                      StrokeCase{11, 11, {"char \r vk d 80"}}));  // equal ones count as vertical

TEST(Gestures, UpTypesTheCapitalWithCapsOnAndLeftLeavesTheNextKeyUnshifted) {
    TypingDevice device(GesturesOn);
    device.Tap(device.KeyWith(kCodeVirtualKey + VK_CAPITAL));
    const int q = device.KeyOf(u'q');
    device.Stroke(device.Centre(q), device.Centre(q, 0, -11));
    EXPECT_EQ(TypingDevice::Typed(), "Q");
    // Backspace by a stroke, and the letter after it comes small despite Caps.
    device.Stroke(device.Centre(q), device.Centre(q, -11, 0));
    device.Tap(q);
    device.Tap(q);
    EXPECT_EQ(TypingDevice::Typed(), "Q\bqQ");
}

TEST(Gestures, KeepTheFirstKeyPressedAndStopAutorepeat) {
    TypingDevice device([] {
        GesturesOn();
        TypingDevice::Set(u"Autorepeat", 1);
    });
    const int a = device.KeyOf(u'a');
    const int s = device.KeyOf(u's');
    device.Down(device.Centre(a));
    device.Move(device.Centre(s));
    EXPECT_EQ(device.Keyboard().pen.pressedKey, a);
    device.Wait(2000);
    EXPECT_EQ(TypingDevice::Typed(), "");
    device.Up(device.Centre(s));
    EXPECT_EQ(TypingDevice::Typed(), " ");  // a stroke to the right
}

TEST(Gestures, WithAdvGesturesUpOnShiftIsCapsAndOnNumbersIsTheFxPad) {
    TypingDevice device(GesturesOn);
    const int shift = device.KeyWith(kCodeVirtualKey + VK_SHIFT);
    device.Stroke(device.Centre(shift), device.Centre(shift, 0, -11));
    EXPECT_TRUE(device.Keyboard().pen.capsOn);
    EXPECT_FALSE(device.Keyboard().pen.shiftOn);
    const int numbers = device.KeyWith(kCodeNumbers);
    device.Stroke(device.Centre(numbers), device.Centre(numbers, 0, -11));
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeFx);
}

// An upward stroke that begins between the keys shifts no key: the next
// letter must not come out capital behind a keyboard that shows no Shift.
TEST(Gestures, UpFromOutsideEveryKeyLeavesNoShiftBehind) {
    TypingDevice device(GesturesOn);
    const KeyboardWindow& kw = device.Keyboard();
    RECT client{};
    GetClientRect(kw.window, &client);
    POINT free{-1, -1};
    for (int y = client.bottom - 1; y >= 11 && free.x < 0; --y)
        for (int x = 0; x < client.right && free.x < 0; ++x) {
            bool onKey = false;
            for (int k = 0; k < kKeyCount && !onKey; ++k) {
                const RECT& r = kw.layout.keyMap.keys[k].rect;
                onKey = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            }
            if (!onKey) free = {x, y};
        }
    ASSERT_GE(free.x, 0) << "the layout leaves a gap between its keys";
    device.Stroke(device.Client(free.x, free.y), device.Client(free.x, free.y - 11));
    EXPECT_FALSE(kw.pen.shiftOn);
    EXPECT_EQ(device.Sent(), Lines{"vk 10 up"}) << "nothing typed; the silent latch let go as after a capital";
    device.Tap(device.KeyOf(u'a'));
    EXPECT_EQ(TypingDevice::Typed(), "a");
}

TEST(Gestures, UpInTheCalculatorIsThePlainKey) {
    TypingDevice device([] {
        GesturesOn();
        TypingDevice::Set(u"NumMode", 2);
    });
    device.Tap(device.KeyWith(kCodeNumbers));
    ASSERT_EQ(device.Keyboard().layout.currentMode, kModeCalc);
    // "123" of the calculator goes back to the text; shifted or as an
    // alternative it would open the Fx pad.
    const int numbers = device.KeyWith(kCodeNumbers);
    device.Stroke(device.Centre(numbers), device.Centre(numbers, 0, -11));
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);
}

// iSkin comes after Classic: a long stroke to the left steps back to it, and
// at the first skin another does nothing.
TEST(Gestures, ALongStrokeStepsTheSkinAndAtTheFirstDoesNothing) {
    TypingDevice device(GesturesOn);
    ASSERT_EQ(std::u16string(device.Keyboard().settings.skinName), u"iSkin");
    auto longLeft = [&] { device.Stroke(device.Client(225, 20), device.Client(225 - 181, 20)); };
    longLeft();
    EXPECT_EQ(std::u16string(device.Keyboard().settings.skinName), u"Classic");
    EXPECT_FALSE(device.Keyboard().layout.skin.advGestures);
    ASSERT_NE(device.Keyboard().view.modeImage, nullptr);
    longLeft();
    EXPECT_EQ(std::u16string(device.Keyboard().settings.skinName), u"Classic");
    EXPECT_EQ(device.Sent(), Lines{});
    // 180 pixels is no long stroke: a Backspace.
    device.Stroke(device.Client(225, 20), device.Client(225 - 180, 20));
    EXPECT_EQ(device.Sent(), Lines{"char \b vk 8 80"});
}

// With the large keys chosen, the stepped skin comes up with large keys too:
// no mode of its own is "Default" then, and the switch must not fall back.
TEST(Gestures, ASkinStepKeepsTheLargeKeys) {
    TypingDevice device([] {
        GesturesOn();
        TypingDevice::Set(u"TextMode", 1);
    });
    ASSERT_EQ(device.Keyboard().layout.currentMode, kModeLarge);
    device.Stroke(device.Client(225, 20), device.Client(225 - 181, 20));
    EXPECT_EQ(std::u16string(device.Keyboard().settings.skinName), u"Classic");
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeLarge);
    ASSERT_NE(device.Keyboard().view.modeImage, nullptr);
    EXPECT_EQ(device.Journal({"process"}), std::vector<std::string>{});
}

#endif

}  // namespace
