// zkbd-tool hash NAME: the package hash of a member name.
#include <cstdio>
#include <string>

#include "keyboard/resources/package_name_hash.h"
#include "platform/core/utf.h"
#include "tools/skin_commands.h"

int RunHashCommand(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zkbd-tool hash NAME\n");
        return 1;
    }
    std::u16string name = platform::FromUtf8(argv[1]);
    std::printf("%08x\n", static_cast<unsigned>(PackageNameHash(name.c_str())));
    return 0;
}
