/*
 * Builds a package in memory and moves whole files between memory and the host. EncodePackage lays
 * down a seven-byte header and then each member as record, name and data, with offsets counted
 * from the start of the package. WritePackageFile opens the output after encoding has succeeded,
 * so a member that does not fit leaves an existing file untouched.
 */
#include "tools/package/skin_package_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "keyboard/files/package_name_hash.h"
#include "platform/base/utf.h"

namespace skintool {

namespace {

void PutLe(std::vector<unsigned char>& out, unsigned long long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

bool EncodePackage(std::vector<PackMember> members, std::vector<unsigned char>& out, std::string& error) {
    if (members.size() > 0xFFFF) {
        error = "more than 65535 members";
        return false;
    }
    // Members whose names have equal hashes keep the order the caller gave them. members is a
    // copy, so the caller's list is not reordered.
    std::stable_sort(members.begin(), members.end(), [](const PackMember& a, const PackMember& b) {
        return PackageNameHash(a.name.c_str()) < PackageNameHash(b.name.c_str());
    });
    out.assign({'Z', 'P', '#', 1, 0});
    PutLe(out, members.size(), 2);
    for (const PackMember& m : members) {
        unsigned long long nameBytes = (m.name.size() + 1) * 2;
        // 14 is the fixed part of a record: offset, size and hash of 4 bytes each and the 2-byte
        // name length. For a first member named "a", out holds 7 bytes and the name takes 4, so
        // its data starts at 25.
        unsigned long long dataOffset = out.size() + 14 + nameBytes;
        if (nameBytes > 0xFFFF || dataOffset + m.bytes.size() > 0xFFFFFFFFull) {
            error = "member " + platform::ToUtf8(m.name) + " does not fit into a package";
            return false;
        }
        PutLe(out, dataOffset, 4);
        PutLe(out, m.bytes.size(), 4);
        PutLe(out, PackageNameHash(m.name.c_str()), 4);
        PutLe(out, nameBytes, 2);
        for (char16_t c : m.name) PutLe(out, c, 2);
        PutLe(out, 0, 2);
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    }
    return true;
}

bool WritePackageFile(const std::vector<PackMember>& members, const std::string& path, std::string& error) {
    std::vector<unsigned char> bytes;
    return EncodePackage(members, bytes, error) && WriteHostFile(path, bytes, error);
}

bool ReadHostFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bytes.clear();
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) error = "read error";
    return ok;
}

bool WriteHostFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the expression so that it runs after a failed write too. It also
    // writes out buffered data, so its result counts.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "write error";
    return ok;
}

}  // namespace skintool
