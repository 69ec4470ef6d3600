// zkbd-tool skin build|check|info
#include <cstdio>
#include <cstring>

#include "tools/skin_commands.h"

int RunSkinCommand(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "build") == 0) return RunSkinBuild(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return RunSkinCheck(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "info") == 0) return RunSkinInfo(argc - 1, argv + 1);
    std::fprintf(stderr,
                 "usage: zkbd-tool skin build SOURCE OUTDIR [--zpk]\n"
                 "       zkbd-tool skin check SKIN\n"
                 "       zkbd-tool skin info SKIN [--device PROFILE]\n");
    return 1;
}
