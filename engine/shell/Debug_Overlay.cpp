#include "shell/Debug_Overlay.h"

#include <cstdlib>

#include "audio/Audio_Debug.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "render/Graphics_DisplayM.h"
#include "render/Overlay_Draw.h"
#include "runtime/Console.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Timing.h"
#include "runtime/Timing_Bars.h"
#include "shell/Runner_State.h"
#include "world/IO_Main.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {

// Corners of the window: round the four once and back to the first two for
// the panel, the other way round twice for the menu.
const TapStep kPanelSequence[7] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}, {0, 0, 1}, {9, 0, 1}, {9, 9, 1}};
const TapStep kMenuSequence[8] = {{0, 0, 1}, {0, 9, 1}, {9, 9, 1}, {9, 0, 1},
                                  {0, 0, 1}, {0, 9, 1}, {9, 9, 1}, {9, 0, 1}};

struct OverlayState {
    FpsStats stats;
    int32_t tapProgress = 0;  // shared by both sequences
    int32_t pointerX = 0, pointerY = 0;
};
OverlayState s_state;

uint32_t& Flags() { return g_CommandLine.debugOverlayFlags; }

// The room's size, or view 0's port with views on and view 0 visible; the
// back buffer's size without a room.
void OverlaySize(int32_t w, int32_t h, int32_t* rw, int32_t* rh)
{
    *rw = w, *rh = h;
    if (!g_RunRoom) return;
    *rw = g_RunRoom->m_width, *rh = g_RunRoom->m_height;
    if (g_RunRoom->m_viewsEnabled && g_RunRoom->m_views[0].visible) {
        *rw = g_RunRoom->m_views[0].portWidth;
        *rh = g_RunRoom->m_views[0].portHeight;
    }
}

void HandleInput(int32_t sw, int32_t sh)
{
    const int32_t w = GR_GetSwapChainWidth(), h = GR_GetSwapChainHeight();
    int32_t rw, rh;
    OverlaySize(w, h, &rw, &rh);
    s_state.pointerX = w > 0 ? int32_t(int64_t(IO_GetWindowMouseX()) * rw / w) : 0;
    s_state.pointerY = h > 0 ? int32_t(int64_t(IO_GetWindowMouseY()) * rh / h) : 0;
    if (IO_ButtonPressed(1, 0)) DebugOverlay_Press(s_state.pointerX, s_state.pointerY, sw, sh);
}

void DrawPanel(int32_t sw)
{
    const uint32_t white = 0xFFFFFFFFu;
    Overlay_FillRect(0, 0, float(sw), 100, 0xC0000000u);
    Overlay_PrintCentred(40, float(sw), white, "Trevant Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908",
                         g_ObjectSpriteMarker ? '*' : ' ');
    if (g_GameHeader.overlayName && *g_GameHeader.overlayName)
        Overlay_PrintCentred(54, float(sw), white, "Game : %s v%d.%d", g_GameHeader.overlayName,
                             g_Options.versionMajor, g_Options.versionMinor);
    Overlay_Print(float(sw - 80), 80, white, "CLOSE");
    if (Flags() & kOverlayMenu) {
        Overlay_Print(10, 10, white, (Flags() & kOverlayFps) ? "FPS : ON" : "FPS : OFF");
        Overlay_Print(10, 30, white, (Flags() & kOverlayAudio) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

}  // namespace

FpsStats& DebugOverlay_Stats() { return s_state.stats; }

void DebugOverlay_Reset() { s_state = OverlayState(); }

const TapStep* DebugOverlay_PanelSequence() { return kPanelSequence; }
const TapStep* DebugOverlay_MenuSequence() { return kMenuSequence; }

void DebugOverlay_Init() { Overlay_Init(); }

bool DebugOverlay_MatchTapSequence(const TapStep* steps, int32_t length, int32_t x, int32_t y, int32_t sw,
                                   int32_t sh)
{
    if (sw <= 0 || sh <= 0) return false;
    const int32_t column = int32_t(double(x) / sw * 10), row = int32_t(double(y) / sh * 10);
    if (column < 0 || column > 9 || row < 0 || row > 9) return false;
    int32_t& progress = s_state.tapProgress;
    if (progress < 0 || progress >= length) progress = 0;
    const TapStep& step = steps[progress];
    if (std::abs(column - step.column) <= step.tolerance && std::abs(row - step.row) <= step.tolerance) {
        if (++progress < length) return false;
        progress = 0;
        return true;
    }
    progress = 0;
    return false;
}

void DebugOverlay_Press(int32_t x, int32_t y, int32_t sw, int32_t sh)
{
    uint32_t& flags = Flags();
    if (!(flags & kOverlayPanel)) {
        if (DebugOverlay_MatchTapSequence(kPanelSequence, 7, x, y, sw, sh)) flags |= kOverlayPanel;
        return;
    }
    if (sw - 80 < x && x < sw - 16 && 81 <= y && y <= 95) flags &= ~(kOverlayPanel | kOverlayMenu);
    if (!(flags & kOverlayMenu)) {
        if (DebugOverlay_MatchTapSequence(kMenuSequence, 8, x, y, sw, sh)) flags |= kOverlayMenu;
    } else if (11 <= x && x <= 73 && 11 <= y && y <= 25) {
        flags ^= kOverlayFps;
    } else if (10 < x && x < 74 && 30 < y && y < 46) {
        flags ^= kOverlayAudio;
    }
}

void DebugOverlay_EndFrame()
{
    TimingBar_CloseFrame();
    const TimingBarTable& bars = TimingBar_Table();
    const int64_t d = bars.count > 0 ? int64_t(bars.bars[0].end - bars.bars[0].start) : 0;
    const int64_t f = d + GR_Pacing().presentTime;
    FpsStats& s = s_state.stats;
    if (s.frames > 100 && f > 0) {
        const int32_t g = int32_t(1000000.0f / float(f));
        if (g < s.minimum) s.minimum = g;
        if (g > s.maximum) s.maximum = g;
        s.average = int32_t((int64_t(g) + s.average) / 2);
    }
    ++s.frames;

    const int32_t sw = GR_GetWindowWidth(), sh = GR_GetWindowHeight();
    HandleInput(sw, sh);
    Overlay_BeginDraw();
    const float shown = s.previousRate;
    // A frame measured as taking no time keeps the rate shown before. The
    // same measure is the fps_real the scripts and the debugger read.
    if (d > 0) {
        s.previousRate = 1000000.0f / float(d);
        g_FrameTiming.fpsReal = 1000000.0 / double(d);
    }
    const uint32_t flags = Flags();
    if (flags & kOverlayFps) {
        if (!g_DebuggerPaused) Overlay_DrawTimingBars(sw);
        const OverlayFrameCounters c = Overlay_FrameCounters();
        Overlay_PrintOutlined(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", int32_t(shown),
                              int32_t(c.textureBinds), int32_t(c.flushes));
    }
    if (flags & kOverlayPanel) DrawPanel(sw);
    if (flags & kOverlayAudio) AudioDebug_Draw();
    if (flags & kOverlaySyncGroup) Audio_DrawSyncGroupDebug();
    Overlay_EndDraw();
    TimingBar_EndFrame();
}

void DebugOverlay_PrintFpsStats()
{
    const FpsStats& s = s_state.stats;
    const char* dashes = "---------------------------------------------------------------";
    g_DebugConsole->Output("%s\n", dashes);
    g_DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    g_DebugConsole->Output("%d, %d, %d\n", s.minimum == 2147483647 ? s.average : s.minimum,
                           s.maximum == -2147483647 - 1 ? s.average : s.maximum, s.average);
    g_DebugConsole->Output("%s\n", dashes);
}
