// The wide formatter: printf conversions over typed arguments.
//
// Integers print with the device's widths: without a length modifier (or
// with l, w, I32, I, z, t) a value is taken as 32 bits, with h as 16, hh as
// 8, with ll, I64, j, L or q as 64. Pointers (handles) are accepted by %x,
// %X and %p only. Strings of either width are accepted by %s and %S; narrow
// text is decoded from the ANSI code page.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/codepage_internal.h"
#include "platform/base/utf.h"
#include "platform/base/wstring.h"

namespace platform {

namespace {

using Kind = FormatArgument::Kind;

// One parsed conversion, from the percent sign to its letter. The converters get it const and copy
// it when they need to change a flag.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // -1 means none was given; 0 is a real precision, under which the integer 0 prints no digits.
    int precision = -1;
    int bits = 32;        // integer width
    bool narrow = false;  // h on %c / %s
    char16_t conversion = 0;
};

// Walks the format once, copying plain text and handing each percent sign to Conversion, which
// parses a Directive, takes the arguments and lets Convert pick the routine for the letter. A
// conversion that cannot be done is written into the output as a marker, so formatting goes on to
// the end.
class Formatter {
public:
    // The output is held by reference and the format is only viewed, so both must outlive the
    // object.
    Formatter(std::u16string& out, std::u16string_view format, FormatArguments args, bool narrowIsUtf8)
        : out_(out), format_(format), args_(args), narrowIsUtf8_(narrowIsUtf8) {}

    void Run() {
        std::size_t i = 0;
        while (i < format_.size()) {
            char16_t c = format_[i];
            if (c != u'%') {
                out_ += c;
                ++i;
                continue;
            }
            i = Conversion(i);
        }
    }

private:
    // Handles the conversion that starts at format_[start] ('%'); returns
    // where the text goes on.
    std::size_t Conversion(std::size_t start) {
        std::size_t i = start + 1;
        Directive dir;
        bool badStar = false;
        bool missing = false;
        for (; i < format_.size(); ++i) {
            char16_t f = format_[i];
            if (f == u'-') dir.left = true;
            else if (f == u'+') dir.plus = true;
            else if (f == u' ') dir.space = true;
            else if (f == u'0') dir.zero = true;
            else if (f == u'#') dir.alternate = true;
            else break;
        }
        if (i < format_.size() && format_[i] == u'*') {
            ++i;
            std::int64_t w = 0;
            // Star arguments are taken before the value itself, width first and then precision.
            if (!StarValue(w, badStar, missing)) w = 0;
            // A negative star width means left alignment; w has 64 bits, so even the smallest
            // 32-bit value can be negated.
            if (w < 0) {
                dir.left = true;
                w = -w;
            }
            dir.width = static_cast<int>(w > 4096 ? 4096 : w);
        } else {
            dir.width = Number(i);
        }
        if (i < format_.size() && format_[i] == u'.') {
            ++i;
            if (i < format_.size() && format_[i] == u'*') {
                ++i;
                std::int64_t p = 0;
                if (!StarValue(p, badStar, missing)) p = 0;
                // A negative star precision counts as none given.
                dir.precision = p < 0 ? -1 : static_cast<int>(p > 4096 ? 4096 : p);
            } else {
                dir.precision = Number(i);
            }
        }
        i = LengthModifier(i, dir);
        // The format ended before a conversion letter: a lone percent sign at the end of the text
        // leaves a bad marker holding just that sign.
        if (i >= format_.size()) {
            Marker(u"bad", start, i);
            return i;
        }
        dir.conversion = format_[i++];
        if (dir.conversion == u'%') {
            out_ += u'%';
            return i;
        }
        // Tested before the value is taken, so an unknown letter does not shift the values of
        // later conversions.
        if (!IsConversion(dir.conversion)) {
            Marker(u"bad", start, i);
            return i;
        }
        if (next_ >= args_.size() || missing) {
            Marker(u"missing", start, i);
            return i;
        }
        const FormatArgument& arg = args_[next_++];
        // The value is consumed even when a star argument had the wrong kind, which keeps later
        // conversions in step.
        if (badStar || !Convert(dir, arg)) Marker(u"bad", start, i);
        return i;
    }

    // The letter n is not in the list, so %n is marked bad and nothing is written through an
    // argument.
    static bool IsConversion(char16_t c) { return std::u16string_view(u"diuoxXcCsSpfFeEgGaA").find(c) != std::u16string_view::npos; }

    int Number(std::size_t& i) const {
        int n = 0;
        while (i < format_.size() && format_[i] >= u'0' && format_[i] <= u'9') {
            // Digits stop being added once n reaches 4096, so it stays below 40960 and cannot
            // overflow, while the remaining digits are still skipped.
            if (n < 4096) n = n * 10 + (format_[i] - u'0');
            ++i;
        }
        return n > 4096 ? 4096 : n;
    }

    // On failure one of the two flags says why: missing when no argument is left, bad when it is
    // neither Signed nor Unsigned.
    bool StarValue(std::int64_t& value, bool& bad, bool& missing) {
        if (next_ >= args_.size()) {
            missing = true;
            return false;
        }
        const FormatArgument& a = args_[next_++];
        if (a.kind() == Kind::Signed) {
            value = static_cast<std::int32_t>(a.signedValue());
            return true;
        }
        if (a.kind() == Kind::Unsigned) {
            value = static_cast<std::int32_t>(a.unsignedValue());
            return true;
        }
        bad = true;
        return false;
    }

    std::size_t LengthModifier(std::size_t i, Directive& dir) const {
        auto at = [&](std::u16string_view m) { return format_.substr(i, m.size()) == m; };
        if (at(u"I64")) { dir.bits = 64; return i + 3; }
        if (at(u"I32")) { dir.bits = 32; return i + 3; }
        if (at(u"hh")) { dir.bits = 8; dir.narrow = true; return i + 2; }
        if (at(u"ll")) { dir.bits = 64; return i + 2; }
        if (i >= format_.size()) return i;
        switch (format_[i]) {
            case u'h': dir.bits = 16; dir.narrow = true; return i + 1;
            case u'l': case u'w': case u'I': case u'z': case u't': return i + 1;
            case u'L': case u'j': case u'q': dir.bits = 64; return i + 1;
            default: return i;
        }
    }

    void Marker(std::u16string_view what, std::size_t start, std::size_t end) {
        out_ += u'<';
        out_ += what;
        out_ += u' ';
        out_ += format_.substr(start, end - start);
        out_ += u'>';
    }

    bool Convert(const Directive& dir, const FormatArgument& arg) {
        switch (dir.conversion) {
            case u'd': case u'i': return SignedConversion(dir, arg);
            case u'u': case u'o': case u'x': case u'X': return UnsignedConversion(dir, arg);
            case u'p': return PointerConversion(dir, arg);
            case u'c': case u'C': return CharConversion(dir, arg);
            case u's': case u'S': return StringConversion(dir, arg);
            default: return DoubleConversion(dir, arg);
        }
    }

    static bool IntegerValue(const FormatArgument& arg, std::uint64_t& bits) {
        switch (arg.kind()) {
            case Kind::Signed: case Kind::Char8: bits = static_cast<std::uint64_t>(arg.signedValue()); return true;
            case Kind::Unsigned: bits = arg.unsignedValue(); return true;
            default: return false;
        }
    }

    bool SignedConversion(const Directive& dir, const FormatArgument& arg) {
        std::uint64_t bits = 0;
        if (!IntegerValue(arg, bits)) return false;
        // The cast narrows and restores the sign: 200 under %hhd prints as -56, and an unsigned
        // 4294967295 under %d as -1.
        std::int64_t v = dir.bits == 64   ? static_cast<std::int64_t>(bits)
                         : dir.bits == 16 ? static_cast<std::int16_t>(bits)
                         : dir.bits == 8  ? static_cast<std::int8_t>(bits)
                                           : static_cast<std::int32_t>(bits);
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, which has no
        // positive counterpart.
        std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        std::u16string sign = v < 0 ? u"-" : dir.plus ? u"+" : dir.space ? u" " : u"";
        Emit(dir, sign, Digits(magnitude, 10, false, dir.precision));
        return true;
    }

    bool UnsignedConversion(const Directive& dir, const FormatArgument& arg) {
        std::uint64_t v = 0;
        if (arg.kind() == Kind::Pointer && (dir.conversion == u'x' || dir.conversion == u'X')) {
            v = reinterpret_cast<std::uintptr_t>(arg.pointer());
        } else if (!IntegerValue(arg, v)) {
            return false;
        }
        // Drops the sign extension of negative values: -1 prints as ffffffff under %x and as ffff
        // under %hx. Pointers are cut to 32 bits too unless the modifier asks for another width.
        v = Truncate(v, dir.bits);
        unsigned base = dir.conversion == u'o' ? 8 : dir.conversion == u'u' ? 10 : 16;
        bool upper = dir.conversion == u'X';
        std::u16string digits = Digits(v, base, upper, dir.precision);
        std::u16string prefix;
        if (dir.alternate && v != 0 && base == 16) prefix = upper ? u"0X" : u"0x";
        // The octal prefix is itself a digit, added only when the precision has not put a zero
        // there already; it also makes %#.0o print 0 for 0.
        if (dir.alternate && base == 8 && (digits.empty() || digits[0] != u'0')) digits.insert(0, 1, u'0');
        Emit(dir, prefix, digits);
        return true;
    }

    bool PointerConversion(const Directive& dir, const FormatArgument& arg) {
        std::uint64_t v = 0;
        if (arg.kind() == Kind::Pointer)
            v = reinterpret_cast<std::uintptr_t>(arg.pointer());
        else if (!IntegerValue(arg, v))
            return false;
        // Handles and device addresses are 32 bits; host addresses keep all.
        int digits = v > 0xFFFFFFFFu ? 16 : 8;
        Directive s = dir;
        // Extra width is filled with spaces, since the digits already carry their own leading
        // zeros: 0x1234 prints as 00001234.
        s.zero = false;
        Emit(s, u"", Digits(v, 16, true, digits));
        return true;
    }

    bool CharConversion(const Directive& dir, const FormatArgument& arg) {
        std::uint64_t v = 0;
        if (!IntegerValue(arg, v)) return false;
        // A narrow character is one byte of the ANSI code page, and the mask undoes the sign
        // extension of a negative char. Under plain %c the other kinds are taken as one UTF-16
        // unit.
        char16_t c = arg.kind() == Kind::Char8 || dir.narrow || dir.conversion == u'C'
                         ? AnsiToWide(static_cast<unsigned char>(v & 0xFF))
                         : static_cast<char16_t>(v & 0xFFFF);
        Directive s = dir;
        s.zero = false;
        Emit(s, u"", std::u16string(1, c));
        return true;
    }

    bool StringConversion(const Directive& dir, const FormatArgument& arg) {
        std::u16string text;
        // With a precision the text need not be terminated: nothing past
        // that many characters is read.
        auto limit = dir.precision >= 0 ? static_cast<std::size_t>(dir.precision) : FormatArgument::npos;
        // The limit is tested before the read, so p[limit] is not touched.
        auto measure = [&](const auto* p) {
            std::size_t n = 0;
            while (n < limit && p[n]) ++n;
            return n;
        };
        if (arg.kind() == Kind::WideString && arg.pointer()) {
            auto p = static_cast<const char16_t*>(arg.pointer());
            // A known length is used as it is, so zeros inside the text are kept.
            text = std::u16string(p, arg.length() == FormatArgument::npos ? measure(p) : arg.length());
        } else if (arg.kind() == Kind::NarrowString && arg.pointer()) {
            auto p = static_cast<const char*>(arg.pointer());
            std::string_view narrow(p, arg.length() == FormatArgument::npos ? measure(p) : arg.length());
            // Only a text that filled the limit can have been cut inside a sequence. With no
            // precision the limit is npos and this does not apply.
            if (narrowIsUtf8_ && arg.length() == FormatArgument::npos && narrow.size() == limit) narrow = WholeUtf8(narrow);
            text = narrowIsUtf8_ ? FromUtf8(narrow) : AnsiToWide(narrow);
        } else if (arg.kind() == Kind::WideString || arg.kind() == Kind::NarrowString ||
                   (arg.kind() == Kind::Pointer && !arg.pointer())) {
            text = u"(null)";
        } else {
            return false;
        }
        // Shortens texts of known length, which were taken whole, and the null text: %.3s prints
        // (nu for a null string.
        if (dir.precision >= 0 && text.size() > static_cast<std::size_t>(dir.precision)) text.resize(dir.precision);
        Directive s = dir;
        s.zero = false;
        Emit(s, u"", text);
        return true;
    }

    bool DoubleConversion(const Directive& dir, const FormatArgument& arg) {
        if (arg.kind() != Kind::Double) return false;
        std::string f = "%";
        if (dir.left) f += '-';
        if (dir.plus) f += '+';
        if (dir.space) f += ' ';
        if (dir.zero) f += '0';
        if (dir.alternate) f += '#';
        // A width of 0 reads as a 0 flag without a width and pads nothing.
        f += std::to_string(dir.width);
        if (dir.precision >= 0) f += "." + std::to_string(dir.precision);
        f += static_cast<char>(dir.conversion);
        std::vector<char> buffer(64);
        for (;;) {
            // snprintf returns the length it needs without the terminator, so a result that does
            // not fit, such as %f of 1e300, is made again in a buffer of n + 1.
            int n = std::snprintf(buffer.data(), buffer.size(), f.c_str(), arg.doubleValue());
            if (n < 0) return false;
            if (static_cast<std::size_t>(n) < buffer.size()) {
                for (int k = 0; k < n; ++k) out_ += static_cast<char16_t>(static_cast<unsigned char>(buffer[k]));
                return true;
            }
            buffer.resize(static_cast<std::size_t>(n) + 1);
        }
    }

    // UTF-8 text cut by a precision in bytes, without a sequence the cut split.
    static std::string_view WholeUtf8(std::string_view text) {
        // Steps back over continuation bytes to the last lead byte. For E2 82, cut from E2 82 AC,
        // the lead needs 3 bytes and only 2 are there, so both are dropped.
        std::size_t start = text.size();
        while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
        if (start == 0) return text;
        auto lead = static_cast<unsigned char>(text[start - 1]);
        // An invalid lead byte counts as complete and is left for the decoder.
        std::size_t needed = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
        return text.size() - (start - 1) < needed ? text.substr(0, start - 1) : text;
    }

    static std::uint64_t Truncate(std::uint64_t v, int bits) {
        // Shifting a 64-bit value by 64 is undefined, hence the separate case.
        return bits == 64 ? v : v & ((std::uint64_t{1} << bits) - 1);
    }

    static std::u16string Digits(std::uint64_t v, unsigned base, bool upper, int precision) {
        const char16_t* set = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
        std::u16string d;
        while (v) {
            d.insert(d.begin(), set[v % base]);
            v /= base;
        }
        // Without a precision 0 still prints one digit; with precision 0 it gives an empty string.
        std::size_t minimum = precision < 0 ? 1 : static_cast<std::size_t>(precision);
        if (d.size() < minimum) d.insert(0, minimum - d.size(), u'0');
        return d;
    }

    // Writes prefix and body into the field: left or right aligned, or with
    // zeros between prefix and body.
    void Emit(const Directive& dir, std::u16string_view prefix, std::u16string_view body) {
        std::size_t length = prefix.size() + body.size();
        // Compared before subtracting, as the unsigned difference would wrap for a body wider than
        // the field.
        std::size_t pad = static_cast<std::size_t>(dir.width) > length ? dir.width - length : 0;
        // As in C, a minus flag or a precision switches zero padding off: %08.3d prints 5 as five
        // spaces and 005, while %+05d prints 42 as +0042.
        bool zeros = dir.zero && !dir.left && dir.precision < 0;
        if (!dir.left && !zeros) out_.append(pad, u' ');
        out_ += prefix;
        if (zeros) out_.append(pad, u'0');
        out_ += body;
        if (dir.left) out_.append(pad, u' ');
    }

    std::u16string& out_;
    std::u16string_view format_;
    FormatArguments args_;
    bool narrowIsUtf8_;
    // Next argument to take, shared by stars and values; it only moves forward.
    std::size_t next_ = 0;
};

}  // namespace

// Adds to what out already holds; a null format leaves it unchanged.
void FormatAppend(std::u16string& out, const char16_t* format, FormatArguments args) {
    if (!format) return;
    Formatter(out, format, args, false).Run();
}

std::string FormatUtf8(const char* format, FormatArguments args) {
    if (!format) return {};
    std::u16string wide = FromUtf8(format);
    std::u16string out;
    // Here narrow string arguments are read as UTF-8 instead of the ANSI code page.
    Formatter(out, wide, args, true).Run();
    return ToUtf8(out);
}

}  // namespace platform
