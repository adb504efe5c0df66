#pragma once
// The script-facing surface, screen-save and pixel built-ins.
struct RValue;
class CInstance;

#define LX_SURFACE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
LX_SURFACE_BUILTIN(F_SurfaceCreate);
LX_SURFACE_BUILTIN(F_SurfaceCreateExt);
LX_SURFACE_BUILTIN(F_SurfaceCreateSpecial);
LX_SURFACE_BUILTIN(F_SurfaceResize);
LX_SURFACE_BUILTIN(F_SurfaceFree);
LX_SURFACE_BUILTIN(F_SurfaceExists);
LX_SURFACE_BUILTIN(F_SurfaceGetWidth);
LX_SURFACE_BUILTIN(F_SurfaceGetHeight);
LX_SURFACE_BUILTIN(F_SurfaceGetTexture);
LX_SURFACE_BUILTIN(F_SurfaceGetTarget);
LX_SURFACE_BUILTIN(F_SurfaceSetTarget);
LX_SURFACE_BUILTIN(F_SurfaceGetTargetExt);
LX_SURFACE_BUILTIN(F_SurfaceSetTargetExt);
LX_SURFACE_BUILTIN(F_SurfaceResetTarget);
LX_SURFACE_BUILTIN(F_SurfaceDepthDisable);
LX_SURFACE_BUILTIN(F_SurfaceGetDepthDisable);
LX_SURFACE_BUILTIN(F_DrawSurface);
LX_SURFACE_BUILTIN(F_DrawSurfaceExt);
LX_SURFACE_BUILTIN(F_DrawSurfaceStretched);
LX_SURFACE_BUILTIN(F_DrawSurfaceStretchedExt);
LX_SURFACE_BUILTIN(F_DrawSurfacePart);
LX_SURFACE_BUILTIN(F_DrawSurfacePartExt);
LX_SURFACE_BUILTIN(F_DrawSurfaceGeneral);
LX_SURFACE_BUILTIN(F_DrawSurfaceTiled);
LX_SURFACE_BUILTIN(F_DrawSurfaceTiledExt);
LX_SURFACE_BUILTIN(F_SurfaceSave);
LX_SURFACE_BUILTIN(F_SurfaceSavePart);
LX_SURFACE_BUILTIN(F_SurfaceGetPixel);
LX_SURFACE_BUILTIN(F_SurfaceGetPixelExt);
LX_SURFACE_BUILTIN(F_SurfaceCopy);
LX_SURFACE_BUILTIN(F_SurfaceCopyPart);
LX_SURFACE_BUILTIN(F_ScreenSave);
LX_SURFACE_BUILTIN(F_ScreenSavePart);
LX_SURFACE_BUILTIN(F_DrawGetPixel);
LX_SURFACE_BUILTIN(F_DrawGetPixelExt);
#undef LX_SURFACE_BUILTIN

// surface_depth_disable's switch.
bool Surface_GetDepthDisabled();
