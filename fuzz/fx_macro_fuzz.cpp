// The date and time macros of an Fx text: any text in a buffer of any room,
// as the options program may store it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "keyboard/keys/fx_macros.h"
#include "tests/support/temp_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_support::TempDevice device;
    if (size < 1) return 0;
    // The first byte is the spare room beyond the text.
    const std::size_t room = data[0];
    std::vector<WCHAR> text;
    for (std::size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<WCHAR>(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    for (WCHAR& c : text)
        if (&c != &text.back() && c == 0) c = u' ';
    text.resize(text.size() + room, 0);
    const int capacity = static_cast<int>(text.size());
    ExpandDateMacro(text.data(), capacity);
    ExpandTimeMacro(text.data(), capacity);
    if (lstrlenW(text.data()) >= capacity) __builtin_trap();
    return 0;
}
