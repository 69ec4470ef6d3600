/*
 * Turns PNG data from a caller's buffer, a data callback or both into a GDI bitmap.
 * DecompressImage gathers the bytes, decodes them, scales the picture, fills in transparent pixels
 * and stores the bitmap through phBM. Once the arguments have passed the check, phBM is cleared,
 * so a later failure leaves it null.
 */
#include "platform/com/imgdecmp_decoder.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/gdi/bitmap_pixels.h"
#include "platform/com/png_decoder.h"

namespace platform {

namespace {

// Bounds what the callback may add up to; a callback that never returned 0 would otherwise fill
// memory.
constexpr std::size_t kMaxInput = 64u * 1024u * 1024u;
std::atomic<long> requests{0};

// The bytes at hand plus whatever the data callback still supplies.
bool CollectBytes(const DecompressImageInfo& info, std::vector<std::uint8_t>& bytes) {
    if (info.pbBuffer && info.dwBufferCurrent > 0) {
        if (info.dwBufferCurrent > info.dwBufferMax) return false;
        bytes.assign(info.pbBuffer, info.pbBuffer + info.dwBufferCurrent);
    }
    if (!info.pfnGetData) return true;
    // A dwBufferMax of 0 still gives a 4096-byte chunk, and a huge one gives no more than 1 MB.
    std::vector<char> chunk(std::clamp<std::size_t>(info.dwBufferMax, 4096, 1u << 20));
    for (;;) {
        const DWORD got = info.pfnGetData(chunk.data(), static_cast<DWORD>(chunk.size()), info.lParam);
        if (got == 0) return true;
        // A count above the chunk size cannot be true, and the insert below would read past the
        // chunk.
        if (got > chunk.size() || bytes.size() + got > kMaxInput) return false;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

// The size the picture is shown at: scaled by percent, then shrunk to fit
// the limits keeping its shape.
void TargetSize(const DecompressImageInfo& info, int w, int h, int& tw, int& th) {
    // For example, 400 x 200 at 50 percent is 200 x 100; a width limit of 100 makes it 100 x 50,
    // and a height limit of 25 then makes it 50 x 25. In each step the other side is worked out
    // first, while the old value is still there to divide by.
    const long long scale = info.iScale > 0 ? info.iScale : 100;
    long long sw = std::max(1LL, w * scale / 100), sh = std::max(1LL, h * scale / 100);
    if (info.iMaxWidth > 0 && sw > info.iMaxWidth) {
        sh = std::max(1LL, sh * info.iMaxWidth / sw);
        sw = info.iMaxWidth;
    }
    if (info.iMaxHeight > 0 && sh > info.iMaxHeight) {
        sw = std::max(1LL, sw * info.iMaxHeight / sh);
        sh = info.iMaxHeight;
    }
    tw = static_cast<int>(std::min<long long>(sw, kMaxImageSide));
    th = static_cast<int>(std::min<long long>(sh, kMaxImageSide));
}

}  // namespace

long ImgdecmpRequests() { return requests.load(); }

HRESULT DecompressImage(DecompressImageInfo* info) {
    ++requests;
    if (!info || info->dwSize != sizeof(DecompressImageInfo) || !info->phBM) return E_INVALIDARG;
    *info->phBM = nullptr;
    if (info->ppImageRender) *info->ppImageRender = nullptr;

    std::vector<std::uint8_t> bytes;
    if (!CollectBytes(*info, bytes)) return E_FAIL;
    auto image = DecodePng(bytes);
    if (!image) return E_FAIL;

    int tw = 0, th = 0;
    TargetSize(*info, image->width, image->height, tw, th);
    if (tw != image->width || th != image->height) *image = ScaleImage(*image, tw, th);
    // 0xFFFFFFFF means no override. Only pixels with alpha 0 take the colour and become opaque;
    // partly transparent ones stay as they are.
    if (info->crTransparentOverride != 0xFFFFFFFF)
        for (std::size_t i = 0; i < image->pixels.size(); i += 4)
            if (image->pixels[i + 3] == 0) {
                image->pixels[i] = GetRValue(info->crTransparentOverride);
                image->pixels[i + 1] = GetGValue(info->crTransparentOverride);
                image->pixels[i + 2] = GetBValue(info->crTransparentOverride);
                image->pixels[i + 3] = 255;
            }
    // Depths the bitmap cannot be made at get the nearest one above.
    const int bits = info->iBitDepth <= 16 ? 16 : info->iBitDepth <= 24 ? 24 : 32;
    // A depth of 0 or 8 gives 16 bits, 18 gives 24, and anything above 24 gives 32.
    HBITMAP bitmap = CreateDibFromImage(*image, bits);
    if (!bitmap) return E_OUTOFMEMORY;
    *info->phBM = bitmap;
    if (info->pfnImageProgress) info->pfnImageProgress(nullptr, TRUE, info->lParam);
    return S_OK;
}

}  // namespace platform
