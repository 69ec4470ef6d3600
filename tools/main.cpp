// zkbd-tool: the command line for skin authors and for checking the system's
// files. This file only dispatches to the registered verbs.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/command.h"

namespace {

// The stream is the caller's choice: help that was asked for goes to stdout, help after a call
// without arguments goes to stderr.
void PrintHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: zkbd-tool VERB ARGUMENTS...\n"
                 "       zkbd-tool VERB --help\n\n"
                 "Checks and builds the files of the Zantro keyboard.\n\nverbs:\n");
    for (const zkbd_tool::Command& command : zkbd_tool::Commands())
        std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zkbd_tool;
    // Drops the program name; an argc of 0 gives an empty list instead of a range that ends before
    // it starts.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty()) {
        PrintHelp(stderr);
        return 1;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(stdout);
        return 0;
    }
    // Verbs match exactly, case included, and the first match ends the search.
    for (const Command& command : Commands()) {
        if (args[0] != command.name) continue;
        args.erase(args.begin());
        // --help is found at any place after the verb, even where an option would take it as its
        // value, and the verb then does not run.
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::fputs(command.usage, stdout);
            return 0;
        }
        // An exception from a verb ends as a message and exit status 1.
        try {
            return command.run(args);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zkbd-tool: %s: %s\n", command.name, error.what());
        } catch (...) {
            std::fprintf(stderr, "zkbd-tool: %s: unexpected failure\n", command.name);
        }
        return 1;
    }
    std::fprintf(stderr, "zkbd-tool: unknown verb '%s'; try 'zkbd-tool --help'\n", args[0].c_str());
    return 1;
}
