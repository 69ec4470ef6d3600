// Windows, classes, messages, timers, capture, focus and the paint cycle.
#pragma once

#include "platform/core/types.h"
