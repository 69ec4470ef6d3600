// What the keyboard and its options program agree on: the keyboard's class,
// the message that drives its window, and the event that asks it to reload.
#pragma once

#include <windows.h>

extern const CLSID CLSID_Keyboard;

// WM_USER + 100; wParam is the sub-command, lParam its argument.
#define WM_KBD_CONTROL 1124

enum {
    KBD_REGISTER_CALLBACK = 0,  // sent; lParam the IIMCallback
    KBD_GET_INFO = 1,           // sent; lParam an IMINFO to fill
    KBD_SET_INFO = 2,           // sent; lParam the SIPINFO proposed
    KBD_SET_CALLBACK2 = 3,      // no sender
    KBD_REFRESH = 4,            // posted; reload the settings
    KBD_HIDING = 6,             // posted
    KBD_SHOWING = 7,            // sent
};

// Auto-reset; set by the options program when it cannot reach the window,
// turned into a reload at the keyboard's next Showing.
#define KBD_REFRESH_EVENT u"ZantroKbdRefreshEvent"

// The settings, under HKEY_LOCAL_MACHINE; the Fx texts are its subkey.
constexpr WCHAR kKeyboardSettingsKey[] = u"Software\\Zantro\\Keyboard";
constexpr WCHAR kKeyboardFxKey[] = u"Software\\Zantro\\Keyboard\\Fx";

// The installation folder: a value the installer writes under
// HKEY_LOCAL_MACHINE. It holds Languages, Skins, Sounds and both programs.
constexpr WCHAR kInstallKey[] = u"Software\\Apps\\Zantro Keyboard Pro";
constexpr WCHAR kInstallFolderValue[] = u"InstlDir";
// The folder into folder (capacity characters); false when it is not there.
bool ReadInstallFolder(WCHAR* folder, DWORD capacity);

// The sound setting ("SoundFile"): empty is silent, a text that begins with
// '?' vibrates, anything else names a file of the Sounds folder.
enum KeySound { kKeySoundSilent, kKeySoundVibrate, kKeySoundFile };
KeySound KeySoundOf(const WCHAR* soundFile);
// What the options program stores for vibration.
constexpr WCHAR kVibrateSoundSetting[] = u"?Vibrate";
