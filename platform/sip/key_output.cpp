#include "platform/sip/key_output.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<KeyOutput*> current{nullptr};
}

void SetKeyOutput(KeyOutput* output) { current.store(output); }

KeyOutput* TypingOutput() {
    KeyOutput* output = current.load();
    return output && output->TakesTyping() ? output : nullptr;
}

}  // namespace platform
