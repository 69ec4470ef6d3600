// A turned screen: the skin's images for the new orientation.
#pragma once

struct KeyboardWindow;

// WM_SETTINGCHANGE with SETTINGCHANGE_RESET.
void HandleRotation(KeyboardWindow* kw);
