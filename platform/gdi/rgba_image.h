// A decoded picture as the imaging code passes it around: 8-bit red, green,
// blue and alpha per pixel (alpha not premultiplied), rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// Grows a buffer without zeroing it first: a decoder writes every byte of a
// picture, and zeroing it was a tenth of a decode.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

struct RgbaImage {
    int width = 0;
    int height = 0;
    PixelBytes pixels;  // width * height * 4 bytes: R, G, B, A

    const std::uint8_t* Pixel(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// An opaque picture as it is kept: 8-bit blue, green, red per pixel (as a
// 24-bit DIB holds them), rows top-down without padding. A fourth of the
// room of the same picture with alpha, and copied into a 24-bit bitmap as
// it is.
struct BgrImage {
    int width = 0;
    int height = 0;
    PixelBytes pixels;  // width * height * 3 bytes: B, G, R

    // The same picture with alpha 255 everywhere.
    RgbaImage ToRgba() const {
        RgbaImage out;
        out.width = width;
        out.height = height;
        out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        const std::uint8_t* p = pixels.data();
        std::uint8_t* o = out.pixels.data();
        for (std::size_t i = 0, n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height); i < n;
             ++i, p += 3, o += 4)
            o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
        return out;
    }
};

// Pictures larger than this are refused rather than allocated.
inline constexpr std::size_t kMaxImagePixels = 16u * 1024u * 1024u;
inline constexpr int kMaxImageSide = 16384;

}  // namespace platform
