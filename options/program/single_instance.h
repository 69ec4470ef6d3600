// One options program at a time: a second start (the keyboard's "Options..."
// while a hidden sheet still runs) brings the running sheet or wizard to the
// front instead, so that two sheets never write over each other.
#pragma once

#include <windows.h>

// The claim of this process, given back with ReleaseOptionsProgram. When
// another options program runs, it is brought to the front and `another` is
// set; when no claim can be made at all, this one runs as before.
struct OptionsClaim {
    HANDLE running = nullptr;
    bool another = false;  // another runs: this one ends at once
};
OptionsClaim ClaimOptionsProgram();
void ReleaseOptionsProgram(const OptionsClaim& claim);
