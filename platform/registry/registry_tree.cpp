#include "platform/registry/registry_tree.h"

#include <algorithm>

namespace platform {

char16_t FoldNameChar(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    auto plus = [c](int n) { return static_cast<char16_t>(c + n); };
    bool even = (c & 1) == 0;
    // Latin-1 and Latin Extended-A.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return plus(32);
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x12F && even) return plus(1);
    if (c >= 0x132 && c <= 0x137 && even) return plus(1);
    if (c >= 0x139 && c <= 0x148 && !even) return plus(1);
    if (c >= 0x14A && c <= 0x177 && even) return plus(1);
    if (c >= 0x179 && c <= 0x17E && !even) return plus(1);
    // Greek.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return plus(32);
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return plus(37);
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return plus(63);
    // Cyrillic.
    if (c >= 0x410 && c <= 0x42F) return plus(32);
    if (c >= 0x400 && c <= 0x40F) return plus(80);
    if (c >= 0x460 && c <= 0x481 && even) return plus(1);
    if (c >= 0x48A && c <= 0x4BF && even) return plus(1);
    return c;
}

std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (auto& c : out) c = FoldNameChar(c);
    return out;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
    return true;
}

RegistryKeyNode* RegistryKeyNode::FindSubkey(std::u16string_view name) const {
    auto it = subkeys.find(FoldName(name));
    return it == subkeys.end() ? nullptr : it->second.get();
}

RegistryKeyNode& RegistryKeyNode::SubkeyOrNew(std::u16string_view name, bool* created) {
    auto [it, inserted] = subkeys.try_emplace(FoldName(name));
    if (inserted) {
        it->second = std::make_unique<RegistryKeyNode>();
        it->second->name = name;
    }
    if (created) *created = inserted;
    return *it->second;
}

bool RegistryKeyNode::RemoveSubkey(std::u16string_view name) { return subkeys.erase(FoldName(name)) > 0; }

RegistryValue* RegistryKeyNode::FindValue(std::u16string_view name) {
    for (auto& v : values)
        if (NamesEqual(v.name, name)) return &v;
    return nullptr;
}

const RegistryValue* RegistryKeyNode::FindValue(std::u16string_view name) const {
    return const_cast<RegistryKeyNode*>(this)->FindValue(name);
}

void RegistryKeyNode::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    if (auto* v = FindValue(name)) {
        // The value keeps its place and the case of its first name.
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back({std::u16string(name), type, std::move(data)});
}

bool RegistryKeyNode::RemoveValue(std::u16string_view name) {
    auto it = std::find_if(values.begin(), values.end(), [&](const RegistryValue& v) { return NamesEqual(v.name, name); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

bool SameTree(const RegistryKeyNode& a, const RegistryKeyNode& b) {
    if (a.name != b.name || a.values != b.values || a.subkeys.size() != b.subkeys.size()) return false;
    for (auto ia = a.subkeys.begin(), ib = b.subkeys.begin(); ia != a.subkeys.end(); ++ia, ++ib)
        if (ia->first != ib->first || !SameTree(*ia->second, *ib->second)) return false;
    return true;
}

LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>& names) {
    names.clear();
    if (path.empty()) return ERROR_SUCCESS;
    std::size_t start = 0;
    while (true) {
        auto end = path.find(u'\\', start);
        auto name = path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (name.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    return names.size() > kMaxKeyDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

}  // namespace platform
