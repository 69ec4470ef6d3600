#include "desktop/control/control_request.h"

namespace desktop {

namespace {

struct Word {
    ControlRequest request;
    const char* word;
};
constexpr Word kWords[] = {
    {ControlRequest::Show, "show"},
    {ControlRequest::Hide, "hide"},
    {ControlRequest::Toggle, "toggle"},
    {ControlRequest::Status, "status"},
};

}  // namespace

const char* ControlRequestWord(ControlRequest request) {
    for (const Word& w : kWords)
        if (w.request == request) return w.word;
    return "";
}

std::optional<ControlRequest> ControlRequestFromWord(std::string_view word) {
    for (const Word& w : kWords)
        if (word == w.word) return w.request;
    return std::nullopt;
}

std::optional<ControlRequest> ControlRequestFromOption(std::string_view option) {
    if (option.size() < 3 || option.substr(0, 2) != "--") return std::nullopt;
    return ControlRequestFromWord(option.substr(2));
}

}  // namespace desktop
