/*
 * Puts a finished skin on the host's disk, either as a folder of files or as one .zpk package,
 * without overwriting things that skin build did not make. CheckSkinOutput only looks and reports;
 * WriteSkinOutput creates, deletes and writes. The second repeats none of the first one's tests,
 * so the check has to pass before it is called. Both build the same paths from outDir and name.
 */
#include "tools/skin_build/skin_output.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/utf.h"
#include "tools/skin/skin_commands.h"

namespace skintool {

namespace fs = std::filesystem;

namespace {

// Has to match the text that SkinIni in skin_builder.cpp puts on the first line.
const char kMark[] = "made by zkbd-tool skin build";

// Serves refusals and mere warnings alike; only the caller's return value tells them apart.
void Note(const char* verb, const fs::path& path, const std::string& what) {
    std::fprintf(stderr, "zkbd-tool: %s: %s: %s\n", verb, path.string().c_str(), what.c_str());
}

// Skin.ini written by skin build names itself on its first line.
bool MadeBySkinBuild(const fs::path& folder) {
    std::ifstream in(folder / "Skin.ini", std::ios::binary);
    std::string first;
    return in && std::getline(in, first) && first.rfind("; Skin ", 0) == 0 && first.find(kMark) != std::string::npos;
}

// A name skin build writes into a skin folder: Skin.ini, a mode image or a
// KeyZoom picture of any variant.
bool IsSkinFileName(const std::string& name) {
    if (strcasecmp(name.c_str(), "Skin.ini") == 0) return true;
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".png") != 0) return false;
    for (const char* stem : {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx", "KeyZoom"}) {
        size_t n = std::char_traits<char>::length(stem);
        if (strncasecmp(name.c_str(), stem, n) != 0) continue;
        if (name.size() == n + 4 || name[n] == '_') return true;
    }
    return false;
}

bool IsMember(const SkinOutput& output, const std::string& name) {
    for (const PackMember& m : output.members)
        if (strcasecmp(platform::ToUtf8(m.name).c_str(), name.c_str()) == 0) return true;
    return false;
}

// Looks only at the first four bytes. A file shorter than that, even an empty one, is no package
// and will not be replaced.
bool IsPackageFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    return in.read(head, 4) && head[0] == 'Z' && head[1] == 'P' && head[2] == '#' && head[3] == 1;
}

}  // namespace

bool CheckSkinOutput(const char* verb, const SkinOutput& output) {
    std::error_code ec;
    fs::path folder = fs::path(output.outDir) / output.name;
    fs::path package = fs::path(output.outDir) / (output.name + ".zpk");
    fs::path target = output.package ? package : folder;
    // Comes first because exists, is_regular_file and is_directory follow links and would judge
    // the link's target instead.
    if (fs::is_symlink(target, ec)) {
        Note(verb, target, "is a symbolic link; nothing written");
        return false;
    }
    if (output.package) {
        if (fs::exists(package, ec) && !fs::is_regular_file(package, ec)) {
            Note(verb, package, "exists and is not a file; nothing written");
            return false;
        }
        if (fs::is_regular_file(package, ec) && !IsPackageFile(package)) {
            Note(verb, package, "is not a skin package; nothing written (move it away to build here)");
            return false;
        }
        // Only a warning: the package can still be written, but files in the folder would take its
        // place on the device.
        if (fs::is_directory(folder, ec))
            Note(verb, folder, "lies beside the package; the device takes every file this folder holds from it, "
                               "not from " + output.name + ".zpk");
        return true;
    }
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        Note(verb, folder, "exists and is not a folder; nothing written");
        return false;
    }
    // An empty folder is accepted, as it holds nothing to lose; any other must carry our mark.
    if (fs::is_directory(folder, ec) && !fs::is_empty(folder, ec) && !MadeBySkinBuild(folder)) {
        Note(verb, folder, "was not made by skin build (no Skin.ini of ours); nothing written (move it away to "
                           "build here)");
        return false;
    }
    // Writing through a link would change a file elsewhere, and a folder cannot be replaced by a
    // file. All names are tested before anything is written.
    for (const PackMember& m : output.members)
        if (fs::is_symlink(folder / platform::ToUtf8(m.name), ec) ||
            fs::is_directory(folder / platform::ToUtf8(m.name), ec)) {
            Note(verb, folder / platform::ToUtf8(m.name), "is a link or a folder; nothing written");
            return false;
        }
    if (fs::is_regular_file(package, ec))
        Note(verb, package, "lies beside the folder; the device takes from it only the files the folder lacks");
    return true;
}

bool WriteSkinOutput(const char* verb, const SkinOutput& output) {
    std::error_code ec;
    fs::create_directories(output.outDir, ec);
    std::string error;
    if (output.package) {
        fs::path path = fs::path(output.outDir) / (output.name + ".zpk");
        // Package mode expects exactly one member, the bytes of the whole package. With another
        // count WriteHostFile is not called and error stays empty, which selects the other
        // message.
        if (output.members.size() != 1 || !WriteHostFile(path.string(), output.members[0].bytes, error)) {
            Note(verb, path, error.empty() ? "nothing to write" : error);
            return false;
        }
        return true;
    }
    fs::path folder = fs::path(output.outDir) / output.name;
    fs::create_directories(folder, ec);
    if (ec) {
        Note(verb, folder, ec.message());
        return false;
    }
    // Clears out images that the present source no longer yields, such as those of a dropped
    // variant, which would otherwise stay in the skin. Links, folders and files with other names
    // are reported and kept.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (IsMember(output, name)) continue;
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec) && IsSkinFileName(name)) {
            fs::remove(entry.path(), ec);  // left by an earlier build of this skin
            continue;
        }
        Note(verb, entry.path(), "not a file of the skin; left as it is");
    }
    // Stops at the first failure; members written before it stay in the folder.
    for (const PackMember& member : output.members) {
        fs::path path = folder / platform::ToUtf8(member.name);
        if (!WriteHostFile(path.string(), member.bytes, error)) {
            Note(verb, path, error);
            return false;
        }
    }
    return true;
}

}  // namespace skintool
