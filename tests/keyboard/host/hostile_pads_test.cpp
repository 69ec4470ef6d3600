// The numeric, calculator and Fx pads with their pictures and the numeric
// key map damaged, reached the way a user reaches them: by tapping the mode
// keys of the running keyboard. A pad that cannot be shown is said once (the
// skin's message for a picture, the numeric map's for the map; a picture too
// narrow to show is given up on without a word), and the keyboard falls back
// to the text mode of "iSkin" with "US"; once the file is good again, the
// pad shows.
#include "hostile_pads.h"

using hostile::Bytes;
using hostile::Expect;
using hostile::FileCase;
using hostile::HostileDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

using hostile::kCalc;
using hostile::kFx;
using hostile::kNumericMapError;
using hostile::kNumLarge;
using hostile::kNumSmall;
using hostile::kSkinError;
using hostile::Pad;

// From the text mode of a fresh refresh, taps the pad's mode keys and
// checks what the last tap did.
void ReachPad(HostileDevice& device, const Pad& pad, const std::u16string& skin, const FileCase& c, int code) {
    const auto errors = hostile::TapToPad(device, pad, skin);
    if (errors) hostile::CheckPad(device, pad, skin, c, *errors, code);
}

// Each damaged variant of one installed file, reached through the pad's
// mode keys; then the good file back and the pad reached again.
void RunPadCases(HostileDevice& device, const Pad& pad, const std::u16string& skin, const std::u16string& file,
                 const std::vector<FileCase>& cases, int code) {
    const auto path = HostileDevice::Installed(file);
    const Bytes good = hostile::ReadHost(path);
    ASSERT_FALSE(good.empty());
    const FileCase repaired = {"repaired", good, Expect::Loads};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        hostile::WriteHost(path, c.bytes);
        ReachPad(device, pad, skin, c, code);
        hostile::WriteHost(path, good);
        ReachPad(device, pad, skin, repaired, code);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

void RunPadImage(const Pad& pad) {
    HostileDevice device;
    hostile::BootFor(device, pad, u"Classic");
    const std::u16string file = u"Skins\\Classic\\" + std::u16string(pad.picture) + u".png";
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(file));
    RunPadCases(device, pad, u"Classic", file, hostile::DamagedImages(good, Expect::Loads, true), kSkinError);
}

TEST(HostileFiles, SmallNumericPadImage) { RunPadImage(kNumSmall); }
TEST(HostileFiles, LargeNumericPadImage) { RunPadImage(kNumLarge); }
TEST(HostileFiles, CalculatorImage) { RunPadImage(kCalc); }
TEST(HostileFiles, FxPadImage) { RunPadImage(kFx); }

// The numeric pads' key map, damaged as the language maps are.
TEST(HostileFiles, NumericKeyMap) {
    HostileDevice device;
    hostile::BootFor(device, kNumSmall, u"Classic");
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
    RunPadCases(device, kNumSmall, u"Classic", u"Languages\\Numeric.map", cases, kNumericMapError);
}

// A package skin's pads: the built iSkin package, installed under a name of
// its own so that the fallback stays whole, with the pad's picture for this
// screen damaged inside it. The package stays readable; only that member is
// damaged.
void RunPackagePad(const Pad& pad) {
    HostileDevice device;
    const Bytes package = hostile::ReadHost(HostileDevice::Installed(u"Skins\\iSkin.zpk"));
    const auto path = HostileDevice::Installed(u"Skins\\Packed.zpk");
    hostile::WriteHost(path, package);
    hostile::BootFor(device, pad, u"Packed");
    std::string member;
    for (char16_t ch : std::u16string(pad.picture)) member += static_cast<char>(ch);
    member += "_240.png";
    const Bytes good = hostile::MemberData(package, member);
    ASSERT_FALSE(good.empty()) << "the package has no " << member;
    std::vector<FileCase> cases = hostile::DamagedImages(good, Expect::Loads, true);
    for (FileCase& c : cases) c.bytes = hostile::WithMember(package, member, c.bytes);
    RunPadCases(device, pad, u"Packed", u"Skins\\Packed.zpk", cases, kSkinError);
}

TEST(HostileFiles, PackageSmallNumericPadImage) { RunPackagePad(kNumSmall); }
TEST(HostileFiles, PackageCalculatorImage) { RunPackagePad(kCalc); }
TEST(HostileFiles, PackageFxPadImage) { RunPackagePad(kFx); }

#endif

}  // namespace
