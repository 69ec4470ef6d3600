/*
 * Turns the tree of a root into the store's text and back. FormatRegistryStore walks the tree
 * depth first, parents before their subkeys, and writes text and dword values readably where that
 * restores their exact bytes, and the rest as hex. ParseRegistryStore cuts the text into lines for
 * a StoreParser, which remembers the key that following value lines belong to. LineReader gives it
 * a cursor within one line, and a Fault carries the reason of a failure up, where the line number
 * is added. Both directions must agree on escapes and type words, so a change to one needs the
 * same change in the other.
 */
#include "platform/registry/registry_store_format.h"

#include <optional>
#include <set>
#include <unordered_set>

#include "platform/base/utf.h"
#include "platform/registry/registry.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "DEVICE REGISTRY 1";
constexpr std::string_view kEnd = "END";
constexpr char kHexDigits[] = "0123456789abcdef";

bool IsHigh(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// ---- writing ---------------------------------------------------------------

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    // Highest digit first, with leading zeros: 0x1F in 4 digits gives 001f. Bits above the asked
    // digits are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

// Appends text as UTF-8. escape(out, unit) writes units that need it in
// escaped form and says whether it did; lone surrogates always need it.
template <typename Escape>
void AppendText(std::string& out, std::u16string_view text, Escape escape) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A pair is joined into one code point and not offered to escape: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. A high unit without a low one after it goes to escape
        // instead.
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (!escape(out, c)) {
            AppendUtf8(out, c);
        }
    }
}

// Key names cannot hold a backslash; '%' starts an escape of one UTF-16 unit.
void AppendKeyName(std::string& out, std::u16string_view name) {
    AppendText(out, name, [](std::string& o, char32_t c) {
        // Returning false leaves the unit to AppendText. A tab becomes %0009; the percent sign
        // itself becomes %0025, or the reader would take it for the start of an escape.
        if (!IsControl(c) && c != u'%' && !IsHigh(c) && !IsLow(c)) return false;
        o += '%';
        AppendHex(o, c, 4);
        return true;
    });
}

void AppendQuoted(std::string& out, std::u16string_view text) {
    out += '"';
    AppendText(out, text, [](std::string& o, char32_t c) {
        switch (c) {
            case u'\\': o += "\\\\"; return true;
            case u'"': o += "\\\""; return true;
            case 0: o += "\\0"; return true;
            case u'\n': o += "\\n"; return true;
            case u'\r': o += "\\r"; return true;
            case u'\t': o += "\\t"; return true;
            default: break;
        }
        if (!IsControl(c) && !IsHigh(c) && !IsLow(c)) return false;
        o += "\\u";
        AppendHex(o, c, 4);
        return true;
    });
    out += '"';
}

// Text types whose bytes are UTF-16 units ending in one terminator are
// written as text without that terminator; all else as bytes.
std::optional<std::u16string> AsText(const RegistryValue& v) {
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ && v.type != REG_MULTI_SZ) return std::nullopt;
    auto n = v.data.size();
    // Text form could not restore an odd length or a missing terminator, so such data stay bytes.
    // Empty data stay bytes too, which keeps them apart from an empty text, whose data are two
    // zero bytes.
    if (n < 2 || n % 2 != 0 || v.data[n - 1] != 0 || v.data[n - 2] != 0) return std::nullopt;
    std::u16string text;
    // Low byte first, stopping before the terminator: 41 00 00 00 gives "A". Earlier zero units
    // stay in the text, as between the strings of a multi_sz value.
    for (std::size_t i = 0; i + 2 < n; i += 2) text += static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
    return text;
}

void AppendValue(std::string& out, const RegistryValue& v) {
    if (v.name.empty())
        out += '@';
    else
        AppendQuoted(out, v.name);
    out += '=';
    if (v.type == REG_DWORD && v.data.size() == 4) {
        out += "dword:";
        // Little-endian bytes become one number: 01 02 00 00 is written as 00000201. The top byte
        // is cast first, as shifting it as a signed int could overflow.
        AppendHex(out, v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<DWORD>(v.data[3]) << 24), 8);
    } else if (auto text = AsText(v)) {
        out += v.type == REG_SZ ? "sz:" : v.type == REG_EXPAND_SZ ? "expand_sz:" : "multi_sz:";
        AppendQuoted(out, *text);
    } else {
        out += "hex(";
        // Counts the hex digits the type needs: 0x12 takes two and 0 takes one. The limit of 8
        // also keeps the shift below 32 bits.
        int digits = 1;
        while (digits < 8 && (v.type >> (digits * 4)) != 0) ++digits;
        AppendHex(out, v.type, digits);
        out += "):";
        for (std::size_t i = 0; i < v.data.size(); ++i) {
            if (i) out += ',';
            AppendHex(out, v.data[i], 2);
        }
    }
    out += '\n';
}

// Writes a key before its subkeys, each with its full path. A key without values still gets its
// line, which is all that records it when it has no subkeys either.
void AppendKey(std::string& out, const RegistryKeyNode& key, const std::string& path) {
    out += "\n[";
    out += path;
    out += "]\n";
    for (const auto& v : key.values) AppendValue(out, v);
    for (const auto& [folded, sub] : key.subkeys) {
        std::string subPath = path + '\\';
        AppendKeyName(subPath, sub->name);
        AppendKey(out, *sub, subPath);
    }
}

// ---- reading ---------------------------------------------------------------

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Also the answer for the '\0' that Peek gives at the end, so Hex stops there by itself.
    return -1;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = a[i] >= 'a' && a[i] <= 'z' ? a[i] - 32 : a[i];
        auto y = b[i] >= 'a' && b[i] <= 'z' ? b[i] - 32 : b[i];
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Carries the reason of a failed line to the caller; an empty reason means no fault, which
// ReadKeyName relies on.
struct Fault {
    std::string reason;
};

// One line of the store being read, with a cursor.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Gives '\0' at the end, so callers can look ahead without a check of their own. The text may
    // itself hold a zero byte, so AtEnd decides where the line ends.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void Skip() { ++pos_; }
    void SkipBlanks() {
        while (Peek() == ' ' || Peek() == '\t') Skip();
    }
    // Moves the cursor only on a full match, so alternatives can be tried in turn. The cursor must
    // not be past the end, as substr would throw.
    bool Take(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // One character in strict UTF-8.
    std::optional<char32_t> NextChar() {
        if (AtEnd()) return std::nullopt;
        auto b = static_cast<unsigned char>(text_[pos_]);
        // The lead byte tells how many bytes follow: E2 has two, so E2 82 AC gives 0x2, then 0x82,
        // then 0x20AC. A stray continuation byte gives -1.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || pos_ + extra >= text_.size()) return std::nullopt;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text_[pos_ + k]);
            if ((n & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (n & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses longer spellings than needed (C0 80 for 0), values above the Unicode range, and
        // surrogates, which the store holds only as escapes.
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        pos_ += extra + 1;
        return c;
    }

    // Up to digits hex digits as one number; at least one.
    std::optional<std::uint32_t> Hex(int maxDigits, int minDigits = 1) {
        std::uint32_t value = 0;
        int n = 0;
        // Stops at maxDigits without complaint: a ninth digit of a dword is left in the line, and
        // ValueLine refuses it as text after the value.
        while (n < maxDigits && HexValue(Peek()) >= 0) {
            value = (value << 4) | static_cast<std::uint32_t>(HexValue(Peek()));
            Skip();
            ++n;
        }
        if (n < minDigits) return std::nullopt;
        return value;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A quoted text; the reader stands on the opening quote.
std::optional<std::u16string> ReadQuoted(LineReader& in, Fault& fault) {
    in.Skip();
    std::u16string text;
    while (!in.AtEnd()) {
        char c = in.Peek();
        if (c == '"') {
            in.Skip();
            return text;
        }
        if (c != '\\') {
            auto ch = in.NextChar();
            if (!ch) {
                fault.reason = "the text is not valid UTF-8";
                return std::nullopt;
            }
            AppendUtf16(text, *ch);
            continue;
        }
        in.Skip();
        char e = in.Peek();
        in.Skip();
        switch (e) {
            case '\\': text += u'\\'; break;
            case '"': text += u'"'; break;
            case '0': text += u'\0'; break;
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case 'u':
                // Needs exactly four digits; fewer fall through to the unknown escape fault. Two
                // escaped surrogates in a row form a pair again.
                if (auto unit = in.Hex(4, 4)) {
                    text += static_cast<char16_t>(*unit);
                    break;
                }
                [[fallthrough]];
            default:
                fault.reason = "unknown escape in a quoted text";
                return std::nullopt;
        }
    }
    fault.reason = "a quoted text is not closed";
    return std::nullopt;
}

// One name of a key path, with its %HHHH escapes undone.
std::optional<std::u16string> ReadKeyName(std::string_view raw, Fault& fault) {
    LineReader in(raw);
    std::u16string name;
    while (!in.AtEnd()) {
        if (in.Peek() == '%') {
            in.Skip();
            auto unit = in.Hex(4, 4);
            if (!unit) {
                fault.reason = "a '%' in a key name is not followed by four hex digits";
                return std::nullopt;
            }
            name += static_cast<char16_t>(*unit);
            continue;
        }
        auto ch = in.NextChar();
        if (!ch) {
            fault.reason = "a key name is not valid UTF-8";
            return std::nullopt;
        }
        AppendUtf16(name, *ch);
    }
    // These checks run on the unescaped name, as %005C can bring in a backslash. If several fail,
    // the last reason is the one reported.
    if (name.empty()) fault.reason = "a key path has an empty name";
    // It could never be reached by a path, and would come back as two keys.
    if (name.find(u'\\') != std::u16string::npos) fault.reason = "a key name cannot hold a backslash";
    if (name.size() > kMaxKeyNameLength) fault.reason = "a key name is longer than 255 characters";
    if (!fault.reason.empty()) return std::nullopt;
    return name;
}

// Builds the tree line by line and keeps the state that later lines depend on. After a fault the
// tree may be partly built, so the caller must drop it.
class StoreParser {
public:
    StoreParser(std::string_view rootName, RegistryKeyNode& root) : rootName_(rootName), root_(root) {}

    // Reads one line (without its line break); false with fault set on error.
    bool Line(std::string_view line, Fault& fault) {
        line = Trim(line);
        // Tested before ended_, so blank lines and comments may follow END.
        if (line.empty() || line.front() == ';') return true;
        if (ended_) return fail(fault, "text after the END line");
        if (line == kEnd) {
            ended_ = true;
            return true;
        }
        if (line.front() == '[') return KeyLine(line, fault);
        return ValueLine(line, fault);
    }
    bool ended() const { return ended_; }

private:
    static bool fail(Fault& fault, std::string reason) {
        fault.reason = std::move(reason);
        return false;
    }

    bool KeyLine(std::string_view line, Fault& fault) {
        if (line.back() != ']') return fail(fault, "a key line does not end with ']'");
        auto path = line.substr(1, line.size() - 2);
        auto sep = path.find('\\');
        if (!EqualsAsciiNoCase(path.substr(0, sep), rootName_))
            return fail(fault, "a key path does not start with " + std::string(rootName_));
        RegistryKeyNode* key = &root_;
        std::size_t depth = 0;
        // Each round cuts off the part before sep: after the root name, Software\A first gives
        // Software, then finds no further separator and ends with A. A trailing backslash leaves
        // an empty name, which ReadKeyName refuses.
        while (sep != std::string_view::npos) {
            path.remove_prefix(sep + 1);
            sep = path.find('\\');
            auto name = ReadKeyName(path.substr(0, sep), fault);
            if (!name) return false;
            if (++depth > kMaxKeyDepth) return fail(fault, "a key path is deeper than 512 keys");
            // Parents not seen before are created on the way, so a key may be listed without lines
            // for them.
            key = &key->SubkeyOrNew(*name);
        }
        // Compares nodes, not path text. A key created only as a parent is not in the set yet, so
        // its own line may still follow.
        if (!listed_.insert(key).second) return fail(fault, "the key is listed twice");
        current_ = key;
        // Starting afresh is enough, as a key cannot be listed again to add more values.
        names_.clear();
        return true;
    }

    bool ValueLine(std::string_view line, Fault& fault) {
        if (!current_) return fail(fault, "a value comes before the first key");
        LineReader in(line);
        std::u16string name;
        if (in.Peek() == '@') {
            in.Skip();
        } else if (in.Peek() == '"') {
            auto quoted = ReadQuoted(in, fault);
            if (!quoted) return false;
            name = std::move(*quoted);
            if (name.size() > kMaxValueNameLength) return fail(fault, "a value name is longer than 16383 characters");
        } else {
            return fail(fault, "a line is neither a key, a value, a comment nor END");
        }
        in.SkipBlanks();
        if (!in.Take("=")) return fail(fault, "a value name is not followed by '='");
        in.SkipBlanks();
        RegistryValue value;
        value.name = std::move(name);
        if (!ValueData(in, value, fault)) return false;
        if (!in.AtEnd()) return fail(fault, "text after the value");
        // '@' and an empty quoted name both mean the default value, so using both in one key is a
        // duplicate.
        if (!names_.insert(FoldName(value.name)).second) return fail(fault, "the value is listed twice in its key");
        current_->values.push_back(std::move(value));
        return true;
    }

    static bool ValueData(LineReader& in, RegistryValue& value, Fault& fault) {
        if (in.Take("dword:")) {
            auto number = in.Hex(8);
            if (!number) return fail(fault, "a dword value needs 1 to 8 hex digits");
            value.type = REG_DWORD;
            // Lowest byte first: dword:201 gives 01 02 00 00.
            for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<BYTE>(*number >> (8 * i)));
            return true;
        }
        static constexpr struct {
            std::string_view word;
            DWORD type;
        } kTextTypes[] = {{"sz:", REG_SZ}, {"expand_sz:", REG_EXPAND_SZ}, {"multi_sz:", REG_MULTI_SZ}};
        for (auto [word, type] : kTextTypes) {
            if (!in.Take(word)) continue;
            if (in.Peek() != '"') return fail(fault, "a text value needs a quoted text");
            auto text = ReadQuoted(in, fault);
            if (!text) return false;
            value.type = type;
            // Puts back the one terminator that AsText left out, so an empty text gives two zero
            // bytes.
            text->push_back(u'\0');
            for (char16_t unit : *text) {
                value.data.push_back(static_cast<BYTE>(unit & 0xFF));
                value.data.push_back(static_cast<BYTE>(unit >> 8));
            }
            return true;
        }
        if (in.Take("hex(")) {
            auto type = in.Hex(8);
            if (!type || !in.Take("):")) return fail(fault, "a hex value needs its type as hex(N):");
            value.type = *type;
            if (in.AtEnd()) return true;
            // A comma must be followed by another byte, so a list that ends in a comma fails.
            do {
                auto byte = in.Hex(2, 2);
                if (!byte) return fail(fault, "the bytes of a hex value are two hex digits each, separated by ','");
                value.data.push_back(static_cast<BYTE>(*byte));
            } while (in.Take(","));
            return true;
        }
        return fail(fault, "unknown value type (dword:, sz:, expand_sz:, multi_sz: or hex(N): expected)");
    }

    std::string_view rootName_;
    RegistryKeyNode& root_;
    RegistryKeyNode* current_ = nullptr;
    std::set<const RegistryKeyNode*> listed_;
    std::unordered_set<std::u16string> names_;
    bool ended_ = false;
};

}  // namespace

bool ParseRegistryStore(std::string_view text, std::string_view rootName, RegistryKeyNode& root,
                        RegistryStoreError* error) {
    auto report = [error](std::size_t line, std::string reason) {
        if (error) *error = {line, std::move(reason)};
        return false;
    };
    if (text.empty()) return report(0, "the file is empty");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // left by some editors
    StoreParser parser(rootName, root);
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber == 1) {
            if (Trim(line) != kHeader) return report(1, "the first line is not \"" + std::string(kHeader) + "\"");
            continue;
        }
        Fault fault;
        if (!parser.Line(line, fault)) return report(lineNumber, std::move(fault.reason));
    }
    // Without END the rest of the tree may be missing, and accepting it would let the next change
    // write that loss back.
    if (!parser.ended()) return report(lineNumber, "the END line is missing (the file was cut short)");
    return true;
}

std::string FormatRegistryStore(const RegistryKeyNode& root, std::string_view rootName) {
    std::string out;
    out += kHeader;
    out += "\n; ";
    out += rootName;
    out += " of the device, written whole on every change.\n";
    std::string path(rootName);
    // The root gets a line only when it has values, as it exists anyway. An empty tree gives just
    // the header, the comment and END.
    if (!root.values.empty()) {
        out += "\n[" + path + "]\n";
        for (const auto& v : root.values) AppendValue(out, v);
    }
    for (const auto& [folded, sub] : root.subkeys) {
        std::string subPath = path + '\\';
        AppendKeyName(subPath, sub->name);
        AppendKey(out, *sub, subPath);
    }
    out += '\n';
    out += kEnd;
    out += '\n';
    return out;
}

}  // namespace platform
