#include "assets/Background_Builtins.h"

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"

namespace {

const char kNoBackground[] = "Trying to get texture from non-existing background.";

CBackground* BackgroundArg(const RValue* args)
{
    CBackground* b = Background_Get(Arg_GetInt32(args, 0));
    if (!b) Error_ReportRuntime(kNoBackground, false);
    return b;
}

void GetTexture(RValue& result, const RValue* args)
{
    const CBackground* b = BackgroundArg(args);
    if (!b) return;
    // A page entry handed to scripts is recorded, so that drawing with the
    // value later can tell it from any other number.
    if (TexturePageEntry* e = b->GetPageEntry())
        RValue_InitPtr(&result, TPE_Issue(e));
    else
        RValue_InitPtr(&result, b->GetTexture());
}

void GetUVs(RValue& result, const RValue* args)
{
    const CBackground* b = BackgroundArg(args);
    if (!b) return;
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const TexturePageEntry* e = b->GetPageEntry();
    // An entry whose page has no texture has no page size to divide by: it
    // answers as a background without an entry.
    const TexturePage* page = e ? Texture_Get(e->page) : nullptr;
    if (e && page && page->width > 0 && page->height > 0) {
        const float ipw = 1.0f / float(page->width);
        const float iph = 1.0f / float(page->height);
        uvs[0] = double(float(e->sourceX) * ipw);
        uvs[1] = double(float(e->sourceY) * iph);
        uvs[2] = double(float(e->sourceX + e->targetWidth) * ipw);
        uvs[3] = double(float(e->sourceY + e->targetHeight) * iph);
        uvs[4] = e->targetX;
        uvs[5] = e->targetY;
        uvs[6] = double(e->sourceWidth) / double(e->boundingWidth);
        uvs[7] = double(e->sourceHeight) / double(e->boundingHeight);
    }
    ReturnRealArray(result, 8, uvs);
}

}  // namespace

void F_BackgroundGetTexture(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "background_get_texture"));
    GetTexture(result, args);
}

void F_TilesetGetTexture(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "tileset_get_texture"));
    GetTexture(result, args);
}

void F_BackgroundGetUVs(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "background_get_uvs"));
    GetUVs(result, args);
}

void F_TilesetGetUVs(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "tileset_get_uvs"));
    GetUVs(result, args);
}

void F_TilesetGetName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "tileset_get_name"));
    Result_SetString(result, Background_GetName(Arg_GetInt32(args, 0)));
}
