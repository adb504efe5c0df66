#pragma once
// The built-ins of the graphics family over the draw module: clearing the
// render targets (draw/Draw_Clear.h) and drawing primitives
// (draw/Draw_Primitive.h). Each checks its argument count, converts its
// arguments in order and calls its core. None returns a value.
struct RValue;
class CInstance;

#define LX_PRIMITIVE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
// draw_clear (colour): opaque.
LX_PRIMITIVE_BUILTIN(F_DrawClear);
// draw_clear_alpha (colour, alpha).
LX_PRIMITIVE_BUILTIN(F_DrawClearAlpha);
LX_PRIMITIVE_BUILTIN(F_DrawPoint);
LX_PRIMITIVE_BUILTIN(F_DrawPointColour);
LX_PRIMITIVE_BUILTIN(F_DrawLine);
LX_PRIMITIVE_BUILTIN(F_DrawLineColour);
LX_PRIMITIVE_BUILTIN(F_DrawLineWidth);
LX_PRIMITIVE_BUILTIN(F_DrawLineWidthColour);
LX_PRIMITIVE_BUILTIN(F_DrawRectangle);
LX_PRIMITIVE_BUILTIN(F_DrawRectangleColour);
LX_PRIMITIVE_BUILTIN(F_DrawRoundRect);
LX_PRIMITIVE_BUILTIN(F_DrawRoundRectColour);
LX_PRIMITIVE_BUILTIN(F_DrawRoundRectExt);
LX_PRIMITIVE_BUILTIN(F_DrawRoundRectColourExt);
LX_PRIMITIVE_BUILTIN(F_DrawTriangle);
LX_PRIMITIVE_BUILTIN(F_DrawTriangleColour);
LX_PRIMITIVE_BUILTIN(F_DrawCircle);
LX_PRIMITIVE_BUILTIN(F_DrawCircleColour);
LX_PRIMITIVE_BUILTIN(F_DrawEllipse);
LX_PRIMITIVE_BUILTIN(F_DrawEllipseColour);
LX_PRIMITIVE_BUILTIN(F_DrawArrow);
LX_PRIMITIVE_BUILTIN(F_DrawButton);
LX_PRIMITIVE_BUILTIN(F_DrawHealthbar);
LX_PRIMITIVE_BUILTIN(F_DrawPath);
LX_PRIMITIVE_BUILTIN(F_DrawPrimitiveBegin);
LX_PRIMITIVE_BUILTIN(F_DrawPrimitiveBeginTexture);
LX_PRIMITIVE_BUILTIN(F_DrawPrimitiveEnd);
LX_PRIMITIVE_BUILTIN(F_DrawVertex);
LX_PRIMITIVE_BUILTIN(F_DrawVertexColour);
LX_PRIMITIVE_BUILTIN(F_DrawVertexTexture);
LX_PRIMITIVE_BUILTIN(F_DrawVertexTextureColour);
#undef LX_PRIMITIVE_BUILTIN
