// What a dialog changed in a settings record, carried onto what is stored
// now: a sheet that was open for long must not write back values that
// another writer changed meanwhile and that the user left alone.
#pragma once

#include "keyboard/files/keyboard_settings.h"

// Every field where edited differs from before becomes edited's in stored;
// the other fields of stored stay.
void CarryChanges(const KeyboardSettings& before, const KeyboardSettings& edited, KeyboardSettings* stored);
// Reads the stored record, carries the changes onto it and writes it.
bool WriteChanges(const KeyboardSettings& before, const KeyboardSettings& edited);
