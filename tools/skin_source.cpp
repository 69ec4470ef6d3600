/*
 * Parses the line-based text description of a skin into a SkinSource. ReadSkinSource feeds
 * numbered lines to one Parser, whose Line picks a handler by state: an open layout stores the
 * line, an open mode takes mode statements, and otherwise the top-level statements apply. Included
 * files pass through the same Parser, so their layouts, styles and modes stay known afterwards.
 * Handlers write straight into the SkinSource, and the first failure ends the reading with its
 * message. Finish must come last, as it compares things that may be stated in any order, such as
 * sizes and variants.
 */
#include "tools/skin_source.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/skin_font.h"

namespace skintool {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no empty part after a final separator, so it is added here: "480x" becomes
    // "480" and "", which ParseSize then refuses. Empty text gives no parts at all.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// The whole text must be a number: for "12px" strtod stops at the p and the result is false. The
// value is overwritten even then, so callers must not use it after a failure.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == 0;
}

// Whole numbers are read as doubles first, so "3.0" is taken as 3 while "3.5" is refused.
bool ParseInt(const std::string& text, int& value) {
    double d;
    if (!ParseNumber(text, d) || d != static_cast<int>(d)) return false;
    value = static_cast<int>(d);
    return true;
}

bool ParseColour(const std::string& text, std::uint32_t& colour) {
    // The fixed length demands all six digits; strtoul alone would also take a short form such as
    // 0xFFF.
    if (text.size() != 8 || text.compare(0, 2, "0x") != 0) return false;
    char* end = nullptr;
    colour = static_cast<std::uint32_t>(std::strtoul(text.c_str() + 2, &end, 16));
    return end && *end == 0;
}

bool ParseSize(const std::string& text, std::pair<int, int>& size) {
    auto parts = Split(text, 'x');
    return parts.size() == 2 && ParseInt(parts[0], size.first) && ParseInt(parts[1], size.second) &&
           size.first > 0 && size.second > 0 && size.first <= 4096 && size.second <= 4096;
}

std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t start = rest.find_first_not_of(" \t");
    size_t end = rest.find_last_not_of(" \t");
    // Text of blanks only has no first character to cut from, and substr would throw if given
    // npos.
    return start == std::string::npos ? "" : rest.substr(start, end - start + 1);
}

// Holds the state between lines: mode_ and layout_ point at the block being filled, or are null
// outside one. The source and the error text belong to the caller and must outlive the parser.
class Parser {
public:
    Parser(SkinSource& source, std::string& error) : source_(source), error_(error) {}

    bool Line(const std::string& raw, int number) {
        line_ = number;
        // A # starts a comment wherever it stands, so no label or setting can contain one.
        std::string text = raw.substr(0, raw.find('#'));
        std::istringstream in(text);
        std::string word;
        if (!(in >> word)) return true;
        // Lines of a layout are kept unparsed until a mode uses them, so a mistake in one comes to
        // light only there. This test comes first so that words such as mode or include are stored
        // too, not carried out.
        if (layout_) {
            if (word == "end") layout_ = nullptr;
            else layout_->push_back(text);
            return true;
        }
        // Inside a mode only mode statements count; include, style or layout are unknown there
        // until end closes the mode.
        if (mode_) return ModeLine(word, in);
        if (word == "include") return Include(Rest(in));
        if (word == "layout") {
            std::string name;
            if (!(in >> name)) return Fail("layout needs a name");
            layout_ = &layouts_[name];
            // A layout defined again replaces the earlier lines instead of adding to them; modes
            // that already used it keep their keys.
            layout_->clear();
            return true;
        }
        if (word == "skin") return (in >> source_.name) || Fail("skin needs a name");
        if (word == "variants") return Variants(in);
        if (word == "highres") return (in >> source_.highResolutionName) || Fail("highres needs a name");
        if (word == "look") return Look(in);
        if (word == "background")
            return Colours(in, {&source_.backgroundTop, &source_.backgroundBottom});
        if (word == "border") return Colours(in, {&source_.borderColour});
        if (word == "shadow") return Colours(in, {&source_.shadowColour});
        if (word == "style") return Style(in);
        if (word == "keyzoom") return Sizes(in, source_.keyZoomSizes);
        if (word == "general" || word == "font") {
            std::string key;
            if (!(in >> key)) return Fail(word + " needs a key and a value");
            (word == "general" ? source_.general : source_.font).emplace_back(key, Rest(in));
            return true;
        }
        if (word == "mode") {
            source_.modes.push_back({});
            // The pointer stays valid because no mode can be appended to the vector before end has
            // cleared mode_.
            mode_ = &source_.modes.back();
            mode_->line = number;
            return (in >> mode_->name) || Fail("mode needs a name");
        }
        return Fail("unknown statement \"" + word + "\"");
    }

    bool Include(const std::string& file) {
        if (file.empty() || file.find('/') != std::string::npos) return Fail("include needs a file beside the source");
        // Four levels are allowed, which also stops a file that includes itself. The count is
        // lowered only on success, since a failure ends the reading anyway.
        if (++depth_ > 4) return Fail("includes nest too deep");
        // The folder is that of the main source at every level. For a path without a slash, npos +
        // 1 wraps to 0 and the folder is empty, meaning the current one.
        std::string dir = source_.sourcePath.substr(0, source_.sourcePath.find_last_of('/') + 1);
        std::ifstream in(dir + file);
        if (!in) return Fail("cannot read " + file);
        int saved = line_;
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            if (!Line(text, ++number)) {
                error_ = file + " " + error_;
                return false;
            }
        }
        if (layout_) return Fail("layout in " + file + " has no end");
        line_ = saved;
        --depth_;
        return true;
    }

    // Runs the checks that need the complete source, because variants may be stated after the
    // modes and a grid after its keys.
    bool Finish() {
        if (layout_) return Fail("layout has no end");
        if (mode_) return Fail("mode " + mode_->name + " has no end");
        if (source_.name.empty()) return Fail("no skin name");
        if (source_.variants.empty()) source_.variants.push_back({"", 240});
        for (const ModeSpec& mode : source_.modes) {
            // line_ is set back to the mode, and below to the key, so that Fail names that
            // statement instead of the last line read.
            line_ = mode.line;
            if (mode.sizes.size() != source_.variants.size())
                return Fail("mode " + mode.name + " needs one size per variant");
            if (mode.gridWidth <= 0 || mode.gridHeight <= 0) return Fail("mode " + mode.name + " needs a grid");
            for (const KeySpec& key : mode.keys) {
                line_ = key.line;
                if (key.x < 0 || key.y < 0 || key.x + key.w > mode.gridWidth || key.y + key.h > mode.gridHeight)
                    return Fail("key " + std::to_string(key.number) + " lies outside the grid of mode " + mode.name);
            }
        }
        if (!source_.keyZoomSizes.empty() && source_.keyZoomSizes.size() != source_.variants.size())
            return Fail("keyzoom needs one size per variant");
        return true;
    }

private:
    bool Fail(const std::string& what) {
        error_ = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    // Each word adds one variant with its image suffix and screen width: "portrait landscape"
    // gives "" at 240 and "_L" at 320, while "480 640" gives "_480" and "_640". Their order
    // matters, as the sizes of modes and of keyzoom are matched to it.
    bool Variants(std::istringstream& in) {
        std::string word;
        while (in >> word) {
            int width;
            if (word == "none") {
                source_.scheme = VariantScheme::None;
                source_.variants.push_back({"", 240});
            } else if (word == "portrait") {
                source_.scheme = VariantScheme::Landscape;
                source_.variants.push_back({"", 240});
            } else if (word == "landscape") {
                source_.scheme = VariantScheme::Landscape;
                source_.variants.push_back({"_L", 320});
            } else if (ParseInt(word, width) && width > 0) {
                source_.scheme = VariantScheme::Resolutions;
                source_.variants.push_back({"_" + std::to_string(width), width});
            } else {
                return Fail("unknown variant \"" + word + "\"");
            }
        }
        if (source_.variants.empty() || source_.variants.size() > 7) return Fail("variants needs 1 to 7 entries");
        return true;
    }

    // Takes pairs of a name and a number, in any order; a look that isn't named keeps its value.
    bool Look(std::istringstream& in) {
        std::string key;
        double value;
        std::string number;
        while (in >> key >> number) {
            if (!ParseNumber(number, value) || value < 0) return Fail("look needs numbers");
            if (key == "radius") source_.radius = value;
            else if (key == "margin") source_.margin = value;
            else if (key == "depth") source_.depth = value;
            else if (key == "border") source_.border = value;
            else return Fail("unknown look \"" + key + "\"");
        }
        return true;
    }

    // Fills the targets in order and needs one colour for each of them; words beyond that stay in
    // the stream for the caller, which is how Style goes on to its next part.
    bool Colours(std::istringstream& in, std::vector<std::uint32_t*> targets) {
        for (std::uint32_t* target : targets) {
            std::string word;
            if (!(in >> word) || !ParseColour(word, *target)) return Fail("expected a colour 0xRRGGBB");
        }
        return true;
    }

    bool Style(std::istringstream& in) {
        std::string name, key;
        if (!(in >> name)) return Fail("style needs a name");
        KeyStyle style;
        bool pressedInk = false;
        while (in >> key) {
            bool ok = true;
            if (key == "cap") ok = Colours(in, {&style.capTop, &style.capBottom});
            else if (key == "pressed") ok = Colours(in, {&style.pressedTop, &style.pressedBottom});
            else if (key == "ink") ok = Colours(in, {&style.ink});
            else if (key == "pressedink") ok = pressedInk = Colours(in, {&style.pressedInk});
            else if (key == "flat") style.flat = true;
            else return Fail("unknown style part \"" + key + "\"");
            if (!ok) return false;
        }
        // Decided after all parts are read, so ink may come after the other parts and still serve
        // as the pressed ink when none was given.
        if (!pressedInk) style.pressedInk = style.ink;
        source_.styles[name] = style;
        return true;
    }

    bool Sizes(std::istringstream& in, std::vector<std::pair<int, int>>& sizes) {
        std::string word;
        while (in >> word) {
            std::pair<int, int> size;
            if (!ParseSize(word, size)) return Fail("expected a size WIDTHxHEIGHT");
            sizes.push_back(size);
        }
        return true;
    }

    bool ModeLine(const std::string& word, std::istringstream& in) {
        if (word == "end") {
            mode_ = nullptr;
            return true;
        }
        if (word == "size") return Sizes(in, mode_->sizes);
        if (word == "grid") {
            std::string w, h;
            return (in >> w >> h && ParseNumber(w, mode_->gridWidth) && ParseNumber(h, mode_->gridHeight)) ||
                   Fail("grid needs a width and a height");
        }
        if (word == "row") return Row(in);
        if (word == "key") return Key(in);
        if (word == "use") {
            std::string name;
            if (!(in >> name) || !layouts_.count(name)) return Fail("use needs a layout defined before");
            // Replays the stored lines as if they stood in the mode. line_ isn't changed, so
            // errors and the new keys carry the line of the use statement, not that of the layout.
            for (const std::string& text : layouts_[name]) {
                std::istringstream inner(text);
                std::string first;
                inner >> first;
                // A layout may not use another, which rules out endless recursion through a layout
                // that uses itself. In the other failing case ModeLine has already set the error.
                if (first == "use" || first == "end" || !ModeLine(first, inner)) {
                    return first == "use" || first == "end" ? Fail("layout " + name + " holds " + first) : false;
                }
            }
            return true;
        }
        return Fail("unknown statement \"" + word + "\" in mode " + mode_->name);
    }

    // A leading @ makes the rest a glyph name; anything else is a label. Both are tested here so
    // that the error names the line, not a later drawing step.
    bool Decoration(const std::string& text, KeySpec& key) {
        if (text.empty()) return true;
        if (text[0] == '@') {
            key.glyph = text.substr(1);
            return IsGlyphName(key.glyph) || Fail("unknown glyph \"" + key.glyph + "\"");
        }
        key.label = text;
        return CanDrawText(text) || Fail("the label \"" + text + "\" has characters without a glyph");
    }

    // Both forms of key statement end here. The style must already be known, so a style statement
    // has to come before the first key that uses it.
    bool AddKey(KeySpec key) {
        if (key.number < 0 || key.number > 127) return Fail("key number " + std::to_string(key.number) + " is not 0 to 127");
        if (!source_.styles.count(key.style)) return Fail("unknown style \"" + key.style + "\"");
        key.line = line_;
        mode_->keys.push_back(key);
        return true;
    }

    // row Y[:H] then tokens N:W[:style][:label], N..M:W[:style] or -:W
    bool Row(std::istringstream& in) {
        std::string where;
        if (!(in >> where)) return Fail("row needs its grid row");
        auto rowParts = Split(where, ':');
        double y, h = 1;
        if (!ParseNumber(rowParts[0], y) || (rowParts.size() > 1 && !ParseNumber(rowParts[1], h)))
            return Fail("bad row \"" + where + "\"");
        // x runs along the row in grid units. With "row 2:1.5 1..3:2 -:1 9:3", keys 1, 2 and 3 lie
        // at x 0, 2 and 4, the gap moves x from 6 to 7, and key 9 covers 7 to 10, all at y 2 with
        // height 1.5.
        double x = 0;
        std::string token;
        while (in >> token) {
            auto parts = Split(token, ':');
            double w;
            if (parts.size() < 2 || !ParseNumber(parts[1], w) || w <= 0) return Fail("bad key \"" + token + "\"");
            if (parts[0] == "-") {
                x += w;
                continue;
            }
            int first, last;
            auto range = parts[0].find("..");
            if (range != std::string::npos) {
                if (!ParseInt(parts[0].substr(0, range), first) || !ParseInt(parts[0].substr(range + 2), last) ||
                    last < first)
                    return Fail("bad key range \"" + parts[0] + "\"");
            } else if (!ParseInt(parts[0], first)) {
                return Fail("bad key number \"" + parts[0] + "\"");
            } else {
                last = first;
            }
            // Each key of a range gets the full width, style and label of the token. AddKey ends a
            // range that runs past 127.
            for (int n = first; n <= last; ++n) {
                KeySpec key;
                key.number = n;
                key.x = x;
                key.y = y;
                key.w = w;
                key.h = h;
                // An empty style part keeps the default, so "5:1::A" labels key 5 without naming a
                // style.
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
        // These are told apart by position only, so a label needs a style in front of it. Unlike
        // in a row, the label may contain a colon.
        std::string style, decoration;
        if (in >> style) key.style = style;
        if (in >> decoration && !Decoration(decoration, key)) return false;
        return AddKey(key);
    }

    SkinSource& source_;
    std::string& error_;
    ModeSpec* mode_ = nullptr;
    std::vector<std::string>* layout_ = nullptr;
    std::map<std::string, std::vector<std::string>> layouts_;
    int line_ = 0;
    int depth_ = 0;
};

}  // namespace

bool ReadSkinSource(const std::string& path, SkinSource& source, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // Clears whatever the caller's object held. This happens only once the file is open, so an
    // unreadable path leaves the object as it was, while a later parse error leaves it partly
    // filled.
    source = SkinSource{};
    source.sourcePath = path;
    // Makes the style "key" known before the first line, so keys can use it without a style
    // statement; a source that defines it replaces this one.
    source.styles["key"] = KeyStyle{};
    Parser parser(source, error);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (!parser.Line(line, ++number)) return false;
    }
    return parser.Finish();
}

// Copies the source with every pixel measure doubled: a 240x88 mode becomes 480x176. Grids and
// keys stay as they are, since they are in grid units that scale with the mode's size.
SkinSource HighResolutionVariant(const SkinSource& source) {
    SkinSource high = source;
    high.name = source.highResolutionName;
    high.highResolutionName.clear();
    high.radius *= 2;
    high.margin *= 2;
    high.depth *= 2;
    high.border *= 2;
    for (Variant& v : high.variants) {
        v.screenWidth *= 2;
        // Only suffixes made from a width change, "_240" to "_480"; "_L" and the empty suffix name
        // an orientation and still fit.
        if (source.scheme == VariantScheme::Resolutions) v.suffix = "_" + std::to_string(v.screenWidth);
    }
    for (auto& size : high.keyZoomSizes) size = {size.first * 2, size.second * 2};
    for (ModeSpec& mode : high.modes)
        for (auto& size : mode.sizes) size = {size.first * 2, size.second * 2};
    return high;
}

}  // namespace skintool
