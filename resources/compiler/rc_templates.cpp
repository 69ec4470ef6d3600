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

}  // namespace rc
