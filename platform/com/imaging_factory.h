// The imaging component's objects: the factory (CImagingFactory) and the
// decoded image (CImage). The component library on the device only exports
// DllGetClassObject, which hands out the factory's class object from here.
#pragma once

#include "platform/base/types.h"

namespace platform {

// DllGetClassObject of the imaging component.
HRESULT ImagingGetClassObject(REFCLSID clsid, REFIID iid, void** object);

// Objects of the component alive in this process, and factories ever
// created (for tests that check which decoder ran).
long ImagingObjectCount();
long ImagingFactoriesCreated();

}  // namespace platform
