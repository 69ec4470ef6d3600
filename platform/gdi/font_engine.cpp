/*
 * Turns a LOGFONTW into a sized FreeType face and code points into coverage bitmaps. Get looks the
 * request up in a process-wide map; on a miss FindFace asks fontconfig for a file, Load opens it
 * and computes the metrics, and the fixed DejaVu file is tried if either step fails. GlyphFor then
 * renders on demand into a cache owned by the instance. InstalledFaces stands apart and shares
 * only the fontconfig start-up. The caches and the FreeType library take no lock of their own, so
 * calls have to be serialised from outside.
 */
#include "platform/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/base/utf.h"

namespace platform::gdi {

// Defined here so that the header needs no FreeType types. Load creates it before opening the
// face, so each early return closes what was opened.
struct FontInstance::FaceHandle {
    FT_Face face = nullptr;
    ~FaceHandle() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// A threshold for trimming, not a hard limit: instances still held by callers stay in the map even
// beyond it.
constexpr int kMaxCachedInstances = 64;
constexpr std::size_t kMaxCachedGlyphs = 4096;
constexpr const char* kLastResortFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Started once, on first use. A failed start is remembered as null, and each later Load then
// returns false.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// The result of the first FcInit is kept, so a failure is not retried.
bool FontconfigReady() {
    static bool ready = [] {
        if (FcInit() != FcTrue) return false;
        // Hands fontconfig's caches back at exit so that leak checkers stay quiet.
        std::atexit([] { FcFini(); });
        return true;
    }();
    return ready;
}

// Stops at a null or after LF_FACESIZE units, so a name that fills the array without a terminator
// is still read within bounds. An empty name becomes Tahoma.
std::u16string FaceName(const LOGFONTW& lf) {
    std::u16string name;
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) name.push_back(lf.lfFaceName[i]);
    return name.empty() ? u"Tahoma" : name;
}

// Zero and negative weights mean normal: 0 gives 400, while 1200 is cut to 1000.
int RequestedWeight(const LOGFONTW& lf) {
    return lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
}

// Other qualities, the default one included, select one-bit rendering. Get and Load both ask here,
// so the cache key and the instance agree.
bool Antialiased(const LOGFONTW& lf) {
    return lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY ||
           lf.lfQuality == CLEARTYPE_COMPAT_QUALITY;
}

// The defaults stand for any property that fontconfig does not report.
struct Match {
    std::string file;
    int index = 0;
    int weight = FW_NORMAL;  // of the face found
    bool italic = false;
};

// The installed face closest to family, weight and slant; the configured
// substitutes of family come first, DejaVu Sans after them.
bool FindFace(const std::u16string& family, int weight, bool italic, Match& out) {
    if (!FontconfigReady()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    std::string name = ToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    // Fontconfig has its own weight scale, so the value is converted on the way in and back again
    // on the way out.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: the first applies the configured rules, the
    // second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        // The string belongs to match, so it is copied before match is destroyed.
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight) == FcResultMatch)
            out.weight = FcWeightToOpenType(fcWeight);
        // Oblique faces count as italic too, which keeps Load from slanting them a second time.
        if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) out.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return found;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

using InstanceKey = std::tuple<std::u16string, int, bool, LONG, bool, bool, bool>;

std::map<InstanceKey, std::shared_ptr<FontInstance>>& Instances() {
    // Allocated and never deleted, so cached faces are not torn down during static destruction at
    // exit.
    static auto* cache = new std::map<InstanceKey, std::shared_ptr<FontInstance>>;
    return *cache;
}

// Once the threshold is reached this drops every instance that nobody outside the cache holds, not
// just one.
void TrimInstances() {
    auto& cache = Instances();
    if (static_cast<int>(cache.size()) < kMaxCachedInstances) return;
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 is the cache's own reference. Erasing a shared instance would not free it,
        // but an equal request would then load a second copy.
        if (it->second.use_count() == 1)
            it = cache.erase(it);
        else
            ++it;
    }
}

}  // namespace

// Must be defined where FaceHandle is complete, because unique_ptr deletes it here.
FontInstance::~FontInstance() = default;

std::shared_ptr<FontInstance> FontInstance::Get(const LOGFONTW& lf) {
    std::u16string family = FaceName(lf);
    std::u16string folded = family;
    // Folds ASCII letters only, so "Tahoma" and "TAHOMA" share an entry. FindFace still receives
    // the name as it was spelled.
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    int weight = RequestedWeight(lf);
    bool italic = lf.lfItalic != 0, mono = !Antialiased(lf);
    // Holds the raw height, so 0 and -12 get separate entries although Load sizes both at 12
    // pixels.
    InstanceKey key{folded, weight, italic, lf.lfHeight, mono, false, false};
    auto& cache = Instances();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    // The constructor is private, which rules out make_shared.
    std::shared_ptr<FontInstance> instance(new FontInstance);
    Match match;
    bool loaded = FindFace(family, weight, italic, match) &&
                  instance->Load(match.file, match.index, lf, match.weight, match.italic);
    // The same instance can be loaded again: a failed Load leaves face_ unset, and the next one
    // overwrites any sizes it had stored.
    if (!loaded) loaded = instance->Load(kLastResortFile, 0, lf, FW_NORMAL, false);
    // Failures are not cached, so an equal request tries again.
    if (!loaded) return nullptr;
    TrimInstances();
    cache.emplace(key, instance);
    return instance;
}

bool FontInstance::Load(const std::string& file, int index, const LOGFONTW& lf, int faceWeight, bool faceItalic) {
    FT_Library library = Library();
    if (!library) return false;
    auto handle = std::make_unique<FaceHandle>();
    if (FT_New_Face(library, file.c_str(), index, &handle->face) != 0 || !handle->face) return false;
    FT_Face face = handle->face;
    // The arithmetic below divides by units_per_EM, and the slant and bold synthesis need
    // outlines.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;

    double upem = face->units_per_EM;
    // FreeType gives the descender as negative below the baseline; the sign is turned so that both
    // extents are positive.
    double winAscent = face->ascender, winDescent = -face->descender;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. The Windows extents are preferred
    // when they are not both zero.
    if (os2 && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    double cellUnits = winAscent + winDescent;
    if (cellUnits <= 0) cellUnits = upem;

    // Negative heights ask for the character (em) height, positive ones for
    // the cell (ascent + descent), as the platform defines them.
    LONG height = lf.lfHeight == 0 ? -12 : lf.lfHeight;
    height = std::clamp<LONG>(height, -2000, 2000);
    // With 1000 units per em, ascent 900 and descent 300, a height of -20 gives ppem 20, ascent
    // 18, descent 6 and so a cell of 24. A height of +24 arrives at the same three values.
    if (height < 0) {
        ppem_ = static_cast<int>(-height);
        ascent_ = Round(winAscent * ppem_ / upem);
        descent_ = Round(winDescent * ppem_ / upem);
    } else {
        ppem_ = std::max(1, Round(height * upem / cellUnits));
        ascent_ = Round(height * winAscent / cellUnits);
        // Taken as the remainder so that the cell is exactly the height asked for. With those
        // extents and height 10, rounding 7.5 and 2.5 separately would give 8 + 3 = 11; this gives
        // 8 + 2.
        descent_ = static_cast<int>(height) - ascent_;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem_)) != 0) return false;

    int weight = RequestedWeight(lf);
    // Bold is synthesised only when the request is at least semibold and the face is lighter.
    // Asking 700 of a 400 face reports 700; asking 500 of it reports 400 and draws it unchanged.
    embolden_ = weight >= FW_SEMIBOLD && faceWeight < FW_SEMIBOLD;
    oblique_ = lf.lfItalic && !faceItalic;
    weight_ = embolden_ ? FW_BOLD : faceWeight;
    italic_ = lf.lfItalic != 0;
    mono_ = !Antialiased(lf);
    fixedPitch_ = FT_IS_FIXED_WIDTH(face);
    double scale = ppem_ / upem;
    maxWidth_ = std::max(1, Round(face->max_advance_width * scale));
    underlineThickness_ = std::max(1, Round(face->underline_thickness * scale));
    // The font's position is negative below the baseline, the stored offset positive; it is kept
    // at least one pixel down.
    underlineOffset_ = std::max(1, Round(-face->underline_position * scale));
    strikeOffset_ = os2 && os2->version != 0xFFFFu && os2->yStrikeoutPosition > 0
                        ? Round(os2->yStrikeoutPosition * scale)
                        : ascent_ / 3;
    const char* familyName = face->family_name ? face->family_name : "";
    family_ = FromUtf8(familyName);
    // Must precede the average width: its fallback calls Advance, which renders through face_ and
    // reads mono_, oblique_ and embolden_.
    face_ = std::move(handle);
    averageWidth_ = os2 && os2->version != 0xFFFFu && os2->xAvgCharWidth > 0 ? Round(os2->xAvgCharWidth * scale)
                                                                               : Advance(U'x');
    if (averageWidth_ <= 0) averageWidth_ = std::max(1, ppem_ / 2);
    return true;
}

// The reference points into glyphs_ and stays valid until the cache is cleared, which a later call
// for a new character may do.
const Glyph& FontInstance::GlyphFor(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
    // The entry is inserted before rendering, so a character that fails stays cached as an empty
    // glyph with no advance and is not tried again.
    Glyph& g = glyphs_[c];
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return g;  // control characters take no room

    FT_Face face = face_->face;
    // A character the face lacks yields index 0, and the face's missing-glyph shape is drawn.
    FT_UInt index = FT_Get_Char_Index(face, c);
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Both effects reshape the outline, so they must come before the render.
    if (oblique_) FT_GlyphSlot_Oblique(slot);
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    // The advance is in 1/64 pixel, rounded to the nearest: 416 (6.5 pixels) becomes 448 >> 6 = 7.
    // It is read after emboldening, which widens it.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows are pitch bytes apart, which can differ from the width because of padding or packed
        // bits.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* out = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            // One-bit rows hold eight pixels a byte, leftmost in the high bit: x = 10 reads byte 1
            // with mask 0x20. Set bits widen to 255, so users of coverage see one format.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                out[x] = row[x];
        }
    }
    return g;
}

std::vector<FaceEntry> InstalledFaces(const std::u16string& family) {
    std::vector<FaceEntry> faces;
    if (!FontconfigReady()) return faces;
    FcPattern* pattern = FcPatternCreate();
    std::string name = ToUtf8(family);
    // With an empty family the pattern stays unrestricted and matches all fonts.
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_SCALABLE,
                                            static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8* fam = nullptr;
        FcChar8* style = nullptr;
        FcBool scalable = FcTrue;
        // These values remain when a face does not report the property, because the results of the
        // reads below are not checked.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
        if (FcPatternGetString(p, FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
        if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        FcPatternGetString(p, FC_STYLE, 0, &style);
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
        FaceEntry e;
        // The strings belong to the font set, so they are converted before it is destroyed.
        e.family = FromUtf8(reinterpret_cast<const char*>(fam));
        e.style = style ? FromUtf8(reinterpret_cast<const char*>(style)) : u"Regular";
        e.weight = FcWeightToOpenType(weight);
        e.italic = slant != FC_SLANT_ROMAN;
        e.fixedPitch = spacing == FC_MONO;
        faces.push_back(std::move(e));
    }
    FcFontSetDestroy(set);
    // Orders by family, then from light to heavy, upright before italic; the style name settles
    // ties.
    std::sort(faces.begin(), faces.end(), [](const FaceEntry& a, const FaceEntry& b) {
        return std::tie(a.family, a.weight, a.italic, a.style) < std::tie(b.family, b.weight, b.italic, b.style);
    });
    return faces;
}

}  // namespace platform::gdi
