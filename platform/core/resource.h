// Resources carried by modules: bitmaps, strings, dialogs, menus.
#pragma once

#include "platform/core/types.h"
