// The version of the platform the options program runs on.
#pragma once

// True on platform version 5 and later; asked once.
bool IsWindowsCE5OrLater();
