#include "keyboard/input/language_switch.h"

#include "keyboard/layout/modifiers.h"
#include "keyboard/layout/variant_table.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"

void SwitchLanguage(KeyboardWindow* kw) {
    kw->activeLanguage = kw->secondaryLanguage[0] ? 3 - kw->activeLanguage : 1;
    const WCHAR* language = kw->activeLanguage == 2 ? kw->secondaryLanguage : kw->primaryLanguage;
    if (!LoadKeyMap(&kw->keyMap, language, FALSE)) LoadKeyMap(&kw->keyMap, u"US", FALSE);
    BuildVariantTable(kw);
    ReleaseModifiers(kw, TRUE);
    RefreshKeyboard(kw, nullptr);
}
