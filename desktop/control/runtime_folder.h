// The folder only the user can enter where the one instance keeps its lock
// and its control socket: $XDG_RUNTIME_DIR/zkbd-desktop, or, without a
// usable runtime folder, /tmp/zkbd-desktop-UID.
#pragma once

#include <sys/un.h>

#include <string>

namespace desktop {

// The folder's path for this user (made by OpenRuntimeFolder, not here).
// Honours $XDG_RUNTIME_DIR when it is an absolute path to a folder the
// user owns that nobody else may enter; otherwise the /tmp fallback.
std::string RuntimeFolderPath();

// Opens the folder (O_PATH), making it with mode 0700 when it is missing.
// Refused, with the reason in *error, when the path is a symbolic link or
// not a folder, or belongs to another user; a folder of ours that others
// may enter is closed to them first. Returns the descriptor or -1.
int OpenRuntimeFolder(const std::string& path, std::string* error);

// A socket address naming `name` inside the folder open as `folderFd`,
// through /proc/self/fd, so that no path is too long and no link on the
// way is followed again after the check.
void SocketAddressIn(int folderFd, const char* name, sockaddr_un* address);

inline constexpr const char* kControlSocketName = "control";
inline constexpr const char* kLockName = "lock";

}  // namespace desktop
