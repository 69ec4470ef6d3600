// Fonts and single-line text: CreateFontIndirectW, metrics, extents,
// ExtTextOutW and the font enumeration.
#include <algorithm>
#include <set>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rects.h"
#include "platform/gdi/text_run.h"

using namespace platform::gdi;

namespace {

// Joins the error code and the FALSE result, so an argument check can leave in one statement.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// A negative count means text up to its terminator. The view points into the caller's buffer and
// lasts no longer than that; null text gives an empty view.
std::u16string_view Text(LPCWSTR text, int count) {
    if (!text) return {};
    std::size_t n = count < 0 ? platform::WideLength(text) : static_cast<std::size_t>(count);
    return {text, n};
}

// Sizes, weight and slant come from the loaded font; underline, strike-out and character set come
// from lf, the font as requested.
TEXTMETRICW Metrics(FontInstance& font, const LOGFONTW& lf) {
    TEXTMETRICW tm{};
    tm.tmHeight = font.Height();
    tm.tmAscent = font.Ascent();
    tm.tmDescent = font.Descent();
    // The part of the cell beyond the em: a height of 16 with an em of 13 gives 3. It is held at 0
    // when the em is the taller.
    tm.tmInternalLeading = std::max(0, font.Height() - font.EmHeight());
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = font.AverageWidth();
    tm.tmMaxCharWidth = font.MaxWidth();
    tm.tmWeight = font.Weight();
    tm.tmOverhang = 0;
    int dpi = platform::DeviceDpi();
    tm.tmDigitizedAspectX = dpi;
    tm.tmDigitizedAspectY = dpi;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.Italic() ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // As the platform has it, the "fixed pitch" bit is set for variable pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>((font.FixedPitch() ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            TMPF_TRUETYPE | FF_SWISS);
    tm.tmCharSet = lf.lfCharSet;
    return tm;
}

// Cuts the name to capacity - 1 units and always terminates it. capacity must be at least 1,
// because 0 would wrap round in the unsigned subtraction.
void CopyName(const std::u16string& name, WCHAR* out, std::size_t capacity) {
    std::size_t n = std::min(name.size(), capacity - 1);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), out);
    out[n] = 0;
}

// Calls proc for each face (families: one per family); stops at 0.
int Enumerate(const std::u16string& family, bool familiesOnly, FONTENUMPROCW proc, LPARAM lParam) {
    std::vector<FaceEntry> faces = InstalledFaces(family);
    // The device always carries Tahoma; on a host without it Tahoma is drawn
    // with its substitute but is still offered.
    bool hasTahoma = std::any_of(faces.begin(), faces.end(), [](const FaceEntry& f) { return f.family == u"Tahoma"; });
    // Only A to Z are folded, enough to recognise "TAHOMA" in any case.
    std::u16string folded = family;
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (!hasTahoma && (family.empty() || folded == u"tahoma")) {
        faces.push_back(FaceEntry{u"Tahoma", u"Regular", FW_NORMAL, false, false});
        faces.push_back(FaceEntry{u"Tahoma", u"Bold", FW_BOLD, false, false});
    }
    std::set<std::u16string> seen;
    int result = 1;
    for (const FaceEntry& face : faces) {
        // insert reports false for a family already met, so the first face found stands for its
        // whole family.
        if (familiesOnly && !seen.insert(face.family).second) continue;
        ENUMLOGFONTW elf{};
        LOGFONTW& lf = elf.elfLogFont;
        // A negative height asks for an em of 12 pixels, and the metrics passed to proc are
        // measured at that size.
        lf.lfHeight = -12;
        lf.lfWeight = face.weight;
        lf.lfItalic = face.italic ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = static_cast<BYTE>((face.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | FF_SWISS);
        CopyName(face.family, lf.lfFaceName, LF_FACESIZE);
        CopyName(face.family + u" " + face.style, elf.elfFullName, LF_FULLFACESIZE);
        CopyName(face.style, elf.elfStyle, LF_FACESIZE);
        NEWTEXTMETRICW ntm{};
        // When no face loads, the face is still offered, with its metrics left at zero.
        if (auto instance = FontInstance::Get(lf)) {
            static_cast<TEXTMETRICW&>(ntm) = Metrics(*instance, lf);
            ntm.ntmSizeEM = static_cast<UINT>(instance->EmHeight());
            ntm.ntmCellHeight = static_cast<UINT>(instance->Height());
            ntm.ntmAvgWidth = static_cast<UINT>(instance->AverageWidth());
        }
        // Weights from FW_SEMIBOLD (600) up count as bold. NTM_REGULAR is set only when the face
        // is neither bold nor italic.
        ntm.ntmFlags = (face.weight >= FW_SEMIBOLD ? NTM_BOLD : 0) | (face.italic ? NTM_ITALIC : 0);
        if (ntm.ntmFlags == 0) ntm.ntmFlags = NTM_REGULAR;
        // Both records are locals of this pass, so proc must copy what it wants to keep. The last
        // value it returns becomes the result, or 1 when there was no face to offer.
        result = proc(&elf.elfLogFont, &ntm, TRUETYPE_FONTTYPE, lParam);
        if (result == 0) break;
    }
    return result;
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiGuard guard(GdiLock());
    auto font = std::make_shared<FontObject>();
    font->logFont = *logFont;
    // A caller may have filled the whole name array; ending it here keeps later reads inside the
    // array.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return ToHandle<HFONT>(AddObject(font));
}

BOOL GetTextMetricsW(HDC handle, LPTEXTMETRICW metrics) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (!metrics) return Fail(ERROR_INVALID_PARAMETER);
    auto font = SelectedFont(*dc);
    if (!font) return Fail(ERROR_INVALID_PARAMETER);
    *metrics = Metrics(*font, SelectedLogFont(*dc));
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR faceName) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    auto font = SelectedFont(*dc);
    if (!font) return 0;
    const std::u16string& family = font->Family();
    // The two results count differently: a size query includes the terminator, a copy doesn't. For
    // "Tahoma" the query gives 7, while a count of 4 copies "Tah" and returns 3.
    if (!faceName) return static_cast<int>(family.size() + 1);
    if (count <= 0) return 0;
    CopyName(family, faceName, static_cast<std::size_t>(count));
    return static_cast<int>(std::min<std::size_t>(family.size(), static_cast<std::size_t>(count - 1)));
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, LPSIZE size) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (!size || (!text && count != 0) || count < 0) return Fail(ERROR_INVALID_PARAMETER);
    auto font = SelectedFont(*dc);
    if (!font) return Fail(ERROR_INVALID_PARAMETER);
    // Measured by code point, so a surrogate pair counts as one character. Empty text has width 0
    // but still the full cell height.
    size->cx = RunWidth(*font, platform::CodePoints(Text(text, count)));
    size->cy = font->Height();
    return TRUE;
}

// Fills dx with running widths and counts the units that fit; a negative maxExtent means no limit.
// With advances 5, 7, 6 and maxExtent 12, dx gets 5, 12, 18 and fit 2, while size still reports
// the full 18.
BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if ((!text && count != 0) || count < 0) return Fail(ERROR_INVALID_PARAMETER);
    auto font = SelectedFont(*dc);
    if (!font) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string_view units = Text(text, count);
    int x = 0, fitted = 0;
    bool fitting = true;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A high surrogate is taken with the unit after it; one at the very end stands alone.
        std::size_t n = (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size()) ? 2 : 1;
        x += RunWidth(*font, platform::CodePoints(units.substr(i, n)));
        // Both halves of a pair get the same x, so they fit or fail together and fit never splits
        // a character.
        for (std::size_t k = 0; k < n; ++k) {
            if (dx) dx[i + k] = x;
            if (fitting && maxExtent >= 0 && x <= maxExtent) ++fitted;
        }
        // Once one character passes the limit, no later one is counted, even one that adds no
        // width.
        if (maxExtent >= 0 && x > maxExtent) fitting = false;
        i += n - 1;
    }
    if (fit) *fit = maxExtent < 0 ? static_cast<int>(units.size()) : fitted;
    if (size) *size = SIZE{x, font->Height()};
    return TRUE;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (!text && count != 0) return Fail(ERROR_INVALID_PARAMETER);
    auto font = SelectedFont(*dc);
    if (!font) return Fail(ERROR_INVALID_PARAMETER);
    Painter painter(*dc);
    std::uint32_t background = ColourFromColorRef(dc->state.bkColour);
    // Painted before the clip is pushed and before the text, so the glyphs land on top of it.
    if ((options & ETO_OPAQUE) && rect) painter.FillRect(*rect, background);
    bool clipped = (options & ETO_CLIPPED) && rect;
    if (clipped) painter.PushClip(*rect);
    std::u16string_view units(text ? text : u"", count);
    std::u32string chars = platform::CodePoints(units);
    std::vector<INT> advances;
    // dx has one entry per UTF-16 unit and DrawRun wants one per character. When a surrogate pair
    // makes the counts differ, the font's own advances are used.
    if (dx && chars.size() == units.size()) advances.assign(dx, dx + count);
    int width = advances.empty() ? RunWidth(*font, chars) : 0;
    for (INT a : advances) width += a;
    // The reference point of the text alignment, or the current position.
    // Wide sums: the point may lie anywhere in the range of int.
    const UINT align = dc->state.textAlign;
    long long wideX = x, wideY = y;
    if (align & TA_UPDATECP) wideX = dc->state.position.x, wideY = dc->state.position.y;
    long long left = wideX;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so the full mask must be tested first. At x 100
    // with width 30, centred text starts at 85 and right-aligned text at 70.
    if ((align & TA_CENTER) == TA_CENTER) left = wideX - width / 2;
    else if (align & TA_RIGHT) left = wideX - width;
    // TA_BASELINE (24) likewise contains TA_BOTTOM (8). Either way wideY becomes the top of the
    // cell, which DrawRun expects.
    if ((align & TA_BASELINE) == TA_BASELINE) wideY -= font->Ascent();
    else if (align & TA_BOTTOM) wideY -= font->Height();
    // The current position moves to the far end of the text: from 100 with width 30, to 130 when
    // left-aligned and to 70 when right-aligned. Centred text leaves it alone.
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        dc->state.position.x = static_cast<LONG>(std::clamp<long long>((align & TA_RIGHT) ? left : left + width,
                                                                      -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL));
    x = HeldEdge(left);
    y = HeldEdge(wideY);
    // Fills only the cell of the text, apart from the ETO_OPAQUE rectangle, and must come before
    // the glyphs.
    if (dc->state.bkMode == OPAQUE)
        painter.FillRect(RECT{x, y, x + width, y + font->Height()}, background);
    DrawRun(painter, *font, SelectedLogFont(*dc), x, y, chars, ColourFromColorRef(dc->state.textColour), {},
            advances.empty() ? nullptr : advances.data());
    if (clipped) painter.PopClip();
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    // Refused before the cast, since -1 as a UINT would be a count of over four billion.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

UINT SetTextAlign(HDC handle, UINT align) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return GDI_ERROR;
    UINT previous = dc->state.textAlign;
    // The TA_CENTER and TA_BASELINE masks also let TA_RIGHT and TA_BOTTOM through; other bits are
    // dropped.
    dc->state.textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
    return previous;
}

UINT GetTextAlign(HDC handle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

int EnumFontsW(HDC handle, LPCWSTR faceName, FONTENUMPROCW proc, LPARAM lParam) {
    GdiGuard guard(GdiLock());
    // A null handle is accepted because the enumeration never uses the context, but a handle that
    // isn't null must be valid. proc runs with the GDI lock held.
    if ((handle && !FindDc(handle)) || !proc) return 0;
    std::u16string face(platform::WideView(faceName));
    // Without a name one entry per family, with one every style of it.
    return Enumerate(face, face.empty(), proc, lParam);
}

int EnumFontFamiliesW(HDC handle, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
    GdiGuard guard(GdiLock());
    if ((handle && !FindDc(handle)) || !proc) return 0;
    std::u16string name(platform::WideView(family));
    return Enumerate(name, name.empty(), proc, lParam);
}
