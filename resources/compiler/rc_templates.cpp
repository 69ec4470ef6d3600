#include "resources/compiler/rc_templates.h"

#include <cctype>
#include <optional>

namespace rc {

namespace {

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

std::uint16_t ClassAtom(const std::string& name) {
    static const std::map<std::string, std::uint16_t> atoms = {{"button", 0x80}, {"edit", 0x81},    {"static", 0x82},
                                                                {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85}};
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = atoms.find(lower);
    return it == atoms.end() ? 0 : it->second;
}

// What a dialog's own lines say, gathered before its header is written:
// the header holds the item count.
struct DialogHeader {
    std::int64_t rect[4] = {0, 0, 0, 0};
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::string caption;
    std::string face;
    std::int64_t pointSize = 0;
    bool hasFont = false;
    int count = 0;
};

// A control's class: a predefined one as its atom, any other by name.
void WriteControlClass(Bytes& items, const std::string& cls) {
    if (std::uint16_t atom = ClassAtom(cls)) {
        items.U16(0xFFFF);
        items.U16(atom);
    } else {
        items.Text(cls);
    }
}

void WriteControlText(Parser& p, Bytes& items, const Token& text) {
    if (text.quoted) {
        items.Text(text.text);
        return;
    }
    // A number names a resource, e.g. the bitmap of a picture control.
    items.U16(0xFFFF);
    try {
        items.U16(static_cast<std::uint32_t>(std::stoul(text.text, nullptr, 0)) & 0xFFFF);
    } catch (const std::exception&) {
        throw p.Fail("control text must be quoted or a resource number", text.line);
    }
}

// control CLASS ID TEXT X Y W H STYLE [EXSTYLE]
void CompileControl(Parser& p, Bytes& items) {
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
    WriteControlClass(items, cls);
    WriteControlText(p, items, text);
    items.U16(0);  // no creation data
}

void CompileDialogEntry(Parser& p, DialogHeader& header, Bytes& items) {
    const int line = p.Line();
    std::string key = p.Word();
    if (key == "style") {
        header.style = static_cast<std::uint32_t>(p.Number());
    } else if (key == "exstyle") {
        header.exStyle = static_cast<std::uint32_t>(p.Number());
    } else if (key == "caption") {
        header.caption = p.Quoted();
    } else if (key == "font") {
        header.pointSize = p.Number();
        header.face = p.Quoted();
        header.hasFont = true;
    } else if (key == "control") {
        CompileControl(p, items);
        ++header.count;
    } else {
        throw p.Fail("unknown dialog entry " + key, line);
    }
}

Bytes DialogHeaderBytes(const DialogHeader& header) {
    Bytes b;
    b.U32(header.hasFont ? header.style | 0x40 : header.style);  // DS_SETFONT
    b.U32(header.exStyle);
    b.U16(static_cast<std::uint32_t>(header.count));
    for (auto v : header.rect) b.U16(static_cast<std::uint32_t>(v) & 0xFFFF);
    b.U16(0);  // no menu
    b.U16(0);  // default class
    b.Text(header.caption);
    if (header.hasFont) {
        b.U16(static_cast<std::uint32_t>(header.pointSize));
        b.Text(header.face);
    }
    return b;
}

}  // namespace

std::vector<std::uint8_t> CompileMenu(Parser& p) {
    Bytes b;
    b.U16(0);  // version
    b.U16(0);  // header size beyond these two words
    CompileMenuItems(p, b);
    p.Next();  // end
    return b.data;
}

std::vector<std::uint8_t> CompileDialog(Parser& p) {
    DialogHeader header;
    for (auto& v : header.rect) v = p.Number();
    Bytes items;
    while (!p.PeekIs("end")) CompileDialogEntry(p, header, items);
    p.Next();  // end
    Bytes b = DialogHeaderBytes(header);
    // Items start on a 4-byte boundary of the template; their own offsets
    // were aligned relative to the item block, which starts aligned too.
    b.Align4();
    b.data.insert(b.data.end(), items.data.begin(), items.data.end());
    return b.data;
}

}  // namespace rc
