// Damaged variants of the good files of the build, made by the test from the
// good bytes: pictures cut, with wrong checksums, stored otherwise or
// declaring sizes they do not hold; key maps cut inside each form of line;
// key sounds cut and with their header fields at the extremes. Nothing
// damaged is stored in the repository.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/com/png_decoder.h"
#include "platform/gdi/png_encoder.h"

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteHost(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What the keyboard must do with one damaged input.
enum class Expect {
    Loads,     // the damage is harmless: the chosen skin and language show, nothing is said
    MayFail,   // it may fail the switch; then the one message and the fallback
    FallsBack  // it must fail the switch: the one message (if it has one) and the fallback
};

struct FileCase {
    std::string name;
    Bytes bytes;
    Expect expect;
    bool silent = false;  // a failure that the keyboard keeps to itself
};

inline Bytes Cut(const Bytes& good, size_t n) {
    return Bytes(good.begin(), good.begin() + static_cast<long>(std::min(n, good.size())));
}

inline std::uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}
inline void PutLe32(Bytes& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::string Hex(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

// ---- pictures

inline std::uint32_t Crc32(const std::uint8_t* data, size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBig32(Bytes& b, size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// The offset of a PNG chunk's type field, or 0.
inline size_t FindChunk(const Bytes& png, const char* type) {
    for (size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                                     (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<long>(at + 4))) return at + 4;
        at += 12 + length;
    }
    return 0;
}

// The same file with the CRC of one chunk wrong.
inline Bytes WrongCrc(const Bytes& good, const char* chunk) {
    Bytes b = good;
    const size_t type = FindChunk(b, chunk);
    if (type == 0) return b;
    const std::uint32_t length = (std::uint32_t{b[type - 4]} << 24) | (std::uint32_t{b[type - 3]} << 16) |
                                 (std::uint32_t{b[type - 2]} << 8) | b[type - 1];
    b[type + 4 + length] ^= 0x5A;
    return b;
}

// A 100-byte file whose header declares a picture of width x height.
inline Bytes DeclaredHuge(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    b.resize(16 + 13 + 4);
    PutBig32(b, 16, width);
    PutBig32(b, 20, height);
    b[24] = 8;  // depth
    b[25] = 2;  // RGB
    PutBig32(b, 29, Crc32(b.data() + 12, 17));
    // An IDAT chunk with what fits in the rest of the 100 bytes.
    const size_t dataLength = 100 - b.size() - 12;
    Bytes idat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x78, 0x9C};
    PutBig32(idat, 0, static_cast<std::uint32_t>(dataLength));
    idat.resize(8 + dataLength, 0);
    idat.resize(idat.size() + 4);
    PutBig32(idat, idat.size() - 4, Crc32(idat.data() + 4, 4 + dataLength));
    b.insert(b.end(), idat.begin(), idat.end());
    return b;
}

inline Bytes Encode(const platform::PngLayout& layout) {
    auto bytes = platform::EncodePng(layout);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? *bytes : Bytes();
}

// The same picture stored otherwise: 16-bit samples, interlaced, or with a
// palette (colours beyond its 256 entries take the last one).
inline Bytes Restored(const platform::RgbaImage& image, int colorType, int depth, bool interlaced) {
    platform::PngLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.colorType = colorType;
    layout.bitDepth = depth;
    layout.interlaced = interlaced;
    std::map<std::uint32_t, std::uint8_t> index;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            if (colorType == 3) {
                const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                auto it = index.find(rgb);
                if (it == index.end() && layout.palette.size() < 256) {
                    it = index.emplace(rgb, static_cast<std::uint8_t>(layout.palette.size())).first;
                    layout.palette.push_back({p[0], p[1], p[2]});
                }
                layout.rows.push_back(it == index.end() ? 255 : it->second);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                layout.rows.push_back(p[c]);
                if (depth == 16) layout.rows.push_back(p[c]);
            }
        }
    return Encode(layout);
}

// The picture with its key-map panel (the left third) all one key's colour.
inline Bytes OneKeyEverywhere(const platform::RgbaImage& image) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            pixels.push_back(x < image.width / 3 ? 0xF00005u
                                                 : (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
        }
    return Encode(platform::RgbPngLayout(image.width, image.height, pixels));
}

// A mode image or key preview damaged every way. decodable: what the
// pictures that still decode must do. A 1 x 1 picture decodes to a panel
// too narrow to show, which the mode switch gives up on without a word.
inline std::vector<FileCase> DamagedImages(const Bytes& good, Expect decodable, bool keyPanel) {
    std::vector<FileCase> cases;
    for (int sixteenths = 0; sixteenths < 16; ++sixteenths)
        cases.push_back({"cut at " + std::to_string(sixteenths) + "/16", Cut(good, good.size() * sixteenths / 16),
                         Expect::MayFail});
    cases.push_back({"last byte missing", Cut(good, good.size() - 1), Expect::MayFail});
    cases.push_back({"wrong header CRC", WrongCrc(good, "IHDR"), Expect::MayFail});
    cases.push_back({"wrong data CRC", WrongCrc(good, "IDAT"), Expect::MayFail});
    cases.push_back(
        {"1 x 1", Encode(platform::RgbPngLayout(1, 1, std::vector<std::uint32_t>{0xF00005})), Expect::MayFail, true});
    cases.push_back({"16384 x 16384 in 100 bytes", DeclaredHuge(16384, 16384), Expect::FallsBack});
    cases.push_back({"2^31-1 x 1 in 100 bytes", DeclaredHuge(0x7FFFFFFF, 1), Expect::FallsBack});
    const auto image = platform::DecodePng(good);
    EXPECT_TRUE(image.has_value());
    if (!image) return cases;
    cases.push_back({"16-bit samples", Restored(*image, 2, 16, false), decodable});
    cases.push_back({"interlaced", Restored(*image, 2, 8, true), decodable});
    cases.push_back({"palette", Restored(*image, 3, 8, false), Expect::MayFail});
    if (keyPanel) cases.push_back({"map panel all one key", OneKeyEverywhere(*image), decodable});
    return cases;
}

// ---- key maps

// The offsets of the lines of 8-bit map text.
inline std::vector<size_t> LineStarts(const Bytes& text) {
    std::vector<size_t> starts = {0};
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    return starts;
}

// The map cut after every byte of the first line of each form (a line that
// starts with the form's text); a form the map lacks is a failure.
inline std::vector<FileCase> LineCuts(const Bytes& good, std::initializer_list<const char*> forms) {
    std::vector<FileCase> cases;
    const auto starts = LineStarts(good);
    for (const std::string form : forms) {
        const auto start = std::find_if(starts.begin(), starts.end(), [&](size_t s) {
            return s + form.size() <= good.size() &&
                   std::equal(form.begin(), form.end(), good.begin() + static_cast<long>(s));
        });
        if (start == starts.end()) {
            ADD_FAILURE() << "the map has no line \"" << form << "\"";
            continue;
        }
        size_t end = *start;
        while (end < good.size() && good[end] != '\n') ++end;
        for (size_t cut = *start; cut <= end; ++cut)
            cases.push_back(
                {"line " + form + " cut after " + std::to_string(cut - *start), Cut(good, cut), Expect::MayFail});
    }
    return cases;
}

// 8-bit map text of Latin-1 letters as UTF-16 with its byte order mark.
inline Bytes Utf16Map(const Bytes& text) {
    Bytes wide = {0xFF, 0xFE};
    for (std::uint8_t ch : text) wide.insert(wide.end(), {ch, 0});
    return wide;
}

// Every key 1 to 127 with all 24 characters and one more than fits.
inline std::string FullMap() {
    std::string full;
    for (int k = 1; k < 128; ++k) {
        full += std::to_string(k);
        for (int c = 0; c < 24; ++c) full += " " + Hex(0x100 + k * 24 + c);
        full += " " + Hex(0x41) + "\r\n";
    }
    return full;
}

// ---- skin packages

// One member record of a package with its name field and its bytes.
struct Member {
    std::uint32_t offset, size, hash;
    std::uint16_t nameLength;
    Bytes name, data;
};

inline std::vector<Member> Members(const Bytes& zpk) {
    std::vector<Member> out;
    const int count = zpk[5] | (zpk[6] << 8);
    size_t at = 7;
    for (int i = 0; i < count; ++i) {
        Member m{Le32(zpk, at),
                 Le32(zpk, at + 4),
                 Le32(zpk, at + 8),
                 static_cast<std::uint16_t>(zpk[at + 12] | (zpk[at + 13] << 8)),
                 {},
                 {}};
        m.name.assign(zpk.begin() + static_cast<long>(at + 14),
                      zpk.begin() + static_cast<long>(at + 14 + m.nameLength));
        m.data.assign(zpk.begin() + m.offset, zpk.begin() + m.offset + m.size);
        out.push_back(m);
        at = m.offset + m.size;
    }
    return out;
}

// A package of the members in the order given, each name followed by its
// bytes; the record offsets of each member are noted.
inline Bytes Pack(const std::vector<Member>& members, std::vector<size_t>* records = nullptr, std::uint16_t count = 0) {
    Bytes b = {'Z', 'P', '#', 1, 0, 0, 0};
    const std::uint16_t n = count ? count : static_cast<std::uint16_t>(members.size());
    b[5] = static_cast<std::uint8_t>(n);
    b[6] = static_cast<std::uint8_t>(n >> 8);
    for (const Member& m : members) {
        if (records) records->push_back(b.size());
        const size_t at = b.size();
        b.resize(at + 14);
        PutLe32(b, at, static_cast<std::uint32_t>(at + 14 + m.name.size()));
        PutLe32(b, at + 4, static_cast<std::uint32_t>(m.data.size()));
        PutLe32(b, at + 8, m.hash);
        b[at + 12] = static_cast<std::uint8_t>(m.name.size());
        b[at + 13] = static_cast<std::uint8_t>(m.name.size() >> 8);
        b.insert(b.end(), m.name.begin(), m.name.end());
        b.insert(b.end(), m.data.begin(), m.data.end());
    }
    return b;
}

inline std::uint32_t NameHash(const std::string& name) {
    std::uint32_t h = 0;
    for (char ch : name) h = h * 33 + static_cast<std::uint32_t>(ch >= 'a' && ch <= 'z' ? ch - 0x20 : ch);
    return h;
}

// The package with one member's bytes replaced; the records after it move
// with the data, so the package stays whole and only that member is damaged.
inline Bytes WithMember(const Bytes& zpk, const std::string& name, const Bytes& data) {
    std::vector<Member> members = Members(zpk);
    bool found = false;
    for (Member& m : members)
        if (m.hash == NameHash(name)) m.data = data, found = true;
    EXPECT_TRUE(found) << "the package has no member " << name;
    return Pack(members);
}

// The member's bytes, or none.
inline Bytes MemberData(const Bytes& zpk, const std::string& name) {
    for (const Member& m : Members(zpk))
        if (m.hash == NameHash(name)) return m.data;
    return {};
}

// ---- key sounds

// The sound cut at every 1/16, each header field of a plain PCM file (RIFF
// size, format chunk size, channels, rate, byte rate, block alignment and
// bits, data size) at 0 and at its maximum, and a picture instead.
inline std::vector<std::pair<std::string, Bytes>> DamagedSounds(const Bytes& good) {
    std::vector<std::pair<std::string, Bytes>> cases;
    for (int sixteenths = 0; sixteenths < 16; ++sixteenths)
        cases.push_back({"cut at " + std::to_string(sixteenths) + "/16", Cut(good, good.size() * sixteenths / 16)});
    for (size_t at : {size_t{4}, size_t{16}, size_t{22}, size_t{24}, size_t{28}, size_t{32}, size_t{34}, size_t{40}})
        for (std::uint32_t value : {0u, 0xFFFFFFFFu}) {
            Bytes b = good;
            if (at + 4 <= b.size()) PutLe32(b, at, value);
            cases.push_back({"field at " + std::to_string(at) + " = " + std::to_string(value), b});
        }
    cases.push_back({"a PNG", DeclaredHuge(16, 16)});
    return cases;
}

}  // namespace hostile
