// The one instance per user and its control socket. The first program to
// start takes the lock in the runtime folder and listens on the socket
// beside it; a second start finds the lock held and is refused, and its
// --show, --hide, --toggle reach the first through the socket instead. The
// kernel lets go of the lock when the holder dies, even by kill -9, so a
// socket left behind never blocks a new start.
//
// Only the user's own processes are served (SO_PEERCRED); a peer that sends
// nothing, too little or too much is dropped, and never stalls the program:
// everything is read without blocking from the program's own loop.
#pragma once

#include <memory>
#include <string>

#include "desktop/control/runtime_folder.h"
#include "desktop/control/visibility.h"

namespace desktop {

struct ControlServer;
void StopControlServer(ControlServer* server);
struct ControlServerDeleter {
    void operator()(ControlServer* server) const { StopControlServer(server); }
};
using ControlServerHandle = std::unique_ptr<ControlServer, ControlServerDeleter>;

enum class ControlStart {
    Started,      // this is the one instance
    AnotherRuns,  // the lock is held: *error names the instance's pid
    Failed,       // no folder, lock or socket could be had: *error says why
};

// Takes the one-instance place in `folder` (by default the user's runtime
// folder) and listens. The hooks are called from HandleControlServer only.
ControlStart StartControlServer(const VisibilityHooks& hooks, ControlServerHandle* server, std::string* error,
                                const std::string& folder = RuntimeFolderPath());

// One descriptor for the program's poll set (POLLIN): ready whenever a
// peer connects, sends, or overstays its time.
int ControlServerFd(const ControlServer& server);

// Does what is ready and returns at once; harmless when nothing is.
void HandleControlServer(ControlServer& server);

// What the server has seen, for the program's log and for tests.
struct ControlServerCounts {
    int served = 0;      // requests answered (errors included)
    int refused = 0;     // peers of another user, closed unheard
    int dropped = 0;     // peers that overstayed, sent too much, or were pushed out
    int connected = 0;   // peers waiting now
};
ControlServerCounts ControlServerCountsOf(const ControlServer& server);

// How long a peer may take for its request, and how many may wait at once
// (the oldest goes when one more comes).
inline constexpr int kRequestTimeLimitMs = 1000;
inline constexpr int kMaxWaitingPeers = 8;

}  // namespace desktop
