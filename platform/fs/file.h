// The device file system: files, find, move, copy, delete, attributes.
#pragma once

#include "platform/core/types.h"
