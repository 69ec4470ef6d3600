// The registry: keys and values under the predefined roots.
#pragma once

#include "platform/core/types.h"
