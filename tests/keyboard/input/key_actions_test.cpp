// What the application receives for each kind of key: characters with the
// key of their place, Shift, Ctrl and Caps, arrows and Delete, accent
// layers, the Fx texts, the mode keys and the language switch.
#include <fstream>
#include <iterator>

#include "tests/keyboard/input/typing_device.h"

using typing_testing::TypingDevice;
using Lines = std::vector<std::string>;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

constexpr INT kShift = kCodeVirtualKey + VK_SHIFT;
constexpr INT kCtrl = kCodeVirtualKey + VK_CONTROL;
constexpr INT kCaps = kCodeVirtualKey + VK_CAPITAL;

TEST(KeyActions, ShiftThenALetterTypesItsCapitalAndLetsShiftGo) {
    TypingDevice device;
    device.Tap(device.KeyWith(kShift));
    EXPECT_TRUE(device.Keyboard().pen.shiftOn);
    device.Tap(device.KeyOf(u'a'));
    device.Tap(device.KeyOf(u'a'));
    EXPECT_EQ(device.Sent(), (Lines{"vk 10 down", "char A vk 41 80", "vk 10 up", "char a vk 41 80"}));
    EXPECT_EQ(TypingDevice::Typed(), "Aa");
}

TEST(KeyActions, CapsAndShiftTogetherTypeSmallLettersAndCapsStays) {
    TypingDevice device;
    device.Tap(device.KeyWith(kCaps));
    device.Tap(device.KeyWith(kShift));
    device.Tap(device.KeyOf(u'a'));
    device.Tap(device.KeyOf(u'a'));
    EXPECT_EQ(TypingDevice::Typed(), "aA");
    EXPECT_TRUE(device.Keyboard().pen.capsOn);
    EXPECT_FALSE(device.Keyboard().pen.shiftOn);
    EXPECT_EQ(device.Sent().front(), "vk 14 down");
}

TEST(KeyActions, CtrlThenALetterSendsTheKeyPressedAndReleasedInThatOrder) {
    TypingDevice device;
    device.Tap(device.KeyWith(kCtrl));
    device.Tap(device.KeyOf(u'c'));
    EXPECT_EQ(device.Sent(), (Lines{"vk 11 down", "vk 43 down", "vk 43 up", "vk 11 up"}));
    // The application never sees C still held once the keyboard is done.
    const Lines& got = typing_testing::Received();
    const auto down = std::find(got.begin(), got.end(), "down 67");
    const auto up = std::find(got.begin(), got.end(), "up 67");
    ASSERT_NE(down, got.end());
    ASSERT_NE(up, got.end());
    EXPECT_LT(down, up);
    EXPECT_FALSE(device.Keyboard().pen.ctrlOn);
}

TEST(KeyActions, CtrlThenReturnIsALineFeedWithTheCtrlFlag) {
    TypingDevice device;
    device.Tap(device.KeyWith(kCtrl));
    device.Tap(device.KeyWith(kCodeVirtualKey + VK_RETURN));
    EXPECT_EQ(device.Sent(), (Lines{"vk 11 down", "char \n vk d 40000080", "vk 11 up"}));
}

TEST(KeyActions, ShiftThenAnArrowSelectsAndShiftThenDeleteLetsShiftGoFirst) {
    TypingDevice device;
    device.Tap(device.KeyWith(kShift));
    device.Tap(device.KeyWith(kCodeVirtualKey + VK_LEFT));
    EXPECT_EQ(device.Sent(), (Lines{"vk 10 down", "key 25 down 20000080", "vk 10 up"}));
    EXPECT_FALSE(device.Keyboard().pen.shiftOn);

    // Shifted Backspace is Delete.
    device.Mark();
    device.Tap(device.KeyWith(kShift));
    device.Tap(device.KeyWith(kCodeVirtualKey + VK_BACK));
    const Lines sent = device.Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 4), (Lines{"vk 10 down", "vk 10 up", "vk 2e down", "vk 2e up"}));
    EXPECT_FALSE(device.Keyboard().pen.shiftOn);
}

// The installed map of a language replaced by a map of tests/fixtures/keymaps.
void UseMap(const char* fixture, const std::u16string& language) {
    std::filesystem::copy_file(std::string(ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/") + fixture,
                               handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro\\Languages\\" + language + u".map"),
                               std::filesystem::copy_options::overwrite_existing);
}

// German: the acute accent key (13) puts é on e, none on s.
TEST(KeyActions, AnAccentKeyLaysItsLayerOnTheNextLetterOnly) {
    TypingDevice device([] {
        TypingDevice::Set(u"PriLanguage", u"DE");
        UseMap("handmade_de.map", u"DE");
    });
    const int acute = device.KeyWith(kCodeAccent + 1);
    device.Tap(acute);
    EXPECT_EQ(device.Keyboard().pen.accentLayer, 1);
    device.Tap(device.KeyOf(u'e'));
    device.Tap(device.KeyOf(u'e'));
    device.Tap(acute);
    device.Tap(device.KeyOf(u's'));
    EXPECT_EQ(TypingDevice::Typed(), "ées");
    EXPECT_EQ(device.Keyboard().pen.accentLayer, 0);
    // The same accent key twice: the layer is gone and nothing is typed.
    device.Mark();
    device.Tap(acute);
    device.Tap(acute);
    EXPECT_EQ(device.Keyboard().pen.accentLayer, 0);
    EXPECT_EQ(device.Sent(), Lines{});
}

TEST(KeyActions, AnFxTextIsTypedKeyByKeyAndTheKeyboardReturnsToText) {
    TypingDevice device([] {
        TypingDevice::SetValue(u"Software\\Zantro\\Keyboard\\Fx", u"1", u"Hi\r\nyo\n");
    });
    device.Tap(device.KeyWith(kCodeFx));
    ASSERT_EQ(device.Keyboard().layout.currentMode, kModeFx);
    device.Mark();
    const auto start = platform::Now64();
    device.Tap(device.KeyWith(kCodeFxText + 1));
    EXPECT_EQ(device.Sent(), (Lines{"char H vk 48 80", "char i vk 49 80", "vk d down", "vk d up", "char y vk 59 80",
                                    "char o vk 4f 80", "vk d down", "vk d up"}));
    // 10 ms after each character, before and after each Return.
    EXPECT_EQ(platform::Now64() - start, 80u);
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);
    // An empty text types nothing and still goes back.
    device.Tap(device.KeyWith(kCodeFx));
    device.Mark();
    device.Tap(device.KeyWith(kCodeFxText + 2));
    EXPECT_EQ(device.Sent(), Lines{});
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);
}

// "123" goes to the numbers and back; on a skin with "CharsReturnFromNum" a
// punctuation mark after a letter of the text mode goes back by itself.
TEST(KeyActions, CharsReturnFromNumAfterALetterOnly) {
    TypingDevice device([] {
        TypingDevice::Set(u"Skin", u"Classic");
        const auto ini = handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro\\Skins\\Classic\\Skin.ini");
        std::ifstream in(ini);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const auto general = text.find("[General]");
        ASSERT_NE(general, std::string::npos);
        text.insert(text.find('\n', general) + 1, "CharsReturnFromNum=1\r\n");
        std::ofstream(ini, std::ios::binary) << text;
    });
    ASSERT_TRUE(device.Keyboard().layout.skin.charsReturnFromNum);
    auto toNumbers = [&] {
        device.Tap(device.KeyWith(kCodeNumbers));
        ASSERT_EQ(device.Keyboard().layout.currentMode, kModeNumSmall);
    };
    device.Tap(device.KeyOf(u'x'));
    toNumbers();
    device.Mark();
    device.Tap(device.KeyOf(u','));
    EXPECT_EQ(device.Sent(), Lines{"char , vk bc 80"});
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);

    device.Tap(device.KeyOf(u'x'));
    toNumbers();
    device.Tap(device.KeyOf(u'5'));
    device.Tap(device.KeyOf(u','));
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeNumSmall);
    device.Tap(device.KeyWith(kCodeNumbers));
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);
}

// The shifted variant key is the language switch.
void SwitchLanguage(TypingDevice& device) {
    device.Tap(device.KeyWith(kShift));
    ASSERT_EQ(device.Keyboard().layout.keyMap.keys[kVariantKey].shiftedCode, kCodeLanguage);
    device.Tap(kVariantKey);
}

// The language switch swaps the maps in place; a secondary language that
// cannot be loaded gives way to "US".
TEST(KeyActions, TheLanguageSwitchSwapsMapsInPlace) {
    TypingDevice device([] {
        TypingDevice::Set(u"PriLanguage", u"FR");
        TypingDevice::Set(u"SecLanguage", u"DE");
    });
    const int q = 16;  // a on French keys, q on German ones
    device.Tap(q);
    SwitchLanguage(device);
    EXPECT_EQ(device.Keyboard().settings.activeLanguage, 2);
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);
    EXPECT_FALSE(device.Keyboard().pen.shiftOn);
    device.Tap(q);
    SwitchLanguage(device);
    device.Tap(q);
    EXPECT_EQ(TypingDevice::Typed(), "aqa");
}

TEST(KeyActions, AMissingSecondaryLanguageTypesUs) {
    TypingDevice device([] {
        TypingDevice::Set(u"PriLanguage", u"FR");
        TypingDevice::Set(u"SecLanguage", u"XX");
    });
    SwitchLanguage(device);
    EXPECT_EQ(device.Keyboard().settings.activeLanguage, 2);
    device.Tap(16);
    EXPECT_EQ(TypingDevice::Typed(), "q");
}

// French: the variant key steps through the letter variants (ä, then à,
// ...), one letter at a time; one press beyond the last is the language
// switch, which without a secondary language stays with the primary one.
TEST(KeyActions, TheVariantKeyStepsThroughTheLayersAndThenSwitchesLanguage) {
    TypingDevice device([] {
        TypingDevice::Set(u"PriLanguage", u"FR");
        UseMap("handmade_fr.map", u"FR");
    });
    const int a = device.KeyOf(u'a');
    device.Tap(kVariantKey);
    device.Tap(a);
    device.Tap(kVariantKey);
    device.Tap(kVariantKey);
    device.Tap(a);
    device.Tap(a);
    EXPECT_EQ(TypingDevice::Typed(), "äàa");
    const int count = device.Keyboard().layout.variantCount;
    ASSERT_GT(count, 1);
    for (int i = 0; i < count; ++i) device.Tap(kVariantKey);
    EXPECT_EQ(device.Keyboard().pen.variantIndex, count);
    device.Tap(kVariantKey);
    EXPECT_EQ(device.Keyboard().pen.variantIndex, 0);
    EXPECT_EQ(device.Keyboard().settings.activeLanguage, 1);
    device.Tap(a);
    EXPECT_EQ(TypingDevice::Typed(), "äàaa");
}

// A map may put a character on a key beyond the position tables: the
// character's code goes as its key.
TEST(KeyActions, AKeyBeyondThePositionTablesSendsItsCharacterAsTheKey) {
    TypingDevice device([] {
        std::ofstream(handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro\\Languages\\US.map"),
                      std::ios::app | std::ios::binary)
            << "\r\n100 ~ ~\r\n";
    });
    device.Tap(kVariantKey);
    EXPECT_EQ(device.Sent(), Lines{"char ~ vk 7e 80"});
}

#endif

}  // namespace
