// What the registry calls do, as a program on the device sees them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "platform/registry/registry_store_format.h"
#include "tests/support/temp_device.h"

namespace {

using Bytes = std::vector<BYTE>;

// Stores the low byte first, so u'a' becomes 61 00. With the terminator, five letters such as
// u"iSkin" make 12 bytes; without it they would make 10.
Bytes Utf16(std::u16string_view text, bool terminated = true) {
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Gives each test its own device and closes the handles that Create and Open collected in open_. A
// test that closes one of them itself must also take it out of open_, or TearDown closes it a
// second time.
class Registry : public ::testing::Test {
protected:
    void TearDown() override {
        for (HKEY key : open_) RegCloseKey(key);
    }

    // Opens the key if it exists already, and each call adds one more handle to close. A failure
    // is recorded but does not stop the test, so the caller then goes on with whatever handle it
    // got.
    HKEY Create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                  disposition),
                  ERROR_SUCCESS);
        open_.push_back(key);
        return key;
    }
    // Hands the result code back instead of checking it, so that tests can also ask for keys that
    // must be missing. Only a successful open adds a handle to open_.
    LONG Open(HKEY parent, const char16_t* path, HKEY* key) {
        LONG r = RegOpenKeyExW(parent, path, 0, KEY_READ, key);
        if (r == ERROR_SUCCESS) open_.push_back(*key);
        return r;
    }
    static LONG Set(HKEY key, const char16_t* name, DWORD type, const Bytes& data) {
        return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    }
    // Asks twice: the first call has no buffer and yields the size, the second fetches the data.
    // If the first fails, data keeps its old content.
    static LONG Get(HKEY key, const char16_t* name, DWORD* type, Bytes* data) {
        DWORD size = 0;
        LONG r = RegQueryValueExW(key, name, nullptr, type, nullptr, &size);
        if (r != ERROR_SUCCESS) return r;
        // The filler makes bytes that the second call leaves unwritten show up in a comparison,
        // where zeros could pass for real data.
        data->assign(size, 0xCC);
        return RegQueryValueExW(key, name, nullptr, type, data->data(), &size);
    }
    // The store file of HKEY_LOCAL_MACHINE as another process would read it.
    platform::RegistryKeyNode StoredMachineRoot() {
        // Reads the bytes of the file without going through the registry calls, so a change that
        // was kept only in memory is noticed.
        std::ifstream in(device_.root() / "registry" / "HKEY_LOCAL_MACHINE.reg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        platform::RegistryKeyNode root;
        platform::RegistryStoreError error;
        EXPECT_TRUE(platform::ParseRegistryStore(text.str(), "HKEY_LOCAL_MACHINE", root, &error))
            << error.line << ": " << error.reason;
        return root;
    }

    // Outlives the handles: TearDown runs before the fixture's members are destroyed, so the keys
    // are closed while the device is still there.
    testing_support::TempDevice device_{{}, true, /*bare=*/true};
    std::vector<HKEY> open_;
};

struct ValueCase {
    const char* what;
    // Handed to the calls as c_str(), so a name in the table must not contain a NUL. The data
    // carries its own size and may.
    std::u16string name;
    DWORD type;
    Bytes data;
};

TEST_F(Registry, EveryValueReadsBackByteForByteFromTheCallsAndFromTheStoreFile) {
    // The odd entries pin down that data is kept as given: "abc" without a terminator stays 6
    // bytes, a text of three bytes stays three, a dword of two bytes stays two, and an unknown
    // type keeps its number.
    const std::vector<ValueCase> cases = {
        {"text with terminator", u"SkinName", REG_SZ, Utf16(u"iSkin")},
        {"text without terminator", u"Bare", REG_SZ, Utf16(u"abc", false)},
        {"text of odd length", u"Odd", REG_SZ, {'a', 0, 'b'}},
        {"empty text", u"EmptyText", REG_SZ, Utf16(u"")},
        {"expandable text", u"Path", REG_EXPAND_SZ, Utf16(u"%Windows%\\x \"q\"\n\t")},
        {"multi-string", u"List", REG_MULTI_SZ, Utf16(std::u16string(u"one\0two\0", 8))},
        {"binary with NULs, odd count", u"Blob", REG_BINARY, {0, 1, 0, 0xFF, 0x0A}},
        {"empty binary", u"Nothing", REG_BINARY, {}},
        {"dword", u"Version", REG_DWORD, {0x09, 0x02, 0, 0}},
        {"dword of two bytes", u"Short", REG_DWORD, {1, 2}},
        {"unknown type", u"Other", 0x12345u, {'\r', '\n', ']', '"'}},
        {"default value", u"", REG_SZ, Utf16(u"Zantro Keyboard")},
        {"name with quotes and backslashes", u"a\"b\\c\\\"", REG_DWORD, {1, 0, 0, 0}},
        {"name with line breaks and % [ ]", u"x\ny\r%20[z]", REG_BINARY, {7}},
        {"non-Latin name and text", u"Клавиатура 键盘 😀", REG_SZ, Utf16(u"Ελληνικά 😀")},
        {"lone surrogates", std::u16string(u"\xD800-\xDC00"), REG_SZ, Utf16(std::u16string(u"\xDFFF\xD801"))},
        {"text with NULs inside", u"Inner", REG_SZ, Utf16(std::u16string(u"a\0b", 3))},
    };
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard");
    // All values go into one key before the first is read back, so a value that disturbs its
    // neighbours is caught as well.
    for (const auto& c : cases) ASSERT_EQ(Set(key, c.name.c_str(), c.type, c.data), ERROR_SUCCESS) << c.what;

    // No flush comes before this, so each successful set must already have reached the file.
    auto stored = StoredMachineRoot();
    auto* storedKey = stored.FindSubkey(u"Software")->FindSubkey(u"Zantro")->FindSubkey(u"Keyboard");
    ASSERT_NE(storedKey, nullptr);
    for (const auto& c : cases) {
        DWORD type = 0;
        Bytes data;
        ASSERT_EQ(Get(key, c.name.c_str(), &type, &data), ERROR_SUCCESS) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        EXPECT_EQ(data, c.data) << c.what;
        auto* v = storedKey->FindValue(c.name);
        ASSERT_NE(v, nullptr) << c.what;
        EXPECT_EQ(v->name, c.name) << c.what;
        EXPECT_EQ(v->type, c.type) << c.what;
        EXPECT_EQ(v->data, c.data) << c.what;
    }
    // A null name is the default value too.
    DWORD type = 0;
    Bytes data;
    // Finds what the table stored under the empty name.
    ASSERT_EQ(Get(key, nullptr, &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, Utf16(u"Zantro Keyboard"));
}

TEST_F(Registry, StoreFileIsReadableText) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard");
    DWORD version = 521;
    // The dword is passed as its four bytes in memory. 521 is 0x209, so the bytes are 09 02 00 00
    // and the file shows the number as eight hex digits, 00000209.
    ASSERT_EQ(RegSetValueExW(key, u"Version", 0, REG_DWORD, reinterpret_cast<BYTE*>(&version), 4), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, nullptr, REG_SZ, Utf16(u"Zantro \"K\"")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, u"Fx", REG_BINARY, {0x41, 0, 0, 0}), ERROR_SUCCESS);
    std::ifstream in(device_.root() / "registry" / "HKEY_LOCAL_MACHINE.reg");
    std::stringstream text;
    text << in.rdbuf();
    // Searching for the block as one string also fixes the order: the values must follow their key
    // line directly, in the order they were set. The default value is written as @, quotes inside
    // text get a backslash, and binary data carries its type number, 3.
    EXPECT_NE(text.str().find("[HKEY_LOCAL_MACHINE\\Software\\Zantro\\Keyboard]\n"
                              "\"Version\"=dword:00000209\n"
                              "@=sz:\"Zantro \\\"K\\\"\"\n"
                              "\"Fx\"=hex(3):41,00,00,00\n"),
              std::string::npos)
        << text.str();
}

TEST_F(Registry, ShortBufferGetsMoreDataAndTheSizeNeeded) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard");
    ASSERT_EQ(Set(key, u"SkinName", REG_SZ, Utf16(u"iSkin")), ERROR_SUCCESS);  // 12 bytes

    DWORD type = 0, size = 0;
    // Without a buffer the call is a question for type and size, so a size of 0 on entry is no
    // error.
    EXPECT_EQ(RegQueryValueExW(key, u"SkinName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);

    Bytes buffer(12, 0xCC);
    // One byte too few. The call must still report the type and the 12 bytes needed, but write no
    // part of the data, which the untouched 0xCC bytes show. The type is reset so that the earlier
    // answer cannot pass for a new one.
    size = 11;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"SkinName", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(buffer, Bytes(12, 0xCC));

    size = 12;
    EXPECT_EQ(RegQueryValueExW(key, u"SkinName", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(buffer, Utf16(u"iSkin"));

    // A larger buffer says how much was written.
    Bytes large(40, 0xCC);
    // The size goes in as the room in the buffer, 40, and comes out as the bytes of the value, 12.
    size = 40;
    EXPECT_EQ(RegQueryValueExW(key, u"SkinName", nullptr, nullptr, large.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);

    // A buffer without a size is refused, since its length is unknown. With neither of them, as in
    // the last line of this test, the call only tells whether the value exists.
    EXPECT_EQ(RegQueryValueExW(key, u"SkinName", nullptr, nullptr, buffer.data(), nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, u"SkinName", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(Registry, CreateMakesTheMissingKeysOnTheWayAndSaysWhetherItDid) {
    DWORD disposition = 0;
    // One call makes all four levels. The disposition speaks of the last key of the path.
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard\\Fx", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Another spelling of the same path must find the existing keys and not make a second pair.
    Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\zantro", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // An empty path means the parent key itself, which exists, so it counts as opened.
    Create(key, u"", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    HKEY opened = nullptr;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Zantro", &opened), ERROR_SUCCESS);
    // The predefined roots have values from 0x80000000 up. Handles of opened keys must stay below
    // that, or they could be mistaken for a root.
    EXPECT_LT(HandleValue(opened), 0x80000000u);
    HKEY fx = nullptr;
    EXPECT_EQ(Open(opened, u"Keyboard\\Fx", &fx), ERROR_SUCCESS);
    HKEY same = nullptr;
    // A null path opens the same key again, but as a handle of its own that has to be closed
    // separately.
    EXPECT_EQ(Open(fx, nullptr, &same), ERROR_SUCCESS);
    EXPECT_NE(same, fx);
}

TEST_F(Registry, MissingKeysAndBadPathsAreRefused) {
    // Starts as something other than null, so that the check below proves that a failed open
    // clears it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    HKEY created = nullptr;
    // A leading backslash and a doubled one both leave an empty name in the path, and that is
    // refused rather than skipped.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\Software", 0, nullptr, 0, 0, nullptr, &created, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"a\\\\b", 0, nullptr, 0, 0, nullptr, &created, nullptr),
              ERROR_BAD_PATHNAME);
    // A single key name may have 255 characters: 256 are refused, and after pop_back the same name
    // with 255 is accepted.
    std::u16string longName(256, u'k');
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, 0, nullptr, &created, nullptr),
              ERROR_INVALID_PARAMETER);
    longName.pop_back();
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, 0, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    // Made by a direct call and not through Create, so it has to be added by hand to be closed.
    open_.push_back(created);
    // With nowhere to put the handle, the call is refused.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"x", 0, nullptr, 0, 0, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    // Neither the refused calls nor the successful one may leave the temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(device_.root() / "registry" / "HKEY_LOCAL_MACHINE.reg.tmp"));
}

TEST_F(Registry, DeletingAKeyRemovesItsSubkeysAndItsHandlesAnswerKeyDeleted) {
    // Two keys are made below {6F1E2B40}, so that the delete has a whole subtree to remove, and
    // the handle to one of them stays open across it.
    HKEY keyboard = Create(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40}\\InProcServer32");
    ASSERT_EQ(Set(keyboard, nullptr, REG_SZ, Utf16(u"\\Windows\\ZKBDSVR.dll")), ERROR_SUCCESS);
    Create(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40}\\IsSIPInputMethod");
    HKEY clsid = Create(HKEY_CLASSES_ROOT, u"CLSID");

    EXPECT_EQ(RegDeleteKeyW(clsid, u"{6f1e2b40}"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(Open(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40}\\InProcServer32", &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(HKEY_CLASSES_ROOT, u"CLSID\\{6F1E2B40}", &gone), ERROR_FILE_NOT_FOUND);
    // Starts at 9 so that the expected 0 must come from the call.
    DWORD subkeys = 9;
    EXPECT_EQ(RegQueryInfoKeyW(clsid, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);

    DWORD type = 0;
    Bytes data;
    // The key went away together with its parent, yet its handle is still known. Reading, setting
    // and creating below it answer ERROR_KEY_DELETED, not ERROR_INVALID_HANDLE, and none of them
    // brings the key back.
    EXPECT_EQ(Get(keyboard, nullptr, &type, &data), ERROR_KEY_DELETED);
    EXPECT_EQ(Set(keyboard, u"x", REG_DWORD, {1, 0, 0, 0}), ERROR_KEY_DELETED);
    HKEY below = nullptr;
    EXPECT_EQ(RegCreateKeyExW(keyboard, u"Sub", 0, nullptr, 0, 0, nullptr, &below, nullptr), ERROR_KEY_DELETED);
    // A handle to a deleted key still has to be closed, and closing it succeeds.
    EXPECT_EQ(RegCloseKey(keyboard), ERROR_SUCCESS);
    open_.erase(std::find(open_.begin(), open_.end(), keyboard));

    EXPECT_EQ(RegDeleteKeyW(clsid, u"{6F1E2B40}"), ERROR_FILE_NOT_FOUND);
    // An empty or null name would mean the key itself. It is refused, so a key cannot be deleted
    // through its own handle this way.
    EXPECT_EQ(RegDeleteKeyW(clsid, u""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(clsid, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, EnumerationListsSubkeysByNameAndValuesInTheOrderMade) {
    HKEY key = Create(HKEY_CURRENT_USER, u"ControlPanel");
    // Subkeys are listed by name without regard to case: plain code order would put Keybd and Sip
    // before backlight. Ähnlich comes last because its first letter lies beyond the plain Latin
    // ones.
    for (auto name : {u"Sip", u"backlight", u"Keybd", u"Ähnlich"}) Create(key, name);
    for (auto name : {u"Zeta", u"alpha", u"Mid"}) ASSERT_EQ(Set(key, name, REG_BINARY, {1, 2, 3}), ERROR_SUCCESS);

    std::vector<std::u16string> keys;
    WCHAR name[64];
    DWORD length = 64;
    // The length is the room in the buffer on entry and the characters without the terminator on
    // return, so it must be set to 64 again before each call. Otherwise "backlight" would leave 9
    // for the next name.
    for (DWORD i = 0; (length = 64, RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr)) ==
                      ERROR_SUCCESS;
         ++i) {
        EXPECT_EQ(length, std::u16string(name).size());
        keys.emplace_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"backlight", u"Keybd", u"Sip", u"Ähnlich"}));
    length = 64;
    // Four subkeys have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(RegEnumKeyExW(key, 4, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    length = 9;  // "backlight" needs 10 with its terminator
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    length = 10;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

    std::vector<std::u16string> values;
    BYTE data[8];
    DWORD type = 0, size = 0;
    for (DWORD i = 0;; ++i) {
        // Both sizes were overwritten by the previous round and need their full room again.
        length = 64;
        size = sizeof data;
        LONG r = RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size);
        if (r == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_BINARY);
        EXPECT_EQ(size, 3u);
        values.emplace_back(name);
    }
    // Values are not sorted as the subkeys are: Zeta was set first and stays first.
    EXPECT_EQ(values, (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid"}));
    length = 64;
    // Two bytes are too few for the three stored, so the call fails but still tells the size
    // needed.
    size = 2;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 3u);
    length = 5;  // "alpha" needs 6
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    length = 6;
    // Without a data buffer the size of 0 is not a limit. The call succeeds and fills in 3.
    size = 0;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);

    DWORD subkeys = 0, longestKey = 0, count = 0, longestName = 0, longestData = 0;
    // A fourth value, longer in both name and data than the others, so that the maxima below can
    // be told apart.
    ASSERT_EQ(Set(key, u"LongerName", REG_BINARY, Bytes(17)), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestKey, nullptr, &count, &longestName,
                               &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 4u);
    // Longest lengths of names are counted in characters without the terminator: 9 for backlight
    // and 10 for LongerName. The longest data is counted in bytes.
    EXPECT_EQ(longestKey, 9u);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(longestName, 10u);
    EXPECT_EQ(longestData, 17u);
}

TEST_F(Registry, NamesMatchWhateverTheirCaseAndKeepTheCaseTheyWereMadeWith) {
    struct Case {
        const char16_t* made;
        const char16_t* asked;
    };
    // Each pair differs only in case. The letters go beyond ASCII, so folding A to Z alone would
    // not pass.
    for (auto [made, asked] : {Case{u"Software\\Zantro", u"SOFTWARE\\zantro"}, Case{u"Über Ölfeld", u"üBER öLFELD"},
                               Case{u"Klávesnice Ĳ Ł", u"KLÁVESNICE ĳ ł"}, Case{u"Клавиатура", u"КЛАВИАТУРА"},
                               Case{u"Πληκτρολόγιο", u"ΠΛΗΚΤΡΟΛΌΓΙΟ"}}) {
        HKEY key = Create(HKEY_LOCAL_MACHINE, made);
        HKEY again = nullptr;
        ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, asked, &again), ERROR_SUCCESS) << platform::ToUtf8(asked);
        ASSERT_EQ(Set(key, made, REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
        // Sets the value through the second handle and under the other spelling. It must replace
        // the first value, so that one value is left with the data 2 and the name it was first
        // given.
        ASSERT_EQ(Set(again, asked, REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
        DWORD values = 0;
        ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                   nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(values, 1u) << platform::ToUtf8(asked);
        WCHAR name[64];
        DWORD length = 64;
        ASSERT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(name), made);
        DWORD type = 0;
        Bytes data;
        ASSERT_EQ(Get(key, made, &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(data, (Bytes{2, 0, 0, 0}));
        ASSERT_EQ(RegDeleteValueW(key, asked), ERROR_SUCCESS);
        // The delete under the other spelling has already removed the value, so none is left for
        // this one.
        EXPECT_EQ(RegDeleteValueW(key, made), ERROR_FILE_NOT_FOUND);
    }
    WCHAR name[64];
    DWORD length = 64;
    HKEY software = nullptr;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"software", &software), ERROR_SUCCESS);
    ASSERT_EQ(RegEnumKeyExW(software, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // The loop also asked for this key as zantro, but looking a key up does not rename it.
    EXPECT_EQ(std::u16string(name), u"Zantro");
    // Different letters stay different keys.
    HKEY other = nullptr;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Uber Olfeld", &other), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, RootsAreSeparateAndUnknownHandlesAreRefused) {
    Create(HKEY_CLASSES_ROOT, u"CLSID");
    HKEY key = nullptr;
    // The key exists under HKEY_CLASSES_ROOT only. The other roots must not find it.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"CLSID", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, u"CLSID", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(device_.root() / "registry" / "HKEY_CLASSES_ROOT.reg"));

    HKEY closed = Create(HKEY_LOCAL_MACHINE, u"Software");
    // Create put the handle last in open_. It is taken out because the test closes it itself.
    open_.pop_back();
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A closed handle, null and two numbers that belong to no open key. Nothing is opened
    // successfully inside the loop, so the number of the closed handle cannot come into use again
    // meanwhile.
    for (HKEY bad : {closed, static_cast<HKEY>(nullptr), HandleFromValue<HKEY>(0x80000003u), HandleFromValue<HKEY>(7)}) {
        DWORD size = 0;
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExW(bad, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        // Null data with size 0 is allowed on a valid key, so the refusal here can only be due to
        // the handle.
        EXPECT_EQ(RegSetValueExW(bad, u"x", 0, REG_BINARY, nullptr, 0), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegOpenKeyExW(bad, u"x", 0, 0, &key), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegFlushKey(bad), ERROR_INVALID_HANDLE);
    }
    // Closing a predefined root reports success but does not end its use, as the flush that
    // follows shows.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
}

TEST_F(Registry, ValuesOnARootAndDeletedValues) {
    ASSERT_EQ(Set(HKEY_CURRENT_USER, u"Top", REG_DWORD, {5, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"Null", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // Null data is accepted only with size 0. With 3 there would be bytes to read, so the call is
    // refused and the empty value set before stays as it was.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"Null", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    DWORD type = 0;
    Bytes data;
    ASSERT_EQ(Get(HKEY_CURRENT_USER, u"Null", &type, &data), ERROR_SUCCESS);
    EXPECT_TRUE(data.empty());
    // Deletes by another spelling, after which the value is gone under the original one too.
    EXPECT_EQ(RegDeleteValueW(HKEY_CURRENT_USER, u"top"), ERROR_SUCCESS);
    EXPECT_EQ(Get(HKEY_CURRENT_USER, u"Top", &type, &data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(HKEY_CURRENT_USER, u"Top"), ERROR_FILE_NOT_FOUND);
}

}  // namespace
