/*
 * Turns the bytes of an image file into a GDI bitmap that the caller owns and must delete.
 * DecodeImageToBitmap asks the imaging component first and draws its image into a bitmap of the
 * wanted depth. Only when the component's factory cannot be created does it turn to imgdecmp.dll,
 * which is loaded on first use and kept. The failed factory and the loaded library are both
 * remembered for the whole process, so one failure steers all later calls until a reset.
 */
#include "foundation/image_decoder.h"

#include <cstdlib>

#include <imaging.h>
#include <imgdecmp.h>

namespace {

// Process-wide: once the imaging component could not be created, every
// later image goes straight to imgdecmp.dll.
bool imagingUnavailable = false;

// Both members are set together or both null; a library without the entry point is not kept.
struct FallbackLibrary {
    HMODULE module;
    DecompressImageIndirectProc decompress;
};
FallbackLibrary fallbackLibrary = {nullptr, nullptr};
bool fallbackExitHandlerSet = false;

// Runs at exit and from the test reset. Clearing the members makes a repeated call do nothing and
// lets the next fallback load the library again.
void FreeFallbackLibrary() {
    if (fallbackLibrary.module) FreeLibrary(fallbackLibrary.module);
    fallbackLibrary.module = nullptr;
    fallbackLibrary.decompress = nullptr;
}

// The whole file is in the buffer already: there is never more data.
DWORD ReadImageData(LPSTR, DWORD, LPARAM) { return 0; }

void ImageProgress(IImageRender*, BOOL, LPARAM) {}

// Depth 0 takes the format of dc; any other depth makes an uncompressed DIB section.
HBITMAP CreateTargetBitmap(HDC dc, int width, int height, int bitsPerPixel) {
    if (bitsPerPixel == 0) return CreateCompatibleBitmap(dc, width, height);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: rows run bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are rounded up to 4 bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16.
    info.bmiHeader.biSizeImage = static_cast<DWORD>((bitsPerPixel * width + 31) / 32 * 4 * height);
    void* pixels = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

HBITMAP DecodeWithImaging(IImagingFactory* factory, const BYTE* bytes, DWORD byteCount, HDC dc, int bitsPerPixel) {
    IImage* image = nullptr;
    // With BufferDisposalFlagNone the buffer stays the caller's; the image does not free it.
    if (FAILED(factory->CreateImageFromBuffer(bytes, byteCount, BufferDisposalFlagNone, &image)) || !image) return nullptr;
    HBITMAP bitmap = nullptr;
    ImageInfo info = {};
    if (SUCCEEDED(image->GetImageInfo(&info)) && info.Width > 0 && info.Height > 0) {
        const int width = static_cast<int>(info.Width);
        const int height = static_cast<int>(info.Height);
        bitmap = CreateTargetBitmap(dc, width, height, bitsPerPixel);
        if (bitmap) {
            HDC memoryDc = CreateCompatibleDC(dc);
            if (memoryDc) {
                HGDIOBJ previous = SelectObject(memoryDc, bitmap);
                RECT all = {0, 0, width, height};
                image->Draw(memoryDc, &all, nullptr);
                // The bitmap must leave the DC before the caller can select it elsewhere or delete
                // it.
                SelectObject(memoryDc, previous);
                DeleteDC(memoryDc);
            }
        }
    }
    image->Release();
    return bitmap;
}

bool LoadFallbackLibrary() {
    if (fallbackLibrary.decompress) return true;
    HMODULE module = LoadLibraryW(u"imgdecmp.dll");
    if (!module) return false;
    auto decompress = reinterpret_cast<DecompressImageIndirectProc>(GetProcAddressW(module, IMGDECMP_ENTRY_NAME));
    if (!decompress) {
        FreeLibrary(module);
        return false;
    }
    fallbackLibrary.module = module;
    fallbackLibrary.decompress = decompress;
    // A reset can lead to a second load, but the exit handler is registered only once.
    if (!fallbackExitHandlerSet) {
        std::atexit(FreeFallbackLibrary);
        fallbackExitHandlerSet = true;
    }
    return true;
}

// The guarded part of the fallback. Nothing here can fault: the request is
// checked by the library against its own size, every length is passed along
// with its buffer, and the result is only used after GetObjectW vouched for
// it. Exceptions that escape the library count as a failed call.
HBITMAP DecodeWithFallbackGuarded(const BYTE* bytes, DWORD byteCount, int bitsPerPixel) {
    try {
        if (!LoadFallbackLibrary()) return nullptr;
        HBITMAP bitmap = nullptr;
        DecompressImageInfo request = {};
        request.dwSize = sizeof(DecompressImageInfo);
        request.pbBuffer = const_cast<BYTE*>(bytes);
        request.dwBufferMax = byteCount;
        request.dwBufferCurrent = byteCount;
        request.phBM = &bitmap;
        request.ppImageRender = nullptr;
        request.iBitDepth = bitsPerPixel;
        request.lParam = 0;
        request.hdc = nullptr;
        request.iScale = 100;
        request.iMaxWidth = 10000;
        request.iMaxHeight = 10000;
        request.pfnGetData = ReadImageData;
        request.pfnImageProgress = ImageProgress;
        request.crTransparentOverride = 0xFFFFFFFF;
        const HRESULT result = fallbackLibrary.decompress(&request);
        BITMAP size = {};
        // Only S_OK counts: any other success code is treated as a failure and its bitmap deleted.
        if (result == S_OK && bitmap && GetObjectW(bitmap, sizeof(BITMAP), &size) && size.bmWidth > 0 &&
            size.bmHeight > 0)
            return bitmap;
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

HBITMAP DecodeWithFallback(const BYTE* bytes, DWORD byteCount, HDC dc, int bitsPerPixel) {
    // The request carries no DC, so depth 0 has to be resolved here from dc.
    if (bitsPerPixel == 0) bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    return DecodeWithFallbackGuarded(bytes, byteCount, bitsPerPixel);
}

}  // namespace

HBITMAP DecodeImageToBitmap(const BYTE* bytes, DWORD byteCount, HDC dc, int bitsPerPixel) {
    if (!imagingUnavailable) {
        IImagingFactory* factory = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                    reinterpret_cast<void**>(&factory))) ||
            !factory) {
            imagingUnavailable = true;
        } else {
            // A working factory has the last word: when it cannot decode these bytes the result is
            // null and imgdecmp.dll is not tried.
            HBITMAP bitmap = DecodeWithImaging(factory, bytes, byteCount, dc, bitsPerPixel);
            factory->Release();
            return bitmap;
        }
    }
    return DecodeWithFallback(bytes, byteCount, dc, bitsPerPixel);
}

// The next decode tries the imaging component afresh. The exit handler stays registered, so its
// flag is left alone.
void ResetImageDecoderForTesting() {
    imagingUnavailable = false;
    FreeFallbackLibrary();
}
