// Modules: loading libraries, their entry points, names and paths.
#pragma once

#include "platform/core/types.h"
