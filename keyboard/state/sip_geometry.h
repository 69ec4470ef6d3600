// Where the keyboard sits: centred above the bottom bar of the screen.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// The panel of a width and height (0: the default size for the screen).
RECT ComputeSipRect(int width, int height);
// The strip kept free at the bottom; computed once per library load.
int GetBottomBarHeight();
// A screen with a side of 480 pixels or more; computed once per library load.
BOOL IsHighResolution();
// The width of one panel of the current mode image, 0 without one.
int CurrentPanelWidth(const KeyboardWindow* kw);
// scale x panel width and scale x image height, or 0 and 0 without an image.
void CurrentPanelSize(const KeyboardWindow* kw, int* width, int* height);
