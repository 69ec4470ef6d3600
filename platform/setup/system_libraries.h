// Setting up a device's system libraries: the imaging component
// (\Windows\imaging.dll, registered as a COM class), imgdecmp.dll and the
// mail composer cemapi.dll (every device has it). The
// profile's imaging and imgdecmp flags say whether the device has them; a
// device without one gets it removed. This step sits above the device, the
// registry and COM: finding the device never runs it, a program's start does.
#pragma once

namespace platform {

// Each returns false when the library should be there but cannot be
// installed (the built library is missing or the device cannot be written).
bool InstallImagingComponent();
bool InstallImgdecmp();
// Both, as a device's set-up does.
bool InstallImageLibraries();
bool InstallMailComposer();

// Installs the current device's system libraries when it still needs them
// (it is new, or its profile changed); true when nothing was left to do or
// everything was installed. A bare device is left as it is.
bool SetUpDevice();

}  // namespace platform
