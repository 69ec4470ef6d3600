// Reads 8-bit INI text (Skin.ini, Languages.ini) into memory and answers
// queries by section and key. The text is parsed once; every string lives in
// the object's pool and is released with it.
#pragma once

#include <windows.h>

#include "foundation/dyn_array.h"
#include "foundation/string_pool.h"

struct IniEntry {
    // The pooled section header current when the line was read ("[General]"),
    // null before the first header. Identical to an element of the sections.
    const char* section;
    const char* key;    // never empty
    const char* value;  // null when the line had no value
};

class IniFile {
public:
    explicit IniFile(const WCHAR* iniPath = nullptr);
    virtual ~IniFile();

    // Reads the file and adds its content: 1, or 0 when it cannot be read.
    // A relative path is taken from the running program's folder; null or
    // empty loads the stored path again.
    int Load(const WCHAR* path);
    // Adds the entries of terminated 8-bit text; writes zero bytes into it.
    void Parse(char* text);

    // Sections are named with their brackets ("[General]"), or null for the
    // entries before the first header; names are compared ASCII case ignored.
    // A named section that is not in the text has no keys.
    const char* GetString(const char* section, const char* key) const;
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // Enumerates a section in file order from *cursor (an entry index, start
    // at 0): 1 with key and value stored (either may be null), 0 at the end.
    int NextInSection(const char* section, int* cursor, const char** key, const char** value) const;

    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    DynArray sections;
    DynArray entries;
    WCHAR path[MAX_PATH];
    StringPool strings;

private:
    void ParseLine(char* line, const char** currentSection);
    // The pooled header of the first section of that name (null for a null
    // name); false when a named section is not there.
    bool FindSection(const char* name, const char** section) const;
    const IniEntry* FindEntry(const char* section, const char* key) const;

    // The section found last: a walk through a section asks for it once per
    // key, and sections are only ever appended, so the first of a name stays
    // the first.
    mutable const char* lastFound_ = nullptr;
};
