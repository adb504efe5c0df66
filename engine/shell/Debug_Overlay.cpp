#include "shell/Debug_Overlay.h"

#include "audio/Audio_Debug.h"
#include "render/Debug_OverlayDraw.h"
#include "runtime/Runner_Settings.h"

// LX_PENDING: frame-rate statistics, not built yet.
void DebugOverlay_PrintFpsStats()
{
}

// LX_PENDING: the timing bars and FPS line (bit 2), the information panel and
// its menu (bits 1 and 8) and the overlay's own input are not built yet; the
// frame end draws the audio displays alone.
void DebugOverlay_EndFrame()
{
    const uint32_t flags = g_CommandLine.debugOverlayFlags;
    if ((flags & (kOverlayAudio | kOverlaySyncGroup)) == 0) return;
    DebugOverlay_BeginDraw();
    if (flags & kOverlayAudio) AudioDebug_Draw();
    if (flags & kOverlaySyncGroup) Audio_DrawSyncGroupDebug();
    DebugOverlay_EndDraw();
}
