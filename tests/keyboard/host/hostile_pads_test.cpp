// The numeric, calculator and Fx pads with their pictures and the numeric
// key map damaged, reached the way a user reaches them: by tapping the mode
// keys of the running keyboard. A pad that cannot be shown is said once (the
// skin's message for a picture, the numeric map's for the map; a picture too
// narrow to show is given up on without a word), and the keyboard falls back
// to the text mode of "iSkin" with "US"; once the file is good again, the
// pad shows.
#include "hostile_device.h"

using hostile::Bytes;
using hostile::Expect;
using hostile::FileCase;
using hostile::HostileDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

constexpr int kSkinError = 2003;
constexpr int kNumericMapError = 2002;
constexpr INT kNumbersKey = 0x10100;  // "123", and back to the text
constexpr INT kFxKey = 0x10101;
constexpr INT kCalculatorKey = 0x10103;

struct Pad {
    const char* name;
    const char16_t* picture;  // its picture in the skin's folder
    int mode;
    DWORD numMode;           // the "NumMode" setting the pad needs
    std::vector<INT> route;  // the mode keys tapped from the text mode
};

const Pad kNumSmall = {"NumSmall", u"NumSmall.png", 3, 3, {kNumbersKey}};
const Pad kNumLarge = {"NumLarge", u"NumLarge.png", 4, 4, {kNumbersKey}};
const Pad kCalc = {"Calc", u"Calc.png", 2, 3, {kNumbersKey, kCalculatorKey}};
const Pad kFx = {"Fx", u"Fx.png", 5, 3, {kFxKey}};

// Boots the keyboard with the skin "Classic" (a folder skin, so each
// picture is a file of its own) and the numeric mode the pad needs.
void BootFor(HostileDevice& device, const Pad& pad) {
    HostileDevice::Settings(u"Classic", u"US");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
    RegSetValueExW(key, u"NumMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pad.numMode), sizeof pad.numMode);
    RegCloseKey(key);
    device.Boot();
}

// From the text mode of a fresh refresh, taps the pad's mode keys and
// checks what the last tap did: the pad shows with the chosen skin and
// nothing is said, or the switch failed, the one message for the failure
// was shown, and the keyboard is in the text mode of the fallback.
void ReachPad(HostileDevice& device, const Pad& pad, const FileCase& c, int code) {
    device.Refresh();
    ASSERT_EQ(device.State()->currentMode, 0);
    ASSERT_EQ(std::u16string(device.State()->skinName), u"Classic");
    for (size_t i = 0; i + 1 < pad.route.size(); ++i) ASSERT_TRUE(device.TapKey(pad.route[i]));
    const size_t mark = platform::JournalLines().size();
    ASSERT_TRUE(device.TapKey(pad.route.back())) << "no mode key for the " << pad.name << " pad";
    const std::vector<int> errors = HostileDevice::ErrorsSince(mark);
    ASSERT_TRUE(IsWindow(device.Keyboard()));
    const KeyboardWindow* kw = device.State();
    ASSERT_NE(kw, nullptr);
    EXPECT_NE(kw->modeImage, nullptr);
    if (kw->currentMode == pad.mode) {
        EXPECT_NE(c.expect, Expect::FallsBack) << "the pad showed";
        EXPECT_EQ(std::u16string(kw->skinName), u"Classic");
        EXPECT_EQ(std::u16string(kw->primaryLanguage), u"US");
        EXPECT_TRUE(errors.empty());
        return;
    }
    EXPECT_NE(c.expect, Expect::Loads) << "the pad did not show";
    EXPECT_EQ(kw->currentMode, 0);
    EXPECT_EQ(std::u16string(kw->skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw->primaryLanguage), u"US");
    EXPECT_EQ(errors, c.silent ? std::vector<int>{} : std::vector<int>{code});
}

// Each damaged variant of one installed file, reached through the pad's
// mode keys; then the good file back and the pad reached again.
void RunPadCases(HostileDevice& device, const Pad& pad, const std::u16string& file, const std::vector<FileCase>& cases,
                 int code) {
    const auto path = HostileDevice::Installed(file);
    const Bytes good = hostile::ReadHost(path);
    ASSERT_FALSE(good.empty());
    const FileCase repaired = {"repaired", good, Expect::Loads};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        hostile::WriteHost(path, c.bytes);
        ReachPad(device, pad, c, code);
        hostile::WriteHost(path, good);
        ReachPad(device, pad, repaired, code);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

void RunPadImage(const Pad& pad) {
    HostileDevice device;
    BootFor(device, pad);
    const std::u16string file = u"Skins\\Classic\\" + std::u16string(pad.picture);
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(file));
    RunPadCases(device, pad, file, hostile::DamagedImages(good, Expect::Loads, true), kSkinError);
}

TEST(HostileFiles, SmallNumericPadImage) { RunPadImage(kNumSmall); }
TEST(HostileFiles, LargeNumericPadImage) { RunPadImage(kNumLarge); }
TEST(HostileFiles, CalculatorImage) { RunPadImage(kCalc); }
TEST(HostileFiles, FxPadImage) { RunPadImage(kFx); }

// The numeric pads' key map, damaged as the language maps are.
TEST(HostileFiles, NumericKeyMap) {
    HostileDevice device;
    BootFor(device, kNumSmall);
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(u"Languages\\Numeric.map"));
    // A character key, a virtual key, a character written as a number, the
    // calculator key; each cut at every byte.
    std::vector<FileCase> cases = hostile::LineCuts(good, {"2 (", "12 10008", "46 20", "54 10103"});
    const Bytes wide = hostile::Utf16Map(good);
    cases.push_back({"UTF-16", wide, Expect::Loads});
    cases.push_back({"UTF-16 of odd length", hostile::Cut(wide, wide.size() - 1), Expect::Loads});
    const std::string full = hostile::FullMap();
    cases.push_back({"127 keys of 24 characters and one more", hostile::BytesOf(full), Expect::Loads});
    cases.push_back({"key 128", hostile::BytesOf(full + "128 a A\r\n"), Expect::FallsBack});
    cases.push_back({"empty", {}, Expect::FallsBack});
    RunPadCases(device, kNumSmall, u"Languages\\Numeric.map", cases, kNumericMapError);
}

#endif

}  // namespace
