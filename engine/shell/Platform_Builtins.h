#pragma once
// The platform built-ins' registrars: InitTrevantFunctions (the 499 names of
// the platform family, after the achievement cache and the callback queue
// are set up), InitWin8Functions (Windows Store names) and InitPushFunctions
// (local push notifications), called by the built-in registration sequence.
void InitTrevantFunctions();
void InitWin8Functions();
void InitPushFunctions();

// Helpers of the mouse built-ins that the gesture recogniser shares: a window
// point in GUI coordinates through the window-to-GUI matrix (floats, not
// rounded), and a device's window-client mouse position (0 outside devices
// 0 to 9).
void GUI_WindowToGui(float x, float y, float* gx, float* gy);
int Device_GetRawMouseX(int device);
int Device_GetRawMouseY(int device);
