// zkbd-tool calc KEYS: the keyboard's calculator fed a key sequence; the
// display after every key, then what the application received.
#include <cstdio>
#include <string>
#include <vector>

#include "keyboard/calculator/calculator.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tools/calc/calc_keys.h"
#include "tools/command.h"
#include "tools/device/tool_device.h"

namespace {

const char kUsage[] =
    "usage: zkbd-tool calc KEYS...\n"
    "  feeds the keyboard's calculator the keys written with their faces and prints\n"
    "  the display after every key, one line each, and at the end what was typed\n"
    "  into the application (\"typed: \", with \\r, \\t and \\\\ escaped).\n"
    "  KEYS: 0-9 . + - * / = % as on the keys; r 1/x, q square root, n +/-,\n"
    "  b backspace, c C, a AC, M MS, P M+, K MC, R MR, h history on/off,\n"
    "  t tap on the display (types the result). Spaces between keys are skipped.\n"
    "  example: zkbd-tool calc '2+3*4=='\n";

// Escapes one UTF-16 unit at a time. The backslash itself is doubled so that a typed backslash
// followed by r cannot be mistaken for an escaped carriage return.
std::string Escaped(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\r') out += "\\r";
        else if (c == u'\t') out += "\\t";
        else if (c == u'\\') out += "\\\\";
        else if (c == u'\n') out += "\\n";
        else out += platform::ToUtf8(std::u16string(1, c));
    }
    return out;
}

int RunCalc(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "zkbd-tool: calc: missing the keys\n%s", kUsage);
        return 1;
    }
    std::string keys;
    // Arguments are joined with nothing between them, so calc 2+3 '*4=' runs the same keys as calc
    // '2+3*4='.
    for (const std::string& a : args) keys += a;
    std::vector<INT> codes;
    // Every key is translated before the device is created, so one bad character ends the run with
    // no display lines printed.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == ' ') continue;
        const INT code = calc_tool::CodeOfFace(keys[i]);
        if (!code) {
            // Positions count from 1 in the joined string, skipped spaces included: in "2 x" the x
            // has index 2 and is reported as character 3.
            const std::string at = std::to_string(i + 1);
            return zkbd_tool::Fail("calc", keys, "'" + std::string(1, keys[i]) + "' (character " + at +
                                                     ") is no calculator key; see zkbd-tool calc --help");
        }
        codes.push_back(code);
    }

    // Must come before the calls to Device::Current(), which use the device opened here. Being
    // declared first it is also destroyed last, after the calculator and the application.
    skintool::ToolDevice device;
    // The history's pauses take no time.
    platform::Profile profile = platform::Device::Current().profile();
    profile.virtualClock = true;
    // The flag was set on a local copy of the profile, so it takes effect only through this call,
    // made before the first key is fed.
    platform::Device::Current().SetProfile(profile);

    testing_support::SipCallbackStandIn application;
    application.keepTyping = true;
    Calculator calculator;
    SetCalculatorCallback(&calculator, &application);
    for (INT code : codes) {
        CalculatorKey(&calculator, code);
        std::printf("%s\n", platform::ToUtf8(calculator.displayText).c_str());
    }
    std::printf("typed: %s\n", Escaped(application.text).c_str());
    return 0;
}

// Constructed during static initialization, which is how the verb gets registered without a call
// from other code.
const zkbd_tool::Registration kCalc({"calc", "run the keyboard's calculator on a key sequence", kUsage, RunCalc});

}  // namespace
