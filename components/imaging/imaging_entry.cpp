// imaging.dll: the imaging component's COM entry points.
#include "platform/com/imaging_factory.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return platform::ImagingGetClassObject(clsid, iid, object);
}

// The component is part of the device and never unloads.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return S_FALSE; }
