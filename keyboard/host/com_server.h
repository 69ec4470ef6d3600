// The input method's library as a COM server: its one class, the state every
// part of the library shares, and the exported entry points.
#pragma once

#include <windows.h>

extern const CLSID CLSID_Keyboard;
// The class identifier in braces, as the registry and the options program name it.
extern const WCHAR kKeyboardClassText[];

// The library's module; resources, the window class, its own path.
extern HINSTANCE moduleInstance;
// GetTickCount at the first call into the library; 0 while not taken.
extern DWORD loadTickCount;
// Live input-method objects plus LockServer(TRUE) calls not yet undone.
extern LONG serverLockCount;

// Takes loadTickCount when it has not been taken yet.
void NoteFirstCall();

extern "C" {
BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
