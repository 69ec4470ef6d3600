// The list of verbs and how a verb reports its failures.
#include "tools/command.h"

#include <algorithm>
#include <cstdio>

namespace zkbd_tool {

namespace {

// A local static is built on first use. Registrations in other source files run in no fixed order
// before main, and a plain global vector might not exist yet when the first one arrives.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

}  // namespace

Registration::Registration(const Command& command) { Registry().push_back(command); }

std::vector<Command> Commands() {
    std::vector<Command> commands = Registry();
    // Sorts a copy, and compares as std::string because comparing the name pointers would order
    // addresses.
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
    return commands;
}

int Fail(const char* verb, const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "zkbd-tool: %s: %s: %s\n", verb, file.c_str(), reason.c_str());
    return 1;
}

int UsageError(const Command& command, const std::string& reason) {
    // No newline is added after the usage text, so it has to bring its own.
    std::fprintf(stderr, "zkbd-tool: %s: %s\n%s", command.name, reason.c_str(), command.usage);
    return 1;
}

}  // namespace zkbd_tool
