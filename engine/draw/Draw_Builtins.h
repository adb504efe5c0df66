#pragma once
// The built-ins of the graphics family over the draw module: clearing the
// render targets (draw/Draw_Clear.h) and drawing primitives
// (draw/Draw_Primitive.h). Each checks its argument count, converts its
// arguments in order and calls its core. None returns a value.
#include "runtime/Function_Registry.h"

// draw_clear (colour): opaque.
LX_BUILTIN(F_DrawClear);
// draw_clear_alpha (colour, alpha).
LX_BUILTIN(F_DrawClearAlpha);
LX_BUILTIN(F_DrawPoint);
LX_BUILTIN(F_DrawPointColour);
LX_BUILTIN(F_DrawLine);
LX_BUILTIN(F_DrawLineColour);
LX_BUILTIN(F_DrawLineWidth);
LX_BUILTIN(F_DrawLineWidthColour);
LX_BUILTIN(F_DrawRectangle);
LX_BUILTIN(F_DrawRectangleColour);
LX_BUILTIN(F_DrawRoundRect);
LX_BUILTIN(F_DrawRoundRectColour);
LX_BUILTIN(F_DrawRoundRectExt);
LX_BUILTIN(F_DrawRoundRectColourExt);
LX_BUILTIN(F_DrawTriangle);
LX_BUILTIN(F_DrawTriangleColour);
LX_BUILTIN(F_DrawCircle);
LX_BUILTIN(F_DrawCircleColour);
LX_BUILTIN(F_DrawEllipse);
LX_BUILTIN(F_DrawEllipseColour);
LX_BUILTIN(F_DrawArrow);
LX_BUILTIN(F_DrawButton);
LX_BUILTIN(F_DrawHealthbar);
LX_BUILTIN(F_DrawPath);
LX_BUILTIN(F_DrawPrimitiveBegin);
LX_BUILTIN(F_DrawPrimitiveBeginTexture);
LX_BUILTIN(F_DrawPrimitiveEnd);
LX_BUILTIN(F_DrawVertex);
LX_BUILTIN(F_DrawVertexColour);
LX_BUILTIN(F_DrawVertexTexture);
LX_BUILTIN(F_DrawVertexTextureColour);
