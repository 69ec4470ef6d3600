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
int RunSkinInstall(const ToolArgs& args);

// Reports "zkbd-tool: VERB: FILE: REASON" on stderr and gives exit status 1.
int ToolFail(const char* verb, const std::string& file, const std::string& reason);

// Reports wrong use as "zkbd-tool: VERB: REASON" followed by the usage of
// the skin verbs, and gives exit status 1.
int SkinUsageError(const char* verb, const std::string& reason);

// Checks a skin installed on the tool's device as skin check does, each
// problem reported as "zkbd-tool: VERB: LABEL/MEMBER: what"; gives their number.
int CheckInstalledSkin(const char* verb, const std::string& label, const std::u16string& skin);

// The value of --device at args[i] (i is moved past it): false with a
// usage error reported when it is missing or not a ready device profile.
bool TakeDeviceOption(const char* verb, const ToolArgs& args, size_t& i, std::string& profile);
