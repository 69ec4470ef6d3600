/*
 * Checks RegistryKey and ReadRegistryString against the registry of a TempDevice that each test
 * creates first. Values go in through the class itself or, where it could not produce the wanted
 * type or size, through SetRaw and the plain registry calls. The field valueType is shared by two
 * uses: after a creating Open it tells whether the key was new, and after a read it holds the type
 * of the value, so it has to be checked before the next call.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "foundation/registry_key.h"
#include "tests/support/temp_device.h"

namespace {

const WCHAR* const kKeyboard = u"Software\\Zantro\\Keyboard";

// Stores bytes with any type and size under the keyboard key, creating the key if needed. The size
// is in bytes, and nothing is added to the data. A failed ASSERT here leaves only this helper, not
// the calling test.
void SetRaw(const WCHAR* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyboard, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

TEST(RegistryKey, TrailingBackslashesOfTheBasePathAreIgnored) {
    testing_support::TempDevice device;
    {
        RegistryKey key(u"Software\\Zantro\\Keyboard\\\\", HKEY_LOCAL_MACHINE);
        EXPECT_EQ(std::u16string(key.path), kKeyboard);
        ASSERT_TRUE(key.Open(nullptr, true));
        EXPECT_EQ(key.valueType, static_cast<DWORD>(REG_CREATED_NEW_KEY));
        EXPECT_TRUE(key.WriteDword(u"Volume", 3));
        // The subkey name is taken below the base path, so this creates
        // Software\Zantro\Keyboard\Fx.
        ASSERT_TRUE(key.Open(u"Fx", true));
        EXPECT_TRUE(key.WriteString(u"1", u"Regards"));
    }
    // A second object with the plain path finds what the first one wrote, which shows that both
    // spellings lead to the same key.
    RegistryKey key(kKeyboard, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(u"", false));
    DWORD volume = 0;
    EXPECT_TRUE(key.ReadDword(u"Volume", &volume));
    EXPECT_EQ(volume, 3u);
    EXPECT_EQ(key.valueType, static_cast<DWORD>(REG_DWORD));
    ASSERT_TRUE(key.Open(u"Fx", false));
    WCHAR text[32];
    ASSERT_TRUE(key.ReadString(u"1", text, 32));
    EXPECT_EQ(std::u16string(text), u"Regards");
    EXPECT_EQ(key.valueType, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(key.Close());
    EXPECT_EQ(key.key, nullptr);
}

TEST(RegistryKey, MissingKeyFailsToOpenAndReadsLeaveNumbersAlone) {
    testing_support::TempDevice device;
    RegistryKey key(u"Software\\Zantro\\Missing", HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(key.Open(nullptr, false));
    int number = 7;
    DWORD unsignedNumber = 8;
    WCHAR text[8] = u"keep";
    // With no key open, reads and writes fail and the numbers keep their values, so a caller can
    // set its defaults before reading. For the string read only the failure is checked, not what
    // the buffer holds afterwards.
    EXPECT_FALSE(key.ReadDword(u"Volume", &number));
    EXPECT_FALSE(key.ReadDword(u"Volume", &unsignedNumber));
    EXPECT_FALSE(key.ReadString(u"Skin", text, 8));
    EXPECT_FALSE(key.WriteDword(u"Volume", 1));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(unsignedNumber, 8u);
    // Opening for writing creates it; a second time finds it.
    EXPECT_TRUE(key.Open(nullptr, true));
    EXPECT_TRUE(key.Open(nullptr, true));
    EXPECT_EQ(key.valueType, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    // The key is open now, but the value is still missing, and the number is left alone in this
    // case too.
    EXPECT_FALSE(key.ReadDword(u"Volume", &number));
    EXPECT_EQ(number, 7);
}

TEST(RegistryKey, NumbersAreReplacedOnlyByFourByteValues) {
    testing_support::TempDevice device;
    const WORD shortValue = 5;
    const DWORD binaryValue = 0x01020304;
    const BYTE longValue[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // All three are stored as REG_BINARY, so only the size of 2, 4 or 8 bytes can decide which one
    // is accepted.
    SetRaw(u"Short", REG_BINARY, &shortValue, sizeof shortValue);
    SetRaw(u"Binary", REG_BINARY, &binaryValue, sizeof binaryValue);
    SetRaw(u"Long", REG_BINARY, longValue, sizeof longValue);
    RegistryKey key(kKeyboard, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(nullptr, false));
    int number = -1;
    EXPECT_FALSE(key.ReadDword(u"Short", &number));
    EXPECT_EQ(number, -1);
    EXPECT_FALSE(key.ReadDword(u"Long", &number));
    EXPECT_EQ(number, -1);
    // Four bytes are enough whatever the stored type. They are copied from and to memory in the
    // same byte order, so the number comes back unchanged.
    EXPECT_TRUE(key.ReadDword(u"Binary", &number));
    EXPECT_EQ(number, 0x01020304);
    EXPECT_EQ(key.valueType, static_cast<DWORD>(REG_BINARY));
}

TEST(RegistryKey, StringReadsAskForCapacityLessOneCharacters) {
    testing_support::TempDevice device;
    std::u16string thirty(30, u'a');
    std::u16string thirtyOne(31, u'b');
    {
        RegistryKey key(kKeyboard, HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.Open(nullptr, true));
        ASSERT_TRUE(key.WriteString(u"Thirty", thirty.c_str()));
        ASSERT_TRUE(key.WriteString(u"ThirtyOne", thirtyOne.c_str()));
        // A null text is refused and stores nothing, as the raw query of this name below confirms.
        EXPECT_FALSE(key.WriteString(u"Null", nullptr));
    }
    // 31 characters without terminator fill the 62 bytes and get one.
    SetRaw(u"Unterminated", REG_SZ, thirtyOne.data(), 62);
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyboard, 0, KEY_READ, &raw), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(raw, u"Thirty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The terminator is stored with the text: 31 characters of 2 bytes each.
    EXPECT_EQ(size, 62u);
    EXPECT_NE(RegQueryValueExW(raw, u"Null", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(raw);

    RegistryKey key(kKeyboard, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(nullptr, false));
    // The buffer is one character larger than the capacity passed to the reads, so its last
    // element shows any write past the limit.
    WCHAR buffer[33];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    ASSERT_TRUE(key.ReadString(u"Thirty", buffer, 32));
    EXPECT_EQ(std::u16string(buffer), thirty);
    // A capacity of 32 asks for 31 characters, or 62 bytes. This value takes 64 with its
    // terminator, so the read fails instead of cutting the text.
    EXPECT_FALSE(key.ReadString(u"ThirtyOne", buffer, 32));
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    ASSERT_TRUE(key.ReadString(u"Unterminated", buffer, 32));
    EXPECT_EQ(std::u16string(buffer), thirtyOne);
    // The text fills elements 0 to 30 and the added terminator takes 31, the last one the capacity
    // allows.
    EXPECT_EQ(buffer[32], u'#');
    // A capacity of 0 has no room even for a terminator and must fail, not wrap around when one is
    // subtracted.
    EXPECT_FALSE(key.ReadString(u"Thirty", buffer, 0));
    EXPECT_FALSE(key.ReadString(u"Missing", buffer, 32));
    // Without a buffer the answer is whether the read would succeed.
    EXPECT_TRUE(key.ReadString(u"Thirty", nullptr, 32));
    EXPECT_FALSE(key.ReadString(u"ThirtyOne", nullptr, 32));
    EXPECT_FALSE(key.ReadString(u"Missing", nullptr, 32));
}

TEST(ReadRegistryString, ReadsOneValueOrFails) {
    testing_support::TempDevice device;
    {
        RegistryKey key(u"Software\\Apps\\Zantro Keyboard Pro", HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.Open(nullptr, true));
        ASSERT_TRUE(key.WriteString(u"InstlDir", u"\\Program Files\\Zantro"));
    }
    WCHAR folder[MAX_PATH];
    ASSERT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"InstlDir", folder,
                                   MAX_PATH));
    EXPECT_EQ(std::u16string(folder), u"\\Program Files\\Zantro");
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"Missing", folder,
                                    MAX_PATH));
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Nothing", u"InstlDir", folder, MAX_PATH));
    // The stored path has 21 characters, far more than the 9 that a capacity of 10 asks for.
    EXPECT_FALSE(
        ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"InstlDir", folder, 10));
}
