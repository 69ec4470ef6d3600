// Feeds arbitrary bytes to DecodeImageToBitmap (through the imaging
// component), to imgdecmp.dll's entry, to the BMP reader and to the maker
// of bitmaps from packed DIBs.
#include <cstdint>
#include <cstdlib>

#include "foundation/image_decoder.h"
#include "imgdecmp.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/dib_reader.h"
#include "platform/setup/system_libraries.h"

namespace {

HDC memoryDc = nullptr;
DecompressImageIndirectProc decompress = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private device of this process, with both image libraries.
    if (!platform::InstallImagingComponent() || !platform::InstallImgdecmp()) std::abort();
    memoryDc = CreateCompatibleDC(nullptr);
    HMODULE library = LoadLibraryW(u"imgdecmp.dll");
    if (library) decompress = reinterpret_cast<DecompressImageIndirectProc>(GetProcAddressW(library, IMGDECMP_ENTRY_NAME));
    if (!memoryDc || !decompress) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int bits = (size & 1) ? 24 : 0;
    if (HBITMAP bitmap = DecodeImageToBitmap(data, static_cast<DWORD>(size), memoryDc, bits)) DeleteObject(bitmap);

    HBITMAP fallback = nullptr;
    DecompressImageInfo request = {};
    request.dwSize = sizeof request;
    request.pbBuffer = const_cast<BYTE*>(data);
    request.dwBufferMax = request.dwBufferCurrent = static_cast<DWORD>(size);
    request.phBM = &fallback;
    request.iBitDepth = (size & 2) ? 16 : 32;
    request.iScale = 100 + static_cast<int>(size % 3) * 50;
    request.iMaxWidth = request.iMaxHeight = 300;
    request.crTransparentOverride = 0xFFFFFFFF;
    if (decompress(&request) == S_OK && fallback) DeleteObject(fallback);

    platform::DecodeBmpFile({data, size});
    // Bitmap resources of a language library become DIB sections this way.
    if (HBITMAP resource = platform::CreateBitmapFromPackedDib({data, size})) DeleteObject(resource);
    return 0;
}
