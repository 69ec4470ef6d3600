// The input method's library as a COM server: its one class, its lock count
// and the exported entry points.
#pragma once

#include <windows.h>

#include "keyboard/state/module_state.h"

#include "keyboard/files/keyboard_contract.h"  // CLSID_Keyboard
// The class identifier in braces, as the registry and the options program name it.
extern const WCHAR kKeyboardClassText[];

// Live input-method objects plus LockServer(TRUE) calls not yet undone.
extern LONG serverLockCount;

extern "C" {
BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
