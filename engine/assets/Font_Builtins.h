#pragma once
// The font built-ins: the texture queries of the graphics family
// (font_get_uvs, font_get_texture) and the font rows of the resource family
// (existence and name, getters, makers, the anti-aliasing and glyph page
// settings). Each is a built-in routine over the font list.
struct RValue;
class CInstance;

#define LX_FONT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// font_get_uvs (font): [left, top, right, bottom] of the font's page entry as
// fractions of its page, [0, 0, 1, 1] without one. font_get_texture (font): a
// pointer value holding the page entry or the own texture id.
LX_FONT_BUILTIN(F_FontGetUVs);
LX_FONT_BUILTIN(F_FontGetTexture);

// font_exists, font_name / font_get_name.
LX_FONT_BUILTIN(F_FontExists);
LX_FONT_BUILTIN(F_FontGetName);
// font_get_fontname, _size, _bold, _italic, _first, _last.
LX_FONT_BUILTIN(F_FontGetFontName);
LX_FONT_BUILTIN(F_FontGetSize);
LX_FONT_BUILTIN(F_FontGetBold);
LX_FONT_BUILTIN(F_FontGetItalic);
LX_FONT_BUILTIN(F_FontGetFirst);
LX_FONT_BUILTIN(F_FontGetLast);
// font_add_enable_aa, font_add_get_enable_aa.
LX_FONT_BUILTIN(F_FontAddEnableAA);
LX_FONT_BUILTIN(F_FontAddGetEnableAA);
// font_add, font_add_sprite, font_add_sprite_ext, font_replace_sprite,
// font_replace_sprite_ext, font_delete.
LX_FONT_BUILTIN(F_FontAdd);
LX_FONT_BUILTIN(F_FontAddSprite);
LX_FONT_BUILTIN(F_FontAddSpriteExt);
LX_FONT_BUILTIN(F_FontReplaceSprite);
LX_FONT_BUILTIN(F_FontReplaceSpriteExt);
LX_FONT_BUILTIN(F_FontDelete);
// font_set_dynamic_texture_size, font_get_dynamic_texture_size.
LX_FONT_BUILTIN(F_FontSetDynamicTextureSize);
LX_FONT_BUILTIN(F_FontGetDynamicTextureSize);

#undef LX_FONT_BUILTIN
