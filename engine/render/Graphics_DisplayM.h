#pragma once
// The display half of the back end: the device and its swap chain on the game
// window, start-up of the back end, the frame begin and end, the blit of the
// screen texture onto the back buffer, present with the back end's own frame
// pacing, the display reset and re-creation after a device loss.
#include <cstdint>

#include "platform/Gfx_Device.h"
#include "platform/Platform_Window.h"

// Option flags given at start-up (the header's option flags, with the vsync
// switch as bit 1). The first show pumps the window's messages once for a
// borderless window, ten times otherwise.
constexpr uint32_t kDisplayFullscreen = 1, kDisplayVSync = 2, kDisplayInterpolate = 8, kDisplayKeepAspect = 16,
                   kDisplayBorderless = 0x4000;

// Makes the device for a window (null and a reason when it cannot). The
// default makes the OpenGL device; tests install a recording device.
using GRDeviceFactory = gfx::Device* (*)(PlatformWindowHandle window, const char** error);
void GR_SetDeviceFactory(GRDeviceFactory factory);  // null restores the default

bool GR_D3D_Init(PlatformWindowHandle window, int32_t width, int32_t height, uint32_t flags);
void GR_Shutdown();
bool GR_DeviceReady();

// The frame loop's entries.
void Start_Frame();
void End_Frame(bool present);
void GR_D3D_BeginFrame();
void GR_D3D_EndFrame();
void GR_D3D_SwapBuffers();
// Shows the window on the first present (the shell creates it hidden).
void GR_D3D_FirstShow();
void GR_D3D_BlitScreenTexture();
void GR_D3D_Present();
bool GR_VSyncWait();
void GR_D3D_ResetDisplay();
void GR_ResetDisplayAndClear();
void GR_D3D_RecreateDevice();
void GR_SetMSAA(int32_t samples);
void GR_SetVSync(bool on);
// Window size (client area, as last configured) and pending size set by the shell.
void GR_SetPendingWindowSize(int32_t width, int32_t height);
// The frame loop's step while a display reset counts down: a pending size of
// a windowed window is given to the window at once, its top-left kept.
void GR_ApplyPendingWindowSize();
// Set when the user has sized the window: the next reset keeps the window's
// placement. Every reset clears it.
void GR_SetNoPlacement(bool on);
bool GR_NoPlacement();
// Full screen asked for (the next reset applies it); entering it keeps the
// windowed size for the way back.
void GR_SetFullscreenWanted(bool on);
bool GR_FullscreenWanted();

// The drawing size of the back buffer: what a frame draws into, at most the
// window's size (the window's size after start-up and every display reset).
// Setting flushes, sets the viewport and a full view area.
void GR_SetScreenSize(int32_t width, int32_t height);
void GR_GetScreenSize(int32_t* width, int32_t* height);
int32_t GR_GetWindowWidth();
int32_t GR_GetWindowHeight();
int32_t GR_GetSwapChainWidth();
int32_t GR_GetSwapChainHeight();
gfx::Handle GR_BackBufferView();

// The viewport, with the scissor rectangle equal to it.
void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
gfx::Viewport GR_GetViewport();

// Frame pacing state, visible for tests and the debug overlay.
struct DisplayPacing {
    int64_t lastFrameTime;  // -1 = unset
    int64_t carry;
    int64_t ring[60];
    int32_t readIndex, writeIndex;
    int32_t outOfBound;
    bool sleepFallback;
    float refreshRate;
    int64_t presentTime;  // time spent presenting minus the vertical-blank wait
    int64_t vblankWait;
    uint32_t multisampleMask;
    int32_t msaa;
    bool vsync;
    float compositionRate = 60.0f;  // the rate the desktop composes at
    int32_t display = -1;           // the display presented on last (-1: no window)
    bool noOutputTold = false;      // the line about missing vsync timing is written once
    bool occluded = false;          // the last present showed nothing
    // The puts of the last frames presented at the steady point (microseconds,
    // a ring): the time kept back for the put is taken from them.
    int64_t puts[32] = {};
    int32_t putCount = 0, putNext = 0;
};
// The time kept back before a frame is due for the put of its image, from
// the puts measured: 3 ms until 32 are known, then the fourth longest of the
// last 32 (about their 90th percentile) with half a millisecond to spare,
// within 1 to 3 ms.
int64_t GR_PutReserve(const DisplayPacing& pacing);
DisplayPacing& GR_Pacing();
