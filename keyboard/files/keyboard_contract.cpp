/*
 * Holds the keyboard's class ID, looks up the installation folder in the registry, and sorts a
 * sound setting by its first character without touching files.
 */
#include "keyboard/files/keyboard_contract.h"

#include "foundation/registry_key.h"

const CLSID CLSID_Keyboard = {0x6F1E2B40, 0x3C9A, 0x4D57, {0x8E, 0x21, 0xB7, 0xA4, 0xC0, 0xD9, 0x5E, 0x13}};

bool ReadInstallFolder(WCHAR* folder, DWORD capacity) {
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kInstallKey, kInstallFolderValue, folder, capacity);
}

KeySound KeySoundOf(const WCHAR* soundFile) {
    if (!soundFile[0]) return kKeySoundSilent;
    return soundFile[0] == u'?' ? kKeySoundVibrate : kKeySoundFile;
}
