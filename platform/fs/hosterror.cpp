/*
 * Turns the errno of a failed host call into the platform's error code. FailFromErrno reads errno
 * itself, so it has to run before another host call can change it; code that must clean up first
 * saves errno and passes the saved value to ErrorFromErrno.
 */
#include "platform/fs/hosterror.h"

#include <cerrno>

#include "platform/base/lasterror.h"
#include "platform/fs/file.h"

namespace platform {

DWORD ErrorFromErrno(int hostError) {
    switch (hostError) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ELOOP: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case EBUSY: return ERROR_BUSY;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EFBIG: return ERROR_DISK_FULL;
        // Errors without a case of their own, EIO for example, still give a nonzero code.
        default: return ERROR_GEN_FAILURE;
    }
}

bool FailFromErrno() {
    SetLastError(ErrorFromErrno(errno));
    return false;
}

}  // namespace platform
