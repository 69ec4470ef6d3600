// Letting waiting messages run in the middle of a key press (the preview
// must paint before a sound starts).
#pragma once

// Dispatches every message waiting in the thread's queue; a call made while
// three others are running returns at once.
void PumpMessages();
