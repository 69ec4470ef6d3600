// The imaging component as programs see it: a COM class of the device that
// decodes images and draws them.
#pragma once

#include "../com/imaging_api.h"
