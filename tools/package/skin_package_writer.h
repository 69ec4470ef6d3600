// Writes .zpk packages: members sorted by the hash of their names, each
// record followed directly by its data, names in UTF-16LE with terminator.
#pragma once

#include <string>
#include <vector>

namespace skintool {

struct PackMember {
    std::u16string name;
    std::vector<unsigned char> bytes;
};

// The package's bytes; false with a reason when a member cannot be stored.
bool EncodePackage(std::vector<PackMember> members, std::vector<unsigned char>& out, std::string& error);
bool WritePackageFile(const std::vector<PackMember>& members, const std::string& path, std::string& error);

// Reads or writes a whole host file.
bool ReadHostFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);
bool WriteHostFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace skintool
