#include "render/Graphics_DisplayM.h"

#include "render/Model_3D.h"
#include "render/VertexBuffer.h"

#include "render/Display_Mode.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/Gfx_DeviceGL.h"
#include "gamedata/Game_Header.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Matrix_Main.h"
#include "render/Pixel_Mapping.h"
#include "render/ShaderM.h"
#include "render/ShaderM_Builtin.h"
#include "render/Surface_Main.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"
#include "runtime/Timing_Bars.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"
#include "render/Window_State.h"
#include "render/Window_Views.h"
#include "runtime/Profiler.h"

gfx::Device* GR_D3D_Device = nullptr;

namespace {
struct Display {
    PlatformWindowHandle window = nullptr;
    uint32_t flags = 0;
    int32_t swapW = 0, swapH = 0;
    int32_t windowW = 0, windowH = 0;
    int32_t savedW = -1, savedH = -1;
    int32_t lastWindowedW = 0, lastWindowedH = 0;
    int32_t pendingW = -1, pendingH = -1;
    int32_t screenW = -1, screenH = -1;  // drawing size; -1: the window's
    bool fullscreenWanted = false, fullscreenReached = false;
    // While set, the display reset neither moves nor sizes the window: the
    // user has sized it already, or its size does not change.
    bool noPlacement = false;
    bool swapChain = false;
    gfx::Handle backBuffer = 0, backView = 0;
    bool frameBegun = false;
    bool ready = false;
    gfx::Viewport viewport = {0, 0, 0, 0, 0, 1};
    D3DTexture* white = nullptr;
    int32_t whiteId = -1;
};
Display s_display;
DisplayPacing s_pacing = {-1, 0, {}, 0, 0, 0, false, 60.0f, 0, 0, 0, 0, false};

// The screen copy's device objects: made and released with the other device
// objects, so its program is compiled before the first frame.
struct ScreenCopy {
    gfx::Handle vs = 0, ps = 0, layout = 0, vertices = 0;
    bool tried = false;  // made, or failed once on this device
};
ScreenCopy s_copy;

// The blit strip as (u, v, colour, x, y, z): the screen texture's rows run
// top first, clip space runs bottom up.
const VertexTextured kBlitStrip[4] = {
    {0, 1, 0xFFFFFFFFu, -1, -1, 0},
    {0, 0, 0xFFFFFFFFu, -1, 1, 0},
    {1, 1, 0xFFFFFFFFu, 1, -1, 0},
    {1, 0, 0xFFFFFFFFu, 1, 1, 0},
};

// The same two triangles as a list, each quad corner order as the batch
// writes its sprites (top left, top right, bottom left; top right, bottom
// right, bottom left): the software rasteriser takes a list of six such
// vertices as one rectangle, and a strip as two triangles.
const VertexTextured kBlitList[6] = {kBlitStrip[1], kBlitStrip[3], kBlitStrip[0],
                                     kBlitStrip[3], kBlitStrip[2], kBlitStrip[0]};

void ReleaseScreenCopy()
{
    for (gfx::Handle* h : {&s_copy.vs, &s_copy.ps, &s_copy.layout, &s_copy.vertices})
        if (*h && GR_D3D_Device) GR_D3D_Device->Release(*h);
    s_copy = ScreenCopy();
}

bool ScreenCopyReady()
{
    if (s_copy.vertices) return true;
    if (s_copy.tried) return false;
    gfx::Device* dev = GR_D3D_Device;
    const char* vs = Shader_CopyVertexText();
    const char* ps = Shader_CopyPixelText();
    static const gfx::InputElement kElements[] = {
        {"POSITION", 0, gfx::Format::Float3, 12},
        {"TEXCOORD", 0, gfx::Format::Float2, 0},
    };
    gfx::BufferDesc desc;
    desc.bytes = sizeof kBlitList;
    desc.usage = gfx::Usage::Default;
    desc.bind = gfx::BindVertexBuffer;
    const bool ok = gfx::Succeeded(dev->CreateVertexShader(vs, uint32_t(std::strlen(vs)), &s_copy.vs)) &&
                    gfx::Succeeded(dev->CreatePixelShader(ps, uint32_t(std::strlen(ps)), &s_copy.ps)) &&
                    gfx::Succeeded(dev->CreateInputLayout(kElements, 2, s_copy.vs, &s_copy.layout)) &&
                    gfx::Succeeded(dev->CreateBuffer(desc, kBlitList, &s_copy.vertices));
    // Without it the blit goes through the batch's textured pair.
    if (!ok) ReleaseScreenCopy();
    s_copy.tried = true;
    return ok;
}

// The textured pair adds the fog colour by a factor of -fog start / range
// for the blit's depth 0 (clamped to 0..1); with fog off or a start of 0 or
// more it draws the texel as it is, which is what the copy draws.
bool BlitIsPlainCopy()
{
    const StateDescriptors& d = StateManager_Descriptors();
    return d.fogEnable == 0 || d.fogStart >= 0.0f;
}

// The blit's two triangles drawn with the copy program.
void DrawScreenTriangles(D3DTexture* screen)
{
    gfx::Device* dev = GR_D3D_Device;
    GR_SetTexture(0, screen);
    dev->IASetVertexBuffer(s_copy.vertices, sizeof(VertexTextured), 0);
    dev->IASetPrimitiveTopology(gfx::Topology::TriangleList);
    dev->IASetInputLayout(s_copy.layout);
    dev->VSSetShader(s_copy.vs);
    dev->PSSetShader(s_copy.ps);
    if (screen->width == s_display.swapW && screen->height == s_display.swapH) {
        // One texel a pixel: a point sample, clamped to the edge, is the
        // texel itself under any filter. The caller puts the stage's own
        // sampler back.
        for (int state : {SS_MagFilter, SS_MinFilter, SS_MipFilter}) GR_SetSamplerState(0, state, 0);
        for (int state : {SS_AddressU, SS_AddressV}) GR_SetSamplerState(0, state, 1);
    }
    GR_ApplyStates(true);
    dev->Draw(6, 0);
}

// One texel a pixel, the draw would give every pixel its texel: the texture
// is copied into the window's buffer instead. A software rasteriser copies
// the rows where the draw sends every pixel of the window through its
// rasterising threads.
bool CopyScreenOneToOne(D3DTexture* screen)
{
    if (screen->width != s_display.swapW || screen->height != s_display.swapH || !s_display.backBuffer) return false;
    D3DTexture_PrepareForStage(screen, true, -1);
    if (!screen->gpu || !screen->gpu->texture) return false;
    GR_D3D_Device->CopySubresourceRegion(s_display.backBuffer, 0, 0, 0, screen->gpu->texture, 0, nullptr);
    return true;
}

// The blit, counted as the batch counts its draws (a strip of four is six
// list vertices there too).
void DrawScreenCopy(D3DTexture* screen)
{
    if (!CopyScreenOneToOne(screen)) DrawScreenTriangles(screen);
    BatchCounters& c = g_VertexBatch.counters;
    ++c.reservations;
    ++c.drawCalls;
    c.verticesThisFrame += 6;
    if (c.largestBatch < 6) c.largestBatch = 6;
    GPUState_Flush();
}

gfx::Device* DefaultFactory(PlatformWindowHandle window, const char** error) { return gfx::CreateDeviceGL(window, error); }
GRDeviceFactory s_factory = DefaultFactory;

void ResetRing()
{
    s_pacing.readIndex = s_pacing.writeIndex = 0;
    s_pacing.outOfBound = 0;
}

// The client size of the window in full screen; unchanged without a window.
void FullscreenSize(int32_t* width, int32_t* height)
{
    int w = 0, h = 0;
    if (!Platform_WindowFullscreenSize(&w, &h) || w <= 0 || h <= 0) return;
    *width = w;
    *height = h;
}

bool CreateDevice()
{
    const char* error = "";
    GR_D3D_Device = s_factory(s_display.window, &error);
    if (!GR_D3D_Device) {
        CheckHResult(gfx::Result::Failed, "", __FILE__, __LINE__);
        g_DebugConsole->Output("Graphics device could not be created: %s\n", error ? error : "");
        return false;
    }
    g_DebugConsole->Output("DirectX11: Using hardware device\n");
    return true;
}

void ReleaseBackBuffer()
{
    if (GR_D3D_Device && s_display.backView) GR_D3D_Device->Release(s_display.backView);
    s_display.backView = 0;
    s_display.backBuffer = 0;
}

// Both paths of the swap-chain set-up end here: the back buffer's view bound
// alone and cleared.
void FinishSwapChain()
{
    gfx::Device* dev = GR_D3D_Device;
    GR_CHECK(dev->GetBuffer(&s_display.backBuffer), "g_SwapChain->GetBuffer");
    GR_CHECK(dev->CreateRenderTargetView(s_display.backBuffer, &s_display.backView),
             "GR_D3D_Device->CreateRenderTargetView");
    GR_SetViewport(0, 0, s_display.swapW, s_display.swapH);
    dev->OMSetRenderTargets(1, &s_display.backView, 0);
    const float black[4] = {0, 0, 0, 1};
    if (s_display.backView) dev->ClearRenderTargetView(s_display.backView, black);
    s_display.pendingW = s_display.pendingH = -1;
}

// A full screen asked for and refused because something covers the output
// is tried again later.
void NoteFullscreen(bool refused)
{
    if (refused)
        g_DebugConsole->Output("Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
    s_display.fullscreenReached = !refused;
}

void CreateSwapChain(int32_t width, int32_t height)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev) return;
    s_display.swapW = width;
    s_display.swapH = height;
    // Buffers of a new size take a put of their own: it is measured afresh.
    s_pacing.putCount = s_pacing.putNext = 0;
    if (!s_display.swapChain) {
        dev->OMSetRenderTargets(0, nullptr, 0);
        ReleaseBackBuffer();
        dev->Flush();
        const gfx::Result r = dev->CreateSwapChain(uint32_t(width), uint32_t(height), !s_display.fullscreenWanted);
        if (s_display.fullscreenWanted) {
            NoteFullscreen(r == gfx::Result::Occluded || r == gfx::Result::NotAvailable);
        } else {
            s_display.fullscreenReached = false;
        }
        if (r != gfx::Result::NotAvailable) GR_CHECK(r, "pDXGIFactory->CreateSwapChain");
        s_display.swapChain = true;
    } else {
        g_DebugConsole->Output("Resizing swap chain...");
        g_DisplayResizing = true;
        dev->OMSetRenderTargets(0, nullptr, 0);
        ReleaseBackBuffer();
        GR_CHECK(dev->ResizeBuffers(2, uint32_t(width), uint32_t(height)), "g_SwapChain->ResizeBuffers");
        if (s_display.fullscreenWanted) {
            NoteFullscreen(dev->SetFullscreenState(true) == gfx::Result::NotAvailable);
        } else {
            dev->SetFullscreenState(false);
            s_display.fullscreenReached = false;
        }
        const gfx::Result r = dev->ResizeBuffers(2, uint32_t(width), uint32_t(height));
        g_DisplayResizing = false;
        if (r == gfx::Result::DeviceRemoved) {
            GR_D3D_RecreateDevice();
            return;
        }
        GR_CHECK(r, "g_SwapChain->ResizeBuffers");
    }
    FinishSwapChain();
}

// Device-level objects of the back end, built after every device creation.
void BuildDeviceObjects()
{
    GR_SetMaxTextureSize(GR_D3D_Device->MaxTextureSize());
    GR_CreateBuiltinTextures();
    GR_Batch_Init();
    Shader_RecreateAll();
    ScreenCopyReady();
    StateManager_MarkDirty(0xFFFFFFFFu);
    s_display.ready = true;
    g_GRDeviceReady = true;
}

void ReleaseDeviceObjects()
{
    ReleaseScreenCopy();
    GR_FreeBuiltinTextures();
    GR_Batch_Free();
    Shader_ReleaseAll();
    // Script geometry keeps its vertices and makes its buffers again on next use.
    VertexBuffer_FreeAllFrozen();
    Model3D_ReleaseBuffers();
    D3DTexture_FlushAll(true);
    GR_ReleaseAllStateObjects();
    GR_ResetRenderTargetStack();
    s_display.ready = false;
    g_GRDeviceReady = false;
}

FrameTiming& Timing() { return g_FrameTiming; }

// Without vertical-blank timing the frame loop's own sleep paces the frames:
// the loop reads the fallback as the renderer's timing state and then keeps
// its wait (else it would leave the wait to a vertical blank that never comes).
void SetSleepFallback(bool on)
{
    s_pacing.sleepFallback = on;
    g_FrameTiming.rendererTiming = on ? 1 : 0;
}

// The rates the pacing counts with, after each present. The desktop composes
// at its display's rate, so the display's own rate stands for both; a display
// that does not tell one leaves them as they were. Moving to another display
// gives vertical-blank timing a new chance.
void MeasureRefreshRate()
{
    DisplayPacing& p = s_pacing;
    const int32_t display = Platform_WindowExists() ? Platform_WindowDisplay() : -1;
    if (display != p.display) {
        p.display = display;
        SetSleepFallback(false);
        ResetRing();
    }
    PlatformDisplayMode mode;
    if (display < 0 || !Platform_DisplayCurrentMode(display, &mode) || mode.hz <= 0) return;
    p.compositionRate = p.refreshRate = float(mode.hz);
    g_FrameTiming.refreshRate = p.refreshRate;
}

// No output to time vertical blanks by: the frames are paced by sleeping.
// The reason does not change while the window stays where it is, so the
// line is written once, not after every display reset.
void FallBackWithoutOutput()
{
    if (!s_pacing.noOutputTold)
        g_DebugConsole->Output(
            "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
    s_pacing.noOutputTold = true;
    SetSleepFallback(true);
    ResetRing();
}

// One vertical-blank wait of d microseconds into the ring of the last 59;
// ten of them longer than 1.1 refresh periods end vertical-blank timing.
void RecordBlankWait(int64_t d, float period)
{
    DisplayPacing& p = s_pacing;
    const int32_t next = (p.writeIndex + 1) % 60;
    if (next == p.readIndex) {
        if (float(p.ring[p.readIndex]) > 1.1f * period) --p.outOfBound;
        p.readIndex = (p.readIndex + 1) % 60;
    }
    p.ring[p.writeIndex] = d;
    if (float(d) > 1.1f * period) ++p.outOfBound;
    p.writeIndex = next;
    if (p.outOfBound >= 10) {
        g_DebugConsole->Output("Vsync wait times out of bounds - reverting to sleep based timing\n");
        SetSleepFallback(true);
        ResetRing();
    }
}

// Without vertical blanks to wait for, a frame would reach the window as
// soon as it is drawn, early or late by however long its drawing took. A
// present with vsync on, in a frame loop that waits between frames, is put
// at a steady point instead: the drawing is finished first, then the
// present sleeps to a point before the next frame is due, which leaves the
// put of the image alone in the present. The loop's own wait before the
// next frame is shortened by as much, so the frame rate stays the loop's.
// The time kept back follows the put's own duration: what is kept beyond the
// put is spent in the loop's wait, which ends pumping window messages.
bool WaitForPresentPoint()
{
    const int64_t due = Timing().frameDue;
    if (due <= 0) return false;
    GR_D3D_Device->Finish();
    const int64_t start = Timing_NowMicroseconds();
    const int64_t point = due - GR_PutReserve(s_pacing);
    if (point > start) Timing_SleepUntil(point);
    s_pacing.vblankWait = Timing_NowMicroseconds() - start;
    return true;
}

void RecordPut(int64_t us)
{
    DisplayPacing& p = s_pacing;
    constexpr int32_t n = int32_t(sizeof p.puts / sizeof p.puts[0]);
    p.puts[p.putNext] = us < 0 ? 0 : us;
    p.putNext = (p.putNext + 1) % n;
    if (p.putCount < n) ++p.putCount;
}

}  // namespace

// ---------------------------------------------------------------- errors

uint32_t GR_ResultCode(gfx::Result r)
{
    switch (r) {
    case gfx::Result::Ok: return 0;
    case gfx::Result::Occluded: return 0x087A0001u;
    case gfx::Result::InvalidArg: return 0x80070057u;
    case gfx::Result::NotCompatible: return 0x80004001u;
    case gfx::Result::DeviceRemoved: return 0x887A0005u;
    case gfx::Result::DeviceReset: return 0x887A0007u;
    case gfx::Result::InvalidCall: return 0x887A0001u;
    case gfx::Result::NotFound: return 0x887A0002u;
    case gfx::Result::NotAvailable: return 0x887A0022u;
    default: return 0x80004005u;
    }
}

void CheckHResult(gfx::Result result, const char* call, const char* file, int line)
{
    if (gfx::Succeeded(result)) return;
    const char* name = file ? file : "";
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    char text[1024];
    snprintf(text, sizeof text, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
             GR_ResultCode(result), call ? call : "", line, name);
    g_DebugConsole->Output("%s\n", text);
    Platform_ShowMessageBox(text);
}

// ---------------------------------------------------------------- start-up

void GR_SetDeviceFactory(GRDeviceFactory factory) { s_factory = factory ? factory : DefaultFactory; }

bool GR_D3D_Init(PlatformWindowHandle window, int32_t width, int32_t height, uint32_t flags)
{
    Display& d = s_display;
    d.window = window;
    d.flags = flags;
    Display_RecordDesktopSize();
    d.windowW = width;
    d.windowH = height;
    if (flags & kDisplayFullscreen) {
        d.savedW = width;
        d.savedH = height;
        d.fullscreenWanted = d.fullscreenReached = true;
        // The window's side of the same state: its operations see full screen.
        g_Window.fullscreenWanted = g_Window.fullscreenActive = true;
        FullscreenSize(&width, &height);
        d.windowW = width;
        d.windowH = height;
    } else {
        d.fullscreenWanted = d.fullscreenReached = false;
    }
    d.lastWindowedW = width;
    d.lastWindowedH = height;
    // A window the user sized belonged to an earlier device: this one's
    // first display reset places its window.
    d.noPlacement = false;
    s_pacing.msaa = 0;
    s_pacing.vsync = (flags & kDisplayVSync) != 0;
    // The display the device starts on is not a move to another one.
    s_pacing.display = Platform_WindowExists() ? Platform_WindowDisplay() : -1;
    if (!CreateDevice()) return false;
    d.swapChain = false;
    CreateSwapChain(width, height);
    BuildDeviceObjects();
    // Sample counts both the colour and the depth format support.
    s_pacing.multisampleMask = 0;
    for (uint32_t c : {2u, 4u, 8u, 16u})
        if (GR_D3D_Device->CheckMultisampleQualityLevels(gfx::Format::RGBA8, c)) s_pacing.multisampleMask |= c;
    for (uint32_t c : {2u, 4u, 8u, 16u})
        if (!GR_D3D_Device->CheckMultisampleQualityLevels(gfx::Format::D24S8, c)) s_pacing.multisampleMask &= ~c;

    Matrix identity;
    Matrix_SetIdentity(&identity);
    GR_SetMatrices(&identity, &identity, &identity);
    GPUState_Reset();
    GR_ResetRenderStates((flags & kDisplayInterpolate) != 0);
    // After the state reset, which turns interpolation on everywhere.
    GR_SetTextureFilter((flags & kDisplayInterpolate) != 0);
    AppSurface_SetKeepAspect((flags & kDisplayKeepAspect) != 0);
    GR_D3D_Clear(0, 1.0f, 0, 7);
    GR_Batch_Flush();
    d.screenW = d.swapW;
    d.screenH = d.swapH;
    GR_SetViewport(0, 0, d.swapW, d.swapH);
    // A fresh texture table, whose first entry is the white pixel for
    // untextured drawing.
    if (!d.white) {
        Texture_ClearTable();
        const uint32_t white = 0xFFFFFFFFu;
        d.whiteId = Texture_CreateFromPixels(1, 1, &white, 4);
        d.white = Texture_GetD3DTexture(d.whiteId);
    }
    return true;
}

bool GR_DeviceReady() { return s_display.ready && GR_D3D_Device; }

void GR_Shutdown()
{
    Display& d = s_display;
    // Surfaces hold textures and render targets of this device.
    Surface_FreeAll();
    if (d.white) Texture_Free(d.whiteId);
    d.white = nullptr;
    GR_FreeBuiltinTextures();
    GR_Batch_Free();
    GR_ReleaseAllStateObjects();
    if (GR_D3D_Device) {
        ReleaseBackBuffer();
        GR_D3D_Device->ReleaseSwapChain();
        GR_D3D_Device->OMSetRenderTargets(0, nullptr, 0);
        GR_D3D_Device->Flush();
    }
    ReleaseDeviceObjects();
    // Every remaining texture keeps its data and loses its device objects.
    D3DTexture_FlushAll(true);
    delete GR_D3D_Device;
    GR_D3D_Device = nullptr;
    d.swapChain = false;
    d.frameBegun = false;
    // A surface's ortho projection left the sprite cull off: the next device
    // starts culling as a new process does.
    g_GRSpriteCullBypass = 0;
}

void GR_D3D_RecreateDevice()
{
    Display& d = s_display;
    if (GR_D3D_Device) {
        ReleaseBackBuffer();
        GR_D3D_Device->ReleaseSwapChain();
        GR_D3D_Device->OMSetRenderTargets(0, nullptr, 0);
        GR_D3D_Device->Flush();
        Surface_FreeAll();
        delete GR_D3D_Device;
        GR_D3D_Device = nullptr;
    }
    ReleaseDeviceObjects();
    d.swapChain = false;
    if (!CreateDevice()) return;
    CreateSwapChain(d.swapW, d.swapH);
    BuildDeviceObjects();
}

// ---------------------------------------------------------------- sizes

int32_t GR_GetWindowWidth() { return s_display.windowW; }
int32_t GR_GetWindowHeight() { return s_display.windowH; }
int32_t GR_GetSwapChainWidth() { return s_display.swapW; }
int32_t GR_GetSwapChainHeight() { return s_display.swapH; }
gfx::Handle GR_BackBufferView() { return s_display.backView; }
void GR_SetPendingWindowSize(int32_t w, int32_t h)
{
    s_display.pendingW = w;
    s_display.pendingH = h;
}

void GR_SetNoPlacement(bool on) { s_display.noPlacement = on; }
bool GR_NoPlacement() { return s_display.noPlacement; }

void GR_SetFullscreenWanted(bool on)
{
    Display& d = s_display;
    // Leaving windowed mode keeps the windowed size for the way back.
    if (on && !d.fullscreenWanted) {
        d.savedW = d.swapW;
        d.savedH = d.swapH;
    }
    d.fullscreenWanted = on;
}

bool GR_FullscreenWanted() { return s_display.fullscreenWanted; }

void GR_ApplyPendingWindowSize()
{
    const Display& d = s_display;
    if (d.fullscreenWanted || d.pendingW == -1 || !Platform_WindowExists()) return;
    // The window keeps its top-left corner.
    Platform_WindowSetSize(d.pendingW, d.pendingH);
    GR_SetScreenSize(d.pendingW, d.pendingH);
}

void GR_SetScreenSize(int32_t width, int32_t height)
{
    Display& d = s_display;
    width = std::min(width, GR_GetWindowWidth());
    height = std::min(height, GR_GetWindowHeight());
    if (width == d.screenW && height == d.screenH) return;
    d.screenW = width;
    d.screenH = height;
    if (GR_D3D_Device) {
        GR_Batch_Flush();
        GR_SetViewport(0, 0, width, height);
    }
    Surface_SetViewArea(0, 0, float(width), float(height), 0);
}

void GR_GetScreenSize(int32_t* width, int32_t* height)
{
    const Display& d = s_display;
    int32_t w = GR_GetWindowWidth(), h = GR_GetWindowHeight();
    if (d.screenW >= 0) w = std::min(w, d.screenW);
    if (d.screenH >= 0) h = std::min(h, d.screenH);
    if (width) *width = w;
    if (height) *height = h;
}
DisplayPacing& GR_Pacing() { return s_pacing; }

int64_t GR_PutReserve(const DisplayPacing& pacing)
{
    constexpr int32_t n = int32_t(sizeof pacing.puts / sizeof pacing.puts[0]);
    constexpr int64_t kLongest = 3000, kShortest = 1000, kSpare = 500;
    if (pacing.putCount < n) return kLongest;
    int64_t sorted[n];
    std::copy(pacing.puts, pacing.puts + n, sorted);
    // The fourth longest of 32: a rare long put does not hold the point back.
    std::nth_element(sorted, sorted + (n - 4), sorted + n);
    return std::clamp(sorted[n - 4] + kSpare, kShortest, kLongest);
}
void GR_SetVSync(bool on) { s_pacing.vsync = on; }

void GR_SetMSAA(int32_t samples)
{
    s_pacing.msaa = (samples != 0 && (uint32_t(samples) & s_pacing.multisampleMask)) ? samples : 0;
    GR_SetTargetSamples(uint32_t(s_pacing.msaa));
}

void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h)
{
    GR_Batch_Flush();
    s_display.viewport = gfx::Viewport{float(x), float(y), float(w), float(h), 0.0f, 1.0f};
    Pixel_NoteViewport();
    if (!GR_D3D_Device) return;
    GR_D3D_Device->RSSetViewport(s_display.viewport);
    GR_D3D_Device->RSSetScissorRect(gfx::Rect{x, y, x + w, y + h});
}

gfx::Viewport GR_GetViewport() { return s_display.viewport; }

// ---------------------------------------------------------------- frames

void Start_Frame()
{
    ProfileScope marker(kProfile_StartFrame);
    if (!GR_D3D_Device) return;
    TimingBar_Reset();
    GR_D3D_BeginFrame();
}

void End_Frame(bool present)
{
    ProfileScope marker(kProfile_EndFrame);
    if (!GR_D3D_Device) return;
    GR_D3D_EndFrame();
    if (present) {
        const int64_t start = Timing_NowMicroseconds();
        GR_D3D_SwapBuffers();
        s_pacing.presentTime = Timing_NowMicroseconds() - start - s_pacing.vblankWait;
    } else {
        GR_VSyncWait();
        s_pacing.presentTime = 0;
    }
}

void GR_D3D_BeginFrame()
{
    if (s_display.frameBegun || !GR_D3D_Device) return;
    GR_ResetStageTextures();
    GR_SetRenderTarget(0, GR_ScreenTexture());
    s_display.frameBegun = true;
}

void GR_D3D_EndFrame()
{
    if (!s_display.frameBegun) return;
    if (GR_D3D_Device) {
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    s_display.frameBegun = false;
}

void GR_D3D_BlitScreenTexture()
{
    D3DTexture* screen = GR_ScreenTexture();
    if (!screen || !GR_D3D_Device) return;
    GR_PushRenderTarget();
    for (int i = 3; i >= 0; --i) GR_SetRenderTarget(i, nullptr);
    Matrix saved[3], identity;
    for (int i = 0; i < 3; ++i) GR_GetMatrix(i, &saved[i]);
    Matrix_SetIdentity(&identity);
    GR_SetMatrices(&identity, &identity, &identity);
    GR_SetRenderState(RS_BlendEnable, 0);
    GR_SaveStateDescriptors();
    GR_SetRenderState(RS_ColorWriteEnable, 15);
    GR_SetRenderState(RS_AlphaTestEnable, 0);
    GR_SetRenderState(RS_CullMode, 0);
    GR_SetRenderState(RS_ZTestEnable, 0);
    GR_SetViewport(0, 0, s_display.swapW, s_display.swapH);
    // The textured pair's fog and alpha-test work is wasted on a copy, and a
    // software rasteriser pays it for every pixel of the window.
    if (BlitIsPlainCopy() && ScreenCopyReady()) {
        DrawScreenCopy(screen);
    } else {
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, screen, kVertexTextured, 4));
        std::memcpy(v, kBlitStrip, sizeof kBlitStrip);
        GR_Batch_Flush();
    }
    GR_SetMatrices(&saved[2], &saved[0], &saved[1]);
    GR_RestoreStateDescriptors();
    GR_SetRenderState(RS_BlendEnable, 1);
    GR_SetViewport(0, 0, s_display.swapW, s_display.swapH);
    GR_PopRenderTarget();
}

void GR_D3D_FirstShow()
{
    if (!g_Window.firstShow) return;
    g_Window.firstShow = false;
    Platform_WindowShow();
    // The window system's answers to the show (mapping, size, focus) are
    // handled before the first frame reaches the window.
    const int pumps = (s_display.flags & kDisplayBorderless) ? 1 : 10;
    for (int i = 0; i < pumps; ++i) Timing_PumpMessages();
}

void GR_D3D_SwapBuffers()
{
    GR_D3D_FirstShow();
    GR_D3D_BlitScreenTexture();
    GR_D3D_Present();
    MeasureRefreshRate();
}

void GR_D3D_Present()
{
    gfx::Device* dev = GR_D3D_Device;
    s_pacing.vblankWait = 0;
    if (!dev || Timing().displayResetCountdown == 1) return;
    gfx::Result r;
    if (Timing().timingMethod != 0 || s_pacing.sleepFallback) {
        const bool paced = s_pacing.vsync && !s_pacing.occluded && WaitForPresentPoint();
        const int64_t putStart = paced ? Timing_NowMicroseconds() : 0;
        r = dev->Present(s_pacing.vsync ? 1 : 0);
        if (paced && r == gfx::Result::Ok) RecordPut(Timing_NowMicroseconds() - putStart);
    } else {
        // A frame that waits for a blank has its drawing done first, so the
        // present at the blank only puts the image; and a frame whose
        // drawing ends late is seen as late, and presented at once.
        if (Timing().presentInterval > 0 && !s_pacing.occluded) dev->Finish();
        const int64_t start = Timing_NowMicroseconds();
        const bool skipped = GR_VSyncWait();
        s_pacing.vblankWait = Timing_NowMicroseconds() - start;
        r = dev->Present(!skipped ? 1 : (Timing().presentInterval == 0 ? 0 : 1));
    }
    s_pacing.occluded = r == gfx::Result::Occluded;
    if (r == gfx::Result::DeviceRemoved || r == gfx::Result::DeviceReset) {
        GR_D3D_RecreateDevice();
    } else if (r == gfx::Result::InvalidCall) {
        if (g_WindowHasFocus) {
            s_display.swapChain = false;
            dev->ReleaseSwapChain();
            CreateSwapChain(s_display.swapW, s_display.swapH);
            GR_RecreateScreenTexture();
            Timing_Sleep(1000000);
        }
    } else {
        GR_CHECK(r, "g_SwapChain->Present");
    }
}

bool GR_VSyncWait()
{
    DisplayPacing& p = s_pacing;
    const FrameTiming& t = Timing();
    const float P = 1000000.0f / p.refreshRate;
    const int32_t rate = t.targetRate > 0 ? t.targetRate : 1;
    const int64_t F = int64_t(1000000.0f / float(rate));
    const int64_t prev = p.lastFrameTime;
    const int64_t now = Timing_NowMicroseconds();
    if (p.lastFrameTime == -1) p.lastFrameTime = now;
    bool answer;
    if (t.displayResetCountdown == 1) {
        answer = false;
    } else if (t.presentInterval <= 0) {
        answer = true;
    } else {
        const int64_t elapsed = now - p.lastFrameTime;
        if (elapsed - p.carry >= F) {
            answer = true;
        } else {
            float sleep = float(F) - 0.9f * P - float(elapsed) + float(p.carry);
            int64_t us = int64_t(sleep);
            if (us < 0) us = 0;
            if (us > 1000000) us = 1000000;
            Timing_Sleep(us);
            int64_t d = 0;
            gfx::Device* dev = GR_D3D_Device;
            if (!dev || dev->GetContainingOutput() != gfx::Result::Ok || dev->WaitForVBlank(&d) != gfx::Result::Ok)
                FallBackWithoutOutput();
            else
                RecordBlankWait(d, P);
            answer = false;
        }
    }
    const int64_t now2 = Timing_NowMicroseconds();
    p.lastFrameTime = now2;
    if (prev != -1) {
        p.carry = p.carry + F - (now2 - prev);
        const int64_t L = int64_t(P);
        if (p.carry > L) p.carry = L;
        if (p.carry < -L) p.carry = -L;
    }
    return answer;
}

// ---------------------------------------------------------------- display reset

void GR_D3D_ResetDisplay()
{
    Display& d = s_display;
    SetSleepFallback(false);
    if (!d.fullscreenWanted && d.savedW != -1) {
        if (d.pendingW == -1) {
            d.pendingW = d.savedW;
            d.pendingH = d.savedH;
        }
        d.savedW = d.savedH = -1;
    }
    const int32_t targetW = d.pendingW != -1 ? d.pendingW : d.swapW;
    const int32_t targetH = d.pendingW != -1 ? d.pendingH : d.swapH;
    const bool unchanged = targetW == d.swapW && targetH == d.swapH;
    if (unchanged) d.noPlacement = true;
    if (d.fullscreenWanted) {
        if (d.pendingW != -1) {
            d.lastWindowedW = d.pendingW;
            d.lastWindowedH = d.pendingH;
        }
        if (Platform_WindowExists()) Window_ApplyFullscreen(true);
        // The size full screen gives, not the window's size now: a window
        // system may size the window later (a hidden one only when shown).
        int32_t sw = d.swapW, sh = d.swapH;
        FullscreenSize(&sw, &sh);
        d.swapW = d.windowW = sw;
        d.swapH = d.windowH = sh;
        CreateSwapChain(d.swapW, d.swapH);
    } else {
        if (Platform_WindowExists()) Window_ApplyFullscreen(false);
        if (d.pendingW != -1) {
            d.lastWindowedW = d.pendingW;
            d.lastWindowedH = d.pendingH;
        }
        if (!unchanged) {
            d.windowW = d.swapW = d.pendingW != -1 ? d.pendingW : d.lastWindowedW;
            d.windowH = d.swapH = d.pendingW != -1 ? d.pendingH : d.lastWindowedH;
        }
        CreateSwapChain(d.swapW, d.swapH);
        if (!d.noPlacement && Platform_WindowExists()) {
            g_DebugConsole->Output("Resizing window...");
            Window_Place(d.swapW, d.swapH);
        }
    }
    d.noPlacement = false;
    GR_RecreateScreenTexture();
    GR_SetScreenSize(d.swapW, d.swapH);
    GR_SetViewport(0, 0, d.swapW, d.swapH);
    GR_D3D_Clear(0, 1.0f, 0, 7);
    d.pendingW = d.pendingH = -1;
}

void GR_ResetDisplayAndClear()
{
    // Without a device there is nothing to reset yet; the device starts at
    // the window's size.
    if (!GR_D3D_Device) return;
    Surface_FreeAll();
    GR_D3D_ResetDisplay();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    // An older game gets its drawing states as at the start, 3-D depth
    // testing and fog included.
    if (Header_IsVersion2()) GPUState_Apply();
    else GR_ResetRenderStates((s_display.flags & kDisplayInterpolate) != 0);
}
