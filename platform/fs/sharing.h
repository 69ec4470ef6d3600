// Sharing modes of open files, enforced for all processes of the device.
//
// Each open file holds shared byte-range locks (open-file-description locks,
// so two handles of one process count as two) on a few bytes far past any
// data: one for "opened for reading", one for "opened for writing", and one
// each for "others may not read / write / delete". A new open tests the
// bytes that conflict with what it wants (neighbouring bytes with one call);
// the locks go with the descriptor, so a crashed process leaves nothing behind. Callers hold DeviceFsLock
// between testing and taking.
#pragma once

#include "platform/base/types.h"

namespace platform {

// Whether an open with this access (GENERIC_READ / GENERIC_WRITE) and share
// mode (FILE_SHARE_*) agrees with every other open handle of the file.
bool SharingAllows(int fd, DWORD access, DWORD share);

// Marks fd as one open handle with this access and share mode.
bool TakeSharing(int fd, DWORD access, DWORD share);

// Whether every open handle of the file lets others delete or rename it.
bool DeleteAllowed(int fd);

}  // namespace platform
