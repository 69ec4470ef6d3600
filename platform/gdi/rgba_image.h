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

// Pictures larger than this are refused rather than allocated.
inline constexpr std::size_t kMaxImagePixels = 16u * 1024u * 1024u;
inline constexpr int kMaxImageSide = 16384;

}  // namespace platform
