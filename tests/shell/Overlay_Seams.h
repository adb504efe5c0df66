#pragma once
// The debug overlay's seams for its tests: the font made, statistics and tap
// progress at their start, the overlay word cleared, an injected clock and no
// presentation time; Stop puts the word and the clock back.
#include <cstdint>

#include "render/Graphics_DisplayM.h"
#include "render/Texture_Builtin.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Timing.h"
#include "runtime/Timing_Bars.h"
#include "shell/Debug_Overlay.h"

struct OverlaySeams {
    static inline int64_t now = 0;
    TimingHooks clock;
    uint32_t savedFlags = 0;

    // After the graphics device is up.
    void Start()
    {
        BuiltinTextures_Register();
        DebugOverlay_Init();
        DebugOverlay_Reset();
        savedFlags = g_CommandLine.debugOverlayFlags;
        g_CommandLine.debugOverlayFlags = 0;
        now = 0;
        clock.now = [] { return now; };
        Timing_SetHooks(&clock);
        GR_Pacing().presentTime = 0;
    }
    void Stop()
    {
        g_CommandLine.debugOverlayFlags = savedFlags;
        DebugOverlay_Reset();
        TimingBar_EndFrame();
        Timing_SetHooks(nullptr);
    }
};
