// The entry points of ZKBDSVR live in keyboard/host; the library links that
// code whole, so nothing more is needed here than this note for the reader:
// DllMain, DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer are exported with C linkage.
#include "keyboard/host/com_server.h"
