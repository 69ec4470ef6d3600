/*
 * Turns the text of a resource description into tokens for Parser, and holds the lookups and
 * checks its callers share. Tokenize runs over the whole source before parsing starts and stamps
 * each token with its line, which later error messages rely on. The style names are a fixed table
 * that Parser consults when it reads numbers. Faults are thrown as Error, so a compile stops at
 * the first one.
 */
#include "resources/compiler/rc_parser.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/base/utf.h"

namespace rc {

// A '#' starts a comment only where a token could start; inside a word or a quoted text it is an
// ordinary character. The newline that ends a comment is left for the main loop, which counts it.
std::vector<Token> Tokenize(const std::string& src, const std::string& file) {
    std::vector<Token> out;
    int line = 1;
    for (std::size_t i = 0; i < src.size();) {
        char c = src[i];
        if (c == '\n') {
            ++line, ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (c == '"') {
            // The quoted flag keeps a text such as "end" from being taken for the keyword end.
            Token t{"", true, line};
            for (++i;; ++i) {
                // A string cannot run over a line end, so the line count needs no update in here.
                if (i >= src.size() || src[i] == '\n')
                    throw Error(file + ":" + std::to_string(line) + ": unterminated string");
                if (src[i] == '"') break;
                if (src[i] != '\\') {
                    t.text += src[i];
                    continue;
                }
                if (++i >= src.size()) break;
                switch (src[i]) {
                    case 'n': t.text += '\n'; break;
                    case 't': t.text += '\t'; break;
                    case 'r': t.text += '\r'; break;
                    // The zero becomes part of the text, as std::string holds its own length.
                    case '0': t.text += '\0'; break;
                    case '\\': t.text += '\\'; break;
                    case '"': t.text += '"'; break;
                    case 'u': {
                        // Exactly four hex digits; anything else is a fault, not a shorter code.
                        char16_t cp = 0;
                        for (std::size_t k = 1; k <= 4; ++k) {
                            const char h = i + k < src.size() ? src[i + k] : '\0';
                            if (!std::isxdigit(static_cast<unsigned char>(h)))
                                throw Error(file + ":" + std::to_string(line) + ": bad \\u escape");
                            // Setting bit 0x20 makes a letter lower case, so 'B' and 'b' both give
                            // 11.
                            const int digit = h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10;
                            cp = static_cast<char16_t>(cp * 16 + digit);
                        }
                        t.text += platform::ToUtf8(std::u16string(1, cp));
                        // This stops on the last hex digit; the loop's own ++i steps past it.
                        i += 4;
                        break;
                    }
                    default: throw Error(file + ":" + std::to_string(line) + ": unknown escape \\" + src[i]);
                }
            }
            // Steps over the closing quote.
            ++i;
            out.push_back(t);
        } else {
            // A word ends at white space or at a quote, so 5"x" gives the word 5 and the text x.
            // Signs such as '|' stay inside the word, and Parser::Number splits them.
            Token t{"", false, line};
            while (i < src.size() && !std::isspace(static_cast<unsigned char>(src[i])) && src[i] != '"') t.text += src[i++];
            out.push_back(t);
        }
    }
    return out;
}


// Names worth 0, such as SS_LEFT, add nothing to a style but let a description spell it out. The
// control styles reuse the same bits, so BS_CHECKBOX and SS_RIGHT are both 2, and nothing here
// checks that a name suits the control's class.
const std::map<std::string, std::uint32_t>& Names() {
    static const std::map<std::string, std::uint32_t> names = {
        {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
        {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000}, {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_CLIPCHILDREN", 0x02000000}, {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000},
        {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000},
        {"WS_SYSMENU", 0x00080000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
        {"WS_EX_CLIENTEDGE", 0x00000200}, {"WS_EX_STATICEDGE", 0x00020000}, {"WS_EX_CONTROLPARENT", 0x00010000},
        {"WS_EX_CAPTIONOKBTN", 0x80000000},
        {"DS_ABSALIGN", 0x01}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80}, {"DS_SETFOREGROUND", 0x200},
        {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
        {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
        {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
        {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200},
        {"BS_CENTER", 0x300}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000},
        {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BITMAP", 0xE},
        {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200}, {"SS_NOPREFIX", 0x80},
        {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_PASSWORD", 0x20},
        {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80}, {"ES_READONLY", 0x800}, {"ES_NUMBER", 0x2000},
        {"ES_WANTRETURN", 0x1000},
        {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_AUTOHSCROLL", 0x40},
        {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_DISABLENOSCROLL", 0x800},
        {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_HASSTRINGS", 0x40},
        {"LBS_OWNERDRAWFIXED", 0x10},
        {"TBS_AUTOTICKS", 0x1}, {"TBS_VERT", 0x2}, {"TBS_HORZ", 0x0}, {"TBS_TOP", 0x4}, {"TBS_BOTTOM", 0x0},
        {"TBS_BOTH", 0x8}, {"TBS_NOTICKS", 0x10},
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDC_STATIC", 0xFFFF},
    };
    return names;
}

// -1 is let through and becomes 0xFFFF, the same value as IDC_STATIC; -2 and 65536 are refused.
std::uint16_t Id16(std::int64_t v, const Parser& p) {
    if (v < -1 || v > 0xFFFF) throw p.Fail("resource or control number out of range: " + std::to_string(v));
    return static_cast<std::uint16_t>(v);
}

// Binary mode keeps the bytes as they are on disk, with no line-end translation. An empty file
// gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path.string() + ": cannot read");
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace rc
