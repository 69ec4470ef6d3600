// Installing the device's image libraries: the imaging component
// (\Windows\imaging.dll, registered as a COM class) and imgdecmp.dll. The
// profile's imaging and imgdecmp flags say whether the device has them; a
// device without one gets it removed.
#pragma once

namespace platform {

// Each returns false when the library should be there but cannot be
// installed (the built library is missing or the device cannot be written).
bool InstallImagingComponent();
bool InstallImgdecmp();
// Both, as a device's set-up does.
bool InstallImageLibraries();

}  // namespace platform
