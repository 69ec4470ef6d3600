// Wide string helpers and the type-checked wide formatter.
#pragma once

#include "platform/core/types.h"
