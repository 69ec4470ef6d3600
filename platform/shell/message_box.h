// Message boxes: a modal box with a caption, a text, an icon and one to
// three buttons, answered by a tap on a button.
//
// The device keeps a queue of answers (run/message-box-answers in the
// device folder, one button id a line), filled by the handheld's script
// command "answer" or by tests: a box that finds an answer waiting takes
// it at once, which is how boxes are answered headless. Every box is
// journaled as "message-box" with "caption", "text", "style" and "answer".
#pragma once

#include "../base/types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// The id of the button that answered (IDOK, IDYES, ...); 0 when the box
// could not be shown.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    return MessageBoxW(owner, text, caption, style);
}

namespace platform {

// Adds an answer (a button id such as IDYES) to the device's queue.
bool QueueMessageBoxAnswer(int button);
// Takes the first waiting answer; nothing when the queue is empty.
bool TakeMessageBoxAnswer(int* button);

// The window of the message box being shown on this thread, or null.
HWND CurrentMessageBox();

}  // namespace platform
