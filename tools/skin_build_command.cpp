// zkbd-tool skin build SOURCE OUTDIR [--zpk]
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/utf.h"
#include "tools/skin_builder.h"
#include "tools/skin_commands.h"

namespace {

// Draws and encodes all members in memory first, so a source that fails to build leaves earlier
// output untouched. A failure while writing the folder leaves the members written so far.
bool WriteSkin(const skintool::SkinSource& source, const std::filesystem::path& outDir, bool package) {
    std::vector<skintool::PackMember> members;
    std::string error;
    if (!skintool::BuildSkinMembers(source, members, error)) {
        ToolFail("skin build", source.sourcePath.c_str(), error.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (package) {
        std::filesystem::path path = outDir / (source.name + ".zpk");
        if (!skintool::WritePackageFile(members, path.string(), error)) {
            ToolFail("skin build", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    std::filesystem::path folder = outDir / source.name;
    // Clears out members of an earlier build, such as the image of a mode since dropped from the
    // source. Everything below this path is lost, so source.name must be a non-empty plain folder
    // name by now.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        ToolFail("skin build", folder.c_str(), ec.message().c_str());
        return false;
    }
    for (const auto& member : members) {
        std::filesystem::path path = folder / platform::ToUtf8(member.name);
        if (!skintool::WriteHostFile(path.string(), member.bytes, error)) {
            ToolFail("skin build", path.c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int RunSkinBuild(const ToolArgs& args) {
    bool package = false;
    std::string source, outDir;
    bool extra = false;
    // --zpk may stand anywhere; the other arguments fill source and then outDir by position.
    for (const std::string& arg : args) {
        if (arg == "--zpk") package = true;
        else if (source.empty()) source = arg;
        else if (outDir.empty()) outDir = arg;
        else extra = true;
    }
    // Clearing source sends a surplus argument into the same usage message as a missing one.
    if (extra) source.clear();
    if (source.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: zkbd-tool skin build SOURCE OUTDIR [--zpk]\n");
        return 1;
    }
    skintool::SkinSource skin;
    std::string error;
    if (!skintool::ReadSkinSource(source, skin, error)) {
        return ToolFail("skin build", source.c_str(), error.c_str());
    }
    if (!WriteSkin(skin, outDir, package)) return 1;
    // One source can yield a second skin for high resolution screens. It is built after the first
    // succeeds, and its failure makes the command fail although the first skin stays on disk.
    if (!skin.highResolutionName.empty() && !WriteSkin(skintool::HighResolutionVariant(skin), outDir, package))
        return 1;
    return 0;
}
