// GDI: device contexts, bitmaps, DIB sections, brushes, fonts, text, blits.
#pragma once

#include "platform/core/types.h"
