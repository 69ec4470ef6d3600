// Interlocked arithmetic on 32-bit values.
#pragma once

#include "platform/core/types.h"
