// Where typed input leaves the platform. The SIP manager hands what the
// input method sends to the focused window to the key output: by default
// (none set, or one that leaves the typing to the device) it is posted to
// the focus window of the program in front; a desktop host sets one that
// sends it to the desktop's focused application instead.
#pragma once

#include "platform/base/types.h"

namespace platform {

class KeyOutput {
public:
    virtual ~KeyOutput() = default;
    // Whether the desktop takes the typing now; false while one of the
    // device's own windows (a dialog of the options program) has the focus.
    virtual bool TakesTyping() = 0;
    // A virtual key goes down or up.
    virtual bool Key(BYTE virtualKey, bool up) = 0;
    // One character, pressed and let go.
    virtual bool Character(char16_t c) = 0;
};

// Sets the process's key output (null: the device gets everything). The
// caller keeps it alive while it is set.
void SetKeyOutput(KeyOutput* output);
// The key output when it takes the typing now, else null.
KeyOutput* TypingOutput();

}  // namespace platform
