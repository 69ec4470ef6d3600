// Named and unnamed events, shared by all processes of the device.
#pragma once

#include "platform/core/types.h"
