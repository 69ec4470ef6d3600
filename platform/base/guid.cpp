/*
 * Converts between GUID values and their braced UTF-16 text. Reading checks the length and the
 * punctuation first and then takes every hex group from a fixed offset, so nothing is scanned or
 * skipped. Writing emits the same layout from left to right.
 */
#include "platform/base/guid.h"

#include <string_view>

#include "platform/base/utf.h"

namespace {

// 32 hex digits, four hyphens and two braces. The terminator is not counted, hence the + 1 in
// StringFromGUID2.
constexpr std::size_t kGuidLength = 38;

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads digits hex digits at text[at]; false when one is not a hex digit.
template <typename T>
bool ReadHex(std::u16string_view text, std::size_t at, int digits, T& value) {
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexValue(text[at + i]);
        if (d < 0) return false;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    value = static_cast<T>(v);
    return true;
}

bool ParseGuid(std::u16string_view t, GUID& g) {
    // The size test must come first: it keeps the fixed indexes here and in ReadHex inside the
    // text.
    if (t.size() != kGuidLength || t[0] != u'{' || t[9] != u'-' || t[14] != u'-' || t[19] != u'-' || t[24] != u'-' ||
        t[37] != u'}')
        return false;
    if (!ReadHex(t, 1, 8, g.Data1) || !ReadHex(t, 10, 4, g.Data2) || !ReadHex(t, 15, 4, g.Data3)) return false;
    // Data4 spans two groups: bytes 0 and 1 sit at offsets 20 to 23, the other six at 25 to 36.
    for (int i = 0; i < 2; ++i)
        if (!ReadHex(t, 20 + 2 * i, 2, g.Data4[i])) return false;
    for (int i = 0; i < 6; ++i)
        if (!ReadHex(t, 25 + 2 * i, 2, g.Data4[2 + i])) return false;
    return true;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (!clsid) return E_INVALIDARG;
    *clsid = GUID_NULL;
    if (!text) return NOERROR;
    // Parsed into a local because ParseGuid can fail with some fields already filled.
    GUID g{};
    if (!ParseGuid(platform::WideView(text), g)) return CO_E_CLASSSTRING;
    *clsid = g;
    return NOERROR;
}

HRESULT IIDFromString(LPCOLESTR text, LPGUID iid) {
    HRESULT hr = CLSIDFromString(text, iid);
    return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax) {
    if (!text || cchMax < static_cast<int>(kGuidLength + 1)) return 0;
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::size_t at = 0;
    // Writes the highest digit first: put(0x1F, 2) shifts by 4 for '1', then by 0 for 'F'.
    auto put = [&](std::uint64_t v, int digits) {
        for (int i = digits - 1; i >= 0; --i) text[at++] = kDigits[(v >> (4 * i)) & 0xF];
    };
    text[at++] = u'{';
    put(guid.Data1, 8);
    text[at++] = u'-';
    put(guid.Data2, 4);
    text[at++] = u'-';
    put(guid.Data3, 4);
    text[at++] = u'-';
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    text[at++] = u'-';
    for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
    text[at++] = u'}';
    text[at] = 0;
    return static_cast<int>(kGuidLength + 1);
}
