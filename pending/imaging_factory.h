// The imaging component's objects: the factory (CImagingFactory) and the
// decoded image (CImage). The component library on the device only exports
// DllGetClassObject, which hands out the factory's class object from here.
#pragma once

#include "platform/core/types.h"

namespace platform {

// DllGetClassObject of the imaging component.
HRESULT ImagingGetClassObject(REFCLSID clsid, REFIID iid, void** object);

// Objects of the component still alive in this process (for tests of
// reference counting).
long ImagingObjectCount();

}  // namespace platform
