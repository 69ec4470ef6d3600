/*
 * Turns the packed bytes of a dialog template into a DialogTemplate with its items.
 * ReadDialogTemplate drives a Reader, a cursor that checks the remaining size before it copies.
 * The fields have no offsets of their own: each begins where the one before ended, so the reads
 * must keep the order of the format. The first read that fails gives up the whole template.
 * ClassOfAtom is separate and turns an item's class number into a name when the control is made.
 */
#include "platform/controls/dialog_template.h"

#include <cstring>

#include "platform/controls/dialog.h"

namespace platform::controls {

namespace {

// Templates of one dialog stay far below this; a longer run is a broken one.
constexpr std::size_t kLongestText = 4096;

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool Word(WORD& out) {
        if (!Has(2)) return false;
        // Copied bytewise, because data_ is a byte pointer and need not be aligned for a WORD.
        std::memcpy(&out, data_ + at_, 2);
        at_ += 2;
        return true;
    }
    bool Bytes(void* out, std::size_t n) {
        if (!Has(n)) return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    // Fails when no terminating zero comes before the data ends or within kLongestText characters.
    // The second test stops a runaway read when the size is given as SIZE_MAX.
    bool Text(std::u16string& out) {
        out.clear();
        for (WORD c; Word(c);) {
            if (c == 0) return true;
            if (out.size() >= kLongestText) return false;
            out.push_back(static_cast<char16_t>(c));
        }
        return false;
    }
    bool Name(NameOrNumber& out) {
        WORD first;
        if (!Word(first)) return false;
        // The first word selects the form: 0 is an empty name, 0xFFFF announces a number, and
        // anything else is already the first character. The words 0xFFFF, 0x0080 give number 128,
        // which ClassOfAtom knows as a button.
        if (first == 0) return true;
        if (first == 0xFFFF) {
            WORD number;
            if (!Word(number)) return false;
            out.number = number;
            return true;
        }
        out.name.assign(1, static_cast<char16_t>(first));
        std::u16string rest;
        if (!Text(rest)) return false;
        out.name += rest;
        return true;
    }
    bool Skip(std::size_t n) {
        if (!Has(n)) return false;
        at_ += n;
        return true;
    }
    // Counts from the start of the template: after the 18-byte header, (18 + 3) & ~3 moves on to
    // 20.
    void Align4() { at_ = (at_ + 3) & ~static_cast<std::size_t>(3); }

private:
    // Align4 can push at_ past the end, so that is tested first; otherwise size_ - at_ would wrap
    // round to a huge number.
    bool Has(std::size_t n) const { return at_ <= size_ && size_ - at_ >= n; }
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

RECT Units(short x, short y, short cx, short cy) { return {x, y, x + cx, y + cy}; }

}  // namespace

std::u16string ClassOfAtom(int atom) {
    switch (atom) {
    case 0x80: return u"button";
    case 0x81: return u"edit";
    case 0x82: return u"static";
    case 0x83: return u"listbox";
    case 0x84: return u"scrollbar";
    case 0x85: return u"combobox";
    // An empty name makes the dialog manager leave the item out.
    default: return {};
    }
}

std::optional<DialogTemplate> ReadDialogTemplate(const void* data, std::size_t size) {
    if (!data) return std::nullopt;
    Reader r(static_cast<const unsigned char*>(data), size);
    DLGTEMPLATE header{};
    if (!r.Bytes(&header, sizeof(header))) return std::nullopt;
    DialogTemplate t;
    t.style = header.style;
    t.exStyle = header.dwExtendedStyle;
    t.units = Units(header.x, header.y, header.cx, header.cy);
    if (!r.Name(t.menu) || !r.Name(t.windowClass) || !r.Text(t.caption)) return std::nullopt;
    // Size and face are present only with this style; reading them without it would shift all the
    // items.
    if (t.style & DS_SETFONT) {
        WORD points;
        if (!r.Word(points) || !r.Text(t.face)) return std::nullopt;
        t.pointSize = points;
    }
    for (int i = 0; i < header.cdit; ++i) {
        r.Align4();
        DLGITEMTEMPLATE item{};
        if (!r.Bytes(&item, sizeof(item))) return std::nullopt;
        TemplateItem out;
        out.style = item.style;
        out.exStyle = item.dwExtendedStyle;
        out.units = Units(item.x, item.y, item.cx, item.cy);
        out.id = item.id;
        WORD extra;
        // The creation data is stepped over, not kept; its length may be odd, as the next Align4
        // restores the boundary.
        if (!r.Name(out.windowClass) || !r.Name(out.text) || !r.Word(extra) || !r.Skip(extra)) return std::nullopt;
        t.items.push_back(std::move(out));
    }
    return t;
}

}  // namespace platform::controls
