#include "platform/sip/input_method_list.h"

#include <array>

#include "platform/base/guid.h"
#include "platform/base/wstring.h"
#include "platform/registry/registry.h"

namespace platform {
namespace {

constexpr const char16_t* kSipKey = u"ControlPanel\\Sip";
constexpr const char16_t* kDefaultImValue = u"DefaultIm";

// The default value of root\path as text, or nothing.
std::optional<std::u16string> ReadDefaultText(HKEY root, const std::u16string& path, const char16_t* value = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::u16string> text;
    // The first query only asks for type and size, so that the buffer can be made to fit.
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // One character more than stored, so text saved without a terminator still ends: 8 bytes
        // give room for 5 characters.
        std::u16string buffer(size / sizeof(WCHAR) + 1, u'\0');
        DWORD got = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
        if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) ==
            ERROR_SUCCESS) {
            // Cuts at the first null, which drops the stored terminator and the spare character.
            buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
            text = buffer;
        }
    }
    RegCloseKey(key);
    return text;
}

bool KeyExists(HKEY root, const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::u16string ClassKeyPath(const std::u16string& braced) { return u"CLSID\\" + braced; }

// A class counts when its key name parses as a class id, it has the IsSIPInputMethod subkey and
// its InProcServer32 text is not empty. A missing display name is no obstacle and becomes empty
// text.
std::optional<InputMethodEntry> EntryOf(const std::u16string& braced) {
    InputMethodEntry entry{};
    if (FAILED(CLSIDFromString(braced.c_str(), &entry.clsid))) return std::nullopt;
    const std::u16string path = ClassKeyPath(braced);
    if (!KeyExists(HKEY_CLASSES_ROOT, path + u"\\IsSIPInputMethod")) return std::nullopt;
    auto server = ReadDefaultText(HKEY_CLASSES_ROOT, path + u"\\InProcServer32");
    if (!server || server->empty()) return std::nullopt;
    entry.serverPath = *server;
    entry.name = ReadDefaultText(HKEY_CLASSES_ROOT, path).value_or(u"");
    return entry;
}

std::u16string Braced(const CLSID& clsid) {
    // The text form of a class id has 38 characters with its braces, 39 with the terminator.
    std::array<WCHAR, 40> text{};
    StringFromGUID2(clsid, text.data(), static_cast<int>(text.size()));
    return text.data();
}

}  // namespace

std::vector<InputMethodEntry> ListInputMethods() {
    std::vector<InputMethodEntry> list;
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, 0, &classes) != ERROR_SUCCESS) return list;
    for (DWORD index = 0;; ++index) {
        std::array<WCHAR, 256> name{};
        // Set anew on each pass, because the call replaces the capacity with the length of the
        // name found.
        DWORD length = static_cast<DWORD>(name.size());
        // Any failure ends the list, the normal one being that no key is left at this index.
        if (RegEnumKeyExW(classes, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Keys under CLSID that are no input method are passed over here.
        if (auto entry = EntryOf(std::u16string(name.data(), length))) list.push_back(*entry);
    }
    RegCloseKey(classes);
    return list;
}

std::optional<InputMethodEntry> FindInputMethod(const CLSID& clsid) { return EntryOf(Braced(clsid)); }

std::optional<CLSID> ReadDefaultInputMethod() {
    auto text = ReadDefaultText(HKEY_CURRENT_USER, kSipKey, kDefaultImValue);
    if (!text) return std::nullopt;
    CLSID clsid{};
    if (FAILED(CLSIDFromString(text->c_str(), &clsid))) return std::nullopt;
    return clsid;
}

bool WriteDefaultInputMethod(const CLSID& clsid) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key when it is there already, so the first write and later ones take the same
    // path.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSipKey, 0, nullptr, 0, 0, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return false;
    const std::u16string text = Braced(clsid);
    // The size is in bytes and includes the terminator: (38 + 1) * 2 = 78.
    const LONG result = RegSetValueExW(key, kDefaultImValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace platform
