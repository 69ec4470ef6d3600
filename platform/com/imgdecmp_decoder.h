// The work of imgdecmp.dll's DecompressImageIndirect; the library on the
// device only forwards to this.
#pragma once

#include "platform/com/imgdecmp_api.h"

namespace platform {

HRESULT DecompressImage(DecompressImageInfo* info);

// Requests made in this process (for tests that check which decoder ran).
long ImgdecmpRequests();

}  // namespace platform
