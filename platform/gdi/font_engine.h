// Faces and glyphs: a LOGFONTW is resolved through fontconfig to an installed
// face (a face the machine lacks, such as "Tahoma", becomes a close installed
// one; DejaVu Sans is the last resort) and rendered with FreeType. Resolved
// faces and rendered glyphs are cached, because a keyboard draws the same
// labels again and again. Called under the GDI lock only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_records.h"

namespace platform::gdi {

struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the first column
    int top = 0;      // from the baseline up to the first row
    int advance = 0;  // whole pixels
    std::vector<std::uint8_t> coverage;  // width x height, 0..255
};

class FontInstance {
public:
    // The face and size for a LOGFONTW, shared by equal requests; null when
    // no face at all can be loaded.
    static std::shared_ptr<FontInstance> Get(const LOGFONTW& logFont);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    int EmHeight() const { return ppem_; }
    int AverageWidth() const { return averageWidth_; }
    int MaxWidth() const { return maxWidth_; }
    int Weight() const { return weight_; }
    bool Italic() const { return italic_; }
    bool Monochrome() const { return mono_; }
    bool FixedPitch() const { return fixedPitch_; }
    int UnderlineOffset() const { return underlineOffset_; }  // below the baseline
    int UnderlineThickness() const { return underlineThickness_; }
    int StrikeOffset() const { return strikeOffset_; }  // above the baseline
    const std::u16string& Family() const { return family_; }

    const Glyph& GlyphFor(char32_t c);
    int Advance(char32_t c) { return GlyphFor(c).advance; }

private:
    FontInstance() = default;
    bool Load(const std::string& file, int index, const LOGFONTW& logFont, int faceWeight, bool faceItalic);

    struct FaceHandle;
    std::unique_ptr<FaceHandle> face_;
    int ppem_ = 12;
    int ascent_ = 0;
    int descent_ = 0;
    int averageWidth_ = 0;
    int maxWidth_ = 0;
    int weight_ = FW_NORMAL;
    bool italic_ = false;
    bool mono_ = false;
    bool fixedPitch_ = false;
    bool embolden_ = false;
    bool oblique_ = false;
    int underlineOffset_ = 1;
    int underlineThickness_ = 1;
    int strikeOffset_ = 3;
    std::u16string family_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// The installed faces as fontconfig lists them: family, style, weight (as
// FW_ values), italic, fixed pitch.
struct FaceEntry {
    std::u16string family;
    std::u16string style;
    int weight = FW_NORMAL;
    bool italic = false;
    bool fixedPitch = false;
};
std::vector<FaceEntry> InstalledFaces(const std::u16string& family);

}  // namespace platform::gdi
