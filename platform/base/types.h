// Basic types of the device platform: integers of fixed width, handles,
// result codes and the small geometric records every section passes around.
//
// The device is a 32-bit system; we run as a 64-bit process. Values that
// are 32 bits wide on the device (DWORD, LONG, handles' values) stay 32 bits
// wide here. Message parameters (WPARAM, LPARAM, LRESULT) are pointer-sized,
// as on 64-bit systems of the same family, because they carry pointers.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- integers ---------------------------------------------------------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using UCHAR = std::uint8_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using CHAR = char;
using BOOL = int;
using BOOLEAN = std::uint8_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using ATOM = WORD;
using COLORREF = DWORD;
using LCID = DWORD;
using LANGID = WORD;
using FLOAT = float;

using WCHAR = char16_t;
using TCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;

#ifndef TRUE
// BOOL is an int and any nonzero value holds in a condition, so test against FALSE rather than for
// equality with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
// C linkage keeps the plain symbol name, so such a function can be looked up by name but not
// overloaded.
#define STDAPI extern "C" HRESULT
#define STDAPI_(type) extern "C" type

// Text literals of the platform are UTF-16.
#define TEXT(s) u##s
// Pastes the prefix onto the argument as written, so it takes only a literal: a macro name passed
// here is not expanded first.
#define _T(s) u##s
#define L_(s) u##s

// ---- handles ----------------------------------------------------------------
// Each kind of handle is a distinct pointer type, so that a window cannot be
// passed where a bitmap is wanted. Their values are small numbers (below
// 2^32) handed out by the platform's handle tables; a value printed with
// "%x" and read back names the same object.
#define ZKBD_DECLARE_HANDLE(name) \
    struct name##__ {             \
        int unused;               \
    };                            \
    using name = name##__*

using HANDLE = void*;
using HGDIOBJ = void*;
// Declares struct HWND__ and HWND as a pointer to it. The pointer holds a table number, not an
// address, so it must never be dereferenced. Each of these types converts to HANDLE or HGDIOBJ
// (void*) by itself, but the way back needs a cast.
ZKBD_DECLARE_HANDLE(HWND);
ZKBD_DECLARE_HANDLE(HINSTANCE);
ZKBD_DECLARE_HANDLE(HKEY);
ZKBD_DECLARE_HANDLE(HDC);
ZKBD_DECLARE_HANDLE(HBITMAP);
ZKBD_DECLARE_HANDLE(HBRUSH);
ZKBD_DECLARE_HANDLE(HPEN);
ZKBD_DECLARE_HANDLE(HFONT);
ZKBD_DECLARE_HANDLE(HRGN);
ZKBD_DECLARE_HANDLE(HPALETTE);
ZKBD_DECLARE_HANDLE(HICON);
ZKBD_DECLARE_HANDLE(HMENU);
ZKBD_DECLARE_HANDLE(HRSRC);
ZKBD_DECLARE_HANDLE(HIMAGELIST);
ZKBD_DECLARE_HANDLE(HPROPSHEETPAGE);
using HMODULE = HINSTANCE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HCURSOR = HICON;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// All 64 bits are set, so it does not survive a trip through 32 bits: HandleValue gives
// 0xFFFFFFFF, and HandleFromValue makes 0x00000000FFFFFFFF of that, which compares unequal.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// Makes a handle of kind H from a table number, and back.
template <typename H>
inline H HandleFromValue(DWORD value) {
    // Widens as an unsigned number first, so the upper 32 bits of the pointer are zero.
    return reinterpret_cast<H>(static_cast<UINT_PTR>(value));
}
template <typename H>
inline DWORD HandleValue(H handle) {
    // Drops the upper 32 bits; this loses nothing for table handles, whose values stay below 2^32.
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(handle));
}

// ---- word packing -----------------------------------------------------------
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// Takes bits 16 to 31 and ignores those above, so a sign-extended 64-bit parameter gives the same
// word as its 32-bit form.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// Each half is cut to 16 bits before joining; otherwise the sign bits of a negative low half would
// overwrite the high one. MAKELONG(-2, 3) is 0x0003FFFE.
#define MAKELONG(a, b) \
    (static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(a))) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The first argument is the low byte: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) (static_cast<WORD>(static_cast<BYTE>(a) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// MAKELONG is negative when the high half is 0x8000 or more. The step through DWORD keeps that
// sign from filling the upper 32 bits: halves 0 and 0xFFFF give 0xFFFF0000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Signed coordinates packed into lParam by pen messages.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
// The cast to SHORT brings the sign back: a high word of 0xFFFB is -5, not 65531.
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))

// Red is the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. Components are cut to 8 bits, not
// clamped, so 256 becomes 0.
#define RGB(r, g, b) \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c) & 0xff))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xff))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xff))

#define MAX_PATH 260

// ---- geometry ---------------------------------------------------------------
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// Coordinates of 16 bits; a POINT value outside -32768..32767 does not fit.
struct POINTS {
    SHORT x;
    SHORT y;
};

// Two 32-bit halves of one 64-bit number. The struct is aligned to 4 bytes only, so join them by
// shifting instead of reading through a ULONGLONG pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct SECURITY_ATTRIBUTES {
    // Fill it with sizeof: the 64-bit pointer and its padding make the record 24 bytes here,
    // against 12 with 32-bit pointers.
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// ---- result codes -----------------------------------------------------------
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
// Looks only at the sign bit, so S_FALSE (1) counts as success; compare with S_OK where the
// difference matters.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Codes from 0x80000000 up do not fit a signed 32-bit value and wrap to negative ones, which
// FAILED relies on: 0x80004005 becomes -2147467259.
#define ZKBD_HR(v) (static_cast<HRESULT>(static_cast<DWORD>(v)))
#define S_OK ZKBD_HR(0x00000000)
#define S_FALSE ZKBD_HR(0x00000001)
#define E_NOTIMPL ZKBD_HR(0x80004001)
#define E_NOINTERFACE ZKBD_HR(0x80004002)
#define E_POINTER ZKBD_HR(0x80004003)
#define E_ABORT ZKBD_HR(0x80004004)
#define E_FAIL ZKBD_HR(0x80004005)
#define E_UNEXPECTED ZKBD_HR(0x8000FFFF)
// Here and in the next three codes the low word is a Win32 error (5, 6, 14, 87), so
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) equals E_ACCESSDENIED.
#define E_ACCESSDENIED ZKBD_HR(0x80070005)
#define E_HANDLE ZKBD_HR(0x80070006)
#define E_OUTOFMEMORY ZKBD_HR(0x8007000E)
#define E_INVALIDARG ZKBD_HR(0x80070057)
#define CLASS_E_NOAGGREGATION ZKBD_HR(0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ZKBD_HR(0x80040111)
#define REGDB_E_CLASSNOTREG ZKBD_HR(0x80040154)
#define CO_E_NOTINITIALIZED ZKBD_HR(0x800401F0)
// 0 stays S_OK and a negative value passes through as an HRESULT already; 122 (0x7A) becomes
// 0x8007007A. The argument is evaluated more than once, so pass a stored value.
#define HRESULT_FROM_WIN32(e) \
    (static_cast<HRESULT>(e) <= 0 ? static_cast<HRESULT>(e) : ZKBD_HR((static_cast<DWORD>(e) & 0x0000FFFF) | 0x80070000))

// Win32 error codes, as GetLastError reports them.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
// A separate code from ERROR_NOT_ENOUGH_MEMORY (8); E_OUTOFMEMORY carries this one, 14 being 0x0E.
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_NOACCESS 998L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_KEY_DELETED 1018L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_TIMEOUT 1460L
// Also a result of waiting, beside WAIT_OBJECT_0 and WAIT_FAILED in handles.h, and not the same
// number as ERROR_TIMEOUT.
#define WAIT_TIMEOUT 258L

// ---- GUIDs ------------------------------------------------------------------
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    // Plain bytes, while the three fields before are integers in the machine's byte order. The
    // sizes 4, 2, 2 and 8 add up to 16 without padding.
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
// Defined through ==, so the two cannot disagree.
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// Takes GUIDs, not pointers to them: two pointers would compile too, but compare addresses.
#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualIID(a, b) ((a) == (b))
#define IsEqualCLSID(a, b) ((a) == (b))
