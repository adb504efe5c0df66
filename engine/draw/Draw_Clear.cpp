#include "draw/Draw_Clear.h"

#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Script_Error.h"

void Draw_Clear(uint32_t colour)
{
    GR_Batch_Flush();
    GR_D3D_Clear(colour, 1.0f, 0, 7);
}

void Draw_ClearAlpha(uint32_t colour, float alpha)
{
    float a = alpha;
    if (!(a > 0.0f)) a = 0.0f;  // NaN too
    if (a > 1.0f) a = 1.0f;
    const uint32_t byte = static_cast<uint32_t>(a * 255.0f);
    Draw_Clear(colour | (byte << 24));
}

namespace {
bool ArgCount(int argc, int expected)
{
    if (argc == expected) return true;
    Script_Error("%s() - wrong number of arguments", g_CurrentBuiltin ? g_CurrentBuiltin : "draw_clear");
    return false;
}
}  // namespace

void F_DrawClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!ArgCount(argc, 1)) return;
    Draw_Clear(static_cast<uint32_t>(Arg_GetInt32(args, 0)) | 0xFF000000u);
}

void F_DrawClearAlpha(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!ArgCount(argc, 2)) return;
    const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 0));
    Draw_ClearAlpha(colour, Arg_GetFloat(args, 1));
}
