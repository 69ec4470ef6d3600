// GUID text: CLSIDFromString and StringFromGUID2.
#pragma once

#include "platform/core/types.h"
