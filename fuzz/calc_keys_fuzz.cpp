// The calculator fed any key sequence of "zkbd-tool calc"'s key language;
// the display must always hold a terminated text of its size.
#include <cstddef>
#include <cstdint>

#include "keyboard/calculator/calculator.h"
#include "tests/support/temp_device.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tools/calc/calc_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_support::TempDevice device;
    testing_support::SipCallbackStandIn application;
    Calculator calculator;
    SetCalculatorCallback(&calculator, &application);
    for (std::size_t i = 0; i < size; ++i) {
        const INT code = calc_tool::CodeOfFace(static_cast<char>(data[i]));
        if (code) CalculatorKey(&calculator, code);
        bool terminated = false;
        for (WCHAR c : calculator.displayText) terminated = terminated || c == 0;
        if (!terminated || lstrlenW(calculator.displayText) > 17) __builtin_trap();
    }
    return 0;
}
