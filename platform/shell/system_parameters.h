// What the device tells programs about itself through SystemParametersInfoW.
#pragma once

#include "../base/types.h"

#define SPI_GETOEMINFO 258u

// SPI_GETOEMINFO: the device's OEM text (the profile's OemInfo) into the
// WCHAR buffer at pvParam, whose size uiParam gives in bytes; FALSE with
// ERROR_INSUFFICIENT_BUFFER when the text and its terminator do not fit.
// Another action, or a null buffer, is FALSE with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
