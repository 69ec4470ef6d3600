// The programs of the device that the keyboard starts but does not carry:
// the updater and the help viewer. Ours only record how they were started
// (a "started" line in the journal with their name and command line), so a
// launch can be seen and tested.
#pragma once

#include <windows.h>

#include "platform/device/journal.h"
#include "platform/shell/entry.h"

namespace handheld {

inline int RecordStart(const char16_t* name, LPWSTR commandLine) {
    platform::JournalWrite("started", {{"program", name}, {"cmdline", commandLine ? commandLine : u""}});
    return 0;
}

}  // namespace handheld
