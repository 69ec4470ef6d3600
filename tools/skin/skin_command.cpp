// zkbd-tool skin build|check|info
#include <cstdio>

#include "platform/device/profile.h"
#include "tools/command.h"
#include "tools/skin/skin_commands.h"

namespace {

// Shown after usage errors as well as handed to the registration, so a new verb needs its lines
// here and its branch in RunSkin.
const char kUsage[] =
    "usage: zkbd-tool skin build SOURCE OUTDIR [--zpk]\n"
    "         draws a skin from its source (docs/skin-source.md) into OUTDIR/NAME/ or OUTDIR/NAME.zpk,\n"
    "         after the checks of skin check; replaces only the files it writes\n"
    "       zkbd-tool skin check SKIN\n"
    "         reports what must be fixed in a skin folder or package; status 0 only when nothing is\n"
    "       zkbd-tool skin info SKIN [--device PROFILE]\n"
    "         shows what the keyboard reads from the skin on a device (a ready profile, e.g. 480x640)\n"
    "       zkbd-tool skin keys SKIN MODE [--device PROFILE] [--lang NAME]\n"
    "         switches a keyboard to MODE (Default, Large, Calc, NumSmall, NumLarge, Fx) of the skin on a\n"
    "         device and lists every key: rectangle in window pixels, map colour, code, shifted code\n"
    "       zkbd-tool skin install SKIN --device DIR\n"
    "         checks SKIN as skin check does, then copies it into the Skins folder of the handheld's\n"
    "         device in DIR (replacing a skin of the same name there)\n";

int RunSkin(const ToolArgs& args) {
    // Drops the verb, so the handlers see only their own arguments: "build SRC OUT" arrives as
    // "SRC OUT". With no arguments nothing is skipped, since stepping past the end would be
    // undefined.
    ToolArgs rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (!args.empty() && args[0] == "build") return RunSkinBuild(rest);
    if (!args.empty() && args[0] == "check") return RunSkinCheck(rest);
    if (!args.empty() && args[0] == "info") return RunSkinInfo(rest);
    if (!args.empty() && args[0] == "keys") return RunSkinKeys(rest);
    if (!args.empty() && args[0] == "install") return RunSkinInstall(rest);
    // The temporary message string lives until the whole fprintf call ends, so its c_str() is
    // still valid while printing.
    std::fprintf(stderr, "zkbd-tool: skin: %s\n%s",
                 args.empty() ? "missing what to do (build, check, info, keys or install)"
                              : ("unknown skin verb \"" + args[0] + "\" (build, check, info, keys or install)").c_str(),
                 kUsage);
    return 1;
}

// Constructed during static initialisation; no code in this file calls RunSkin directly.
const zkbd_tool::Registration kSkin({"skin", "build, check, describe and install skins", kUsage, RunSkin});

}  // namespace

int ToolFail(const char* verb, const std::string& file, const std::string& reason) {
    return zkbd_tool::Fail(verb, file, reason);
}

// Returns the exit status 1, so a verb can report and leave in one return statement.
int SkinUsageError(const char* verb, const std::string& reason) {
    std::fprintf(stderr, "zkbd-tool: %s: %s\n%s", verb, reason.c_str(), kUsage);
    return 1;
}

// On entry i is the index of --device itself. On success it has moved to the value, so a caller's
// loop increment steps past both: for {"S", "--device", "480x640"} and i = 1, i becomes 2.
bool TakeDeviceOption(const char* verb, const ToolArgs& args, size_t& i, std::string& profile) {
    std::string names;
    for (const std::string& name : platform::ReadyProfileNames()) names += (names.empty() ? "" : ", ") + name;
    // Tested before args[++i], which would otherwise read past the end when --device comes last; i
    // and profile are then unchanged.
    if (i + 1 >= args.size()) {
        SkinUsageError(verb, "--device needs a ready device profile: " + names);
        return false;
    }
    profile = args[++i];
    // By now i and profile hold the rejected value, so a caller must go by the result and not by
    // profile.
    if (!platform::ReadyProfile(profile)) {
        SkinUsageError(verb, "--device " + profile + " is not a ready device profile: " + names);
        return false;
    }
    return true;
}
