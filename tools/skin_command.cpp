// zkbd-tool skin build|check|info
#include <cstdio>

#include "tools/command.h"
#include "tools/skin_commands.h"

namespace {

const char kUsage[] =
    "usage: zkbd-tool skin build SOURCE OUTDIR [--zpk]\n"
    "         draws a skin from its source (docs/skin-source.md) into OUTDIR/NAME/ or OUTDIR/NAME.zpk\n"
    "       zkbd-tool skin check SKIN\n"
    "         reports what must be fixed in a skin folder or package; status 0 only when nothing is\n"
    "       zkbd-tool skin info SKIN [--device PROFILE]\n"
    "         shows what the keyboard reads from the skin on a device (a ready profile, e.g. 480x640)\n"
    "       zkbd-tool skin keys SKIN MODE [--device PROFILE] [--lang NAME]\n"
    "         switches a keyboard to MODE (Default, Large, Calc, NumSmall, NumLarge, Fx) of the skin on a\n"
    "         device and lists every key: rectangle in window pixels, map colour, code, shifted code\n";

int RunSkin(const ToolArgs& args) {
    // Drops the sub-verb; with no arguments begin() must not be advanced, so the copy is simply
    // empty.
    ToolArgs rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (!args.empty() && args[0] == "build") return RunSkinBuild(rest);
    if (!args.empty() && args[0] == "check") return RunSkinCheck(rest);
    if (!args.empty() && args[0] == "info") return RunSkinInfo(rest);
    if (!args.empty() && args[0] == "keys") return RunSkinKeys(rest);
    // Reached with no sub-verb or an unknown one; the usage goes to stderr and the status tells
    // scripts that nothing was done.
    std::fputs(kUsage, stderr);
    return 1;
}

// Constructed during static initialisation, before main runs. A new sub-verb needs a branch in
// RunSkin and its lines in kUsage, not another registration.
const zkbd_tool::Registration kSkin({"skin", "build, check and describe skins", kUsage, RunSkin});

}  // namespace

// Stands outside the unnamed namespace because the sub-verbs in other files link to it.
int ToolFail(const char* verb, const std::string& file, const std::string& reason) {
    return zkbd_tool::Fail(verb, file, reason);
}
