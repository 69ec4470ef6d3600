// Finding the vibration motor's LED: each LED pulses once, highest number
// first, and the user says whether the device vibrated. The LED found is
// kept for the keyboard; when the device was not known before, the user may
// send the finding to us by e-mail.
#pragma once

#include <windows.h>

// Where the report goes: "ReportMailTo" under the keyboard's settings key,
// else kDefaultReportAddress.
#define REPORT_ADDRESS_VALUE u"ReportMailTo"
#define DEFAULT_REPORT_ADDRESS u"vibration-reports@zantro.example"

enum { kReportChars = 512, kOemInfoChars = 128 };

// The LED number found, or -1 when none was confirmed or the user cancelled.
int RunVibrationTest(HWND owner);

// The report's body for the OEM text, the platform version and the LED found.
void FormatVibrationReport(WCHAR* body, const WCHAR* oemInfo, const OSVERSIONINFOW* version, int led, int ledCount);
