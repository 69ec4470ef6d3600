// Conversions between UTF-16 and 8-bit text: the device's ANSI code page
// (CP_ACP, which is 1252) and UTF-8, with the published semantics: a
// negative length (-1 or any other) means a terminated input and counts the
// terminator, an output size of 0 asks for the size needed, and a too small
// output fails with ERROR_INSUFFICIENT_BUFFER without writing. A flag the
// call does not know, or one that does not fit the code page, fails with
// ERROR_INVALID_FLAGS: UTF-8 takes only MB_ERR_INVALID_CHARS one way and
// WC_ERR_INVALID_CHARS the other; 1252 takes the other MB_ and WC_ flags
// (not MB_PRECOMPOSED with MB_COMPOSITE), which change nothing in it here.
#pragma once

#include "types.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_COMPOSITE 0x00000002u
#define MB_USEGLYPHCHARS 0x00000004u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_DISCARDNS 0x00000010u
#define WC_SEPCHARS 0x00000020u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
#define ERROR_NO_UNICODE_TRANSLATION 1113L

// Code pages: CP_ACP, CP_THREAD_ACP and 1252 are Windows-1252; CP_UTF8 is
// UTF-8; others fail with ERROR_INVALID_PARAMETER. Ill-formed UTF-8 becomes
// U+FFFD unless MB_ERR_INVALID_CHARS asks to fail.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWideChar);

// For 1252, characters it lacks become defaultChar (or '?') and set
// *usedDefaultChar. For UTF-8 both must be null; a lone surrogate becomes
// U+FFFD unless WC_ERR_INVALID_CHARS asks to fail.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWideChar, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

UINT GetACP();

// The C library's conversions, in the ANSI code page: at most count bytes
// (characters) are written, with a terminator when there is room; the
// result is the number written without the terminator, or (size_t)-1 when
// a character has no byte in the code page. A null destination asks for
// the length. (Pass a typed null for mbstowcs: a bare nullptr is ambiguous
// beside the C library's wchar_t version.)
std::size_t wcstombs(char* dest, const WCHAR* src, std::size_t count);
std::size_t mbstowcs(WCHAR* dest, const char* src, std::size_t count);
