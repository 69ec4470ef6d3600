// The platform's error code for a failed host call.
#pragma once

#include "platform/base/types.h"

namespace platform {

DWORD ErrorFromErrno(int hostError);

// Sets the calling thread's error code from errno and returns false, for
// "return FailFromErrno();" in the file calls.
bool FailFromErrno();
// The same for the calls that return BOOL.
inline BOOL FailWithErrno() {
    FailFromErrno();
    return FALSE;
}

}  // namespace platform
