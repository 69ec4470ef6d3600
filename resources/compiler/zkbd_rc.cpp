// zkbd-rc: compiles a resource description (see docs/resources.md) into a C++
// source that defines the module's resource table.
//
//   zkbd-rc DESCRIPTION OUTPUT.cpp [DEPFILE]
//
// Files named in the description are found relative to its folder. Errors
// name the file, the line and the reason, and leave no output behind.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/dib_reader.h"
#include "platform/com/png_decoder.h"
#include "platform/core/utf.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kBitmap = 2, kMenu = 4, kDialog = 5, kString = 6, kRcData = 10;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- tokens -----------------------------------------------------------------
struct Token {
    std::string text;
    bool quoted = false;
    int line = 0;
};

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
            Token t{"", true, line};
            for (++i;; ++i) {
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
                    case '0': t.text += '\0'; break;
                    case '\\': t.text += '\\'; break;
                    case '"': t.text += '"'; break;
                    case 'u': {
                        if (i + 4 >= src.size()) throw Error(file + ":" + std::to_string(line) + ": bad \\u escape");
                        auto cp = std::stoul(src.substr(i + 1, 4), nullptr, 16);
                        t.text += platform::ToUtf8(std::u16string(1, static_cast<char16_t>(cp)));
                        i += 4;
                        break;
                    }
                    default: throw Error(file + ":" + std::to_string(line) + ": unknown escape \\" + src[i]);
                }
            }
            ++i;
            out.push_back(t);
        } else {
            Token t{"", false, line};
            while (i < src.size() && !std::isspace(static_cast<unsigned char>(src[i])) && src[i] != '"') t.text += src[i++];
            out.push_back(t);
        }
    }
    return out;
}

// Published values of the style names that templates use.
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

// ---- parser -----------------------------------------------------------------
class Parser {
public:
    Parser(std::vector<Token> tokens, std::string file) : tokens_(std::move(tokens)), file_(std::move(file)) {}

    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const Token& Peek() const {
        if (AtEnd()) throw Fail("unexpected end of file");
        return tokens_[pos_];
    }
    bool PeekIs(const char* word) const { return !AtEnd() && !tokens_[pos_].quoted && tokens_[pos_].text == word; }
    Token Next() {
        Token t = Peek();
        ++pos_;
        return t;
    }
    std::string Word() {
        Token t = Next();
        if (t.quoted) throw Fail("expected a word, found \"" + t.text + "\"", t.line);
        return t.text;
    }
    std::string Quoted() {
        Token t = Next();
        if (!t.quoted) throw Fail("expected a quoted text, found " + t.text, t.line);
        return t.text;
    }
    // A number, a style name, or several joined by '|'.
    std::int64_t Number() {
        Token t = Next();
        if (t.quoted) throw Fail("expected a number, found \"" + t.text + "\"", t.line);
        std::int64_t value = 0;
        std::stringstream parts(t.text);
        std::string part;
        while (std::getline(parts, part, '|')) {
            auto it = Names().find(part);
            if (it != Names().end()) {
                value |= it->second;
                continue;
            }
            try {
                std::size_t used = 0;
                std::int64_t v = std::stoll(part, &used, 0);
                if (used != part.size()) throw std::invalid_argument(part);
                value |= v;
            } catch (const std::exception&) {
                throw Fail("not a number or known name: " + part, t.line);
            }
        }
        return value;
    }
    bool NextIsNumber() const {
        if (AtEnd() || tokens_[pos_].quoted) return false;
        const std::string& s = tokens_[pos_].text;
        return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || Names().count(s.substr(0, s.find('|'))));
    }
    Error Fail(const std::string& why, int line = -1) const {
        if (line < 0) line = AtEnd() ? (tokens_.empty() ? 1 : tokens_.back().line) : tokens_[pos_].line;
        return Error(file_ + ":" + std::to_string(line) + ": " + why);
    }
    int Line() const { return AtEnd() ? 0 : tokens_[pos_].line; }

private:
    std::vector<Token> tokens_;
    std::string file_;
    std::size_t pos_ = 0;
};

// ---- binary writer ----------------------------------------------------------
struct Bytes {
    std::vector<std::uint8_t> data;
    void U16(std::uint32_t v) {
        data.push_back(static_cast<std::uint8_t>(v));
        data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const std::string& utf8) {
        for (char16_t c : platform::FromUtf8(utf8)) U16(c);
        U16(0);
    }
    void Align4() {
        while (data.size() % 4) data.push_back(0);
    }
};

std::uint16_t Id16(std::int64_t v, const Parser& p) {
    if (v < -1 || v > 0xFFFF) throw p.Fail("resource or control number out of range: " + std::to_string(v));
    return static_cast<std::uint16_t>(v);
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path.string() + ": cannot read");
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- bitmaps ----------------------------------------------------------------
// A packed DIB at bits <= 8 with a palette when the picture has few enough
// colours, else 24 bits; rows bottom-up.
std::vector<std::uint8_t> PackImage(const platform::RgbaImage& image, int wantBits) {
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, int> index;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        std::uint32_t c = image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2];
        if (!index.count(c)) {
            index[c] = static_cast<int>(palette.size());
            palette.push_back(c);
        }
    }
    int bits = wantBits;
    if (bits == 0) bits = palette.size() <= 256 ? 8 : 24;
    if (bits <= 8 && palette.size() > (1u << bits))
        throw Error("picture has " + std::to_string(palette.size()) + " colours, too many for " + std::to_string(bits) + " bits");
    const std::size_t stride = ((static_cast<std::size_t>(image.width) * bits + 31) / 32) * 4;
    Bytes b;
    b.U32(40);
    b.U32(static_cast<std::uint32_t>(image.width));
    b.U32(static_cast<std::uint32_t>(image.height));
    b.U16(1);
    b.U16(static_cast<std::uint32_t>(bits));
    b.U32(0);
    b.U32(static_cast<std::uint32_t>(stride * image.height));
    b.U32(2835), b.U32(2835);
    const std::uint32_t used = bits <= 8 ? static_cast<std::uint32_t>(1u << bits) : 0;
    b.U32(used), b.U32(0);
    for (std::uint32_t i = 0; i < used; ++i) b.U32(i < palette.size() ? palette[i] : 0);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const auto* p = image.Pixel(x, y);
            if (bits == 24) {
                row[static_cast<std::size_t>(x) * 3] = p[2], row[static_cast<std::size_t>(x) * 3 + 1] = p[1],
                                           row[static_cast<std::size_t>(x) * 3 + 2] = p[0];
            } else {
                const std::uint32_t i = static_cast<std::uint32_t>(index[p[0] << 16 | p[1] << 8 | p[2]]);
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                row[bit / 8] |= static_cast<std::uint8_t>(i << (8 - bits - bit % 8));
            }
        }
        b.data.insert(b.data.end(), row.begin(), row.end());
    }
    return b.data;
}

std::vector<std::uint8_t> CompileBitmap(Parser& p, const fs::path& base) {
    const fs::path path = base / p.Quoted();
    int bits = 0;
    if (p.PeekIs("bpp")) {
        p.Next();
        bits = static_cast<int>(p.Number());
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24) throw p.Fail("bpp must be 1, 4, 8 or 24");
    }
    auto bytes = ReadFile(path);
    std::string why;
    std::optional<platform::RgbaImage> image = platform::DecodePng(bytes, &why);
    if (!image && bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        // A BMP is taken at its own depth when no other is asked for.
        image = platform::DecodeBmpFile(bytes, &why);
        if (image && bits == 0) bits = platform::PackedDibBitsPerPixel(std::span(bytes).subspan(14));
        if (bits == 16 || bits == 32) bits = 24;
    }
    if (!image) throw Error(path.string() + ": " + why);
    return PackImage(*image, bits);
}

// ---- menus ------------------------------------------------------------------
void CompileMenuItems(Parser& p, Bytes& b) {
    struct Item {
        std::size_t flagsAt;
        std::uint32_t flags;
    };
    std::optional<Item> last;
    while (!p.PeekIs("end")) {
        const int line = p.Line();
        std::string kind = p.Word();
        const std::size_t at = b.data.size();
        if (kind == "popup") {
            std::string text = p.Quoted();
            std::uint32_t flags = 0x10;  // MF_POPUP
            while (p.PeekIs("grayed") || p.PeekIs("checked")) flags |= p.Word() == "grayed" ? 0x1 : 0x8;
            b.U16(flags);
            b.Text(text);
            last = Item{at, flags};
            CompileMenuItems(p, b);
            p.Next();  // end
        } else if (kind == "item") {
            std::uint16_t id = Id16(p.Number(), p);
            std::string text = p.Quoted();
            std::uint32_t flags = 0;
            while (p.PeekIs("grayed") || p.PeekIs("checked")) flags |= p.Word() == "grayed" ? 0x1 : 0x8;
            b.U16(flags);
            b.U16(id);
            b.Text(text);
            last = Item{at, flags};
        } else if (kind == "separator") {
            b.U16(0x800);  // MF_SEPARATOR
            b.U16(0);
            b.U16(0);
            last = Item{at, 0x800};
        } else {
            throw p.Fail("expected popup, item, separator or end, found " + kind, line);
        }
    }
    if (!last) throw p.Fail("a menu or popup needs at least one item");
    const std::uint32_t flags = last->flags | 0x80;  // MF_END marks the last item of a level
    b.data[last->flagsAt] = static_cast<std::uint8_t>(flags);
    b.data[last->flagsAt + 1] = static_cast<std::uint8_t>(flags >> 8);
}

std::vector<std::uint8_t> CompileMenu(Parser& p) {
    Bytes b;
    b.U16(0);  // version
    b.U16(0);  // header size beyond these two words
    CompileMenuItems(p, b);
    p.Next();  // end
    return b.data;
}

// ---- dialogs ----------------------------------------------------------------
std::uint16_t ClassAtom(const std::string& name) {
    static const std::map<std::string, std::uint16_t> atoms = {{"button", 0x80}, {"edit", 0x81},    {"static", 0x82},
                                                                {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85}};
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = atoms.find(lower);
    return it == atoms.end() ? 0 : it->second;
}

std::vector<std::uint8_t> CompileDialog(Parser& p) {
    std::int64_t rect[4];
    for (auto& v : rect) v = p.Number();
    std::uint32_t style = 0, exStyle = 0;
    std::string caption, face;
    std::int64_t pointSize = 0;
    bool hasFont = false;
    Bytes items;
    int count = 0;
    while (!p.PeekIs("end")) {
        const int line = p.Line();
        std::string key = p.Word();
        if (key == "style") {
            style = static_cast<std::uint32_t>(p.Number());
        } else if (key == "exstyle") {
            exStyle = static_cast<std::uint32_t>(p.Number());
        } else if (key == "caption") {
            caption = p.Quoted();
        } else if (key == "font") {
            pointSize = p.Number();
            face = p.Quoted();
            hasFont = true;
        } else if (key == "control") {
            std::string cls = p.Next().text;
            std::uint16_t id = Id16(p.Number(), p);
            Token text = p.Next();
            std::int64_t r[4];
            for (auto& v : r) v = p.Number();
            std::uint32_t cstyle = static_cast<std::uint32_t>(p.Number());
            std::uint32_t cex = p.NextIsNumber() ? static_cast<std::uint32_t>(p.Number()) : 0;
            items.Align4();
            items.U32(cstyle);
            items.U32(cex);
            for (auto v : r) items.U16(static_cast<std::uint32_t>(v) & 0xFFFF);
            items.U16(id);
            if (std::uint16_t atom = ClassAtom(cls)) {
                items.U16(0xFFFF);
                items.U16(atom);
            } else {
                items.Text(cls);
            }
            if (!text.quoted) {
                // A number names a resource, e.g. the bitmap of a picture control.
                items.U16(0xFFFF);
                try {
                    items.U16(static_cast<std::uint32_t>(std::stoul(text.text, nullptr, 0)) & 0xFFFF);
                } catch (const std::exception&) {
                    throw p.Fail("control text must be quoted or a resource number", text.line);
                }
            } else {
                items.Text(text.text);
            }
            items.U16(0);  // no creation data
            ++count;
        } else {
            throw p.Fail("unknown dialog entry " + key, line);
        }
    }
    p.Next();  // end
    if (hasFont) style |= 0x40;  // DS_SETFONT
    Bytes b;
    b.U32(style);
    b.U32(exStyle);
    b.U16(static_cast<std::uint32_t>(count));
    for (auto v : rect) b.U16(static_cast<std::uint32_t>(v) & 0xFFFF);
    b.U16(0);  // no menu
    b.U16(0);  // default class
    b.Text(caption);
    if (hasFont) {
        b.U16(static_cast<std::uint32_t>(pointSize));
        b.Text(face);
    }
    // Items start on a 4-byte boundary of the template; their own offsets
    // were aligned relative to the item block, which starts aligned too.
    b.Align4();
    b.data.insert(b.data.end(), items.data.begin(), items.data.end());
    return b.data;
}

// ---- the description ---------------------------------------------------------
struct Resource {
    unsigned type;
    unsigned id;
    std::vector<std::uint8_t> data;
};

std::vector<Resource> Compile(const fs::path& description, std::set<fs::path>& inputs) {
    std::string text;
    {
        auto raw = ReadFile(description);
        text.assign(raw.begin(), raw.end());
    }
    Parser p(Tokenize(text, description.string()), description.string());
    const fs::path base = description.parent_path();
    std::map<std::pair<unsigned, unsigned>, std::vector<std::uint8_t>> out;
    std::map<unsigned, std::string> strings;
    auto add = [&](unsigned type, std::int64_t id, std::vector<std::uint8_t> data, int line) {
        if (id <= 0 || id > 0xFFFF) throw p.Fail("resource number out of range: " + std::to_string(id), line);
        if (!out.emplace(std::pair{type, static_cast<unsigned>(id)}, std::move(data)).second)
            throw p.Fail("resource " + std::to_string(id) + " is defined twice", line);
    };
    while (!p.AtEnd()) {
        const int line = p.Line();
        std::string kind = p.Word();
        if (kind == "bitmap") {
            std::int64_t id = p.Number();
            fs::path file = base / p.Peek().text;
            inputs.insert(file);
            std::vector<std::uint8_t> data;
            try {
                data = CompileBitmap(p, base);
            } catch (const Error& e) {
                throw p.Fail(e.what(), line);
            }
            add(kBitmap, id, std::move(data), line);
        } else if (kind == "string") {
            std::int64_t id = p.Number();
            if (id < 0 || id > 0xFFFF) throw p.Fail("string number out of range", line);
            if (!strings.emplace(static_cast<unsigned>(id), p.Quoted()).second)
                throw p.Fail("string " + std::to_string(id) + " is defined twice", line);
        } else if (kind == "menu") {
            std::int64_t id = p.Number();
            add(kMenu, id, CompileMenu(p), line);
        } else if (kind == "dialog") {
            std::int64_t id = p.Number();
            add(kDialog, id, CompileDialog(p), line);
        } else if (kind == "rcdata") {
            std::int64_t id = p.Number();
            Bytes b;
            if (p.PeekIs("words")) {
                p.Next();
                while (p.NextIsNumber()) b.U16(static_cast<std::uint32_t>(p.Number()) & 0xFFFF);
            } else {
                fs::path file = base / p.Quoted();
                inputs.insert(file);
                try {
                    b.data = ReadFile(file);
                } catch (const Error& e) {
                    throw p.Fail(e.what(), line);
                }
            }
            add(kRcData, id, b.data, line);
        } else {
            throw p.Fail("expected bitmap, string, menu, dialog or rcdata, found " + kind, line);
        }
    }
    // Strings go in blocks of sixteen, block n holding numbers 16(n-1) to 16n-1,
    // each a length word and that many characters.
    std::map<unsigned, std::vector<std::u16string>> blocks;
    for (const auto& [id, s] : strings) {
        auto& block = blocks[id / 16 + 1];
        block.resize(16);
        block[id % 16] = platform::FromUtf8(s);
    }
    for (const auto& [blockId, entries] : blocks) {
        Bytes b;
        for (const auto& s : entries) {
            b.U16(static_cast<std::uint32_t>(s.size()));
            for (char16_t c : s) b.U16(c);
        }
        out[{kString, blockId}] = b.data;
    }
    std::vector<Resource> list;
    for (auto& [key, data] : out) list.push_back({key.first, key.second, std::move(data)});
    return list;
}

std::string Emit(const std::vector<Resource>& list, const fs::path& description) {
    std::ostringstream s;
    s << "// Generated by zkbd-rc from " << description.filename().string() << "; do not edit.\n"
      << "#include \"platform/core/resource_table.h\"\n\nnamespace {\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        s << "alignas(4) const unsigned char r" << i << "[] = {";
        for (std::size_t k = 0; k < list[i].data.size(); ++k) s << (k % 24 ? "" : "\n   ") << ' ' << int(list[i].data[k]) << ',';
        if (list[i].data.empty()) s << "0";
        s << "};\n";
    }
    if (!list.empty()) {
        s << "const ZkbdResourceEntry entries[] = {\n";
        for (std::size_t i = 0; i < list.size(); ++i)
            s << "    {" << list[i].type << ", " << list[i].id << ", nullptr, r" << i << ", " << list[i].data.size() << "},\n";
        s << "};\n";
    }
    s << "const ZkbdResourceTable table = {kZkbdResourceMagic, kZkbdResourceVersion, " << list.size() << ", "
      << (list.empty() ? "nullptr" : "entries") << "};\n"
      << "}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"), used)) const ZkbdResourceTable* zkbdResources() {\n"
      << "    return &table;\n}\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zkbd-rc DESCRIPTION OUTPUT.cpp [DEPFILE]\n");
        return 2;
    }
    const fs::path description = argv[1], output = argv[2];
    try {
        std::set<fs::path> inputs;
        const std::string text = Emit(Compile(description, inputs), description);
        const fs::path temp = output.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out.flush()) throw Error(output.string() + ": cannot write");
        }
        fs::rename(temp, output);
        if (argc == 4) {
            std::ofstream dep(argv[3], std::ios::binary | std::ios::trunc);
            dep << output.string() << ":";
            for (const auto& in : inputs) {
                std::string path = fs::absolute(in).string(), escaped;
                for (char c : path) escaped += c == ' ' ? std::string("\\ ") : std::string(1, c);
                dep << " \\\n  " << escaped;
            }
            dep << "\n";
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zkbd-rc: %s\n", e.what());
        return 1;
    }
    return 0;
}
