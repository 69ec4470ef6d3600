// The updater ZUpdate, a program outside the keyboard that fetches skins
// and new versions.
#pragma once

#include <windows.h>

// Starts "ZUpdate.exe" of the program's folder, else "\Windows\ZUpdate.exe",
// with "-app=%s -lang=%s -version=%i -showall" (and " -skins"). False for a
// missing name, language or version, or when no updater can be started.
bool LaunchUpdater(const WCHAR* applicationName, const WCHAR* languageText, int version, bool skins);
// The language the updater is told: "English" for the program's own texts,
// "MUI" when a language library is loaded.
const WCHAR* UpdaterLanguage();
