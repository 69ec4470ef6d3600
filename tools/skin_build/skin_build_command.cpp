// zkbd-tool skin build SOURCE OUTDIR [--zpk]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/base/utf.h"
#include "tools/skin_build/label_fit.h"
#include "tools/skin_build/skin_builder.h"
#include "tools/skin/skin_commands.h"
#include "tools/skin_build/skin_output.h"
#include "tools/skin_check/skin_source_checks.h"
#include "tools/device/tool_device.h"

namespace {

namespace fs = std::filesystem;

const char kVerb[] = "skin build";

// Source findings of the skin and its high-resolution sibling, each once.
bool ReportSourceFindings(const std::vector<skintool::SkinSource>& skins) {
    // Shared by errors and warnings of both skins: a finding that the sibling repeats word for
    // word is printed once.
    std::set<std::string> seen;
    bool ok = true;
    for (const skintool::SkinSource& skin : skins) {
        skintool::SourceFindings findings = skintool::CheckSkinSource(skin);
        for (const std::string& error : findings.errors)
            if (seen.insert(error).second) std::fprintf(stderr, "zkbd-tool: %s: %s\n", kVerb, error.c_str());
        for (const std::string& warning : findings.warnings)
            if (seen.insert(warning).second) {
                // Splits at the first ": " to put the word warning behind the position: "a.txt:12:
                // too dark" becomes "a.txt:12: warning: too dark". The finding must contain that
                // separator, else the second substr would start past its end and throw.
                std::string where = warning.substr(0, warning.find(": "));
                std::fprintf(stderr, "zkbd-tool: %s: %s: warning: %s\n", kVerb, where.c_str(),
                             warning.substr(where.size() + 2).c_str());
            }
        // Counts errors even when they were already printed for the other skin. Warnings do not
        // stop the build.
        ok = ok && findings.errors.empty();
    }
    return ok;
}

// The built skin goes through skin check on the tool's private device
// before anything reaches OUTDIR; then its labels are measured on the
// screens it is shown on, as warnings.
bool CheckBuilt(const std::vector<skintool::SkinOutput>& outputs, const std::vector<skintool::SkinSource>& skins,
                const std::string& source) {
    // The process number keeps runs at the same time apart; whatever an earlier process with that
    // number left is cleared first.
    fs::path staging = fs::temp_directory_path() / ("zkbd-tool-build-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(staging, ec);
    bool ok = true;
    std::vector<fs::path> built;
    {
        // The block closes this device before LabelWarnings opens devices of its own further down.
        skintool::ToolDevice device;
        for (const skintool::SkinOutput& output : outputs) {
            // A copy, so that just the staged output is redirected and the caller's keeps the real
            // OUTDIR.
            skintool::SkinOutput staged = output;
            staged.outDir = staging.string();
            std::u16string skin;
            std::string error;
            fs::path installed = staging / (output.package ? output.name + ".zpk" : output.name);
            // Added before anything can fail, so built[i] stays the counterpart of outputs[i] and
            // skins[i].
            built.push_back(installed);
            if (!skintool::WriteSkinOutput(kVerb, staged) || !device.InstallSkin(installed, skin, error)) {
                // ToolFail gives 1, so the comparison makes ok false. The loop goes on, and the
                // other skin's problems are reported in the same run.
                ok = ToolFail(kVerb, source, "cannot check the built skin " + output.name + ": " + error) == 0;
                continue;
            }
            std::string label = source + ": the built " + output.name + (output.package ? ".zpk" : "");
            if (CheckInstalledSkin(kVerb, label, skin) > 0) ok = false;
        }
    }
    std::set<std::string> seen;
    // Labels are measured when every skin has passed its check, and their warnings leave ok as it
    // is. The staged files are the input here, so the staging folder is removed after this loop.
    for (size_t i = 0; ok && i < built.size() && i < skins.size(); ++i)
        for (const std::string& warning : skintool::LabelWarnings(skins[i], built[i]))
            if (seen.insert(warning).second) {
                const std::string where = warning.substr(0, warning.find(": "));
                std::fprintf(stderr, "zkbd-tool: %s: %s: warning: %s\n", kVerb, where.c_str(),
                             warning.substr(where.size() + 2).c_str());
            }
    fs::remove_all(staging, ec);
    return ok;
}

bool Prepare(const skintool::SkinSource& source, const std::string& outDir, bool package,
             skintool::SkinOutput& output) {
    // Starts with no members; BuildSkinMembers fills them in.
    output = {outDir, source.name, package, {}};
    std::string error;
    if (!skintool::BuildSkinMembers(source, output.members, error)) {
        // The builder's errors name the statement at fault, or the image.
        std::fprintf(stderr, "zkbd-tool: %s: %s\n", kVerb, error.c_str());
        return false;
    }
    if (package) {
        std::vector<unsigned char> bytes;
        if (!skintool::EncodePackage(output.members, bytes, error)) {
            ToolFail(kVerb, source.sourcePath, error);
            return false;
        }
        // The package takes the place of the files it was made from, so the later steps handle it
        // as an output with a single member. The encoding has to be done by then, as it reads
        // those files.
        output.members = {{platform::FromUtf8(source.name + ".zpk"), std::move(bytes)}};
    }
    return true;
}

}  // namespace

// Runs in stages, each for all skins before the next begins: read, check the source, build in
// memory, check a staged copy, check the outputs, write. The first stage that fails ends the run
// with status 1.
int RunSkinBuild(const ToolArgs& args) {
    bool package = false;
    std::string source, outDir;
    for (const std::string& arg : args) {
        if (arg == "--zpk") package = true;
        else if (!arg.empty() && arg[0] == '-') return SkinUsageError(kVerb, "unknown option " + arg);
        else if (source.empty()) source = arg;
        else if (outDir.empty()) outDir = arg;
        else return SkinUsageError(kVerb, "one source and one output folder only (" + arg + ")");
    }
    if (source.empty() || outDir.empty())
        return SkinUsageError(kVerb, source.empty() ? "missing the source and the output folder"
                                                    : "missing the output folder");
    std::vector<skintool::SkinSource> skins(1);
    std::string error;
    if (!skintool::ReadSkinSource(source, skins[0], error)) {
        std::fprintf(stderr, "zkbd-tool: %s: %s\n", kVerb, error.c_str());
        return 1;
    }
    // A source that names a high-resolution skin yields a second one derived from it, and from
    // here on both go through the same steps.
    if (!skins[0].highResolutionName.empty()) skins.push_back(skintool::HighResolutionVariant(skins[0]));
    if (!ReportSourceFindings(skins)) return 1;
    // Sized like skins up front, so that outputs[i] is built from skins[i], a pairing CheckBuilt
    // relies on.
    std::vector<skintool::SkinOutput> outputs(skins.size());
    for (size_t i = 0; i < skins.size(); ++i)
        if (!Prepare(skins[i], outDir, package, outputs[i])) return 1;
    if (!CheckBuilt(outputs, skins, source)) return 1;
    // Kept apart from the writing loop: both outputs must pass before the first is written, so a
    // refusal of the second does not leave the first behind alone.
    for (const skintool::SkinOutput& output : outputs)
        if (!skintool::CheckSkinOutput(kVerb, output)) return 1;
    for (const skintool::SkinOutput& output : outputs)
        if (!skintool::WriteSkinOutput(kVerb, output)) return 1;
    return 0;
}
