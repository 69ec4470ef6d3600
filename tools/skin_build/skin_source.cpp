/*
 * Turns the line-based text of a skin source into a SkinSource and stops at the first error, which
 * it reports with the place it came from. ReadSkinSource presets the result and runs a Parser over
 * the file: each line loses its comment and is then stored in an open layout, handled as part of
 * an open mode, or taken as a top-level statement. Layout lines stay unparsed until a mode uses
 * them, when they run through the same code as lines written in the mode. Checks that need the
 * whole source wait for Finish, which must follow a successful File. HighResolutionVariant works
 * on the finished result and parses nothing.
 */
#include "tools/skin_build/skin_source.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/skin_build/skin_font.h"
#include "tools/skin_build/skin_ini_keys.h"
#include "tools/skin_build/source_words.h"
#include "tools/skin/installed_skin.h"

namespace skintool {

namespace {


// Where a statement stands: FILE:LINE, then how it got there.
struct Origin {
    std::string file;
    int line = 0;
    // Chains grow as includes nest, so Text can give "c:2, included at b:5, included at a:9", with
    // the innermost place first.
    std::string chain;  // ", included at FILE:LINE" or ", in layout NAME used at FILE:LINE"
    std::string Text() const { return file + ":" + std::to_string(line) + chain; }
};

// The ranges of the numbers of a source: what the keyboard can load and
// what fits the device's screens (docs/skin-source.md lists them).
struct Range {
    // Both ends are allowed values, see InRange.
    double low, high;
};
// Look uses one index for this table, kLookNames and its own list of targets, so the three must
// keep the same order.
const Range kLookRanges[] = {{0, 16}, {0, 8}, {0, 8}, {0, 4}};  // radius, margin, depth, border
const char* const kLookNames[] = {"radius", "margin", "depth", "border"};
const Range kPanelWidth{16, 640}, kPanelHeight{8, 640};
const Range kKeyZoomSide{8, 160};
const Range kGridSide{1, 100};
// Bounds the widths in variants and also the doubled widths of highres: a variant of 400 doubles
// to 800 and passes, 401 gives 802 and is refused.
const Range kResolution{100, 800};

// Stream output drops trailing zeros, so a limit reads "16" in a message where std::to_string
// would give "16.000000".
std::string Shown(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string RangeText(const Range& r) { return Shown(r.low) + " to " + Shown(r.high); }

// Empty parts are kept, because callers count the parts: "5:1::A" gives "5", "1", "" and "A". An
// empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // std::getline yields nothing after a final separator, so the empty last part is added here.
    // "240x" thus has two parts, and the second fails as a number.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// A plain decimal number: digits with an optional sign and fraction, never
// an exponent, a hexadecimal form, "inf" or "nan".
bool ParseNumber(const std::string& text, double& value) {
    // Only a minus counts as a sign. A lone "-" is not skipped, so the loop refuses it as a
    // character that is no digit.
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') digits = true;
        else if (text[k] == '.' && !point) point = true;
        else return false;
    }
    // At least one digit is needed, at most 12 characters may follow the sign, and ".5" and "5."
    // both pass. On failure value is left untouched.
    if (!digits || text.size() - i > 12) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

// Accepts a whole number however it is written, so "3.0" gives 3 and "3.5" is refused. ParseNumber
// lets 12 digits through, and the bound of 1e9 keeps the cast within a 32-bit int.
bool ParseInt(const std::string& text, int& value) {
    double d;
    if (!ParseNumber(text, d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    value = static_cast<int>(d);
    return true;
}

bool InRange(double value, const Range& r) { return value >= r.low && value <= r.high; }

// Takes what the stream has not read yet and trims blanks at both ends only. Blanks inside stay,
// which lets names and values hold several words; nothing left gives "".
std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t start = rest.find_first_not_of(" \t");
    size_t end = rest.find_last_not_of(" \t");
    return start == std::string::npos ? "" : rest.substr(start, end - start + 1);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "#" starts a comment, except where a word after the statement's first is
// a colour #RRGGBB.
std::string StripComment(const std::string& line) {
    // Works through the "#" characters from the left. In "border #8A929E # edge" the one at index
    // 7 is a colour, the search goes on at 14, and the one at 15 starts the comment.
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return line;
    size_t firstEnd = line.find_first_of(" \t", first);
    size_t hash = line.find('#');
    while (hash != std::string::npos) {
        // A "#" in the first word, or in a line of one word, is a comment. Past this test the "#"
        // stands after a blank that follows the first word, so reading line[hash - 1] below stays
        // in bounds.
        if (firstEnd == std::string::npos || hash < firstEnd) return line.substr(0, hash);
        // A colour needs a blank before it, six hexadecimal digits, and a blank or the line's end
        // after them. A "#" within a row token such as 5:1:key:#1 therefore cuts the line there.
        bool colour = (line[hash - 1] == ' ' || line[hash - 1] == '\t') && hash + 7 <= line.size() &&
                      (hash + 7 == line.size() || line[hash + 7] == ' ' || line[hash + 7] == '\t');
        // The loop stops as soon as colour is false, so it does not read past the end of a line
        // too short for six digits.
        for (size_t k = 1; colour && k < 7; ++k) colour = IsHex(line[hash + k]);
        if (!colour) return line.substr(0, hash);
        hash = line.find('#', hash + 7);
    }
    return line;
}

// The lines of a text file, or false with the reason: a file that holds
// control characters is not a source.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, int& badLine, std::string& error) {
    // Zero tells File that the file could not be opened; a line number above zero means that its
    // content was refused.
    badLine = 0;
    // Binary mode hands over the bytes unchanged, so the code below sees carriage returns and
    // other control characters on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lines = Split(text, '\n');
    // A final newline makes Split add an empty part that is no line of the file: "a\nb\n" has two
    // lines.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string& line = lines[n];
        // One carriage return at the end belongs to a CRLF line ending. Any other falls under the
        // control character check.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The cast to unsigned char matters where char is signed: bytes of 0x80 and above, as in
        // UTF-8 text, would be negative there and count as control characters.
        for (char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
                badLine = static_cast<int>(n + 1);
                error = "holds the control character " + EscapeForMessage(std::string(1, c)) +
                        "; a skin source is a text file";
                return false;
            }
    }
    return true;
}

// A line of a layout, kept as text without its comment. It is parsed at each use, so a mistake in
// a layout that no mode uses is not reported.
struct LayoutLine {
    std::string text;
    Origin origin;
};

// The origin is that of the layout statement, for the messages on a second definition and on a
// layout without end.
struct Layout {
    std::vector<LayoutLine> lines;
    Origin origin;
};

// A state machine over lines. At most one of layout_ and mode_ is set, since each is opened only
// at top level and neither may be opened inside the other. A method that returns false has already
// written error_, and its callers pass the false on without further work.
class Parser {
public:
    // Holds references, so both objects must outlive the parser. The source must come with
    // sourcePath set, which Include needs, and with the style "key", which keys take by default.
    Parser(SkinSource& source, std::string& error) : source_(source), error_(error) {}

    // chain is empty for the source itself; an include reports an
    // unreadable file at its own line.
    bool File(const std::string& path, const std::string& chain) {
        std::vector<std::string> lines;
        std::string reason;
        int badLine = 0;
        if (!ReadLines(path, lines, badLine, reason)) {
            // A refused character is reported at its own line. An unreadable include is reported
            // at the include statement, where origin_ still points as none of the file's lines
            // have been parsed. The source itself has no such statement, so its path stands alone.
            if (badLine > 0) return FailAt(Origin{path, badLine, chain}, reason);
            if (!chain.empty()) return Fail("cannot read " + path);
            return FailAt(path, reason);
        }
        for (size_t n = 0; n < lines.size(); ++n)
            if (!Line(lines[n], {path, static_cast<int>(n + 1), chain})) return false;
        return true;
    }

    bool Line(const std::string& raw, const Origin& origin) {
        // Set before anything else, because Fail takes its place from here in whichever method
        // finds the error.
        origin_ = origin;
        std::string text = StripComment(raw);
        std::istringstream in(text);
        std::string word;
        // A blank or comment line does nothing, not even set sawStatement_, so a file of comments
        // still counts as empty.
        if (!(in >> word)) return true;
        // Lines are stored, not checked, apart from the words refused here. Refusing use keeps
        // layouts from using each other, so Use cannot recurse. An include is stored like the rest
        // and then refused by ModeLine when the layout is used.
        if (layout_) {
            if (word == "end") layout_ = nullptr;
            else if (word == "layout" || word == "mode" || word == "use")
                return Fail(word + " inside layout " + layoutName_ + " (a layout ends with end)");
            else layout_->lines.push_back({text, origin});
            return true;
        }
        if (mode_) return ModeLine(word, in);
        if (word == "include") return Include(Rest(in));
        if (word == "layout") return NewLayout(in);
        if (word == "skin") return Name(in, source_.name, source_.nameWhere, "skin");
        if (word == "variants") return Variants(in);
        if (word == "highres") return Name(in, source_.highResolutionName, highWhere_, "highres");
        if (word == "look") return Look(in);
        if (word == "background") return Colours(in, {&source_.backgroundTop, &source_.backgroundBottom});
        if (word == "border") return Colours(in, {&source_.borderColour});
        if (word == "shadow") return Colours(in, {&source_.shadowColour});
        if (word == "style") return Style(in);
        if (word == "keyzoom") {
            source_.keyZoomWhere = origin_.Text();
            return Sizes(in, source_.keyZoomSizes, kKeyZoomSide, kKeyZoomSide, "keyzoom");
        }
        if (word == "general" || word == "font") return IniEntry(word, in);
        if (word == "mode") return NewMode(in);
        return Fail("unknown statement \"" + EscapeForMessage(word) + "\"" +
                    SuggestName(word, {"skin", "variants", "highres", "look", "background", "border", "shadow", "style",
                                       "keyzoom", "general", "font", "include", "layout", "mode"}));
    }

    // Holds the checks that cannot be made line by line, since variants may follow the modes, grid
    // may follow the keys, and highres may come before skin.
    bool Finish(const std::string& path) {
        if (layout_) return FailAt(layout_->origin, "layout " + layoutName_ + " has no end");
        if (mode_) return FailAt(modeOrigin_, "mode " + mode_->name + " has no end");
        if (source_.name.empty()) {
            error_ = path + ": " + (sawStatement_ ? "no skin statement; a source names its skin with skin NAME"
                                                  : "is empty; a source starts with skin NAME");
            return false;
        }
        // A source without a variants statement gets the same single variant as "variants none",
        // and so needs one size per mode.
        if (source_.variants.empty()) source_.variants.push_back({"", 240});
        for (ModeSpec& mode : source_.modes) {
            // An absent size statement also ends here, as zero sizes; sizeWhere is then empty and
            // the mode's own line is named.
            if (mode.sizes.size() != source_.variants.size())
                return FailAt(mode.sizeWhere.empty() ? mode.where : mode.sizeWhere,
                              "mode " + mode.name + " needs one size per variant (" +
                                  std::to_string(source_.variants.size()) + "), in the order of variants");
            // Zero means that no grid statement was read, since an accepted grid has sides of at
            // least 1.
            if (mode.gridWidth <= 0 || mode.gridHeight <= 0)
                return FailAt(mode.where, "mode " + mode.name + " needs a grid");
            // Keys may touch the edge but not cross it: in a grid 10 wide, a key at x 9 with width
            // 1 fits, and one at 9.5 would end at 10.5 and is refused.
            for (const KeySpec& key : mode.keys)
                if (key.x < 0 || key.y < 0 || key.x + key.w > mode.gridWidth || key.y + key.h > mode.gridHeight)
                    return FailAt(key.where, "key " + std::to_string(key.number) + " lies outside the grid of mode " +
                                                 mode.name);
        }
        // The statement is optional, so an empty list is accepted; otherwise the sizes must match
        // the variants in number.
        if (!source_.keyZoomSizes.empty() && source_.keyZoomSizes.size() != source_.variants.size())
            return FailAt(source_.keyZoomWhere, "keyzoom needs one size per variant (" +
                                                    std::to_string(source_.variants.size()) + ")");
        if (!source_.highResolutionName.empty()) {
            for (const Variant& v : source_.variants)
                if (v.screenWidth * 2 > kResolution.high)
                    return FailAt(highWhere_, "highres doubles the variant " + std::to_string(v.screenWidth) +
                                                  " beyond " + Shown(kResolution.high) + " pixels");
            // The doubled skin takes this name as its own, so the two must differ.
            if (source_.highResolutionName == source_.name)
                return FailAt(highWhere_, "highres needs a name other than the skin's");
        }
        return true;
    }

private:
    bool Fail(const std::string& what) { return FailAt(origin_, what); }
    bool FailAt(const Origin& where, const std::string& what) { return FailAt(where.Text(), what); }
    bool FailAt(const std::string& where, const std::string& what) {
        error_ = WithoutControlCharacters(where + ": " + what);
        return false;
    }

    bool Include(const std::string& file) {
        sawStatement_ = true;
        // The file is looked up in the folder of the main source, even when the include stands in
        // an included file. Refusing "/" keeps the name from leading to another folder.
        if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..")
            return Fail("include needs the name of a file beside the source");
        // Four levels below the source are allowed. The limit also ends a file that includes
        // itself.
        if (depth_ >= 4) return Fail("includes nest too deep");
        // Gives "skins/" for "skins/a.txt". Without a slash find_last_of returns npos, adding 1
        // wraps to 0, and the folder is "", so the name is used as it is.
        std::string dir = source_.sourcePath.substr(0, source_.sourcePath.find_last_of('/') + 1);
        // A copy, because the lines of the included file overwrite origin_.
        Origin at = origin_;
        ++depth_;
        bool ok = File(dir + file, ", included at " + at.Text());
        --depth_;
        // A layout must end in the file that opens it. One that is open here was opened in the
        // included file, as include is not carried out inside a layout.
        if (ok && layout_) return FailAt(layout_->origin, "layout " + layoutName_ + " has no end");
        return ok;
    }

    bool Name(std::istringstream& in, std::string& name, std::string& where, const std::string& word) {
        sawStatement_ = true;
        // A name that is already filled in marks the statement as seen; where then tells its
        // place.
        if (!name.empty()) return Fail(word + " is given twice (first at " + where + ")");
        // A name with blanks is taken whole, as the folder or package name.
        std::string text = Rest(in);
        std::string problem = SkinNameProblem(text);
        if (!problem.empty()) return Fail(word == "skin" ? problem : "highres: " + problem);
        name = text;
        where = origin_.Text();
        return true;
    }

    bool NewLayout(std::istringstream& in) {
        sawStatement_ = true;
        std::string name;
        if (!(in >> name)) return Fail("layout needs a name");
        if (layouts_.count(name))
            return Fail("layout " + name + " is defined twice (first at " + layouts_[name].origin.Text() + ")");
        // Pointers to the elements of a std::map stay valid when others are added, so layout_ can
        // be kept until end.
        layout_ = &layouts_[name];
        layout_->origin = origin_;
        layoutName_ = name;
        return true;
    }

    bool NewMode(std::istringstream& in) {
        sawStatement_ = true;
        std::string name;
        if (!(in >> name)) return Fail("mode needs a name");
        bool known = false;
        std::vector<std::string> names;
        // The loop does two jobs: it collects the known names for the suggestion and notes whether
        // this name is among them.
        for (const char* m : kModeNames) names.push_back(m), known = known || name == m;
        if (!known)
            return Fail("unknown mode \"" + EscapeForMessage(name) + "\"" + SuggestName(name, names));
        for (const ModeSpec& m : source_.modes)
            if (m.name == name) return Fail("mode " + name + " is given twice (first at " + m.where + ")");
        source_.modes.push_back({});
        // Points into a vector, which is sound only because no mode is added while one is open:
        // ModeLine refuses a mode statement until end has cleared mode_.
        mode_ = &source_.modes.back();
        mode_->name = name;
        mode_->line = origin_.line;
        mode_->where = origin_.Text();
        modeOrigin_ = origin_;
        return true;
    }

    bool IniEntry(const std::string& word, std::istringstream& in) {
        sawStatement_ = true;
        std::string key;
        if (!(in >> key)) return Fail(word + " needs a key and a value");
        std::string value = Rest(in);
        std::string why;
        // Conversion comes first, so that the duplicate check and the stored entry both use the
        // key as it stands afterwards.
        if (!ConvertIniEntry(word, key, value, why)) return Fail(why);
        auto& entries = word == "general" ? source_.general : source_.font;
        // Indexing creates an empty text for a new key, and empty means not given yet. Through the
        // reference the place is then recorded without a second lookup.
        std::string& first = (word == "general" ? source_.generalWhere : fontWhere_)[key];
        if (!first.empty()) return Fail(word + " " + key + " is given twice (first at " + first + ")");
        first = origin_.Text();
        entries.emplace_back(key, value);
        return true;
    }

    bool Variants(std::istringstream& in) {
        sawStatement_ = true;
        if (!source_.variants.empty()) return Fail("variants is given twice");
        std::string word;
        // One flag per kind of list; more than one set at the end means that the kinds were mixed.
        bool none = false, landscapeNames = false, widths = false;
        while (in >> word) {
            int width;
            if (word == "none") {
                none = true;
                source_.scheme = VariantScheme::None;
                source_.variants.push_back({"", 240});
            } else if (word == "portrait" || word == "landscape") {
                landscapeNames = true;
                source_.scheme = VariantScheme::Landscape;
                bool portrait = word == "portrait";
                // The suffix tells the two apart. Either order is accepted, and the sizes of the
                // modes must follow the order chosen here.
                for (const Variant& v : source_.variants)
                    if (v.suffix == (portrait ? "" : "_L")) return Fail("variants names " + word + " twice");
                source_.variants.push_back(portrait ? Variant{"", 240} : Variant{"_L", 320});
            } else if (ParseInt(word, width)) {
                widths = true;
                if (!InRange(width, kResolution))
                    return Fail("the variant " + word + " is not a screen width " + RangeText(kResolution));
                // Strictly ascending, which also rules out a repeated width. "variants 240 320"
                // gives the suffixes _240 and _320.
                if (!source_.variants.empty() && width <= source_.variants.back().screenWidth)
                    return Fail("variants widths go in ascending order (" + word + " after " +
                                std::to_string(source_.variants.back().screenWidth) + ")");
                source_.scheme = VariantScheme::Resolutions;
                source_.variants.push_back({"_" + std::to_string(width), width});
            } else {
                return Fail("unknown variant \"" + EscapeForMessage(word) + "\" (none, portrait, landscape or screen widths)");
            }
        }
        // The flags add up as 0 or 1 each. The second condition catches none written twice, which
        // sets only one flag.
        if (none + landscapeNames + widths > 1 || (none && source_.variants.size() > 1))
            return Fail("variants takes none, or portrait and landscape, or screen widths");
        if (source_.variants.empty() || source_.variants.size() > 7) return Fail("variants needs 1 to 7 entries");
        return true;
    }

    bool Look(std::istringstream& in) {
        sawStatement_ = true;
        std::string key, number;
        // Same order as kLookNames and kLookRanges. Only the values named change: "look radius 3
        // depth 2" leaves margin and border as they were.
        double* targets[] = {&source_.radius, &source_.margin, &source_.depth, &source_.border};
        while (in >> key) {
            int which = -1;
            for (int i = 0; i < 4; ++i)
                if (key == kLookNames[i]) which = i;
            if (which < 0)
                return Fail("unknown look \"" + EscapeForMessage(key) + "\"" +
                            SuggestName(key, {"radius", "margin", "depth", "border"}));
            double value;
            if (!(in >> number) || !ParseNumber(number, value) || !InRange(value, kLookRanges[which]))
                return Fail("look " + key + " needs a number " + RangeText(kLookRanges[which]) + " (pixels)");
            *targets[which] = value;
        }
        return true;
    }

    // Reads exactly one colour per target and leaves the rest of the line in the stream. Style
    // relies on this to go on with its next part.
    bool Colours(std::istringstream& in, std::vector<std::uint32_t*> targets) {
        sawStatement_ = true;
        for (std::uint32_t* target : targets) {
            std::string word;
            unsigned colour = 0;
            if (!(in >> word) || !ParseSourceColour(word, colour))
                return Fail("expected a colour 0xRRGGBB or #RRGGBB" +
                            (word.empty() ? std::string() : ", not \"" + EscapeForMessage(word) + "\""));
            *target = colour;
        }
        return true;
    }

    bool Style(std::istringstream& in) {
        sawStatement_ = true;
        std::string name, key;
        if (!(in >> name)) return Fail("style needs a name");
        // Starts from the defaults, not from an earlier style of that name, so a repeated
        // statement replaces the style whole. This is also how a source changes the preset style
        // "key".
        KeyStyle style;
        bool pressedInk = false;
        while (in >> key) {
            bool ok = true;
            if (key == "cap") ok = Colours(in, {&style.capTop, &style.capBottom});
            else if (key == "pressed") ok = Colours(in, {&style.pressedTop, &style.pressedBottom});
            else if (key == "ink") ok = Colours(in, {&style.ink});
            else if (key == "pressedink") ok = pressedInk = Colours(in, {&style.pressedInk});
            else if (key == "flat") style.flat = true;
            else
                return Fail("unknown style part \"" + EscapeForMessage(key) + "\"" +
                            SuggestName(key, {"cap", "pressed", "ink", "pressedink", "flat"}));
            if (!ok) return false;
        }
        // Done after the loop so that it holds wherever ink stands in the line: "style dark ink
        // 0xFFFFFF" gives white ink for the pressed look too.
        if (!pressedInk) style.pressedInk = style.ink;
        source_.styles[name] = style;
        source_.styleWhere[name] = origin_.Text();
        return true;
    }

    // Appends the sizes in the order written, each side checked against the caller's range. Their
    // number is left to Finish, as the variants may not be known yet.
    bool Sizes(std::istringstream& in, std::vector<std::pair<int, int>>& sizes, const Range& width,
               const Range& height, const std::string& word) {
        sawStatement_ = true;
        std::string text;
        while (in >> text) {
            auto parts = Split(text, 'x');
            std::pair<int, int> size;
            if (parts.size() != 2 || !ParseInt(parts[0], size.first) || !ParseInt(parts[1], size.second))
                return Fail("expected a size WIDTHxHEIGHT, not \"" + EscapeForMessage(text) + "\"");
            if (!InRange(size.first, width) || !InRange(size.second, height))
                return Fail(word + " " + text + ": the width is " + RangeText(width) + " and the height " +
                            RangeText(height) + " pixels");
            sizes.push_back(size);
        }
        if (sizes.empty()) return Fail(word + " needs a size WIDTHxHEIGHT per variant");
        return true;
    }

    // Serves both lines written in a mode and layout lines replayed by Use. The end that closes a
    // layout does not arrive here, because Line takes it without storing it.
    bool ModeLine(const std::string& word, std::istringstream& in) {
        if (word == "end") {
            mode_ = nullptr;
            return true;
        }
        if (word == "size") {
            if (!mode_->sizes.empty()) return Fail("size is given twice in mode " + mode_->name);
            mode_->sizeWhere = origin_.Text();
            return Sizes(in, mode_->sizes, kPanelWidth, kPanelHeight, "size");
        }
        if (word == "grid") {
            std::string w, h;
            if (!(in >> w >> h) || !ParseNumber(w, mode_->gridWidth) || !ParseNumber(h, mode_->gridHeight))
                return Fail("grid needs a width and a height");
            if (!InRange(mode_->gridWidth, kGridSide) || !InRange(mode_->gridHeight, kGridSide))
                return Fail("grid needs " + RangeText(kGridSide) + " columns and rows");
            return true;
        }
        if (word == "row") return Row(in);
        if (word == "key") return Key(in);
        if (word == "use") return Use(in);
        if (word == "mode" || word == "layout" || word == "include")
            return Fail(word + " inside mode " + mode_->name + " (a mode ends with end)");
        return Fail("unknown statement \"" + EscapeForMessage(word) + "\" in mode " + mode_->name +
                    SuggestName(word, {"size", "grid", "row", "key", "use", "end"}));
    }

    bool Use(std::istringstream& in) {
        std::string name;
        if (!(in >> name)) return Fail("use needs the name of a layout");
        auto it = layouts_.find(name);
        if (it == layouts_.end()) {
            std::vector<std::string> names;
            for (const auto& entry : layouts_) names.push_back(entry.first);
            if (names.empty()) return Fail("no layout " + EscapeForMessage(name) + "; no layout is defined before this line");
            return Fail("no layout " + EscapeForMessage(name) + " is defined before this line" + SuggestName(name, names));
        }
        // Kept aside because origin_ changes for each replayed line and is needed again for the
        // chain and after the loop.
        Origin use = origin_;
        for (const LayoutLine& line : it->second.lines) {
            // Errors and keys then name both places, as in "a:5, in layout abc used at a:20".
            origin_ = {line.origin.file, line.origin.line, ", in layout " + name + " used at " + use.Text()};
            std::istringstream inner(line.text);
            std::string first;
            inner >> first;
            if (!ModeLine(first, inner)) return false;
        }
        origin_ = use;
        return true;
    }

    // A leading "@" chooses a named glyph; other text is a label, and empty text leaves the key
    // bare. Fail returns false, so "test || Fail(...)" reports the error and gives the result in
    // one expression.
    bool Decoration(const std::string& text, KeySpec& key) {
        if (text.empty()) return true;
        if (text[0] == '@') {
            key.glyph = text.substr(1);
            return IsGlyphName(key.glyph) || Fail("unknown glyph \"" + EscapeForMessage(text) + "\"");
        }
        key.label = text;
        return CanDrawText(text) ||
               Fail("the label \"" + EscapeForMessage(text) + "\" has characters without a glyph");
    }

    // The common gate for keys from Row and Key; it needs an open mode. Styles are looked up at
    // once, so a style must be defined before the line that uses it, which for a layout means
    // before the use.
    bool AddKey(KeySpec key) {
        if (key.number < 0 || key.number > 127)
            return Fail("key number " + std::to_string(key.number) + " is not 0 to 127");
        if (!source_.styles.count(key.style)) {
            std::vector<std::string> names;
            for (const auto& entry : source_.styles) names.push_back(entry.first);
            return Fail("unknown style \"" + EscapeForMessage(key.style) + "\"" + SuggestName(key.style, names));
        }
        key.line = origin_.line;
        key.where = origin_.Text();
        mode_->keys.push_back(key);
        return true;
    }

    // row Y[:H] then tokens N:W[:style][:label], N..M:W[:style] or -:W
    bool Row(std::istringstream& in) {
        std::string where;
        if (!(in >> where)) return Fail("row needs its grid row");
        auto rowParts = Split(where, ':');
        double y, h = 1;
        if (!ParseNumber(rowParts[0], y) || (rowParts.size() > 1 && !ParseNumber(rowParts[1], h)) ||
            rowParts.size() > 2 || h <= 0)
            return Fail("bad row \"" + EscapeForMessage(where) + "\"");
        // Keys are placed from left to right. "row 2 1..3:1.5 -:0.5 9:2" puts keys 1, 2 and 3 at x
        // 0, 1.5 and 3, leaves a gap from 4.5 to 5, and puts key 9 at 5 with width 2, all at y 2
        // and 1 high.
        double x = 0;
        std::string token;
        while (in >> token) {
            auto parts = Split(token, ':');
            double w;
            // Tested before the gap is recognised, so a gap needs a positive width as well.
            if (parts.size() < 2 || !ParseNumber(parts[1], w) || w <= 0)
                return Fail("bad key \"" + EscapeForMessage(token) + "\"");
            if (parts[0] == "-") {
                x += w;
                continue;
            }
            int first, last;
            auto range = parts[0].find("..");
            if (range != std::string::npos) {
                if (!ParseInt(parts[0].substr(0, range), first) || !ParseInt(parts[0].substr(range + 2), last) ||
                    last < first)
                    return Fail("bad key range \"" + EscapeForMessage(parts[0]) + "\"");
                // Checked before the loop so that the message names the whole range and no key is
                // added from a range that is partly outside.
                if (first < 0 || last > 127)
                    return Fail("key range " + parts[0] + " is not within 0 to 127");
            } else if (!ParseInt(parts[0], first)) {
                return Fail("bad key number \"" + EscapeForMessage(parts[0]) + "\"");
            } else {
                last = first;
            }
            for (int n = first; n <= last; ++n) {
                KeySpec key;
                key.number = n;
                key.x = x;
                key.y = y;
                key.w = w;
                key.h = h;
                // An empty style part keeps the default, so "5:1::A" is key 5 in style "key" with
                // the label A.
                if (parts.size() > 2 && !parts[2].empty()) key.style = parts[2];
                if (parts.size() > 3 && !Decoration(parts[3], key)) return false;
                if (!AddKey(key)) return false;
                x += w;
            }
        }
        return true;
    }

    // key N X Y W H [style] [label]
    bool Key(std::istringstream& in) {
        std::string n, x, y, w, h;
        KeySpec key;
        if (!(in >> n >> x >> y >> w >> h) || !ParseInt(n, key.number) || !ParseNumber(x, key.x) ||
            !ParseNumber(y, key.y) || !ParseNumber(w, key.w) || !ParseNumber(h, key.h) || key.w <= 0 || key.h <= 0)
            return Fail("key needs a number, x, y, width and height");
        std::string style, decoration;
        // The optional words go by position: a label or glyph needs a style before it, as in "key
        // 5 0 0 2 1 key OK". Without one, OK would be read as the style.
        if (in >> style) key.style = style;
        if (in >> decoration && !Decoration(decoration, key)) return false;
        return AddKey(key);
    }

    SkinSource& source_;
    std::string& error_;
    // The place that Fail reports and that new keys record. Use replaces it for each layout line.
    Origin origin_;
    ModeSpec* mode_ = nullptr;
    Origin modeOrigin_;
    Layout* layout_ = nullptr;
    std::string layoutName_;
    // Lives only as long as the parser; the result holds the keys that the layouts produced, not
    // the layouts.
    std::map<std::string, Layout> layouts_;
    std::map<std::string, std::string> fontWhere_;
    std::string highWhere_;
    int depth_ = 0;
    // Only chooses the wording in Finish between a source without a skin statement and an empty
    // one.
    bool sawStatement_ = false;
};

}  // namespace

bool ReadSkinSource(const std::string& path, SkinSource& source, std::string& error) {
    // Clears what an earlier read left, since filled names, variants and places would count as
    // given twice.
    source = SkinSource{};
    source.sourcePath = path;
    // KeySpec names this style by default; without it AddKey would refuse each key that gives no
    // style.
    source.styles["key"] = KeyStyle{};
    Parser parser(source, error);
    // Finish runs only when every line was accepted. After a failure source may be partly filled
    // and is not to be used.
    return parser.File(path, "") && parser.Finish(path);
}

// Expects a source that passed ReadSkinSource and has a highResolutionName, which becomes the
// name. Pixel sizes double, while grids and keys keep their numbers because they are in grid
// units.
SkinSource HighResolutionVariant(const SkinSource& source) {
    SkinSource high = source;
    high.name = source.highResolutionName;
    // The doubled skin has no doubled version of its own.
    high.highResolutionName.clear();
    high.radius *= 2;
    high.margin *= 2;
    high.depth *= 2;
    high.border *= 2;
    for (Variant& v : high.variants) {
        v.screenWidth *= 2;
        // Here the suffix spells the width and must follow it: 240 with _240 becomes 480 with
        // _480. The other schemes keep "" and "_L".
        if (source.scheme == VariantScheme::Resolutions) v.suffix = "_" + std::to_string(v.screenWidth);
    }
    for (auto& size : high.keyZoomSizes) size = {size.first * 2, size.second * 2};
    for (ModeSpec& mode : high.modes)
        for (auto& size : mode.sizes) size = {size.first * 2, size.second * 2};
    return high;
}

}  // namespace skintool
