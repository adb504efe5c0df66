#pragma once
// The script-facing surface, screen-save and pixel built-ins.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_SurfaceCreate);
LX_BUILTIN(F_SurfaceCreateExt);
LX_BUILTIN(F_SurfaceCreateSpecial);
LX_BUILTIN(F_SurfaceResize);
LX_BUILTIN(F_SurfaceFree);
LX_BUILTIN(F_SurfaceExists);
LX_BUILTIN(F_SurfaceGetWidth);
LX_BUILTIN(F_SurfaceGetHeight);
LX_BUILTIN(F_SurfaceGetTexture);
LX_BUILTIN(F_SurfaceGetTarget);
LX_BUILTIN(F_SurfaceSetTarget);
LX_BUILTIN(F_SurfaceGetTargetExt);
LX_BUILTIN(F_SurfaceSetTargetExt);
LX_BUILTIN(F_SurfaceResetTarget);
LX_BUILTIN(F_SurfaceDepthDisable);
LX_BUILTIN(F_SurfaceGetDepthDisable);
LX_BUILTIN(F_DrawSurface);
LX_BUILTIN(F_DrawSurfaceExt);
LX_BUILTIN(F_DrawSurfaceStretched);
LX_BUILTIN(F_DrawSurfaceStretchedExt);
LX_BUILTIN(F_DrawSurfacePart);
LX_BUILTIN(F_DrawSurfacePartExt);
LX_BUILTIN(F_DrawSurfaceGeneral);
LX_BUILTIN(F_DrawSurfaceTiled);
LX_BUILTIN(F_DrawSurfaceTiledExt);
LX_BUILTIN(F_SurfaceSave);
LX_BUILTIN(F_SurfaceSavePart);
LX_BUILTIN(F_SurfaceGetPixel);
LX_BUILTIN(F_SurfaceGetPixelExt);
LX_BUILTIN(F_SurfaceCopy);
LX_BUILTIN(F_SurfaceCopyPart);
LX_BUILTIN(F_ScreenSave);
LX_BUILTIN(F_ScreenSavePart);
LX_BUILTIN(F_DrawGetPixel);
LX_BUILTIN(F_DrawGetPixelExt);

// surface_depth_disable's switch.
bool Surface_GetDepthDisabled();
