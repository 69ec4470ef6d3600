// COM: IUnknown, IClassFactory, CoInitializeEx, CoCreateInstance.
#pragma once

#include "platform/core/types.h"
