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
};
extern LoadValues loadValues;

// Forgets the values and the vibration LED, as a fresh load of the library
// would; for tests, which run many devices in one process.
void ResetLoadCaches();
