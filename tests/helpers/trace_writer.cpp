// Writes one trace line per argument with TraceMessage, on the device named
// by HANDHELD_DEVICE. The trace tests copy this program into the device's
// file system to see where a module's trace file goes.
//   trace_writer TEXT...
#include <windows.h>

#include "foundation/trace_log.h"
#include "platform/base/utf.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) TraceMessage(u"%s\n", platform::FromUtf8(argv[i]));
    return 0;
}
