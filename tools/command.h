// The verbs of zkbd-tool. Each verb lives in a file of its own and registers
// itself here with a static Registration, so adding one touches no other file.
#pragma once

#include <string>
#include <vector>

namespace zkbd_tool {

struct Command {
    const char* name;
    const char* summary;  // one line for the list of verbs
    const char* usage;    // the verb's own help text
    // Runs the verb on the arguments after its name; returns the exit status.
    int (*run)(const std::vector<std::string>& args);
};

struct Registration {
    explicit Registration(const Command& command);
};

// Every registered verb, sorted by name.
std::vector<Command> Commands();

// Reports an error on stderr as "zkbd-tool: VERB: FILE: REASON" and
// returns the failing exit status.
int Fail(const char* verb, const std::string& file, const std::string& reason);
// Reports wrong use of a verb with its usage text.
int UsageError(const Command& command, const std::string& reason);

}  // namespace zkbd_tool
