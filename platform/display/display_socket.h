// The display socket's address: the run folder is reached through an open
// descriptor of it, so a device folder of any length fits the short address
// a Unix socket has.
#pragma once

#include <sys/un.h>

#include <filesystem>

namespace platform::display {

// Opens the run folder for the address (-1 when it cannot); keep it open
// while the address is used.
int OpenRunFolder(const std::filesystem::path& runDir);
sockaddr_un SocketAddress(int runFolder);

}  // namespace platform::display
