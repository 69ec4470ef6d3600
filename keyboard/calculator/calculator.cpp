// The calculator's life with its window.
#include "keyboard/calculator/calculator.h"

#include "keyboard/layout/keyboard_fonts.h"
#include "keyboard/state/module_state.h"
#include "keyboard/state/sip_geometry.h"

namespace {

constexpr int kMemoryGlyphResource = 118;
constexpr int kHistoryGlyphResource = 119;

// Border units of the display font for this screen.
int DisplayFontSize() {
    // On a high-resolution screen whose small icons are still 16 wide, the size is doubled, -22
    // against -11.
    if (IsHighResolution()) return GetSystemMetrics(SM_CXSMICON) == 16 ? -22 : -11;
    return -9;
}

}  // namespace

Calculator::Calculator()
    : entering(FALSE),
      error(FALSE),
      accumulator(0),
      accumulatorValid(FALSE),
      value(0),
      valueValid(FALSE),
      pendingOperator(0),
      heldOperand(0),
      heldPending(FALSE),
      heldOperator(0),
      historyOn(FALSE),
      memoryOn(FALSE),
      memory(0),
      displayText{},
      callback(nullptr),
      window(nullptr),
      displayRect{},
      lastTypedTick(0) {
    // The holders own the font and glyphs and delete them with the calculator. moduleInstance must
    // be set before this runs, as the bitmaps come from that module.
    displayFont.Reset(CreateUiFont(TRUE, DisplayFontSize(), TRUE));
    memoryGlyph.Reset(LoadBitmapW(moduleInstance, MAKEINTRESOURCEW(kMemoryGlyphResource)));
    historyGlyph.Reset(LoadBitmapW(moduleInstance, MAKEINTRESOURCEW(kHistoryGlyphResource)));
    // Puts "0." into displayText, which the initialisers leave empty.
    ClearCalculator(this);
}

void SetCalculatorCallback(Calculator* calculator, IIMCallback* callback) { calculator->callback = callback; }

// Leaves memory, memoryOn and historyOn alone, so a stored number and the history switch survive
// AC. Clearing error lets the other keys work again after "Err". Nothing is repainted here; the
// new text shows at the next repaint.
void ClearCalculator(Calculator* c) {
    c->accumulator = 0;
    c->accumulatorValid = FALSE;
    c->heldOperand = 0;
    c->heldPending = FALSE;
    c->pendingOperator = 0;
    c->heldOperator = 0;
    c->error = FALSE;
    lstrcpynW(c->displayText, u"0.", kCalculatorDisplayChars);
    c->value = 0;
    c->valueValid = FALSE;
    c->entering = FALSE;
}
