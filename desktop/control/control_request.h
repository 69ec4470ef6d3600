// The requests of `zkbd-desktop --show`, `--hide`, `--toggle` to the
// running instance, and their one-line text form on the control socket:
// the client sends "show\n", the instance answers "shown\n" or "hidden\n"
// (the state after the request) or "error: ...\n", and closes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

enum class ControlRequest { Show, Hide, Toggle, Status };

// "show", "hide", "toggle", "status".
const char* ControlRequestWord(ControlRequest request);
std::optional<ControlRequest> ControlRequestFromWord(std::string_view word);
// "--show", "--hide", "--toggle" (and "--status") of the command line.
std::optional<ControlRequest> ControlRequestFromOption(std::string_view option);

// The longest request line the instance reads, newline included.
inline constexpr std::size_t kMaxRequestLine = 32;

}  // namespace desktop
