// Which posted messages may cross from one process to another through the
// handheld. A message that crosses carries its data, never a pointer: a
// number that is an address in one process is garbage (or worse, a hostile
// program's chosen address) in the other. So only messages whose parameters
// are plain values cross; every other one is refused.
#pragma once

#include <cstdint>

namespace platform::display {

// Whether wParam and lParam of this message are plain values.
using PlainParameters = bool (*)(std::uint64_t wParam, std::uint64_t lParam);

// The system messages with value parameters cross as they are; a program's
// own message crosses only when allowed here (the check decides for each
// post). Allowing a message again replaces its check.
void AllowCrossingMessage(std::uint32_t message, PlainParameters check);
// Forgets the messages allowed with AllowCrossingMessage.
void ForgetCrossingMessages();

bool MayCross(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam);

}  // namespace platform::display
