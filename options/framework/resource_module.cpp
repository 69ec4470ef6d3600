/*
 * Chooses the module that texts are loaded from. LoadResourceModule records the program as the
 * default, reads the language from the registry and replaces the default only when a library
 * loads. FreeResourceModule goes back to the program, so the module handle stays usable
 * afterwards.
 */
#include "options/framework/resource_module.h"

#include "foundation/registry_key.h"
#include "options/framework/program_state.h"

namespace {

// The program's own path is read into this many characters at most.
constexpr int kProgramPathChars = 236;

HMODULE LoadLanguageLibrary(HINSTANCE instance, WORD language) {
    WCHAR path[kProgramPathChars + 16] = {};
    if (GetModuleFileNameW(instance, path, kProgramPathChars) == 0) return nullptr;
    // The extension of the file name is replaced; a dot in a folder name
    // does not count.
    WCHAR* name = wcsrchr(path, u'\\');
    name = name ? name + 1 : path;
    WCHAR* dot = wcsrchr(name, u'.');
    if (!dot) {
        dot = name + wcslen(name);
        *dot = u'.';
    }
    // The 16 spare characters hold the longest addition, ".0407.mui" with its terminator, which
    // takes 10.
    const size_t room = static_cast<size_t>(path + kProgramPathChars + 16 - (dot + 1));
    if (FAILED(StringCchPrintfW(dot + 1, room, u"%04x.mui", static_cast<unsigned>(language)))) return nullptr;
    return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

}  // namespace

HINSTANCE LoadResourceModule(HINSTANCE instance, const WCHAR* applicationName) {
    programInstance = instance;
    resourceModule = instance;
    languageId = 0;
    WCHAR keyPath[MAX_PATH];
    if (SUCCEEDED(StringCchPrintfW(keyPath, MAX_PATH, u"Software\\Zantro\\%s", applicationName))) {
        RegistryKey key(keyPath, HKEY_LOCAL_MACHINE);
        DWORD value = 0;
        if (key.Open(nullptr, false) && key.ReadDword(u"LangID", &value)) languageId = static_cast<WORD>(value);
    }
    // Zero stands for no usable value; a DWORD such as 0x10000 also ends here, since the cast to
    // WORD leaves 0.
    if (languageId == 0) languageId = 1033;
    // English needs no library; the 0409 file is tried only after another language failed to load.
    if (languageId == 1033) return resourceModule;
    HMODULE library = LoadLanguageLibrary(instance, languageId);
    if (!library) {
        languageId = 1033;
        library = LoadLanguageLibrary(instance, 0x0409);
    }
    if (library) resourceModule = library;
    return resourceModule;
}

void FreeResourceModule() {
    if (resourceModule && resourceModule != programInstance) FreeLibrary(resourceModule);
    // Makes a second call harmless: the program itself is not freed.
    resourceModule = programInstance;
}

bool IsResourceModuleLoaded() { return resourceModule && resourceModule != programInstance; }
