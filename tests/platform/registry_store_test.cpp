// The registry's store files: their text, damaged files and leftovers of a crash.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry/registry_store_format.h"
#include "tests/support/temp_device.h"

namespace {

using platform::ParseRegistryStore;
using platform::RegistryKeyNode;
using platform::RegistryStoreError;

// Gives an empty string for a file that cannot be opened as well as for an empty one. Binary mode
// keeps the bytes as they are, so texts can be compared exactly.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the text is in the file before the next registry call.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(RegistryStoreFormat, AnyTreeReadsBackTheSame) {
    RegistryKeyNode root;
    // The empty name is the default value, here on the root itself.
    root.SetValue(u"", REG_SZ, {'r', 0, 0, 0});
    auto& clsid = root.SubkeyOrNew(u"CLSID");
    // The name contains characters that also have a meaning in the file, such as ] and %, and a
    // lone surrogate, which valid UTF-8 cannot hold. The %41 must come back as these three
    // characters and not as the letter A.
    auto& odd = clsid.SubkeyOrNew(std::u16string(u"{6F1E}] %41 \t\x7F\xDC00 ;x\"[", 16));
    // The length is given because the name starts with a NUL, at which the literal would otherwise
    // end.
    odd.SetValue(std::u16string(u"\0\n\r\"\\\xDBFF", 6), 7, {0, 0, 'a', 0, 0, 0});
    // A value really named @ must stay distinct from the default value, which the file writes as
    // @.
    odd.SetValue(u"@", 0xFFFFFFFFu, {});
    // Five bytes are too many for a dword, and the text below has no terminator. Both must come
    // back byte for byte with their type.
    odd.SetValue(u"dword-long", REG_DWORD, {1, 2, 3, 4, 5});
    odd.SetValue(u"sz-not-terminated", REG_EXPAND_SZ, {'a', 0, 'b', 1});
    clsid.SubkeyOrNew(u"Ωmega").SubkeyOrNew(u"😀");
    // A key without values or subkeys must not get lost, since no other line of the file would
    // mention it.
    root.SubkeyOrNew(u"Empty");

    auto text = platform::FormatRegistryStore(root, "HKEY_CLASSES_ROOT");
    RegistryKeyNode back;
    RegistryStoreError error;
    ASSERT_TRUE(ParseRegistryStore(text, "HKEY_CLASSES_ROOT", back, &error)) << error.line << ": " << error.reason
                                                                             << "\n" << text;
    EXPECT_TRUE(platform::SameTree(root, back)) << text;
    // Formatting the parsed tree gives the same text again, so reading a file and writing it back
    // changes nothing.
    EXPECT_EQ(platform::FormatRegistryStore(back, "HKEY_CLASSES_ROOT"), text);
    // Line ends of an editor on another system and hand-made spacing are read as well.
    std::string edited = "\xEF\xBB\xBF";
    // After a UTF-8 byte order mark, each line feed of the text becomes two blanks, a carriage
    // return and a line feed.
    for (char c : text) edited += c == '\n' ? std::string("  \r\n") : std::string(1, c);
    RegistryKeyNode fromEdited;
    ASSERT_TRUE(ParseRegistryStore(edited, "HKEY_CLASSES_ROOT", fromEdited, &error)) << error.reason;
    EXPECT_TRUE(platform::SameTree(root, fromEdited));
}

TEST(RegistryStoreFormat, DamagedTextIsRefusedWithItsLine) {
    const std::string head = "DEVICE REGISTRY 1\n[HKEY_LOCAL_MACHINE\\Software]\n";
    struct Case {
        std::string text;
        // Counted from 1, with 0 for a text that has no lines at all. A missing END is reported at
        // the last line there is, which is 2 for head alone.
        std::size_t line;
        // Only a part of the message is compared, so its wording may change around it.
        const char* reasonPart;
    };
    // The cases with "twice" repeat a name in another case, "a" after "A" and SOFTWARE after
    // Software. Names that the calls would treat as one may not stand in a file as two.
    const Case cases[] = {
        {"", 0, "empty"},
        {"REGEDIT4\nEND\n", 1, "first line"},
        {head, 2, "END line is missing"},
        {head + "\"A\"=dword:1\n\"B\"=dword:", 4, "dword"},
        {head + "\"A\"=dword:123456789\nEND\n", 3, "after the value"},
        {head + "\"A\"=sz:\"abc\nEND\n", 3, "not closed"},
        {head + "\"A\"=sz:\"a\\qb\"\nEND\n", 3, "escape"},
        {head + "\"A\"=sz:\"\xC0\x80\"\nEND\n", 3, "UTF-8"},
        {head + "\"A\"=hex(3):0,1\nEND\n", 3, "two hex digits"},
        {head + "\"A\"=hex(3):00,\nEND\n", 3, "two hex digits"},
        {head + "\"A\"=float:1\nEND\n", 3, "unknown value type"},
        {head + "\"A\"=dword:1\n\"a\"=dword:2\nEND\n", 4, "twice"},
        {head + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\nEND\n", 3, "twice"},
        {head + "[HKEY_CURRENT_USER\\Software]\nEND\n", 3, "HKEY_LOCAL_MACHINE"},
        {head + "[HKEY_LOCAL_MACHINE\\\\x]\nEND\n", 3, "empty name"},
        {head + "[HKEY_LOCAL_MACHINE\\%00zz]\nEND\n", 3, "four hex digits"},
        {head + "[HKEY_LOCAL_MACHINE\\a%005Cb]\nEND\n", 3, "backslash"},
        {head + "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\nEND\n", 3, "255"},
        {"DEVICE REGISTRY 1\n\"A\"=dword:1\nEND\n", 2, "before the first key"},
        {head + "Version=1\nEND\n", 3, "neither"},
        {head + "END\n[HKEY_LOCAL_MACHINE\\x]\n", 4, "after the END"},
    };
    for (const auto& c : cases) {
        RegistryKeyNode root;
        RegistryStoreError error;
        EXPECT_FALSE(ParseRegistryStore(c.text, "HKEY_LOCAL_MACHINE", root, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.reason.find(c.reasonPart), std::string::npos) << c.text << " gave " << error.reason;
    }
    // Each single name is valid, but 513 levels below the root are too deep. The call also shows
    // that the error argument may be left out.
    std::string deep = "DEVICE REGISTRY 1\n[HKEY_LOCAL_MACHINE";
    for (int i = 0; i < 513; ++i) deep += "\\k";
    RegistryKeyNode root;
    EXPECT_FALSE(ParseRegistryStore(deep + "]\nEND\n", "HKEY_LOCAL_MACHINE", root));
}

// Works on the store files directly: tests change them behind the back of the registry calls and
// then look at what the calls answer and what is left on disk.
class RegistryStore : public ::testing::Test {
protected:
    // Takes the name of a root as text and gives its store file, since each root has a file of its
    // own.
    std::filesystem::path File(const char* root) const { return device_.root() / "registry" / (std::string(root) + ".reg"); }
    static LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }

    testing_support::TempDevice device_{{}, true, /*bare=*/true};
};

TEST_F(RegistryStore, DamagedFileIsReportedOnceAndNeverReplaced) {
    ASSERT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Kept", 1), ERROR_SUCCESS);
    // A second root, to show later that damage in one file does not affect the others.
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, u"Other", 2), ERROR_SUCCESS);
    auto text = ReadFile(File("HKEY_LOCAL_MACHINE"));
    auto damaged = text;
    // Turns the first value's type into a word that the parser does not know, and leaves the rest
    // of the file intact.
    damaged.replace(damaged.find("dword:"), 6, "dwrd:");
    WriteFile(File("HKEY_LOCAL_MACHINE"), damaged);

    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    DWORD size = 0;
    // Opening, creating, setting, deleting, querying and flushing must all give this same error. A
    // missing key would be the wrong answer, because a caller might then create it anew.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Kept", 3), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegDeleteValueW(HKEY_LOCAL_MACHINE, u"Kept"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"Other", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    auto said = ::testing::internal::GetCapturedStderr();

    // A refused change must not write the file, or the values that could still be repaired by hand
    // would be lost.
    EXPECT_EQ(ReadFile(File("HKEY_LOCAL_MACHINE")), damaged);
    EXPECT_NE(said.find(File("HKEY_LOCAL_MACHINE").string()), std::string::npos) << said;
    EXPECT_NE(said.find("line 5"), std::string::npos) << said;
    // The first and the last place of the word are the same only if it occurs once, so the six
    // failed calls together gave one report.
    EXPECT_EQ(said.find("registry:"), said.rfind("registry:")) << "reported more than once:\n" << said;

    // Repaired by hand, the root works again.
    WriteFile(File("HKEY_LOCAL_MACHINE"), text);
    // The file is read again after it was changed from outside, so the damaged state does not
    // stick to the running process.
    EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Kept", 3), ERROR_SUCCESS);
}

TEST_F(RegistryStore, CutShortEmptyOrUnreadableFilesCountAsDamaged) {
    ASSERT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"A", 1), ERROR_SUCCESS);
    auto text = ReadFile(File("HKEY_LOCAL_MACHINE"));
    // The first text loses its last four characters, where the END line stands, so a file cut
    // short is noticed even if its values are complete. The second is empty, which must not pass
    // for an empty root.
    for (const std::string& broken : {text.substr(0, text.size() - 4), std::string()}) {
        WriteFile(File("HKEY_LOCAL_MACHINE"), broken);
        ::testing::internal::CaptureStderr();
        // The same process wrote the good file just before, so it must notice the change and not
        // go on from what it remembers.
        EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"B", 2), ERROR_REGISTRY_CORRUPT);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadFile(File("HKEY_LOCAL_MACHINE")), broken);
    }
    std::filesystem::remove(File("HKEY_CLASSES_ROOT"));
    // A directory in place of the file is something that exists but cannot be read. It has to
    // count as damaged and not as a missing file, which would be an empty root.
    std::filesystem::create_directory(File("HKEY_CLASSES_ROOT"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword(HKEY_CLASSES_ROOT, u"B", 2), ERROR_REGISTRY_CORRUPT);
    auto said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("HKEY_CLASSES_ROOT.reg"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_directory(File("HKEY_CLASSES_ROOT")));
}

TEST_F(RegistryStore, LeftoverTemporaryFileIsIgnoredAndRemoved) {
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, u"Before", 1), ERROR_SUCCESS);
    // A writer that died half-way through leaves this behind.
    auto leftover = device_.root() / "registry" / "HKEY_LOCAL_MACHINE.reg.tmp";
    // The text breaks off inside a key line and would be refused as damaged if it were read. The
    // open below answers that the key is missing, so the temporary file was not looked at.
    WriteFile(leftover, "DEVICE REGISTRY 1\n[HKEY_LOCAL_MACH");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The first change of another process (here: a new store after the device is reopened) removes it.
    testing_support::TempDevice again({}, true, /*bare=*/true);
    auto other = again.root() / "registry" / "HKEY_LOCAL_MACHINE.reg.tmp";
    WriteFile(other, "half");
    // The change is made under HKEY_CURRENT_USER, while the leftover belongs to
    // HKEY_LOCAL_MACHINE. The first change therefore also clears leftovers of roots it does not
    // touch.
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, u"After", 2), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(RegistryStore, RemovedFileIsAnEmptyRootAndAFlushedChangeIsInTheFile) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Version", 521), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    // 521 is 0x209, written as eight hex digits.
    EXPECT_NE(ReadFile(File("HKEY_LOCAL_MACHINE")).find("\"Version\"=dword:00000209"), std::string::npos);
    // From here on the root counts as empty and not as damaged, although this process still holds
    // a handle to a key in it.
    std::filesystem::remove(File("HKEY_LOCAL_MACHINE"));
    DWORD size = 0;
    // The key vanished with the file, so its open handle answers as it would after a delete.
    EXPECT_EQ(RegQueryValueExW(key, u"Version", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(key);
}

}  // namespace

// A read is served without looking at the file until the folder tells of a
// change: a value rewritten by the host in place, same size, is read anew.
TEST_F(RegistryStore, AFileRewrittenInPlaceBetweenReadsIsReadAgain) {
    ASSERT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Kept", 1), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    ASSERT_EQ(value, 1u);
    auto text = ReadFile(File("HKEY_LOCAL_MACHINE"));
    const auto at = text.find("dword:00000001");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 14, "dword:00000002");
    {
        // Written into the same file, not replaced.
        std::fstream out(File("HKEY_LOCAL_MACHINE"), std::ios::in | std::ios::out | std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
}
