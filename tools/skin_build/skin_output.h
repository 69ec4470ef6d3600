// Where skin build puts a skin: OUTDIR/NAME/ or OUTDIR/NAME.zpk. It replaces
// only what it writes: a folder it did not make, a file that is not a skin
// package, or a link is refused, and files it does not know stay.
#pragma once

#include <string>
#include <vector>

#include "tools/package/skin_package_writer.h"

namespace skintool {

struct SkinOutput {
    std::string outDir, name;
    bool package = false;
    std::vector<PackMember> members;  // for a package, its one member is the package file
};

// Whether the output may be written, reporting on stderr what is refused
// (an error) and what is left as it is (a note).
bool CheckSkinOutput(const char* verb, const SkinOutput& output);

// Writes the output; stale skin files of an earlier build are removed.
bool WriteSkinOutput(const char* verb, const SkinOutput& output);

}  // namespace skintool
