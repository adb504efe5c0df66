#pragma once
// The graphics device over OpenGL 3.3 core, on an SDL window made with
// SDL_WINDOW_OPENGL.
#include "platform/Gfx_Device.h"

struct SDL_Window;

namespace gfx {

// Sets the GL attributes the device needs; call before creating the window
// (the window's surface is made with them).
void PrepareWindowAttributes();
// Makes a GL 3.3 core context on the window and the device over it. Null with
// the reason in `error` (a static text) when no context can be made.
Device* CreateDeviceGL(SDL_Window* window, const char** error);
// The shader compiler's message of the last refused shader ("" when none).
const char* LastShaderLog(Device* device);

}  // namespace gfx
