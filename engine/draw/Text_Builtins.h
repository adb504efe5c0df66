#pragma once
// The text built-ins of the graphics family: draw_text and its variants, the
// measuring built-ins string_width / string_height and their _ext forms, and
// the font and alignment setters and getters.
struct RValue;
class CInstance;

#define LX_TEXT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

LX_TEXT_BUILTIN(F_DrawText);
LX_TEXT_BUILTIN(F_DrawTextExt);
LX_TEXT_BUILTIN(F_DrawTextColour);
LX_TEXT_BUILTIN(F_DrawTextExtColour);
LX_TEXT_BUILTIN(F_DrawTextTransformed);
LX_TEXT_BUILTIN(F_DrawTextExtTransformed);
LX_TEXT_BUILTIN(F_DrawTextTransformedColour);
LX_TEXT_BUILTIN(F_DrawTextExtTransformedColour);
LX_TEXT_BUILTIN(F_StringWidth);
LX_TEXT_BUILTIN(F_StringWidthExt);
LX_TEXT_BUILTIN(F_StringHeight);
LX_TEXT_BUILTIN(F_StringHeightExt);
LX_TEXT_BUILTIN(F_DrawSetFont);
LX_TEXT_BUILTIN(F_DrawGetFont);
LX_TEXT_BUILTIN(F_DrawSetHAlign);
LX_TEXT_BUILTIN(F_DrawGetHAlign);
LX_TEXT_BUILTIN(F_DrawSetVAlign);
LX_TEXT_BUILTIN(F_DrawGetVAlign);

#undef LX_TEXT_BUILTIN
