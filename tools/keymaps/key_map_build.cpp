#include "tools/keymaps/key_map_build.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace keymaps {

namespace {

enum : int {
    kCodeCtrl = 0x10011,
    kCodeLanguage = 0x10102,
    kCodeVariant = 0x10104,
    kCodeAccent = 0x20000,
};
enum { kCtrlKey = 52, kVariantKey = 100 };

// The keys of the three letter rows: every text mode of our skins has them,
// the large keyboard nothing else that types.
bool IsLargeKey(int n) { return (n >= 16 && n <= 25) || (n >= 29 && n <= 38) || (n >= 42 && n <= 50); }

bool IsLetter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    if (c >= 0x386 && c <= 0x3FF) return c != 0x387;
    return (c >= 0x400 && c <= 0x52F) || (c >= 0x1E00 && c <= 0x1EFF);
}

// The row of the letter-variant table a key's character selects; -1: none.
int VariantRow(char16_t c) {
    if (c == 0x131) return 'i' - 'a';
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x3B1;
    return -1;
}

// Letters that no accent makes of a plain letter, and the letter whose key
// carries them as variants.
char16_t PlainLetterFor(char16_t c) {
    static const std::pair<char16_t, char16_t> table[] = {
        {u'ß', u's'}, {u'ẞ', u'S'}, {u'æ', u'a'}, {u'Æ', u'A'}, {u'œ', u'o'}, {u'Œ', u'O'}, {u'ð', u'd'},
        {u'Ð', u'D'}, {u'þ', u't'}, {u'Þ', u'T'}, {u'ĸ', u'k'}, {u'ŋ', u'n'}, {u'Ŋ', u'N'}, {u'ı', u'i'},
    };
    for (const auto& [letter, plain] : table)
        if (letter == c) return plain;
    return 0;
}

// Dead keys in the order their letters are worth a variant.
int DeadPriority(uint32_t sym) {
    static const uint32_t order[] = {
        0xfe57 /*diaeresis*/, 0xfe51 /*acute*/,   0xfe50 /*grave*/,  0xfe52 /*circumflex*/,
        0xfe53 /*tilde*/,     0xfe58 /*ring*/,    0xfe5b /*cedilla*/, 0xfe5a /*caron*/,
        0xfe5c /*ogonek*/,    0xfe55 /*breve*/,   0xfe59 /*double acute*/, 0xfe63 /*stroke*/,
        0xfe56 /*above dot*/, 0xfe54 /*macron*/,
    };
    for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i)
        if (order[i] == sym) return static_cast<int>(i);
    return 100 + static_cast<int>(sym & 0xFF);
}
// The accents whose letters under AltGr are worth variants: diaeresis to caron.
constexpr int kCommonAccents = 8;

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

const char* kLevelNames[4] = {"level 1", "level 2 (Shift)", "level 3 (AltGr)", "level 4 (AltGr Shift)"};

// A key of the typing block (not the keypad or the extra keys of some
// keyboards): the rows A to E and the key beside the left Shift.
bool IsTypingKey(const std::string& name) {
    if (name == "LSGT" || name == "TLDE" || name == "BKSL" || name == "SPCE") return true;
    return name.size() == 4 && name[0] == 'A' && std::string("EDCB").find(name[1]) != std::string::npos &&
           std::isdigit(static_cast<unsigned char>(name[2])) && std::isdigit(static_cast<unsigned char>(name[3]));
}

class Builder {
public:
    Builder(const Layout& layout, const Layout& us, BuiltMap* out) : layout_(layout), us_(us), out_(out) {}

    void Run() {
        PlaceKeys();
        AssignAccentLayers();
        BuildKeys();
        AddTwoAccentLetters();
        WarnUnplacedKeys();
        IndexBases();
        AddLargeLetters();
        AddMissingSymbols();
        AddAltGrDeadLetters();
        AddLayerKeys();
    }

private:
    struct Source {
        int number;  // our key, or 0 for a key the US map does not place
        const LayoutKey* key;
    };

    struct Candidate {
        char16_t lower, upper;
        int from;   // key number of its source (0: not on the map)
        bool own;   // a key's own letter, not what an accent or AltGr makes
        const LayoutKey* unplaced = nullptr;  // the source when from is 0
    };
    std::string FromText(const Candidate& c) const {
        return c.from ? "key " + std::to_string(c.from) : c.unplaced ? "key " + c.unplaced->name : "a key";
    }

    void Warn(const std::string& text) { out_->warnings.push_back(text); }
    // A dead key under AltGr has no accent layer; the letters of the
    // common accents become variants.
    void WarnAltGrDead(const Source& s, int level) {
        const Level& l = s.key->levels[level];
        Warn(KeyText(s) + " " + kLevelNames[level] + ": " + l.symName + " has no accent key; its letters " +
             (DeadPriority(l.sym) < kCommonAccents ? "become variants where there is room" : "are left out"));
    }
    std::string KeyText(const Source& s) const {
        return s.number ? "key " + std::to_string(s.number) + " (" + s.key->name + ")" : "key " + s.key->name;
    }

    // A level's character as the map holds it, 0 when it holds none.
    char16_t CharOf(const Source& s, int level) {
        const Level& l = s.key->levels[level];
        if (l.kind != Level::kCharacter) return 0;
        if (l.character > 0xFFFF) {
            Warn(KeyText(s) + " " + kLevelNames[level] + ": U+" + Hex(l.character) + " is beyond 16 bits, left out");
            return 0;
        }
        return static_cast<char16_t>(l.character);
    }
    static std::string Hex(char32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
        return text;
    }
    char16_t Compose(std::vector<uint32_t> syms) const {
        char32_t c = layout_.composer->Compose(syms);
        return c >= 0x20 && c <= 0xFFFF ? static_cast<char16_t>(c) : 0;
    }

    void PlaceKeys() {
        for (const Position& p : Positions())
            for (const LayoutKey& key : layout_.keys)
                if (key.name == p.name) sources_.push_back({p.number, &key});
        for (const Source& s : sources_) {
            const Level& l = s.key->levels[0];
            if (IsLargeKey(s.number) && l.kind == Level::kCharacter && l.character >= 0x3B1 && l.character <= 0x3C9)
                greek_ = true;
        }
    }

    void AssignAccentLayers() {
        for (const Source& s : sources_)
            for (int level = 0; level < 2; ++level) {
                const Level& l = s.key->levels[level];
                if (l.kind != Level::kDead || LayerOf(l.sym)) continue;
                if (dead_.size() >= kMaxAccentLayers - 2) {
                    Warn(KeyText(s) + " " + kLevelNames[level] + ": " + l.symName +
                         ": no accent layer left, left out");
                    continue;
                }
                dead_.push_back(l.sym);
            }
        // AltGr's letters on letter keys are letter variants too when AltGr
        // is at least layer 2 (variant k is pair k + 1).
        bool altGrLetters = false;
        for (const Source& s : sources_)
            for (int level = 2; level < 4; ++level)
                if (IsLargeKey(s.number) && s.key->levels[level].kind == Level::kCharacter &&
                    IsLetter(s.key->levels[level].character))
                    altGrLetters = true;
        // Greek's dialytika with tonos (ΐ ΰ, letters of its alphabet) are a
        // layer of their own right after the accents, before AltGr. In Latin
        // layouts two accents make rarer letters (Vietnamese), which come
        // last, where there is room.
        for (const Source& s : sources_) {
            if (!greek_) break;
            const Level* l = s.key->levels;
            if (IsAccentLevel(l[0]) && IsAccentLevel(l[1]) && l[0].sym != l[1].sym && !TwoAccentLetters(l[0].sym, l[1].sym).empty())
                twoAccents_.push_back({l[0].sym, l[1].sym});
        }
        const int fixed = static_cast<int>(dead_.size()) + (twoAccents_.empty() ? 0 : 1);
        altGr_ = std::max<int>(fixed + 1, altGrLetters ? 2 : 1);
        letters_ = altGr_ + 1;
        firstExtra_ = altGr_;
    }
    // What the two accents of one key make of the large keys' letters.
    std::vector<std::pair<int, Candidate>> TwoAccentLetters(uint32_t normal, uint32_t shifted) const {
        std::vector<std::pair<int, Candidate>> out;
        for (const Source& s : sources_) {
            if (!IsLargeKey(s.number)) continue;
            Candidate c{0, 0, s.number, false};
            for (int level = 0; level < 2; ++level)
                for (auto [first, second] : {std::pair{shifted, normal}, {normal, shifted}}) {
                    char16_t& slot = level ? c.upper : c.lower;
                    const char16_t made = Compose({first, second, s.key->levels[level].sym});
                    if (!slot && IsLetter(made)) slot = made;
                }
            if (c.lower || c.upper) out.push_back({s.number, c});
        }
        return out;
    }
    void AddTwoAccentLetters() {
        for (const auto& [first, second] : twoAccents_) {
            for (const auto& [number, c] : TwoAccentLetters(first, second)) {
                MapKey* key = KeyAt(number);
                if (!key || RowOf(*key) < 0) continue;
                char16_t* pair = key->pairs[dead_.size()];
                if (pair[0] || pair[1] || HasVariant(*key, c.lower, c.upper)) continue;
                pair[0] = c.lower;
                pair[1] = c.upper;
            }
        }
    }
    int LayerOf(uint32_t deadSym) const {
        for (size_t i = 0; i < dead_.size(); ++i)
            if (dead_[i] == deadSym) return static_cast<int>(i) + 1;
        return 0;
    }
    bool IsAccentLevel(const Level& l) const { return l.kind == Level::kDead && LayerOf(l.sym); }

    char16_t DeadLabel(uint32_t sym) const {
        // Greek keyboards mark the acute as the tonos.
        if (sym == 0xfe51 /*acute*/ && greek_) return u'\u0384';
        if (char16_t c = Compose({sym, sym})) return c;
        if (char16_t c = Compose({sym, 0x20})) return c;
        return u'?';
    }

    void BuildKeys() {
        for (const Source& s : sources_) {
            const Level* l = s.key->levels;
            MapKey key;
            key.number = s.number;
            if (IsAccentLevel(l[0]) || IsAccentLevel(l[1])) {
                int codes[2];
                for (int level = 0; level < 2; ++level) {
                    if (IsAccentLevel(l[level])) {
                        codes[level] = kCodeAccent + LayerOf(l[level].sym);
                        key.labels.push_back(std::u16string(1, DeadLabel(l[level].sym)));
                    } else {
                        codes[level] = CharOf(s, level);
                        key.labels.push_back(std::u16string(1, codes[level] ? static_cast<char16_t>(codes[level]) : u'?'));
                    }
                }
                key.code = codes[0] ? codes[0] : codes[1];
                key.shiftedCode = codes[1] ? codes[1] : codes[0];
                for (int level = 2; level < 4; ++level)
                    if (l[level].kind == Level::kCharacter)
                        Warn(KeyText(s) + " is an accent key: its " + kLevelNames[level] + " " +
                             Utf8(l[level].character) + " is left out");
                    else if (l[level].kind == Level::kDead)
                        WarnAltGrDead(s, level);
                for (int level = 2; level < 4; ++level)
                    if (l[level].kind == Level::kDead) altGrDeadSyms_.insert(l[level].sym);
            } else {
                const char16_t normal = CharOf(s, 0), shifted = CharOf(s, 1);
                if (!normal && !shifted) {
                    if (l[2].kind != Level::kNone || l[3].kind != Level::kNone)
                        Warn(KeyText(s) + " has nothing at levels 1 and 2: left out");
                    continue;
                }
                key.code = normal ? normal : shifted;
                key.shiftedCode = shifted ? shifted : normal;
                for (size_t j = 0; j < dead_.size(); ++j) {
                    key.pairs[j][0] = l[0].kind == Level::kCharacter ? Compose({dead_[j], l[0].sym}) : 0;
                    key.pairs[j][1] = l[1].kind == Level::kCharacter ? Compose({dead_[j], l[1].sym}) : 0;
                }
                key.pairs[altGr_ - 1][0] = CharOf(s, 2);
                key.pairs[altGr_ - 1][1] = CharOf(s, 3);
                for (int level = 2; level < 4; ++level)
                    if (l[level].kind == Level::kDead) {
                        altGrDeadSyms_.insert(l[level].sym);
                        WarnAltGrDead(s, level);
                    }
            }
            for (int level = 0; level < 4; ++level)
                if (l[level].kind == Level::kDead && !IsAccentLevel(l[level]) && level < 2)
                    Warn(KeyText(s) + " " + kLevelNames[level] + ": " + l[level].symName + " left out");
            if (!s.key->beyond.empty()) {
                std::string names;
                for (const std::string& name : s.key->beyond) names += " " + name;
                Warn(KeyText(s) + " has more than four levels; left out:" + names);
            }
            out_->keys[s.number] = key;
        }
    }

    void WarnUnplacedKeys() {
        for (const LayoutKey& key : layout_.keys) {
            bool placed = false;
            for (const Source& s : sources_) placed = placed || s.key == &key;
            if (placed || !IsTypingKey(key.name)) continue;
            std::string chars;
            for (const Level& l : key.levels)
                if (l.kind == Level::kCharacter) chars += " " + Utf8(l.character);
            if (chars.empty()) continue;
            unplaced_.push_back({0, &key});
            Warn("key " + key.name + " is not on the US map; its characters go elsewhere where they can:" + chars);
        }
    }

    MapKey* KeyAt(int number) {
        auto it = out_->keys.find(number);
        return it == out_->keys.end() ? nullptr : &it->second;
    }
    bool IsCharacterKey(const MapKey& k) const { return k.code <= 0xFFFF && k.shiftedCode <= 0xFFFF; }
    int RowOf(const MapKey& k) const { return IsCharacterKey(k) ? VariantRow(static_cast<char16_t>(k.code)) : -1; }

    // For every letter an accent makes of a letter on a large key: that key.
    void IndexBases() {
        for (auto& [number, key] : out_->keys) {
            if (!IsLargeKey(number) || !IsCharacterKey(key)) continue;
            const LayoutKey* source = nullptr;
            for (const Source& s : sources_)
                if (s.number == number) source = s.key;
            for (int level = 0; level < 2; ++level) {
                const char16_t plain = level ? static_cast<char16_t>(key.shiftedCode) : static_cast<char16_t>(key.code);
                if (!base_.count(plain)) base_[plain] = {number, level};
                for (uint32_t sym = 0xfe50; sym <= 0xfe6f; ++sym) {
                    const char16_t c = Compose({sym, source->levels[level].sym});
                    if (c && !base_.count(c)) base_[c] = {number, level};
                }
            }
        }
        for (const auto& [number, key] : out_->keys) {
            if (IsLargeKey(number) && RowOf(key) >= 0) latin_ = true;
            if (IsLargeKey(number) && RowOf(key) >= 0 && key.code < 0x100) latinScript_ = true;
        }
    }

    // What the large keyboard reaches: its keys, their variants, and the
    // layers of accent keys it has.
    std::set<char16_t> LargeReach() {
        std::set<char16_t> reach;
        std::set<int> layers;
        for (auto& [number, key] : out_->keys)
            if (IsLargeKey(number) || number == kVariantKey)
                for (int code : {key.code, key.shiftedCode})
                    if (code > kCodeAccent && code <= kCodeAccent + kMaxAccentLayers) layers.insert(code - kCodeAccent);
        for (auto& [number, key] : out_->keys) {
            if (!IsLargeKey(number) || !IsCharacterKey(key)) continue;
            reach.insert(static_cast<char16_t>(key.code));
            reach.insert(static_cast<char16_t>(key.shiftedCode));
            for (int p = 0; p < kPairs; ++p)
                if ((p >= 1 && RowOf(key) >= 0) || layers.count(p + 1)) {
                    reach.insert(key.pairs[p][0]);
                    reach.insert(key.pairs[p][1]);
                }
        }
        reach.erase(0);
        return reach;
    }

    // Everything the full keyboard reaches: every key in every layer.
    std::set<char16_t> DefaultReach() {
        std::set<char16_t> reach;
        for (auto& [number, key] : out_->keys) {
            if (!IsCharacterKey(key)) continue;
            reach.insert(static_cast<char16_t>(key.code));
            reach.insert(static_cast<char16_t>(key.shiftedCode));
            for (int p = 0; p < kPairs; ++p)
                if (p + 1 <= kMaxAccentLayers || RowOf(key) >= 0) {
                    reach.insert(key.pairs[p][0]);
                    reach.insert(key.pairs[p][1]);
                }
        }
        reach.erase(0);
        return reach;
    }

    // A free pair among a letter key's variants beyond its fixed layers.
    char16_t* FreeExtraPair(MapKey& key) {
        for (int p = firstExtra_; p < kPairs; ++p)
            if (!key.pairs[p][0] && !key.pairs[p][1]) return key.pairs[p];
        return nullptr;
    }
    bool HasVariant(const MapKey& key, char16_t lower, char16_t upper) const {
        for (int p = 1; p < kPairs; ++p)
            if ((lower && key.pairs[p][0] == lower) || (upper && key.pairs[p][1] == upper)) return true;
        return false;
    }

    // The large key whose letter a letter is made of; 0 when none.
    int BaseKey(char16_t c) const {
        if (!c) return 0;
        if (char16_t plain = PlainLetterFor(c)) c = plain;
        if (VariantRow(c) >= 0)
            for (const auto& [number, key] : out_->keys)
                if (IsLargeKey(number) && RowOf(key) == VariantRow(c)) return number;
        auto it = base_.find(c);
        return it == base_.end() ? 0 : it->second.first;
    }

    // Letters the full keyboard types (or the layout has on a key we do not
    // place) that the large keyboard cannot reach.
    void AddLargeLetters() {
        // The layout's own letters first, then what its accents make.
        std::vector<Candidate> candidates;
        for (auto& [number, key] : out_->keys)
            if (IsCharacterKey(key))
                candidates.push_back(
                    {static_cast<char16_t>(key.code), static_cast<char16_t>(key.shiftedCode), number, true});
        for (const Source& s : unplaced_)
            for (int level = 0; level < 4; level += 2)
                candidates.push_back({CharOf(s, level), CharOf(s, level + 1), 0, true, s.key});
        for (auto& [number, key] : out_->keys)
            if (IsCharacterKey(key))
                for (int p = 0; p < kPairs; ++p)
                    candidates.push_back({key.pairs[p][0], key.pairs[p][1], number, false});

        std::vector<Candidate> cyrillic;
        for (Candidate c : candidates) {
            const std::set<char16_t> reach = LargeReach();
            if (!IsLetter(c.lower) || reach.count(c.lower)) c.lower = 0;
            if (!IsLetter(c.upper) || reach.count(c.upper)) c.upper = 0;
            if (!c.lower && !c.upper) continue;
            const int base = BaseKey(c.lower ? c.lower : c.upper);
            MapKey* key = base ? KeyAt(base) : nullptr;
            if (key && RowOf(*key) >= 0) {
                if (HasVariant(*key, c.lower, c.upper)) continue;
                if (char16_t* pair = FreeExtraPair(*key)) {
                    pair[0] = c.lower;
                    pair[1] = c.upper;
                } else {
                    Warn("key " + std::to_string(base) + " has no variant left for " + Utf8(c.lower ? c.lower : c.upper));
                }
            } else if (!latin_) {
                // Another script: its own letters only, not what AltGr adds.
                if (c.own) cyrillic.push_back(c);
            } else if (c.own) {
                Warn(FromText(c) + ": no letter key to carry " + Utf8(c.lower ? c.lower : c.upper) + " as a variant");
            }
        }
        AddLettersLayer(cyrillic);
    }

    // Letters of other scripts go into an accent layer of their own that
    // the variant key's place selects: on the key of the letter an accent
    // makes them of, else at the end of the large row nearest to theirs.
    void AddLettersLayer(const std::vector<Candidate>& letters) {
        if (letters.empty()) return;
        if (letters_ > kMaxAccentLayers) {
            for (const Candidate& c : letters)
                Warn(FromText(c) + ": no accent layer left for " + Utf8(c.lower ? c.lower : c.upper) +
                     ", which the large keyboard lacks");
            return;
        }
        const int p = letters_ - 1;
        std::map<int, std::vector<Candidate>> byRow;
        for (const Candidate& c : letters) {
            MapKey* key = KeyAt(BaseKey(c.lower ? c.lower : c.upper));
            if (key && IsLargeKey(key->number) && !key->pairs[p][0] && !key->pairs[p][1]) {
                key->pairs[p][0] = c.lower;
                key->pairs[p][1] = c.upper;
                layerLetters_[c.from] = c.lower ? c.lower : c.upper;
                continue;
            }
            const int n = c.from;
            const int row = n >= 42 && n <= 51 ? 42 : (n >= 29 && n <= 39) || n == 56 ? 29 : 16;
            byRow[row].push_back(c);
        }
        for (auto& [row, list] : byRow) {
            const int last = row == 16 ? 25 : row == 29 ? 38 : 50;
            std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.from < b.from; });
            std::vector<MapKey*> free;
            for (int n = row; n <= last; ++n) {
                MapKey* key = KeyAt(n);
                if (key && IsCharacterKey(*key) && !key->pairs[p][0] && !key->pairs[p][1]) free.push_back(key);
            }
            if (free.size() < list.size()) {
                for (size_t i = free.size(); i < list.size(); ++i)
                    Warn(FromText(list[i]) + ": no room in the letters layer of the row of key " + std::to_string(row) +
                         " for " + Utf8(list[i].lower ? list[i].lower : list[i].upper));
                list.resize(free.size());
            }
            const size_t offset = free.size() - list.size();
            for (size_t i = 0; i < list.size(); ++i) {
                free[offset + i]->pairs[p][0] = list[i].lower;
                free[offset + i]->pairs[p][1] = list[i].upper;
                layerLetters_[list[i].from] = list[i].lower ? list[i].lower : list[i].upper;
            }
        }
    }

    // Printable ASCII and the euro sign, and what the keys we do not place
    // carry: under AltGr on the key where the US layout has them, else as a
    // variant of a letter.
    void AddMissingSymbols() {
        std::vector<char16_t> wanted;
        for (const Source& s : unplaced_)
            for (int level = 0; level < 4; ++level)
                if (char16_t c = CharOf(s, level); c && !IsLetter(c)) wanted.push_back(c);
        // A layout of another script types the Latin letters too (an
        // address, a name), not only through the second language.
        // Letters on their own US keys first, then the rest wherever there
        // is room.
        for (bool anyKey : {false, true})
            for (char16_t c = u'a'; c <= u'z'; ++c) PlaceLatinLetter(c, anyKey);
        for (char16_t c = 0x21; c < 0x7F; ++c) wanted.push_back(c);
        wanted.push_back(u'€');
        for (char16_t c : wanted) {
            if (DefaultReach().count(c)) continue;
            if (PlaceUnderAltGr(c)) continue;
            if (char16_t* pair = LowestFreeExtraPair()) {
                pair[0] = c;
            } else {
                Warn("no place for " + Utf8(c));
            }
        }
    }
    // The keys and levels where the US layout has c.
    std::vector<std::pair<std::string, int>> UsPlaces(char16_t c) const {
        std::vector<std::pair<std::string, int>> places;
        for (const LayoutKey& key : us_.keys)
            for (int level = 0; level < 2; ++level)
                if (key.levels[level].kind == Level::kCharacter && key.levels[level].character == c)
                    places.push_back({key.name, level});
        return places;
    }
    // A Latin letter and its capital that the map lacks, together: in a
    // variant of the letter on their US key, else under AltGr on that key,
    // else (anyKey) in a variant of any letter.
    void PlaceLatinLetter(char16_t lower, bool anyKey) {
        const char16_t upper = static_cast<char16_t>(lower - 0x20);
        const std::set<char16_t> reach = DefaultReach();
        const char16_t want[2] = {reach.count(lower) ? u'\0' : lower, reach.count(upper) ? u'\0' : upper};
        if (!want[0] && !want[1]) return;
        auto fits = [&](const char16_t* pair) {
            return (!want[0] || !pair[0]) && (!want[1] || !pair[1]);
        };
        auto put = [&](char16_t* pair) {
            for (int level = 0; level < 2; ++level)
                if (want[level]) pair[level] = want[level];
        };
        for (const auto& [name, level] : UsPlaces(lower))
            for (const Source& s : sources_) {
                MapKey* key = s.key->name == name ? KeyAt(s.number) : nullptr;
                if (!key || !IsCharacterKey(*key)) continue;
                // Greek letters have variants: the Latin ones become the
                // first variant after the fixed layers, almost a layer of
                // their own, which the large keyboard reaches too.
                if (RowOf(*key) >= 0)
                    for (int p = firstExtra_; p < kPairs; ++p)
                        if (fits(key->pairs[p])) return put(key->pairs[p]);
                if (fits(key->pairs[altGr_ - 1])) return put(key->pairs[altGr_ - 1]);
            }
        if (char16_t* pair = anyKey ? LowestFreeExtraPair() : nullptr) put(pair);
    }
    // The free variant pair of a letter key that adds the fewest layers
    // (the bottom letter row first); null when none is left.
    char16_t* LowestFreeExtraPair() {
        char16_t* best = nullptr;
        int bestIndex = kPairs;
        for (int row : {42, 29, 16})
            for (int n = row; n < row + 10; ++n)
                if (MapKey* key = KeyAt(n); key && RowOf(*key) >= 0)
                    if (char16_t* pair = FreeExtraPair(*key)) {
                        const int index = static_cast<int>((pair - key->pairs[0]) / 2);
                        if (index < bestIndex) best = pair, bestIndex = index;
                    }
        return best;
    }
    bool PlaceUnderAltGr(char16_t c) {
        std::vector<std::pair<std::string, int>> places = UsPlaces(c);
        if (c == u'€') places = {{"AD03", 0}, {"AE05", 0}, {"AE04", 0}};
        for (const auto& [name, level] : places)
            for (const Source& s : sources_) {
                if (s.key->name != name) continue;
                MapKey* key = KeyAt(s.number);
                if (!key || !IsCharacterKey(*key) || key->pairs[altGr_ - 1][level]) continue;
                key->pairs[altGr_ - 1][level] = c;
                return true;
            }
        return false;
    }

    // Letters of the dead keys under AltGr, then of the two accent keys of
    // one key (Greek dialytika with tonos), while a letter has variants left.
    void AddAltGrDeadLetters() {
        std::vector<uint32_t> syms(altGrDeadSyms_.begin(), altGrDeadSyms_.end());
        std::stable_sort(syms.begin(), syms.end(),
                         [](uint32_t a, uint32_t b) { return DeadPriority(a) < DeadPriority(b); });
        std::map<int, std::string> dropped;
        for (uint32_t sym : syms)
            if (DeadPriority(sym) < kCommonAccents) AddComposed({sym}, &dropped);
        for (const auto& [number, letters] : dropped)
            Warn("key " + std::to_string(number) + ": no variant left for the letters of dead keys under AltGr:" +
                 letters);
        for (const Source& s : sources_) {
            const Level* l = s.key->levels;
            if (IsAccentLevel(l[0]) && IsAccentLevel(l[1]) && l[0].sym != l[1].sym) {
                AddComposed({l[1].sym, l[0].sym}, nullptr);
                AddComposed({l[0].sym, l[1].sym}, nullptr);
            }
        }
    }
    void AddComposed(std::vector<uint32_t> sequence, std::map<int, std::string>* dropped) {
        for (const Source& s : sources_) {
            MapKey* key = KeyAt(s.number);
            if (!IsLargeKey(s.number) || !key || RowOf(*key) < 0) continue;
            std::vector<uint32_t> normal = sequence, shifted = sequence;
            normal.push_back(s.key->levels[0].sym);
            shifted.push_back(s.key->levels[1].sym);
            Candidate c{Compose(normal), Compose(shifted), s.number, false};
            const std::set<char16_t> reach = LargeReach();
            if (!IsLetter(c.lower) || reach.count(c.lower)) c.lower = 0;
            if (!IsLetter(c.upper) || reach.count(c.upper)) c.upper = 0;
            if ((!c.lower && !c.upper) || HasVariant(*key, c.lower, c.upper)) continue;
            if (char16_t* pair = FreeExtraPair(*key)) {
                pair[0] = c.lower;
                pair[1] = c.upper;
            } else if (dropped) {
                (*dropped)[s.number] += " " + Utf8(c.lower ? c.lower : c.upper);
            }
        }
    }

    void AddLayerKeys() {
        bool altGrUsed = false;
        for (auto& [number, key] : out_->keys)
            if (IsCharacterKey(key) && (key.pairs[altGr_ - 1][0] || key.pairs[altGr_ - 1][1])) altGrUsed = true;
        if (altGrUsed) {
            MapKey ctrl;
            ctrl.number = kCtrlKey;
            ctrl.code = kCodeCtrl;
            ctrl.shiftedCode = kCodeAccent + altGr_;
            ctrl.labels = {u"Ctrl", u"AGr"};  // "AltGr" does not fit the key on a 240-wide screen
            out_->keys[kCtrlKey] = ctrl;
        }
        if (!layerLetters_.empty()) {
            MapKey key;
            key.number = kVariantKey;
            key.code = kCodeAccent + letters_;
            key.shiftedCode = kCodeLanguage;
            std::u16string label;
            for (const auto& [from, letter] : layerLetters_)
                if (label.size() < 2) label += letter;
            key.labels = {label, label};
            out_->keys[kVariantKey] = key;
            return;
        }
        // The variant key shows, two characters a step, what its next press
        // gives: the first letter, in the alphabet's order, with that variant.
        std::vector<const MapKey*> letters;
        for (auto& [number, key] : out_->keys)
            if (RowOf(key) >= 0) letters.push_back(&key);
        std::stable_sort(letters.begin(), letters.end(), [](const MapKey* a, const MapKey* b) {
            return static_cast<char16_t>(a->code) < static_cast<char16_t>(b->code);
        });
        int count = 0;
        for (const MapKey* key : letters)
            for (int p = 1; p < kPairs; ++p)
                if (key->pairs[p][0] || key->pairs[p][1]) count = std::max(count, p);
        if (!count) return;
        MapKey variant;
        variant.number = kVariantKey;
        variant.code = kCodeVariant;
        variant.shiftedCode = kCodeLanguage;
        for (int step = 1; step <= count; ++step) {
            // A letter and its capital where the step has one other than
            // the key's own, else its first letters, else whatever it holds.
            std::u16string sample;
            for (const MapKey* key : letters) {
                const char16_t* pair = key->pairs[step];
                if (sample.empty() && IsLetter(pair[0]) && IsLetter(pair[1]) && pair[0] != key->code)
                    sample = {pair[0], pair[1]};
            }
            for (bool lettersOnly : {true, false})
                for (const MapKey* key : letters)
                    for (char16_t c : key->pairs[step])
                        if (c && sample.size() < 2 && (!lettersOnly || IsLetter(c)) &&
                            sample.find(c) == std::u16string::npos)
                            sample += c;
            while (sample.size() < 2) sample += u' ';
            variant.labels.push_back(sample);
        }
        out_->keys[kVariantKey] = variant;
    }

    const Layout& layout_;
    const Layout& us_;
    BuiltMap* out_;
    std::vector<Source> sources_;
    std::vector<Source> unplaced_;
    std::vector<uint32_t> dead_;  // the accent layers' dead keys, layer 1 first
    std::set<uint32_t> altGrDeadSyms_;
    std::vector<std::pair<uint32_t, uint32_t>> twoAccents_;  // the two accents of one key, normal first
    std::map<char16_t, std::pair<int, int>> base_;  // letter -> large key, level
    std::map<int, char16_t> layerLetters_;           // source key -> letter in the letters layer
    int altGr_ = 0, letters_ = 0, firstExtra_ = 0;
    bool greek_ = false;
    bool latin_ = false;        // letters with variants: Latin or Greek
    bool latinScript_ = false;  // Latin letters
};

}  // namespace

const std::vector<Position>& Positions() {
    static const std::vector<Position> positions = [] {
        std::vector<Position> p;
        static const char* const rows[][13] = {
            {"AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10", "AE11", "AE12", nullptr},
            {"AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10", "AD11", "AD12", nullptr},
            {"AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11", nullptr},
            {"AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10", nullptr},
        };
        const int first[] = {2, 16, 29, 42};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; rows[r][i]; ++i) p.push_back({first[r] + i, rows[r][i]});
        p.push_back({55, "TLDE"});
        p.push_back({56, "BKSL"});
        p.push_back({57, "SPCE"});
        return p;
    }();
    return positions;
}

void BuildKeyMap(const Layout& layout, const Layout& us, BuiltMap* out) {
    *out = BuiltMap{};
    Builder(layout, us, out).Run();
}

}  // namespace keymaps
