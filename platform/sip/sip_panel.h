// The shell's calls on the input panel: its state and layout (SHSipInfo)
// and a program's wish to have it down (SHSipPreference).
//
// With a SIP manager in this process the panel is the manager's; in a
// program on the handheld's screen, the handheld's (both calls cross); in a
// program running alone the panel is a stand-in that only keeps its state,
// journaled as "sip-panel"
// with "shown": up, it covers 80 pixels (160 at 192 DPI) above the menu
// bar.
#pragma once

#include "../base/types.h"

struct SIPINFO;

#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

#define SIP_UP 0
#define SIP_DOWN 1
#define SIP_FORCEDOWN 2
#define SIP_UNCHANGED 3
#define SIP_INPUTDIALOG 4

// SPI_GETSIPINFO fills the record (cbSize must be set); SPI_SETSIPINFO
// shows or hides the panel by its SIPF_ON flag. FALSE for a null record,
// a wrong size or another action.
BOOL SHSipInfo(UINT action, UINT param, void* info, UINT winIni);
// SIP_FORCEDOWN and SIP_DOWN lower the panel, SIP_UP raises it.
BOOL SHSipPreference(HWND window, int request);
