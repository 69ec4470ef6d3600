// The keyboard window's letter-variant table, built from its key map after
// every map it loads.
#pragma once

struct KeyboardWindow;

// Releases the old table and builds one when key 100 has a rectangle, with
// variantCount the highest layer; without that rectangle the count stays.
void BuildVariantTable(KeyboardWindow* kw);
void ReleaseVariantTable(KeyboardWindow* kw);
