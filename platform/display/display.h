// The handheld as the device's display. A program started on a device whose
// handheld runs connects to it (the display socket in the run folder): its
// top-level windows show on the handheld's one screen, the pen and the
// input panel's characters reach it from there, and posts, IsWindow and the
// SIP calls for other processes go through it. Without a handheld a program
// runs alone with its private screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"
#include "platform/display/display_protocol.h"
#include "platform/window/display_hooks.h"
#include "platform/window/drive.h"

namespace platform {

// ---- in a program ------------------------------------------------------------------

// Connects to the device's handheld when one runs; false otherwise (and
// then nothing changes). The clock follows the handheld's from here on.
bool ConnectToHandheld();
// Connected, and the handheld still there.
bool IsDisplayClient();
// Asks the handheld's SIP manager; the answer's payload after the result
// (result first), or empty when there is no handheld to ask.
std::optional<std::vector<unsigned char>> AskHandheldSip(display::SipCall call, const display::Writer& arguments);

// ---- in the handheld ---------------------------------------------------------------

// Opens the display socket of the current device. False with the reason.
bool StartDisplayServer(std::string* error);
// Closes it; the programs on the screen end.
void StopDisplayServer();
bool DisplayServerRunning();
// A program just started on this device: settling waits for it to connect
// (or end).
void ExpectDisplayClient(int pid);
// Reads what the programs have sent, waiting at most milliseconds for the
// first of it.
void PollDisplayClients(int milliseconds);
// Lets every program catch up with the clock and waits until each has done
// what it got (each at most a few seconds of wall time). True when anything
// happened on the way (frames, posts), so the caller runs its own messages
// and settles again.
bool SettleDisplayClients();
// The sockets to watch while the handheld waits for its user: the listening
// one and each program's; empty without a server. Read them with
// PollDisplayClients on the handheld's thread when one is ready.
std::vector<int> DisplayServerSockets();
// How many programs are on the screen.
int DisplayClientCount();
// The window of the program in front that typed input goes to, or null when
// the handheld's own program is in front.
HWND ForegroundClientTarget();
// The programs that show a window, the one in front first, by the titles
// of their front windows; pid 0 is the handheld's own program.
struct ScreenProgram {
    int pid = 0;
    std::u16string title;
};
std::vector<ScreenProgram> ScreenPrograms();
// Brings that program in front of the others (pid 0: the handheld's own).
void BringScreenProgramToFront(int pid);
// Tells every program that the screen turned (after the profile changed).
void TellDisplayClientsScreenSize(int width, int height);
// The title of the program in front (its front window's), or nothing when
// the handheld's own program is in front.
std::optional<std::u16string> ForegroundClientTitle();
// Takes the pen for a program's window: true when the point (or the pen
// that went down on it) belongs to another process.
bool RoutePenToClient(PenKind kind, POINT screenPoint);
// The desktop host shows each window on its own, so it knows the window a
// stroke begins on: the next pen-down goes to that window's program (this
// process's own when no program owns it), whatever lies over the point on
// the device's screen.
void AimPenAt(HWND window);
// Answers the SIP questions of the programs: reads the arguments, writes
// the result and what follows it; false for a call it does not know.
using SipQuestionHandler = bool (*)(display::SipCall call, display::Reader& arguments, display::Writer& answer);
void SetSipQuestionHandler(SipQuestionHandler handler);

// The other processes' windows as the handheld composes them (ClientLayers,
// display_hooks.h). Only on the thread that started the display server;
// empty on any other.
ClientLayers ClientScreenLayers();

}  // namespace platform
