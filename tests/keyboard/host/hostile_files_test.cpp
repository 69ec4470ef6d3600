// The installed keyboard with each file it reads replaced by a damaged one,
// made here from the good file of the build: it keeps running, says at most
// the one thing the failure has to say, and falls back to the skin "iSkin"
// and the language "US" when the chosen ones cannot be shown.
#include "hostile_device.h"
#include "platform/display/screen.h"

using hostile::Bytes;
using hostile::Expect;
using hostile::FileCase;
using hostile::HostileDevice;
using hostile::Member;
using hostile::Members;
using hostile::NameHash;
using hostile::Pack;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

const std::set<int> kSkinError = {2003};
const std::set<int> kMapError = {2001};
const std::set<int> kAnyError = {2001, 2002, 2003, 2004};

// Replaces one installed file by each damaged variant in turn, then puts
// the good one back.
void RunFileCases(
    HostileDevice& device, const std::u16string& file, const std::vector<FileCase>& cases, const std::set<int>& codes,
    const std::u16string& skin, const std::u16string& language, const std::function<void()>& prepare = [] {}) {
    const auto path = HostileDevice::Installed(file);
    const Bytes good = hostile::ReadHost(path);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        hostile::WriteHost(path, c.bytes);
        prepare();
        device.Check(device.Exercise(), c.expect, codes, skin, language);
        hostile::WriteHost(path, good);
        prepare();
        device.CheckRepaired(skin, language);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// ---- Skin.ini

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Every key of the text image with the same rectangle.
std::string AllKeys(const std::string& rect) {
    std::string out = "\r\n[Default]\r\n";
    for (int k = 0; k < 128; ++k) out += std::to_string(k) + "=" + rect + "\r\n";
    return out;
}

// The skin's text with its [Font] Size replaced (the first one counts).
std::string WithFontSize(std::string text, const std::string& size) {
    const auto at = text.find("Size=");
    if (at == std::string::npos) return text + "\r\n[Font]\r\nSize=" + size + "\r\n";
    return text.replace(at + 5, text.find('\r', at) - at - 5, size);
}

TEST(HostileFiles, SkinDescription) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    device.Boot();
    const std::string good = [] {
        Bytes b = hostile::ReadHost(HostileDevice::Installed(u"Skins\\Classic\\Skin.ini"));
        return std::string(b.begin(), b.end());
    }();
    Bytes binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    std::vector<FileCase> cases = {
        {"empty", {}, Expect::Loads},
        {"binary", binary, Expect::MayFail},
        {"1 MB of one line", hostile::BytesOf(std::string(1 << 20, 'x')), Expect::Loads},
        {"1 MB value of one key", hostile::BytesOf("[General]\r\nTextColor=" + std::string(1 << 20, '7')),
         Expect::Loads},
        {"a thousand sections", hostile::BytesOf(Repeat("[Section]\r\nKey=1\r\n", 1000) + good), Expect::Loads},
        {"a thousand [General] sections", hostile::BytesOf(good + Repeat("[General]\r\nHasMap=0\r\n", 1000)),
         Expect::MayFail},
    };
    for (const char* rect :
         {"-2147483648,-2147483648,-2147483648,-2147483648", "2147483647,2147483647,2147483647,2147483647",
          "0,0,2147483647,2147483647", "-2147483648,0,2147483647,1", "99999999999,1,1,1", "0,0,0,0", "-100,-100,50,50",
          "1,2,3", ",,,", "5000,5000,-9000,-9000"})
        cases.push_back({std::string("every key at ") + rect, hostile::BytesOf(good + AllKeys(rect)), Expect::Loads});
    for (const char* list : {"9999", "1,2,3,4,5,6,7,8,9,10", "-1", "2147483647", "4294967296", "240,x,320", "0x1E0"})
        cases.push_back({std::string("Resolutions=") + list,
                         hostile::BytesOf("[General]\r\nResolutions=" + std::string(list) + "\r\n" + good),
                         Expect::MayFail});
    RunFileCases(device, u"Skins\\Classic\\Skin.ini", cases, kSkinError, u"Classic", u"US");

    // The skin's font size is taken when the settings have none; each case
    // stores the size it took, so the setting is cleared before each.
    std::vector<FileCase> fonts;
    for (const char* size : {"-2147483648", "2147483647", "99999999999", "0", "-5"})
        fonts.push_back({std::string("font size ") + size, hostile::BytesOf(WithFontSize(good, size)), Expect::Loads});
    RunFileCases(device, u"Skins\\Classic\\Skin.ini", fonts, kSkinError, u"Classic", u"US", [] {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key);
        RegDeleteValueW(key, u"FontSize");
        RegCloseKey(key);
    });
}

// ---- mode images and the key preview

TEST(HostileFiles, ModeImage) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    device.Boot();
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(u"Skins\\Classic\\Default.png"));
    RunFileCases(device, u"Skins\\Classic\\Default.png", hostile::DamagedImages(good, Expect::Loads, true), kSkinError,
                 u"Classic", u"US");
}

// Started with its skin and the fallback's both damaged, the keyboard has no
// skin to show: it says so once its first seconds are over (the options
// program shows "Cannot load selected skin"), and its panel carries a
// message instead of staying white.
TEST(HostileFiles, AKeyboardWhoseFallbackFailsTooSaysSo) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    for (const char16_t* file : {u"Skins\\Classic\\Default.png", u"Skins\\iSkin.zpk"}) {
        const auto path = HostileDevice::Installed(file);
        hostile::WriteHost(path, hostile::Cut(hostile::ReadHost(path), 40));
    }
    const size_t mark = platform::JournalLines().size();
    device.Boot();
    ASSERT_NE(device.State(), nullptr);
    EXPECT_EQ(device.State()->view.modeImage, nullptr);
    EXPECT_EQ(HostileDevice::ErrorsSince(mark), std::vector<int>{2003});
    // Shown again, nothing more is reported.
    device.Exercise();
    EXPECT_EQ(HostileDevice::ErrorsSince(mark), std::vector<int>{2003});
    const platform::Surface panel = platform::CaptureWindow(device.Keyboard());
    int written = 0;
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) written += (panel.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(written, 50) << "the panel is blank";
}

// Started with its skin's image damaged, the keyboard comes up with the
// fallback skin; errors of its first seconds are not shown.
TEST(HostileFiles, StartingWithADamagedImage) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    const auto path = HostileDevice::Installed(u"Skins\\Classic\\Default.png");
    const Bytes good = hostile::ReadHost(path);
    hostile::WriteHost(path, hostile::Cut(good, good.size() / 2));
    const size_t mark = platform::JournalLines().size();
    device.Boot();
    ASSERT_NE(device.State(), nullptr);
    EXPECT_EQ(std::u16string(device.State()->settings.skinName), u"iSkin");
    EXPECT_NE(device.State()->view.modeImage, nullptr);
    EXPECT_EQ(keyboard_testing::KeyboardDevice::Journal("process").size(), 0u);
    EXPECT_GT(platform::JournalLines().size(), mark);  // the panel was placed and shown
    // Started again once the image is repaired, it shows the chosen skin.
    hostile::WriteHost(path, good);
    device.Boot();
    EXPECT_EQ(std::u16string(device.State()->settings.skinName), u"Classic");
}

// The preview's picture never stops the keyboard and is never reported.
TEST(HostileFiles, KeyPreviewImage) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    device.Boot();
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(u"Skins\\Classic\\KeyZoom.png"));
    std::vector<FileCase> cases = hostile::DamagedImages(good, Expect::Loads, false);
    for (FileCase& c : cases) c.expect = Expect::Loads;
    RunFileCases(device, u"Skins\\Classic\\KeyZoom.png", cases, {}, u"Classic", u"US");
}

// ---- skin packages

Member Filler(int i) {
    const std::string name = "F" + std::to_string(i) + ".png";
    Member m{0, 0, NameHash(name), 0, {}, {}};
    for (char ch : name) m.name.insert(m.name.end(), {static_cast<std::uint8_t>(ch), 0});
    m.name.insert(m.name.end(), {0, 0});
    return m;
}

TEST(HostileFiles, SkinPackage) {
    HostileDevice device;
    HostileDevice::Settings(u"Broken", u"US");
    const auto path = HostileDevice::Installed(u"Skins\\Broken.zpk");
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(u"Skins\\iSkin.zpk"));
    hostile::WriteHost(path, good);
    device.Boot();
    const std::vector<Member> members = Members(good);
    std::vector<size_t> records;
    ASSERT_EQ(Pack(members, &records), good);
    const size_t defaultRecord = [&] {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].hash == NameHash("Default.png")) return i;
        return size_t{0};
    }();

    std::vector<FileCase> cases;
    auto header = [&](const std::string& name, size_t at, std::uint8_t value, Expect expect) {
        Bytes b = good;
        b[at] = value;
        cases.push_back({name, b, expect});
    };
    header("magic 0", 0, 0, Expect::FallsBack);
    header("magic FF", 2, 0xFF, Expect::FallsBack);
    header("version 0", 3, 0, Expect::FallsBack);
    header("version FF", 3, 0xFF, Expect::FallsBack);
    header("reserved 0", 4, 0, Expect::Loads);
    header("reserved FF", 4, 0xFF, Expect::Loads);
    cases.push_back({"no members", Pack({}), Expect::FallsBack});
    cases.push_back({"count FFFF", Pack(members, nullptr, 0xFFFF), Expect::Loads});
    {
        Bytes b = good;
        b[5] = b[6] = 0;
        cases.push_back({"count 0", b, Expect::FallsBack});
    }
    cases.push_back({"count one past the records",
                     Pack(members, nullptr, static_cast<std::uint16_t>(members.size() + 1)), Expect::Loads});
    cases.push_back({"header only", hostile::Cut(good, 7), Expect::FallsBack});
    cases.push_back({"6 bytes", hostile::Cut(good, 6), Expect::FallsBack});
    const std::uint32_t past = static_cast<std::uint32_t>(good.size() + 1);
    struct Field {
        const char* name;
        size_t offset;
        int width;
    };
    for (Field f :
         {Field{"dataOffset", 0, 4}, Field{"dataSize", 4, 4}, Field{"nameHash", 8, 4}, Field{"nameLength", 12, 2}})
        for (size_t which : {size_t{0}, defaultRecord, members.size() - 1})
            for (std::uint32_t value : {0u, 0xFFFFFFFFu, past}) {
                Bytes b = good;
                const size_t at = records[which] + f.offset;
                if (f.width == 4)
                    hostile::PutLe32(b, at, value);
                else
                    b[at] = static_cast<std::uint8_t>(value), b[at + 1] = static_cast<std::uint8_t>(value >> 8);
                cases.push_back(
                    {std::string(f.name) + " of record " + std::to_string(which) + " = " + std::to_string(value), b,
                     Expect::MayFail});
            }
    for (bool firstCopyBroken : {false, true}) {
        std::vector<Member> twice;
        for (const Member& m : members) {
            Member broken = m;
            broken.data = hostile::Cut(m.data, 10);
            twice.push_back(firstCopyBroken ? broken : m);
            twice.push_back(firstCopyBroken ? m : broken);
        }
        cases.push_back(
            {firstCopyBroken ? "every name twice, the first copy cut" : "every name twice, the second copy cut",
             Pack(twice), firstCopyBroken ? Expect::FallsBack : Expect::Loads});
    }
    {
        // 100,000 members in the file; the count holds at most 65535.
        std::vector<Member> many = members;
        for (int i = 0; i < 100000 - static_cast<int>(members.size()); ++i) many.push_back(Filler(i));
        std::stable_sort(many.begin(), many.end(), [](const Member& a, const Member& b) { return a.hash < b.hash; });
        cases.push_back({"100,000 members", Pack(many, nullptr, 0xFFFF), Expect::MayFail});
    }
    RunFileCases(device, u"Skins\\Broken.zpk", cases, kSkinError, u"Broken", u"US");
}

// ---- key maps

TEST(HostileFiles, KeyMap) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"DE");
    // An 8-bit German map, so that the cuts fall in its lines and the
    // UTF-16 cases are made from it.
    hostile::WriteHost(HostileDevice::Installed(u"Languages\\DE.map"),
                       hostile::ReadHost(ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/handmade_de.map"));
    device.Boot();
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(u"Languages\\DE.map"));
    // One line of each form: a character key, a long character key, an
    // accent key, the variant key, a character written as a number; each
    // cut at every byte. The map has no line of a special key: the numeric
    // map's are cut in hostile_pads_test.cpp.
    std::vector<FileCase> cases = hostile::LineCuts(good, {"2 1", "18 e", "13 20001", "100 10104", "57 20"});
    // UTF-16: the same text, then one byte short.
    const Bytes wide = hostile::Utf16Map(good);
    cases.push_back({"UTF-16", wide, Expect::Loads});
    cases.push_back({"UTF-16 of odd length", hostile::Cut(wide, wide.size() - 1), Expect::Loads});
    cases.push_back({"UTF-16, the BOM alone", hostile::Cut(wide, 2), Expect::Loads});
    cases.push_back({"UTF-16, BOM and one byte", hostile::Cut(wide, 3), Expect::Loads});
    cases.push_back({"one byte FF", {0xFF}, Expect::MayFail});
    cases.push_back({"empty", {}, Expect::FallsBack});
    // Every key with all 24 characters, then the longest accent and variant
    // texts, then a key number out of range.
    const std::string full = hostile::FullMap();
    cases.push_back({"128 keys of 24 characters", hostile::BytesOf(full), Expect::Loads});
    cases.push_back({"accent and variant texts too long",
                     hostile::BytesOf(full + "13 20001 20002 " + std::string(80, 'x') + "\r\n100 10104 " +
                                      std::string(80, 'y') + " \\00" + "\r\n"),
                     Expect::Loads});
    cases.push_back({"key 128", hostile::BytesOf(full + "128 a A\r\n"), Expect::FallsBack});
    cases.push_back({"key -1", hostile::BytesOf("-1 a A\r\n"), Expect::FallsBack});
    cases.push_back({"code above 16 bits in the characters", hostile::BytesOf("20 a A 10000\r\n"), Expect::FallsBack});
    cases.push_back({"escape at the end", hostile::BytesOf("13 20001 20002 \\00"), Expect::MayFail});
    cases.push_back({"hex of 40 digits", hostile::BytesOf("20 " + std::string(40, 'f') + "\r\n"), Expect::MayFail});
    RunFileCases(device, u"Languages\\DE.map", cases, kMapError, u"Classic", u"DE");
}

// ---- settings in the registry

struct ValueCase {
    std::string name;
    DWORD type;
    Bytes data;
};

Bytes Dword(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}
Bytes Wide(const std::string& text, bool terminated = true) {
    Bytes b;
    for (char ch : text) b.insert(b.end(), {static_cast<std::uint8_t>(ch), 0});
    if (terminated) b.insert(b.end(), {0, 0});
    return b;
}

// Every setting of the record, stored with the wrong type, the wrong size
// and extreme numbers, on a large screen where sizes are multiplied.
TEST(HostileFiles, Settings) {
    HostileDevice device("480x640");
    HostileDevice::Settings(u"Classic", u"DE");
    device.Boot();
    const std::vector<ValueCase> numbers = {
        {"text", REG_SZ, Wide("12")},
        {"one byte", REG_BINARY, {7}},
        {"eight bytes", REG_DWORD, Bytes(8, 0x7F)},
        {"no bytes", REG_DWORD, {}},
        {"0", REG_DWORD, Dword(0)},
        {"-1", REG_DWORD, Dword(0xFFFFFFFF)},
        {"INT_MIN", REG_DWORD, Dword(0x80000000)},
        {"INT_MAX", REG_DWORD, Dword(0x7FFFFFFF)},
        {"2^30", REG_DWORD, Dword(0x40000000)},
    };
    const std::vector<ValueCase> texts = {
        {"number", REG_DWORD, Dword(5)},
        {"odd size", REG_SZ, {'U', 0, 'S'}},
        {"no terminator", REG_SZ, Wide("US", false)},
        {"30 characters", REG_SZ, Wide(std::string(30, 'A'))},
        {"31 characters", REG_SZ, Wide(std::string(31, 'A'))},
        {"4000 characters", REG_SZ, Wide(std::string(4000, 'A'))},
        {"empty", REG_SZ, Wide("")},
        {"no bytes", REG_SZ, {}},
        {"a path out of its folder", REG_SZ, Wide("..\\..\\..\\Windows\\x")},
        {"a question mark", REG_SZ, Wide("?")},
        {"binary", REG_BINARY, Bytes(64, 0xFF)},
    };
    const char16_t* numberSettings[] = {
        u"FontSize",    u"Bold",       u"ClearType", u"TextMode",           u"NumMode",       u"Autorepeat",
        u"RepeatDelay", u"RepeatRate", u"Gestures",  u"GestureSensitivity", u"ButtonPreview", u"ButtonPreviewMiddle"};
    const char16_t* textSettings[] = {u"PriLanguage", u"SecLanguage", u"Skin", u"FontFace", u"SoundFile"};
    auto run = [&](const char16_t* setting, const ValueCase& c) {
        const std::u16string name(setting);
        SCOPED_TRACE(std::string(name.begin(), name.end()) + " " + c.name);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
        RegSetValueExW(key, setting, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        RegCloseKey(key);
        // Autorepeat on, so that held keys run the timers with the values.
        if (name == u"RepeatDelay" || name == u"RepeatRate") {
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key);
            const Bytes on = Dword(1);
            RegSetValueExW(key, u"Autorepeat", 0, REG_DWORD, on.data(), 4);
            RegCloseKey(key);
        }
        const bool names = name == u"Skin" || name == u"PriLanguage";
        device.Check(device.Exercise(), Expect::MayFail, kAnyError, name == u"Skin" ? u"" : u"Classic",
                     names ? u"" : u"DE");
        // Put back what the case changed.
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key);
        RegDeleteValueW(key, u"Autorepeat");
        if (name == u"Skin")
            HostileDevice::SetString(key, name, u"Classic");
        else if (name == u"PriLanguage")
            HostileDevice::SetString(key, name, u"DE");
        else if (name == u"FontSize")
            RegSetValueExW(key, setting, 0, REG_DWORD, Dword(static_cast<std::uint32_t>(-9)).data(), 4);
        else
            RegDeleteValueW(key, setting);
        RegCloseKey(key);
        device.CheckRepaired(u"Classic", u"DE");
    };
    for (const char16_t* setting : numberSettings)
        for (const ValueCase& c : numbers) run(setting, c);
    for (const char16_t* setting : textSettings)
        for (const ValueCase& c : texts) run(setting, c);
}

// An Fx text of 64 KB and Fx values of every shape leave the keyboard as it was.
TEST(HostileFiles, FxTexts) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    device.Boot();
    HKEY fx = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard\\Fx", 0, nullptr, 0, 0, nullptr, &fx, nullptr),
        ERROR_SUCCESS);
    const Bytes big = Wide(std::string(32767, 'F'));
    RegSetValueExW(fx, u"1", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
    RegSetValueExW(fx, u"2", 0, REG_BINARY, big.data(), 3);
    RegSetValueExW(fx, u"3", 0, REG_DWORD, Dword(0xFFFFFFFF).data(), 4);
    RegSetValueExW(fx, u"14", 0, REG_SZ, Wide("%d %t %%", false).data(), 16);
    RegSetValueExW(fx, u"15", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
    RegCloseKey(fx);
    device.Check(device.Exercise(), Expect::Loads, {}, u"Classic", u"US");
}

#endif

}  // namespace
