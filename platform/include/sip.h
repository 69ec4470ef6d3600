// The soft input panel (SIP) as programs and input methods see it: the
// contract between the SIP manager and an input method, the calls that show
// the panel and choose the input method, and the shell's calls on it.
#pragma once

#include <windows.h>

#include "../sip/sip_api.h"
#include "../sip/sip_panel.h"
