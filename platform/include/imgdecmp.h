// imgdecmp.dll as programs see it: the device's older image decompression
// library, loaded at run time.
#pragma once

#include "../com/imgdecmp_api.h"
