// A skin author's source file of any bytes, beside the layouts our skins
// include, read and checked as "zkbd-tool skin build" does before it draws
// anything; the high-resolution variant is made and checked too. A refusal
// must say why, in one line a terminal shows as it is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_device.h"
#include "tools/skin_build/skin_source.h"
#include "tools/skin_check/skin_source_checks.h"

namespace {

bool Printable(const std::string& message) {
    for (unsigned char c : message)
        if (c < 0x20 || c == 0x7F) return false;
    return !message.empty();
}

std::filesystem::path Folder() {
    const auto folder = std::filesystem::temp_directory_path() / ("zkbd-skin-source-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* layout : {"text.layout", "pads.layout"})
        std::filesystem::copy_file(std::filesystem::path(ZKBD_SOURCE_DIR) / "data" / "skins" / layout,
                                   folder / layout, std::filesystem::copy_options::overwrite_existing);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_support::TempDevice device;
    static const std::filesystem::path folder = Folder();
    const std::string path = (folder / "fuzz.src").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    skintool::SkinSource source;
    std::string error;
    if (!skintool::ReadSkinSource(path, source, error)) {
        if (!Printable(error)) __builtin_trap();
        return 0;
    }
    for (const skintool::SkinSource& skin : {source, skintool::HighResolutionVariant(source)}) {
        const skintool::SourceFindings findings = skintool::CheckSkinSource(skin);
        for (const std::string& finding : findings.errors)
            if (!Printable(finding)) __builtin_trap();
        for (const std::string& finding : findings.warnings)
            if (!Printable(finding)) __builtin_trap();
    }
    return 0;
}
