// One line of text in the selected font: measuring and drawing it.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/utf.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/painter.h"

namespace platform::gdi {

// The font selected into a context, resolved; null when no face loads.
std::shared_ptr<FontInstance> SelectedFont(const DcObject& dc);
LOGFONTW SelectedLogFont(const DcObject& dc);

struct RunStyle {
    bool expandTabs = false;
    int underlineIndex = -1;  // a character underlined by a prefix, or -1
};

int RunWidth(FontInstance& font, std::u32string_view text, const RunStyle& style = {});

// Draws text with its cell's top left at (x, y) in the context's coordinates,
// in colour; underline and strike-out as the LOGFONTW asks.
void DrawRun(Painter& painter, FontInstance& font, const LOGFONTW& logFont, int x, int y, std::u32string_view text,
             std::uint32_t colour, const RunStyle& style = {}, const INT* advances = nullptr);

}  // namespace platform::gdi
