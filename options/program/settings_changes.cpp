/*
 * Saves what was edited in a dialog without undoing changes stored meanwhile. WriteChanges reads
 * the current record, CarryChanges copies in the fields that differ between before and edited, and
 * the result is written back. A field changed in both places ends with the edited value.
 */
#include "options/program/settings_changes.h"

namespace {

bool SameText(const WCHAR* a, const WCHAR* b) {
    // Characters after the terminator do not count as a change; a text without one is compared up
    // to the array's end.
    for (int i = 0; i < kSettingChars; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

template <typename T>
void Carry(const T& before, const T& edited, T* stored) {
    if (before != edited) *stored = edited;
}

void CarryText(const WCHAR* before, const WCHAR* edited, WCHAR* stored) {
    if (SameText(before, edited)) return;
    for (int i = 0; i < kSettingChars; ++i) stored[i] = edited[i];
}

}  // namespace

// A field added to the record needs its own line here, or edits to it are lost. If bold is 0 in
// before and edited but 1 in stored, it stays 1.
void CarryChanges(const KeyboardSettings& before, const KeyboardSettings& edited, KeyboardSettings* stored) {
    Carry(before.fontSize, edited.fontSize, &stored->fontSize);
    Carry(before.bold, edited.bold, &stored->bold);
    Carry(before.clearType, edited.clearType, &stored->clearType);
    CarryText(before.primaryLanguage, edited.primaryLanguage, stored->primaryLanguage);
    CarryText(before.secondaryLanguage, edited.secondaryLanguage, stored->secondaryLanguage);
    CarryText(before.skin, edited.skin, stored->skin);
    CarryText(before.fontFace, edited.fontFace, stored->fontFace);
    Carry(before.textMode, edited.textMode, &stored->textMode);
    Carry(before.numMode, edited.numMode, &stored->numMode);
    Carry(before.autorepeat, edited.autorepeat, &stored->autorepeat);
    Carry(before.repeatDelay, edited.repeatDelay, &stored->repeatDelay);
    Carry(before.repeatRate, edited.repeatRate, &stored->repeatRate);
    Carry(before.gestures, edited.gestures, &stored->gestures);
    Carry(before.gestureSensitivity, edited.gestureSensitivity, &stored->gestureSensitivity);
    Carry(before.buttonPreview, edited.buttonPreview, &stored->buttonPreview);
    Carry(before.buttonPreviewMiddle, edited.buttonPreviewMiddle, &stored->buttonPreviewMiddle);
    CarryText(before.soundFile, edited.soundFile, stored->soundFile);
}

// Neither record passed in is altered, so a failed save can be repeated with the same two.
bool WriteChanges(const KeyboardSettings& before, const KeyboardSettings& edited) {
    KeyboardSettings stored;
    stored.SetDefaults();
    stored.Transfer(false);
    CarryChanges(before, edited, &stored);
    return stored.Transfer(true);
}
