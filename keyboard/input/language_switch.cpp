#include "keyboard/input/language_switch.h"

#include "keyboard/layout/modifiers.h"
#include "keyboard/layout/variant_table.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"

void SwitchLanguage(KeyboardWindow* kw) {
    kw->settings.activeLanguage = kw->settings.secondaryLanguage[0] ? 3 - kw->settings.activeLanguage : 1;
    const WCHAR* language = kw->settings.activeLanguage == 2 ? kw->settings.secondaryLanguage : kw->settings.primaryLanguage;
    if (!LoadKeyMap(&kw->layout.keyMap, language, FALSE)) LoadKeyMap(&kw->layout.keyMap, u"US", FALSE);
    BuildVariantTable(kw);
    ReleaseModifiers(kw, TRUE);
    RefreshKeyboard(kw, nullptr);
}
