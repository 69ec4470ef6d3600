// GUID text: CLSIDFromString and StringFromGUID2.
//
// The text form is "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": braces, hex
// digits of either case when read, upper case when written.
#pragma once

#include "types.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#define CO_E_CLASSSTRING ZKBD_HR(0x800401F3)
#ifndef NOERROR
#define NOERROR 0
#endif

inline constexpr GUID GUID_NULL{};
#define CLSID_NULL GUID_NULL
#define IID_NULL GUID_NULL

// Reads a braced class identifier. A null text gives CLSID_NULL. Anything
// else that is not exactly the braced form fails with CO_E_CLASSSTRING and
// stores CLSID_NULL.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPGUID iid);

// Writes the braced form (38 characters and the terminator) and returns 39,
// or 0 when cchMax is below 39 (nothing is written then).
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
