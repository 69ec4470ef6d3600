/*
 * Resolves the font of a device context, then measures or draws one line with it. Measuring and
 * drawing share the same advance rule, so a run fills the width it measured unless the caller
 * supplies advances. Positions inside a run count from its own start.
 */
#include "platform/gdi/text_run.h"

#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"

namespace platform::gdi {

LOGFONTW FontObject::Effective() const {
    LOGFONTW lf = logFont;
    if (stockPoints > 0) {
        // Stock fonts keep their size in points on every screen.
        int dpi = platform::DeviceDpi();
        // Adding 36, half of 72, rounds to the nearest pixel: 8 points at 96 dpi give (768 + 36) /
        // 72 = 11, stored as -11 to mean em height.
        lf.lfHeight = -((stockPoints * dpi + 36) / 72);
    }
    return lf;
}

std::shared_ptr<FontInstance> FontObject::Instance() {
    LOGFONTW lf = Effective();
    // A DPI change alters the height of a stock font and so reloads it. A failed load is tried
    // again on the next call.
    if (!instance_ || instanceHeight_ != lf.lfHeight) {
        instance_ = FontInstance::Get(lf);
        instanceHeight_ = lf.lfHeight;
    }
    return instance_;
}

std::shared_ptr<FontInstance> SelectedFont(const DcObject& dc) {
    return dc.state.font ? dc.state.font->Instance() : nullptr;
}

LOGFONTW SelectedLogFont(const DcObject& dc) { return dc.state.font ? dc.state.font->Effective() : LOGFONTW{}; }

namespace {

// Eight average characters, with at least 1 as the average so that the modulo in AdvanceAt never
// divides by zero.
int TabStop(FontInstance& font) { return 8 * (font.AverageWidth() > 0 ? font.AverageWidth() : 1); }

int AdvanceAt(FontInstance& font, char32_t c, int x, const RunStyle& style) {
    if (c == U'\t' && style.expandTabs) {
        int stop = TabStop(font);
        // With stops every 56 pixels, a tab at x 60 advances 52, to 112; one exactly on a stop
        // moves a full 56.
        return stop - (x % stop);
    }
    return font.Advance(c);
}

}  // namespace

int RunWidth(FontInstance& font, std::u32string_view text, const RunStyle& style) {
    int x = 0;
    for (char32_t c : text) x += AdvanceAt(font, c, x, style);
    return x;
}

void DrawRun(Painter& painter, FontInstance& font, const LOGFONTW& lf, int x, int y, std::u32string_view text,
             std::uint32_t colour, const RunStyle& style, const INT* advances) {
    const int baseline = y + font.Ascent();
    int pen = 0;
    int underlineStart = 0, underlineEnd = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = font.GlyphFor(text[i]);
        if (g.width > 0 && g.height > 0)
            painter.DrawCoverage(x + pen + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), g.width,
                                 colour);
        int advance = advances ? advances[i] : AdvanceAt(font, text[i], pen, style);
        // The index counts code points, and the span is noted in passing because a tab's advance
        // depends on where the pen stands.
        if (static_cast<int>(i) == style.underlineIndex) {
            underlineStart = pen;
            underlineEnd = pen + advance;
        }
        pen += advance;
    }
    const int thickness = font.UnderlineThickness();
    if (underlineEnd > underlineStart) {
        int top = baseline + font.UnderlineOffset();
        painter.FillRect(RECT{x + underlineStart, top, x + underlineEnd, top + thickness}, colour);
    }
    if (lf.lfUnderline) {
        int top = baseline + font.UnderlineOffset();
        painter.FillRect(RECT{x, top, x + pen, top + thickness}, colour);
    }
    if (lf.lfStrikeOut) {
        int top = baseline - font.StrikeOffset();
        painter.FillRect(RECT{x, top, x + pen, top + thickness}, colour);
    }
}

}  // namespace platform::gdi
