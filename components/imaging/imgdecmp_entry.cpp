// imgdecmp.dll: the image decompression library's one entry.
#include "platform/com/imgdecmp_decoder.h"

extern "C" __attribute__((visibility("default"))) HRESULT DecompressImageIndirect(DecompressImageInfo* info) {
    return platform::DecompressImage(info);
}
