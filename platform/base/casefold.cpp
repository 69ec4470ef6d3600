// The case table: simple (one character to one character) case mappings of
// the BMP's bicameral scripts, as ranges, expanded once into paged tables.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/wstring.h"

namespace platform {

namespace {

// Upper-case characters lo..hi (every stride-th one) have the lower-case
// character c + delta, and the other way round.
struct CaseRange {
    char16_t lo;
    char16_t hi;
    // A stride of 2 fits blocks where capital and small letters alternate: 0x0100 to 0x012E with
    // delta 1 maps 0x0100 to 0x0101, then 0x0102 to 0x0103, and skips the small letters between.
    std::uint8_t stride;
    // An int, because some distances do not fit a signed 16-bit number: from 0x13A0 to 0xAB70 it
    // is 38864. Negative ones occur where the small letter has the lower number.
    int delta;
};

// Each entry fills both directions, so only true pairs belong here. Adding U+2126 with its lower
// case U+03C9, for instance, would overwrite the way from U+03C9 back to U+03A9; such one-way
// cases go into the two lists below.
constexpr CaseRange kPairs[] = {
    // Basic Latin and Latin-1
    {0x0041, 0x005A, 1, 32},
    {0x00C0, 0x00D6, 1, 32},
    {0x00D8, 0x00DE, 1, 32},
    // Latin Extended-A
    {0x0100, 0x012E, 2, 1},
    {0x0132, 0x0136, 2, 1},
    {0x0139, 0x0147, 2, 1},
    {0x014A, 0x0176, 2, 1},
    {0x0178, 0x0178, 1, 0x00FF - 0x0178},
    {0x0179, 0x017D, 2, 1},
    // Latin Extended-B
    {0x0181, 0x0181, 1, 0x0253 - 0x0181},
    {0x0182, 0x0184, 2, 1},
    {0x0186, 0x0186, 1, 0x0254 - 0x0186},
    {0x0187, 0x0187, 1, 1},
    {0x0189, 0x018A, 1, 0x0256 - 0x0189},
    {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018E, 1, 0x01DD - 0x018E},
    {0x018F, 0x018F, 1, 0x0259 - 0x018F},
    {0x0190, 0x0190, 1, 0x025B - 0x0190},
    {0x0191, 0x0191, 1, 1},
    {0x0193, 0x0193, 1, 0x0260 - 0x0193},
    {0x0194, 0x0194, 1, 0x0263 - 0x0194},
    {0x0196, 0x0196, 1, 0x0269 - 0x0196},
    {0x0197, 0x0197, 1, 0x0268 - 0x0197},
    {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 1, 0x026F - 0x019C},
    {0x019D, 0x019D, 1, 0x0272 - 0x019D},
    {0x019F, 0x019F, 1, 0x0275 - 0x019F},
    {0x01A0, 0x01A4, 2, 1},
    {0x01A6, 0x01A6, 1, 0x0280 - 0x01A6},
    {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 1, 0x0283 - 0x01A9},
    {0x01AC, 0x01AC, 1, 1},
    {0x01AE, 0x01AE, 1, 0x0288 - 0x01AE},
    {0x01AF, 0x01AF, 1, 1},
    {0x01B1, 0x01B2, 1, 0x028A - 0x01B1},
    {0x01B3, 0x01B5, 2, 1},
    {0x01B7, 0x01B7, 1, 0x0292 - 0x01B7},
    {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 1, 2},
    {0x01C7, 0x01C7, 1, 2},
    {0x01CA, 0x01CA, 1, 2},
    {0x01CD, 0x01DB, 2, 1},
    {0x01DE, 0x01EE, 2, 1},
    {0x01F1, 0x01F1, 1, 2},
    {0x01F4, 0x01F4, 1, 1},
    {0x01F6, 0x01F6, 1, 0x0195 - 0x01F6},
    {0x01F7, 0x01F7, 1, 0x01BF - 0x01F7},
    {0x01F8, 0x021E, 2, 1},
    {0x0220, 0x0220, 1, 0x019E - 0x0220},
    {0x0222, 0x0232, 2, 1},
    {0x023A, 0x023A, 1, 0x2C65 - 0x023A},
    {0x023B, 0x023B, 1, 1},
    {0x023D, 0x023D, 1, 0x019A - 0x023D},
    {0x023E, 0x023E, 1, 0x2C66 - 0x023E},
    {0x0241, 0x0241, 1, 1},
    {0x0243, 0x0243, 1, 0x0180 - 0x0243},
    {0x0244, 0x0244, 1, 0x0289 - 0x0244},
    {0x0245, 0x0245, 1, 0x028C - 0x0245},
    {0x0246, 0x024E, 2, 1},
    // Greek and Coptic
    {0x0370, 0x0372, 2, 1},
    {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 1, 0x03F3 - 0x037F},
    {0x0386, 0x0386, 1, 0x03AC - 0x0386},
    {0x0388, 0x038A, 1, 37},
    {0x038C, 0x038C, 1, 0x03CC - 0x038C},
    {0x038E, 0x038F, 1, 63},
    {0x0391, 0x03A1, 1, 32},
    {0x03A3, 0x03AB, 1, 32},
    {0x03CF, 0x03CF, 1, 0x03D7 - 0x03CF},
    {0x03D8, 0x03EE, 2, 1},
    {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, 1, 0x03F2 - 0x03F9},
    {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, 1, 0x037B - 0x03FD},
    // Cyrillic
    {0x0400, 0x040F, 1, 80},
    {0x0410, 0x042F, 1, 32},
    {0x0460, 0x0480, 2, 1},
    {0x048A, 0x04BE, 2, 1},
    {0x04C0, 0x04C0, 1, 15},
    {0x04C1, 0x04CD, 2, 1},
    {0x04D0, 0x052E, 2, 1},
    // Armenian
    {0x0531, 0x0556, 1, 48},
    // Georgian
    {0x10A0, 0x10C5, 1, 0x2D00 - 0x10A0},
    {0x10C7, 0x10C7, 1, 0x2D27 - 0x10C7},
    {0x10CD, 0x10CD, 1, 0x2D2D - 0x10CD},
    // Cherokee
    {0x13A0, 0x13EF, 1, 0xAB70 - 0x13A0},
    {0x13F0, 0x13F5, 1, 8},
    // Georgian Mtavruli
    {0x1C90, 0x1CBA, 1, 0x10D0 - 0x1C90},
    {0x1CBD, 0x1CBF, 1, 0x10FD - 0x1CBD},
    // Latin Extended Additional
    {0x1E00, 0x1E94, 2, 1},
    {0x1EA0, 0x1EFE, 2, 1},
    // Greek Extended
    {0x1F08, 0x1F0F, 1, -8},
    {0x1F18, 0x1F1D, 1, -8},
    {0x1F28, 0x1F2F, 1, -8},
    {0x1F38, 0x1F3F, 1, -8},
    {0x1F48, 0x1F4D, 1, -8},
    {0x1F59, 0x1F5F, 2, -8},
    {0x1F68, 0x1F6F, 1, -8},
    {0x1F88, 0x1F8F, 1, -8},
    {0x1F98, 0x1F9F, 1, -8},
    {0x1FA8, 0x1FAF, 1, -8},
    {0x1FB8, 0x1FB9, 1, -8},
    {0x1FBA, 0x1FBB, 1, -74},
    {0x1FBC, 0x1FBC, 1, -9},
    {0x1FC8, 0x1FCB, 1, -86},
    {0x1FCC, 0x1FCC, 1, -9},
    {0x1FD8, 0x1FD9, 1, -8},
    {0x1FDA, 0x1FDB, 1, -100},
    {0x1FE8, 0x1FE9, 1, -8},
    {0x1FEA, 0x1FEB, 1, -112},
    {0x1FEC, 0x1FEC, 1, -7},
    {0x1FF8, 0x1FF9, 1, -128},
    {0x1FFA, 0x1FFB, 1, -126},
    {0x1FFC, 0x1FFC, 1, -9},
    // Letterlike symbols, number forms, enclosed letters
    {0x2132, 0x2132, 1, 0x214E - 0x2132},
    {0x2160, 0x216F, 1, 16},
    {0x2183, 0x2183, 1, 1},
    {0x24B6, 0x24CF, 1, 26},
    // Glagolitic
    {0x2C00, 0x2C2F, 1, 48},
    // Latin Extended-C
    {0x2C60, 0x2C60, 1, 1},
    {0x2C62, 0x2C62, 1, 0x026B - 0x2C62},
    {0x2C63, 0x2C63, 1, 0x1D7D - 0x2C63},
    {0x2C64, 0x2C64, 1, 0x027D - 0x2C64},
    {0x2C67, 0x2C6B, 2, 1},
    {0x2C6D, 0x2C6D, 1, 0x0251 - 0x2C6D},
    {0x2C6E, 0x2C6E, 1, 0x0271 - 0x2C6E},
    {0x2C6F, 0x2C6F, 1, 0x0250 - 0x2C6F},
    {0x2C70, 0x2C70, 1, 0x0252 - 0x2C70},
    {0x2C72, 0x2C72, 1, 1},
    {0x2C75, 0x2C75, 1, 1},
    {0x2C7E, 0x2C7F, 1, 0x023F - 0x2C7E},
    // Coptic
    {0x2C80, 0x2CE2, 2, 1},
    {0x2CEB, 0x2CED, 2, 1},
    {0x2CF2, 0x2CF2, 1, 1},
    // Cyrillic Extended-B
    {0xA640, 0xA66C, 2, 1},
    {0xA680, 0xA69A, 2, 1},
    // Latin Extended-D
    {0xA722, 0xA72E, 2, 1},
    {0xA732, 0xA76E, 2, 1},
    {0xA779, 0xA77B, 2, 1},
    {0xA77D, 0xA77D, 1, 0x1D79 - 0xA77D},
    {0xA77E, 0xA786, 2, 1},
    {0xA78B, 0xA78B, 1, 1},
    {0xA78D, 0xA78D, 1, 0x0265 - 0xA78D},
    {0xA790, 0xA792, 2, 1},
    {0xA796, 0xA7A8, 2, 1},
    {0xA7AA, 0xA7AA, 1, 0x0266 - 0xA7AA},
    {0xA7AB, 0xA7AB, 1, 0x025C - 0xA7AB},
    {0xA7AC, 0xA7AC, 1, 0x0261 - 0xA7AC},
    {0xA7AD, 0xA7AD, 1, 0x026C - 0xA7AD},
    {0xA7AE, 0xA7AE, 1, 0x026A - 0xA7AE},
    {0xA7B0, 0xA7B0, 1, 0x029E - 0xA7B0},
    {0xA7B1, 0xA7B1, 1, 0x0287 - 0xA7B1},
    {0xA7B2, 0xA7B2, 1, 0x029D - 0xA7B2},
    {0xA7B3, 0xA7B3, 1, 0xAB53 - 0xA7B3},
    {0xA7B4, 0xA7C2, 2, 1},
    {0xA7C4, 0xA7C4, 1, 0xA794 - 0xA7C4},
    {0xA7C5, 0xA7C5, 1, 0x0282 - 0xA7C5},
    {0xA7C6, 0xA7C6, 1, 0x1D8E - 0xA7C6},
    {0xA7C7, 0xA7C9, 2, 1},
    {0xA7D0, 0xA7D0, 1, 1},
    {0xA7D6, 0xA7D8, 2, 1},
    {0xA7F5, 0xA7F5, 1, 1},
    // Fullwidth forms
    {0xFF21, 0xFF3A, 1, 32},
};

struct CaseMapping {
    char16_t from;
    char16_t to;
};

// Lower-case mappings that have no way back: compatibility letters and
// title-case digraphs whose lower case belongs to another upper case.
constexpr CaseMapping kLowerOnly[] = {
    {0x0130, 0x0069}, {0x01C5, 0x01C6}, {0x01C8, 0x01C9}, {0x01CB, 0x01CC}, {0x01F2, 0x01F3},
    {0x03F4, 0x03B8}, {0x1E9E, 0x00DF}, {0x2126, 0x03C9}, {0x212A, 0x006B}, {0x212B, 0x00E5},
};

// Upper-case mappings of lower-case variants and of title-case digraphs.
constexpr CaseMapping kUpperOnly[] = {
    {0x00B5, 0x039C}, {0x0131, 0x0049}, {0x017F, 0x0053}, {0x01C5, 0x01C4}, {0x01C8, 0x01C7},
    {0x01CB, 0x01CA}, {0x01F2, 0x01F1}, {0x0345, 0x0399}, {0x03C2, 0x03A3}, {0x03D0, 0x0392},
    {0x03D1, 0x0398}, {0x03D5, 0x03A6}, {0x03D6, 0x03A0}, {0x03F0, 0x039A}, {0x03F1, 0x03A1},
    {0x03F5, 0x0395}, {0x1E9B, 0x1E60}, {0x1FBE, 0x0399},
};

// One mapping of the BMP as 256 pages of 256 differences (the mapped
// character minus the character): most pages map every character to itself
// and share the page of zeros, so the three mappings take about 30 kB where
// whole tables took 384 kB of every program's heap.
class CaseTable {
public:
    // Takes a full table of 65536 entries, indexed by character, and keeps only the distinct pages
    // of differences; the full table is not needed afterwards.
    explicit CaseTable(const std::vector<char16_t>& full) {
        // Page 0 is the all-zero page, put in first so that blocks without case find it at the
        // first comparison.
        pages_.push_back({});
        for (std::size_t page = 0; page < index_.size(); ++page) {
            Page deltas{};
            for (std::size_t i = 0; i < deltas.size(); ++i) {
                const std::size_t c = page * 256 + i;
                // The difference is kept modulo 65536, so a mapping downwards works too: 0x0178 to
                // 0x00FF is stored as 0xFF87.
                deltas[i] = static_cast<char16_t>(full[c] - c);
            }
            std::size_t found = 0;
            while (found < pages_.size() && pages_[found] != deltas) ++found;
            if (found == pages_.size()) pages_.push_back(deltas);
            // With the zero page in front there can be up to 257 pages, one more than a byte could
            // number.
            index_[page] = static_cast<std::uint16_t>(found);
        }
    }

    // The high byte picks the page and the low byte the entry; the cast drops the carry of a
    // downward mapping. For 0x0178 the sum 0x0178 + 0xFF87 is 0x100FF, which becomes 0x00FF.
    char16_t operator()(char16_t c) const { return static_cast<char16_t>(c + pages_[index_[c >> 8]][c & 0xFF]); }

private:
    using Page = std::array<char16_t, 256>;
    std::array<std::uint16_t, 256> index_{};
    std::vector<Page> pages_;
};

struct CaseTables {
    CaseTable lower;
    CaseTable upper;
    CaseTable fold;
};

// Works on three full tables, 384 kB together, which are freed on return once the paged copies
// exist.
CaseTables BuildTables() {
    std::vector<char16_t> lower(0x10000), upper(0x10000), fold(0x10000);
    // Every character starts as its own upper and lower case, which is what those without a
    // mapping keep.
    for (std::size_t c = 0; c < 0x10000; ++c) lower[c] = upper[c] = static_cast<char16_t>(c);
    for (const auto& r : kPairs) {
        // The counter is wider than char16_t, so it could step past hi even at the very end of the
        // BMP.
        for (unsigned c = r.lo; c <= r.hi; c += r.stride) {
            auto l = static_cast<char16_t>(static_cast<int>(c) + r.delta);
            lower[c] = l;
            upper[l] = static_cast<char16_t>(c);
        }
    }
    // One-way entries touch one table each: U+2126 gets the lower case U+03C9, while U+03C9 keeps
    // U+03A9 as its upper case.
    for (const auto& m : kLowerOnly) lower[m.from] = m.to;
    for (const auto& m : kUpperOnly) upper[m.from] = m.to;
    // Folding goes up and then down, so variants of a letter meet: U+03C2 goes to U+03A3 and on to
    // U+03C3, the same result as for U+03C3 itself. Both tables must be complete before this loop.
    for (std::size_t c = 0; c < 0x10000; ++c) fold[c] = lower[upper[c]];
    return {CaseTable(lower), CaseTable(upper), CaseTable(fold)};
}

const CaseTables& Tables() {
    // Built on the first call that needs it; C++ runs this initialisation once even when several
    // threads arrive together.
    static const CaseTables tables = BuildTables();
    return tables;
}

}  // namespace

// The ASCII branch gives what the table would, without building it. The result for other
// characters may still be ASCII: U+212A becomes k.
char16_t ToLowerCase(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    return Tables().lower(c);
}

// Title-case digraphs and variants have an upper case too: U+01C5 becomes U+01C4 and U+017F
// becomes S. U+00DF has no upper case in the lists and stays as it is.
char16_t ToUpperCase(char16_t c) {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    return Tables().upper(c);
}

// Meant for comparing: unlike ToLowerCase it also joins variants, so U+03C2 becomes U+03C3 where
// ToLowerCase leaves it alone.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    return Tables().fold(c);
}

// Orders by folded UTF-16 units and returns -1, 0 or 1. Surrogates have no mapping, so letters
// beyond the BMP match only when identical. As letters fold to lower case, an underscore (0x5F)
// sorts before A, which counts as 0x61.
int CompareIgnoreCase(std::u16string_view a, std::u16string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = FoldCase(a[i]);
        char16_t y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text is the beginning of the other, the shorter comes first: abc against ABCD gives
    // -1.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Every mapping is one unit to one unit, so texts of different length cannot match and the size
// test saves the walk.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

}  // namespace platform
