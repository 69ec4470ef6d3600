// The other end of the control socket: what `zkbd-desktop --show`,
// `--hide`, `--toggle` do instead of starting a second keyboard.
#pragma once

#include <cstdio>
#include <string>

#include "desktop/control/control_request.h"
#include "desktop/control/runtime_folder.h"

namespace desktop {

enum class ControlReply {
    Done,        // *visible holds the keyboard's state after the request
    NoInstance,  // no zkbd-desktop runs for this user
    Failed,      // one runs (or something holds its place) but did not answer: *error says why
};

// Sends one request to the instance in `folder` and waits for its answer
// (at most a few seconds). Never starts anything.
ControlReply SendControlRequest(ControlRequest request, bool* visible, std::string* error,
                                const std::string& folder = RuntimeFolderPath());

// The whole of `zkbd-desktop --show` and its siblings: sends, prints one
// line (the state on `out`, a failure on `err`) and gives the exit status:
// 0 done, 1 no instance runs, 2 it did not answer.
int RunControlRequest(ControlRequest request, std::FILE* out, std::FILE* err,
                      const std::string& folder = RuntimeFolderPath());

}  // namespace desktop
