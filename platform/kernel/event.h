// Named and unnamed events, shared by all processes of the device.
//
// An unnamed event belongs to its process. A named event is one object for
// every process of the device: CreateEventW with a name that exists opens it
// (ERROR_ALREADY_EXISTS; the given reset mode and state are ignored then).
// It lives while any process holds a handle to it; a holder that died
// counts no more. Names are case-sensitive.
//
// Waits follow the device clock: on the virtual clock a finite wait that is
// not satisfied at once watches the event for a short real time while the
// clock moves on by the timeout (see docs/platform-base-kernel.md).
#pragma once

#include "../base/handles.h"
#include "../base/types.h"

#define EVENT_PULSE 1u
#define EVENT_RESET 2u
#define EVENT_SET 3u

#define EVENT_ALL_ACCESS 0x001F0003u
#define EVENT_MODIFY_STATE 0x00000002u
#define SYNCHRONIZE 0x00100000u

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
// Opens an existing named event; null and ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenEventW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);

// EVENT_SET signals; EVENT_RESET clears; EVENT_PULSE releases the threads
// waiting now (all of them for a manual-reset event, one for an auto-reset
// event) and leaves the event clear.
BOOL EventModify(HANDLE event, DWORD function);
inline BOOL SetEvent(HANDLE event) { return EventModify(event, EVENT_SET); }
inline BOOL ResetEvent(HANDLE event) { return EventModify(event, EVENT_RESET); }
inline BOOL PulseEvent(HANDLE event) { return EventModify(event, EVENT_PULSE); }

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED (ERROR_INVALID_HANDLE) for a
// handle that cannot be waited on. A successful wait on an auto-reset
// event clears it. Timeouts are in milliseconds; INFINITE waits forever.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
