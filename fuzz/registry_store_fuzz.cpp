// Feeds arbitrary bytes to the registry store parser. Whatever it accepts
// must be written back as text that reads back to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_store_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::RegistryKeyNode root;
    platform::RegistryStoreError error;
    if (!platform::ParseRegistryStore(text, "HKEY_LOCAL_MACHINE", root, &error)) return 0;
    auto written = platform::FormatRegistryStore(root, "HKEY_LOCAL_MACHINE");
    platform::RegistryKeyNode back;
    if (!platform::ParseRegistryStore(written, "HKEY_LOCAL_MACHINE", back, &error)) std::abort();
    if (!platform::SameTree(root, back)) std::abort();
    if (platform::FormatRegistryStore(back, "HKEY_LOCAL_MACHINE") != written) std::abort();
    return 0;
}
