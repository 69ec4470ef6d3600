// Builds small BMP files for tests: any depth, rows either way up.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct BmpLayout {
    int width = 1;
    int height = 1;  // negative: rows top-down
    int bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB; or the three masks with compression 3
    std::vector<std::uint8_t> rows;      // as stored, each row padded to 4 bytes
};

inline void PutU16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// The packed DIB (header, table or masks, rows), as a bitmap resource holds it.
inline std::vector<std::uint8_t> MakePackedDib(const BmpLayout& layout) {
    std::vector<std::uint8_t> b;
    PutU32(b, 40);
    PutU32(b, static_cast<std::uint32_t>(layout.width));
    PutU32(b, static_cast<std::uint32_t>(layout.height));
    PutU16(b, 1);
    PutU16(b, static_cast<std::uint32_t>(layout.bits));
    PutU32(b, layout.compression);
    PutU32(b, static_cast<std::uint32_t>(layout.rows.size()));
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, layout.compression == 3 ? 0 : static_cast<std::uint32_t>(layout.palette.size()));
    PutU32(b, 0);
    for (auto c : layout.palette) PutU32(b, c);
    b.insert(b.end(), layout.rows.begin(), layout.rows.end());
    return b;
}

inline std::vector<std::uint8_t> MakeBmpFile(const BmpLayout& layout) {
    auto dib = MakePackedDib(layout);
    std::vector<std::uint8_t> b = {'B', 'M'};
    PutU32(b, static_cast<std::uint32_t>(14 + dib.size()));
    PutU32(b, 0);
    PutU32(b, static_cast<std::uint32_t>(14 + dib.size() - layout.rows.size()));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

}  // namespace testing_support
