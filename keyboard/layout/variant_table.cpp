#include "keyboard/layout/variant_table.h"

#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"

void ReleaseVariantTable(KeyboardWindow* kw) { ReleaseVariantTableOf(&kw->layout.variantTable); }

// Out of memory, the keyboard goes on without letter variants.
void BuildVariantTable(KeyboardWindow* kw) { BuildVariantTableOf(&kw->layout.keyMap, &kw->layout.variantTable, &kw->layout.variantCount); }
