// zkbd-tool hash NAME: the package hash of a member name.
#include <cstdio>
#include <string>

#include "keyboard/files/package_name_hash.h"
#include "platform/base/utf.h"
#include "tools/command.h"

namespace {

// Converts NAME to UTF-16 first, because the hash is taken over UTF-16 units, the form in which a
// package stores names. %08x keeps leading zeros, so the output is eight digits, as in the hash
// column of zpk list.
int RunHash(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "zkbd-tool: hash: %s\nusage: zkbd-tool hash NAME\n",
                     args.empty() ? "missing the member name" : "one member name only");
        return 1;
    }
    std::u16string name = platform::FromUtf8(args[0]);
    std::printf("%08x\n", static_cast<unsigned>(PackageNameHash(name.c_str())));
    return 0;
}

const zkbd_tool::Registration kHash({"hash", "the package hash of a member name",
                                      "usage: zkbd-tool hash NAME\n"
                                      "  prints the hash of NAME as a .zpk directory stores it\n",
                                      RunHash});

}  // namespace
