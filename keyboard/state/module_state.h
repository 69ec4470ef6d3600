// The library as a loaded module: what every part of the keyboard reads
// about it (its resources, the time it came in) and the values it works out
// once per load.
#pragma once

#include <windows.h>

// The library's module; resources, the window class, its own path.
extern HINSTANCE moduleInstance;
// GetTickCount at the first call into the library; 0 while not taken.
extern DWORD loadTickCount;

// Takes loadTickCount when it has not been taken yet.
void NoteFirstCall();

// Worked out at first use and kept while the library stays loaded: the
// screen and the platform do not change under a loaded input method.
struct LoadValues {
    int bottomBarHeight;     // 0: not yet
    int highResolution;      // -1: not yet
    int clearTypeAvailable;  // -1: not yet
    int installFolderRead;   // -1: not yet, 0: not there, 1: in installFolder
    WCHAR installFolder[MAX_PATH];
};
extern LoadValues loadValues;

// The installation folder ("InstlDir"), read once per load; null when the
// installer wrote none. The key sounds ask on every touch.
const WCHAR* InstallFolderOfLoad();

// Forgets the values and the vibration LED, as a fresh load of the library
// would; for tests, which run many devices in one process.
void ResetLoadCaches();
