// Conversions between UTF-16 and 8-bit text (CP_ACP is code page 1252, CP_UTF8).
#pragma once

#include "platform/core/types.h"
