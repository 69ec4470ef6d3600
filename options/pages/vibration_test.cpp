/*
 * Pulses the device's LEDs one by one until the user confirms a vibration, stores that LED's
 * number and, if none was stored before, offers to mail the result. RunVibrationTest drives this.
 * SendReport gathers the device details, has FormatVibrationReport write the text and passes it to
 * the mail library's compose function, so the library must stay loaded until it returns.
 */
#include "options/pages/vibration_test.h"

#include "foundation/registry_key.h"
#include "keyboard/files/vibration_led.h"
#include "options/framework/texts.h"
#include "options/pages/general_page.h"

namespace {

constexpr UINT kProductCaption = 2006;
constexpr UINT kAskFelt = 2026;
constexpr UINT kAskReport = 2027;
constexpr DWORD kPulseMs = 100;
constexpr int kAddressChars = 128;

void SendReport(MAILCOMPOSEMESSAGEPROC compose, int led, int ledCount) {
    WCHAR oem[kOemInfoChars] = {};
    if (!SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, oem, 0)) oem[0] = 0;
    OSVERSIONINFOW version = {};
    // GetVersionExW needs the structure's size filled in before the call.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    WCHAR body[kReportChars];
    FormatVibrationReport(body, oem, &version, led, ledCount);
    WCHAR to[kAddressChars];
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kKeyboardSettingsKey, REPORT_ADDRESS_VALUE, to, kAddressChars) || !to[0])
        StringCchCopyW(to, kAddressChars, DEFAULT_REPORT_ADDRESS);
    MAILCOMPOSESTRUCT message = {};
    message.cbSize = sizeof message;
    message.pszMessageClass = u"IPM.Note";
    message.pszTo = to;
    message.pszSubject = u"VibrateLED Test Result";
    message.pszBody = body;
    // The editor reports its own errors to the user.
    compose(&message);
}

}  // namespace

void FormatVibrationReport(WCHAR* body, const WCHAR* oemInfo, const OSVERSIONINFOW* version, int led, int ledCount) {
    StringCchCopyW(body, kReportChars, u"Device: \"");
    StringCchCatW(body, kReportChars, oemInfo);
    const size_t used = wcslen(body);
    // The minor version gets two digits: major 5, minor 1, build 1400 reads "5.01.1400". LED
    // numbers start at 0, so the last of three is reported as "2 (of 3)".
    StringCchPrintfW(body + used, kReportChars - used, u"\"\r\nWinCE: %d.%02d.%d\r\nLED#:%d (of %d)\r\n",
                     static_cast<int>(version->dwMajorVersion), static_cast<int>(version->dwMinorVersion),
                     static_cast<int>(version->dwBuildNumber), led, ledCount);
}

int RunVibrationTest(HWND owner) {
    const int count = GetLedCount();
    if (count <= 0) return -1;
    int led = count - 1;
    // With three LEDs the order is 2, 1, 0. A No for LED 0 takes led to -1, which ends the test
    // with nothing stored.
    for (;; --led) {
        if (led < 0) return -1;
        SetLedState(led, 1);
        Sleep(kPulseMs);
        SetLedState(led, 0);
        const int answer =
            ShowMessage(owner, MB_ICONQUESTION | MB_YESNOCANCEL, kProductCaption, kAskFelt, led);
        if (answer == IDCANCEL) return -1;
        if (answer == IDYES) break;
    }
    // Read before the store below, after which a number would be found on any device.
    const int known = GetVibrationLed(kKeyboardSettingsKey);
    StoreVibrationLed(kKeyboardSettingsKey, led);
    if (known >= 0) return led;
    HMODULE mail = LoadLibraryW(u"cemapi");
    if (!mail) return led;
    auto compose = reinterpret_cast<MAILCOMPOSEMESSAGEPROC>(GetProcAddressW(mail, u"MailComposeMessage"));
    if (compose && ShowMessage(owner, MB_ICONQUESTION | MB_YESNO, kProductCaption, kAskReport) == IDYES)
        SendReport(compose, led, count);
    FreeLibrary(mail);
    return led;
}
