// File names as the device sees them: case-insensitive comparison, the
// characters a name may hold, and the wildcards of find-first/next.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The form in which the device's file system compares a character: two
// names are the same when they differ only in case.
char16_t FoldFileNameCase(char16_t c);

bool FileNamesEqual(std::u16string_view a, std::u16string_view b);

// Orders names as a listing shows them: case ignored, then by code unit.
bool FileNameLess(std::u16string_view a, std::u16string_view b);

// A name of one path component: not empty, not "." or "..", none of
// \ / : * ? " < > | or control characters, at most 255 characters.
bool IsValidFileName(std::u16string_view name);

// Whether a find pattern such as "*.txt" or "a?c" matches a name: "*" stands
// for any run of characters, "?" for one, case is ignored, and a pattern
// ending in ".*" also matches the name without an extension ("*.*" matches
// every name, "x.*" matches "x").
bool MatchesFilePattern(std::u16string_view pattern, std::u16string_view name);

bool HasWildcards(std::u16string_view name);

}  // namespace platform
