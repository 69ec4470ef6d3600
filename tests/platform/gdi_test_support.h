// Small helpers for the GDI tests: DIB sections of any depth selected into
// their own memory context.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

namespace gdi_testing {

// A BITMAPINFO with room for a full colour table or the three masks.
struct DibInfo {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};

    DibInfo(int width, int height, int bits, DWORD compression = BI_RGB) {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bits);
        header.biCompression = compression;
    }
    void SetMasks(DWORD r, DWORD g, DWORD b) {
        DWORD masks[3] = {r, g, b};
        std::memcpy(colours, masks, sizeof masks);
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// A DIB section selected into a memory DC; both freed at the end.
class DibCanvas {
public:
    explicit DibCanvas(const DibInfo& info) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap) previous = SelectObject(dc, bitmap);
    }
    DibCanvas(int width, int height, int bitsPerPixel = 24) : DibCanvas(DibInfo(width, height, bitsPerPixel)) {}
    ~DibCanvas() {
        if (previous) SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    BYTE* Bytes() const { return static_cast<BYTE*>(bits); }
    void Fill(COLORREF colour) const {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 32767, 32767};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    HGDIOBJ previous = nullptr;
};

}  // namespace gdi_testing
