// The script-facing surface, screen-save and pixel built-ins.
#include "render/Surface_Builtins.h"

#include <cmath>

#include "library/debug/Debug_Output.h"
#include "render/Draw_State.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "render/Render_Sources.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"
#include "render/Window_State.h"
#include "render/Window_Views.h"

namespace {

bool s_depthDisabled = false;

// The error every built-in that names a surface reports when it is missing.
bool CheckSurface(int32_t id)
{
    if (Surface_Exists(id)) return true;
    Error_ReportRuntime("Trying to use non-existing surface.", false);
    return false;
}

// Reads back the rectangle of the surface and writes it as a PNG file.
void SavePart(int32_t id, const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const Surface* s = Surface_Get(id);
    D3DTexture* t = s ? Texture_GetD3DTexture(s->texture) : nullptr;
    if (!t || !name) return;
    uint8_t* pixels = GR_ReadTexturePixels(t, x, y, w, h);
    if (!pixels) return;
    write_png_file(name, pixels, w, h);
    LX_FREE(pixels);
}

void SaveScreenRect(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!name || w <= 0 || h <= 0) return;
    uint8_t* pixels = GR_ReadScreenPixels(x, y, w, h);
    if (!pixels) return;
    Pixels_SetOpaque(pixels, w, h);
    write_png_file(name, pixels, w, h);
    LX_FREE(pixels);
}

uint32_t SurfacePixel(int32_t id, int32_t x, int32_t y)
{
    const Surface* s = Surface_Get(id);
    D3DTexture* t = s ? Texture_GetD3DTexture(s->texture) : nullptr;
    uint8_t* p = t ? GR_ReadTexturePixels(t, x, y, 1, 1) : nullptr;
    if (!p) return 0;
    const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    LX_FREE(p);
    return word;
}

// A remote debugger follows the game's surfaces through these messages.
void QueueSurfaceMessage(const char* format, int32_t a, int32_t b = 0, int32_t c = 0)
{
    char text[128];
    snprintf(text, sizeof text, format, a, b, c);
    DebugOutput_QueueForDebugger(4, text);
}

void CreateCommon(RValue& result, int32_t w, int32_t h, bool special, int32_t kind)
{
    if (w == 0 || h == 0) Script_Error("Can't create a surface with either a width or height of 0");
    const int32_t id = special ? Surface_CreateExt(w, h, -1, kind) : Surface_Create(w, h, -1);
    QueueSurfaceMessage("Create %ix%i surface (id %i)", w, h, id);
    Result_SetReal(result, id);
}

}  // namespace

bool Surface_GetDepthDisabled() { return s_depthDisabled; }

void F_SurfaceCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "surface_create"));
    CreateCommon(result, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), false, 0);
}

void F_SurfaceCreateExt(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "surface_create_ext"));
    Error_ReportRuntime("surface_create_ext() not supported", false);
    Result_SetReal(result, -1);
}

void F_SurfaceCreateSpecial(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "surface_create_special"));
    CreateCommon(result, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), true, Arg_GetInt32(args, 2));
}

void F_SurfaceResize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "surface_resize"));
    const int32_t id = Arg_GetInt32(args, 0), w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        Error_ReportRuntime("Invalid surface dimensions", false);
        return;
    }
    QueueSurfaceMessage("Resize surface to %ix%i (id %i)", w, h, id);
    // The application surface's id, even while there is none (before the
    // first frame draws, or after the device lost it): the next frame makes
    // it at the wanted size.
    if (id == Surface_GetApplicationSurface()) {
        Surface_RequestApplicationSize(w, h);
        Result_SetReal(result, 1);
        return;
    }
    if (!Surface_Exists(id)) {
        Error_ReportRuntime("Surface does not exist", false);
        return;
    }
    Result_SetReal(result, Surface_Resize(id, w, h) ? 1 : 0);
}

void F_SurfaceFree(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_free"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 0) return;
    if (Surface_IsOnStack(id)) {
        Error_Show("Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
                   "surface stack.",
                   false);
        return;
    }
    QueueSurfaceMessage("Free surface (id %i)", id);
    Surface_Free(id, false);
}

void F_SurfaceExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_exists"));
    Result_SetReal(result, Surface_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_SurfaceGetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_get_width"));
    Result_SetReal(result, Surface_GetWidth(Arg_GetInt32(args, 0)));
}

void F_SurfaceGetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_get_height"));
    Result_SetReal(result, Surface_GetHeight(Arg_GetInt32(args, 0)));
}

void F_SurfaceGetTexture(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_get_texture"));
    RValue_InitPtr(&result, reinterpret_cast<void*>(intptr_t(Surface_GetTexture(Arg_GetInt32(args, 0)))));
}

void F_SurfaceGetTarget(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "surface_get_target"));
    Result_SetReal(result, Surface_GetTarget());
}

void F_SurfaceSetTarget(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_set_target"));
    Result_SetReal(result, Surface_SetTarget(0, Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_SurfaceGetTargetExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_get_target_ext"));
    Result_SetReal(result, Surface_GetTargetExt(Arg_GetInt32(args, 0)));
}

void F_SurfaceSetTargetExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "surface_set_target_ext"));
    Result_SetReal(result, Surface_SetTarget(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

void F_SurfaceResetTarget(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "surface_reset_target"));
    Result_SetReal(result, Surface_ResetTarget() ? 1 : 0);
}

void F_SurfaceDepthDisable(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "surface_depth_disable"));
    s_depthDisabled = Arg_GetBool(args, 0);
    Texture_SetDepthBuffers(!s_depthDisabled);
}

void F_SurfaceGetDepthDisable(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0, "surface_get_depth_disable"));
    Result_SetReal(result, s_depthDisabled ? 1 : 0);
}

void F_DrawSurface(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "draw_surface"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (CheckSurface(id)) Surface_Draw(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_DrawSurfaceExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 8, "draw_surface_ext"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    Surface_DrawExt(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                    Arg_GetFloat(args, 5), uint32_t(Arg_GetInt32(args, 6)), Arg_GetFloat(args, 7));
}

void F_DrawSurfaceStretched(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "draw_surface_stretched"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), 0xFFFFFF, Draw_GetAlpha());
}

void F_DrawSurfaceStretchedExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 7, "draw_surface_stretched_ext"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), uint32_t(Arg_GetInt32(args, 5)), Arg_GetFloat(args, 6));
}

void F_DrawSurfacePart(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 7, "draw_surface_part"));
    Surface_DrawPart(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                     Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), 1, 1, 0xFFFFFF,
                     Draw_GetAlpha());
}

void F_DrawSurfacePartExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 11, "draw_surface_part_ext"));
    Surface_DrawPart(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                     Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                     Arg_GetFloat(args, 8), uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

void F_DrawSurfaceGeneral(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 15, "draw_surface_general"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    Surface_DrawGeneral(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                        Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                        Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), uint32_t(Arg_GetInt32(args, 10)),
                        uint32_t(Arg_GetInt32(args, 11)), uint32_t(Arg_GetInt32(args, 12)),
                        uint32_t(Arg_GetInt32(args, 13)), Arg_GetFloat(args, 14));
}

namespace {
void DrawTiled(const RValue* args, float xs, float ys, uint32_t colour, float alpha)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    const float rw = float(View_RoomWidth());
    const float rh = float(View_RoomHeight());
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), xs, ys, true, true, 0, 0, rw, rh, colour,
                      alpha);
}
}  // namespace

void F_DrawSurfaceTiled(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "draw_surface_tiled"));
    DrawTiled(args, 1, 1, 0xFFFFFF, Draw_GetAlpha());
}

void F_DrawSurfaceTiledExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 7, "draw_surface_tiled_ext"));
    DrawTiled(args, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), uint32_t(Arg_GetInt32(args, 5)),
              Arg_GetFloat(args, 6));
}

void F_SurfaceSave(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "surface_save"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    const Surface* s = Surface_Get(id);
    SavePart(id, Arg_GetString(args, 1), 0, 0, s->width, s->height);
}

void F_SurfaceSavePart(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 6, "surface_save_part"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    SavePart(id, Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
             Arg_GetInt32(args, 5));
}

void F_SurfaceGetPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "surface_getpixel"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    Result_SetReal(result, double(SurfacePixel(id, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)) & 0xFFFFFFu));
}

void F_SurfaceGetPixelExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 3, "surface_getpixel_ext"));
    const int32_t id = Arg_GetInt32(args, 0);
    if (!CheckSurface(id)) return;
    Result_SetReal(result, double(SurfacePixel(id, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))));
}

namespace {
void CopyPart(int32_t dest, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t ws, int32_t hs)
{
    if (!CheckSurface(dest) || !CheckSurface(source)) return;
    const Surface* d = Surface_Get(dest);
    const Surface* s = Surface_Get(source);
    if (!Surface_SetTarget(0, dest)) return;
    GR_CopyTextureRegion(d, x, y, s->texture, xs, ys, ws, hs);
    Surface_ResetTarget();
}
}  // namespace

void F_SurfaceCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4, "surface_copy"));
    const int32_t source = Arg_GetInt32(args, 3);
    const Surface* s = Surface_Get(source);
    CopyPart(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), source, 0, 0, s ? s->width : 0,
             s ? s->height : 0);
}

void F_SurfaceCopyPart(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 8, "surface_copy_part"));
    CopyPart(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
             Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

// ---------------------------------------------------------------- screen

void F_ScreenSave(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "screen_save"));
    const DrawRect r = AppSurface_GetDrawRect();
    SaveScreenRect(Arg_GetString(args, 0), r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void F_ScreenSavePart(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5, "screen_save_part"));
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    w = std::min(w, Window_GetWidth() - x);
    h = std::min(h, Window_GetHeight() - y);
    if (w > 0 && h > 0) SaveScreenRect(Arg_GetString(args, 0), x, y, w, h);
}

void F_DrawGetPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "draw_getpixel"));
    F_DrawGetPixelExt(result, self, other, argc, args);
    Result_SetReal(result, double(uint32_t(RValue_GetReal(&result)) & 0xFFFFFFu));
}

void F_DrawGetPixelExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "draw_getpixel_ext"));
    const float x = std::nearbyint(Arg_GetFloat(args, 0)), y = std::nearbyint(Arg_GetFloat(args, 1));
    // The room point reaches the window through the record of the view being drawn.
    int32_t wx = 0, wy = 0;
    View_RoomToWindow(RenderDraw_CurrentView(), x, y, &wx, &wy);
    Result_SetReal(result, double(Screen_GetPixel(wx, wy)));
}
