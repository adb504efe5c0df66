#include "assets/Font_Builtins.h"

#include "assets/Font_Class.h"
#include "assets/Font_Main.h"
#include "assets/Sprite_Main.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"

namespace {

CFontLX* TextureFontArg(const RValue* args)
{
    CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    if (!f) Error_ReportRuntime("trying to get texture from non-existing font", false);
    return f;
}

}  // namespace

void F_FontGetUVs(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const CFontLX* f = TextureFontArg(args);
    if (!f) return;
    double uvs[4] = {0, 0, 1, 1};
    const TexturePageEntry* e = f->m_pageEntry;
    const TexturePage* page = e ? Texture_Get(TPE_TextureId(e)) : nullptr;
    if (e && page && page->width > 0 && page->height > 0) {
        const float pw = float(page->width), ph = float(page->height);
        uvs[0] = double(float(e->sourceX) / pw);
        uvs[1] = double(float(e->sourceY) / ph);
        uvs[2] = double(float(e->sourceX + e->targetWidth) / pw);
        uvs[3] = double(float(e->sourceY + e->targetHeight) / ph);
    }
    ReturnRealArray(result, 4, uvs);
}

void F_FontGetTexture(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const CFontLX* f = TextureFontArg(args);
    if (!f) return;
    // A page entry handed to scripts is recorded, so drawing with the value
    // later can tell it from any other number.
    if (f->m_pageEntry)
        RValue_InitPtr(&result, TPE_Issue(f->m_pageEntry));
    else
        RValue_InitPtr(&result, f->GetTexture());
}

void F_FontExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetReal(result, Font_Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_FontGetName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetString(result, Font_GetName(Arg_GetInt32(args, 0)));
}

void F_FontGetFontName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    Result_SetString(result, f && f->m_name ? f->m_name : "");
}

void F_FontGetSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, f ? double(f->m_size) : 0.0);
}

void F_FontGetBold(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, f && f->m_bold ? 1.0 : 0.0);
}

void F_FontGetItalic(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, f && f->m_italic ? 1.0 : 0.0);
}

void F_FontGetFirst(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, f ? double(f->m_first) : -1.0);
}

void F_FontGetLast(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const CFontLX* f = Font_Get(Arg_GetInt32(args, 0));
    Result_SetReal(result, f ? double(f->m_last) : -1.0);
}

void F_FontAddEnableAA(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Font_SetAntialias(Arg_GetBool(args, 0));
}

void F_FontAddGetEnableAA(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, Font_GetAntialias() ? 1.0 : 0.0);
}

void F_FontAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 6));
    const char* file = Arg_GetString(args, 0);
    const float size = Arg_GetFloat(args, 1);
    const bool bold = Arg_GetBool(args, 2), italic = Arg_GetBool(args, 3);
    const int32_t first = Arg_GetInt32(args, 4), last = Arg_GetInt32(args, 5);
    Result_SetReal(result, double(Font_AddFreeType(file, size, bold, italic, first, last)));
}

void F_FontAddSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4));
    const int32_t sprite = Arg_GetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        Result_SetReal(result, -1);
        return;
    }
    const int32_t first = Arg_GetInt32(args, 1);
    const bool proportional = Arg_GetBool(args, 2);
    Result_SetReal(result, double(Font_AddSprite(sprite, first, proportional, Arg_GetInt32(args, 3))));
}

void F_FontAddSpriteExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 4));
    const int32_t sprite = Arg_GetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        Result_SetReal(result, -1);
        return;
    }
    const char* map = Arg_GetString(args, 1);
    const bool proportional = Arg_GetBool(args, 2);
    Result_SetReal(result, double(Font_AddSpriteExt(sprite, map, proportional, Arg_GetInt32(args, 3))));
}

namespace {
// The checks both replace rows share: a missing font is reported and the
// row goes on; a missing sprite is reported and answers 0.
bool ReplaceChecks(RValue& result, int32_t font, int32_t sprite)
{
    if (!Font_Exists(font)) Error_ReportRuntime("Trying to replace non-existing font.", false);
    if (Sprite_Exists(sprite)) return true;
    Error_ReportRuntime("Trying to replace font from non-existing sprite.", false);
    Result_SetReal(result, 0);
    return false;
}
}  // namespace

void F_FontReplaceSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5));
    const int32_t font = Arg_GetInt32(args, 0), sprite = Arg_GetInt32(args, 1);
    if (!ReplaceChecks(result, font, sprite)) return;
    const int32_t first = Arg_GetInt32(args, 2);
    const bool proportional = Arg_GetBool(args, 3);
    const bool done = Font_ReplaceSprite(font, sprite, first, proportional, Arg_GetInt32(args, 4));
    Result_SetReal(result, done ? 1.0 : 0.0);
}

void F_FontReplaceSpriteExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 5));
    const int32_t font = Arg_GetInt32(args, 0), sprite = Arg_GetInt32(args, 1);
    if (!ReplaceChecks(result, font, sprite)) return;
    const char* map = Arg_GetString(args, 2);
    const bool proportional = Arg_GetBool(args, 3);
    const bool done = Font_ReplaceSpriteExt(font, sprite, map, proportional, Arg_GetInt32(args, 4));
    Result_SetReal(result, done ? 1.0 : 0.0);
}

void F_FontDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const int32_t font = Arg_GetInt32(args, 0);
    if (!Font_Exists(font)) {
        Error_ReportRuntime("Trying to delete non-existing font.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Font_Delete(font) ? 1.0 : 0.0);
}

void F_FontSetDynamicTextureSize(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Font_SetPageSize(Arg_GetInt32(args, 0));
}

void F_FontGetDynamicTextureSize(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 0));
    Result_SetReal(result, double(Font_GetPageSize()));
}
