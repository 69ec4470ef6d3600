// The skin and package verbs of zkbd-tool. Each takes the arguments after
// its verb (sub-verbs after theirs) and returns the exit status.
#pragma once

#include <string>
#include <vector>

using ToolArgs = std::vector<std::string>;

int RunSkinBuild(const ToolArgs& args);
int RunSkinCheck(const ToolArgs& args);
int RunSkinInfo(const ToolArgs& args);
int RunSkinKeys(const ToolArgs& args);

// Reports "zkbd-tool: VERB: FILE: REASON" on stderr and gives exit status 1.
int ToolFail(const char* verb, const std::string& file, const std::string& reason);
