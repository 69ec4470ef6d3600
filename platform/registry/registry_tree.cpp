/*
 * Holds registry keys in memory as a tree. Subkeys are found through a map under their folded
 * name, values by a linear search with NamesEqual, so both lookups ignore case while the stored
 * names keep their spelling. SplitKeyPath turns a path into the names a caller can follow down the
 * tree one level at a time.
 */
#include "platform/registry/registry_tree.h"

#include <algorithm>

#include "platform/base/wstring.h"

namespace platform {

// The same folding as the device's file names, so that both treat letters alike.
char16_t FoldNameChar(char16_t c) { return FoldCase(c); }

std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (auto& c : out) c = FoldNameChar(c);
    return out;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
    // Folding works on one code unit at a time and never changes the length, so names of different
    // lengths cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
    return true;
}

RegistryKeyNode* RegistryKeyNode::FindSubkey(std::u16string_view wanted) const {
    auto it = subkeys.find(FoldName(wanted));
    return it == subkeys.end() ? nullptr : it->second.get();
}

RegistryKeyNode& RegistryKeyNode::SubkeyOrNew(std::u16string_view wanted, bool* created) {
    // A new entry starts as a null pointer and gets its node just below. An existing key is
    // returned untouched, keeping the spelling it was created with.
    auto [it, inserted] = subkeys.try_emplace(FoldName(wanted));
    if (inserted) {
        it->second = std::make_unique<RegistryKeyNode>();
        it->second->name = wanted;
    }
    if (created) *created = inserted;
    return *it->second;
}

bool RegistryKeyNode::RemoveSubkey(std::u16string_view wanted) { return subkeys.erase(FoldName(wanted)) > 0; }

RegistryValue* RegistryKeyNode::FindValue(std::u16string_view wanted) {
    for (auto& v : values)
        if (NamesEqual(v.name, wanted)) return &v;
    return nullptr;
}

const RegistryValue* RegistryKeyNode::FindValue(std::u16string_view wanted) const {
    return const_cast<RegistryKeyNode*>(this)->FindValue(wanted);
}

void RegistryKeyNode::SetValue(std::u16string_view wanted, DWORD type, std::vector<BYTE> data) {
    if (auto* v = FindValue(wanted)) {
        // The value keeps its place and the case of its first name.
        v->type = type;
        v->data = std::move(data);
        return;
    }
    // Growing the vector can move its elements, so pointers from an earlier FindValue must not be
    // used after this.
    values.push_back({std::u16string(wanted), type, std::move(data)});
}

bool RegistryKeyNode::RemoveValue(std::u16string_view wanted) {
    auto it = std::find_if(values.begin(), values.end(), [&](const RegistryValue& v) { return NamesEqual(v.name, wanted); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

bool SameTree(const RegistryKeyNode& a, const RegistryKeyNode& b) {
    if (a.name != b.name || a.values != b.values || a.subkeys.size() != b.subkeys.size()) return false;
    // The sizes were found equal above, so ib cannot run past its end while ia is still valid.
    // Values are compared in order: the same ones created in another order make the trees differ.
    for (auto ia = a.subkeys.begin(), ib = b.subkeys.begin(); ia != a.subkeys.end(); ++ia, ++ib)
        if (ia->first != ib->first || !SameTree(*ia->second, *ib->second)) return false;
    return true;
}

LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>& names) {
    names.clear();
    if (path.empty()) return ERROR_SUCCESS;
    std::size_t start = 0;
    while (true) {
        // For "A\" the second round starts at 2, the end of the text, where substr still gives an
        // empty name, hence ERROR_BAD_PATHNAME. On an error, names keeps the parts read before it.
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
