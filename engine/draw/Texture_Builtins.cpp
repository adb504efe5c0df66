#include "draw/Texture_Builtins.h"

#include "render/StateManagerM.h"
#include "render/Texture_QuadHandles.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"

namespace {

constexpr int kSamplerStageCount = 8;

TextureRef RefArg(const RValue* args) { return Texture_RefFromValue(Arg_GetPtr(args, 0)); }

// The texel share of the image on its device texture: width x texel factor
// for a whole texture, the entry's stored rectangle for a page entry.
double SizeShare(const TextureRef& ref, bool horizontal)
{
    const TexturePage* page = Texture_Get(Texture_RefTextureId(ref));
    if (!page || page->valid != TEXTURE_VALID) return 1.0;
    if (ref.entry) {
        const int16_t size = horizontal ? ref.entry->sourceWidth : ref.entry->sourceHeight;
        return double(float(size) * (horizontal ? page->texelWidth : page->texelHeight));
    }
    return horizontal ? double(float(page->width) * page->texelWidth) : double(float(page->height) * page->texelHeight);
}

bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

TextureRef Texture_RefFromValue(intptr_t value)
{
    if (value == -1 || value <= intptr_t(Texture_Count())) return {int32_t(value), nullptr};
    return {-1, TPE_FromValue(uintptr_t(value))};
}

int32_t Texture_RefTextureId(const TextureRef& ref) { return ref.entry ? TPE_TextureId(ref.entry) : ref.id; }

void F_TextureExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const TextureRef ref = RefArg(args);
    Result_SetReal(result, !ref.entry && Texture_Exists(ref.id) ? 1.0 : 0.0);
}

void F_TextureSetInterpolation(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    GR_SetTextureFilter(Arg_GetBool(args, 0));
}

void F_TextureSetInterpolationExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t stage = Arg_GetInt32(args, 0);
    if (stage >= 0 && stage < kSamplerStageCount) GR_SetTextureFilterStage(stage, Arg_GetBool(args, 1));
}

void F_TextureSetRepeat(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    GR_SetTextureRepeat(Arg_GetBool(args, 0));
}

void F_TextureSetRepeatExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    const int32_t stage = Arg_GetInt32(args, 0);
    if (stage >= 0 && stage < kSamplerStageCount) GR_SetTextureRepeatStage(stage, Arg_GetBool(args, 1));
}

void F_TextureGetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, SizeShare(RefArg(args), true));
}

void F_TextureGetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, SizeShare(RefArg(args), false));
}

void F_TexturePreload(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const int32_t id = Texture_RefTextureId(RefArg(args));
    if (Texture_Exists(id)) Texture_Prefetch(id);
}

// Priorities mean nothing to this back end: accepted and ignored.
void F_TextureSetPriority(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
}

void F_TextureGlobalScale(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const int32_t scale = Arg_GetInt32(args, 0);
    if (!IsPowerOfTwo(scale)) {
        Script_Error("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    GR_SetTextureScale(scale);
}

void F_TextureGetUVs(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const TextureRef ref = RefArg(args);
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const TexturePageEntry* e = ref.entry;
    const TexturePage* page = e ? Texture_Get(TPE_TextureId(e)) : nullptr;
    if (page && page->width > 0 && page->height > 0) {
        const float w = float(page->width), h = float(page->height);
        uvs[0] = double(float(e->sourceX) / w);
        uvs[1] = double(float(e->sourceY) / h);
        uvs[2] = double(float(e->sourceX + e->targetWidth) / w);
        uvs[3] = double(float(e->sourceY + e->targetHeight) / h);
        uvs[4] = e->targetX;
        uvs[5] = e->targetY;
        uvs[6] = e->boundingWidth ? double(e->sourceWidth) / double(e->boundingWidth) : 0.0;
        uvs[7] = e->boundingHeight ? double(e->sourceHeight) / double(e->boundingHeight) : 0.0;
    }
    ReturnRealArray(result, 8, uvs);
}
