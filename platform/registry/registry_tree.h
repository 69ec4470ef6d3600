// The registry of one root held in memory: a tree of keys, each with its
// values. Names compare case-insensitively and keep the case they were
// created with.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace platform {

// Longest key name and deepest key path the registry accepts.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxValueNameLength = 16383;

// The name as it is compared: letters of every bicameral script in one case.
char16_t FoldNameChar(char16_t c);
std::u16string FoldName(std::u16string_view name);
bool NamesEqual(std::u16string_view a, std::u16string_view b);

struct RegistryValue {
    std::u16string name;  // empty for the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const RegistryValue&) const = default;
};

struct RegistryKeyNode {
    std::u16string name;
    // By folded name, so enumeration follows the names case-insensitively.
    std::map<std::u16string, std::unique_ptr<RegistryKeyNode>> subkeys;
    // In the order they were created.
    std::vector<RegistryValue> values;

    RegistryKeyNode* FindSubkey(std::u16string_view name) const;
    // The subkey of that name, created when missing; created tells which.
    RegistryKeyNode& SubkeyOrNew(std::u16string_view name, bool* created = nullptr);
    bool RemoveSubkey(std::u16string_view name);

    RegistryValue* FindValue(std::u16string_view name);
    const RegistryValue* FindValue(std::u16string_view name) const;
    void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::u16string_view name);
};

// Equal names (case-insensitively), values and subkeys, all the way down.
bool SameTree(const RegistryKeyNode& a, const RegistryKeyNode& b);

// Splits "A\B\C" into its names. Empty text gives no names. An empty name
// (a leading, doubled or trailing backslash) gives ERROR_BAD_PATHNAME, a name
// longer than kMaxKeyNameLength ERROR_INVALID_PARAMETER.
LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>& names);

}  // namespace platform
