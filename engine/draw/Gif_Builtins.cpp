#include "draw/Gif_Builtins.h"

#include "library/buffer/Buffer_Table.h"
#include "library/gif/Gif_Writer.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"

namespace {

void F_GifOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 2) return Error_ReportRuntime("gif_open: must specify dimensions for gif", false);
    LX_ARGS(Args_Range(kArgsNamed, argc, 2, 3));
    const int32_t background = argc > 2 ? Gif_FixedIndex(Arg_GetUInt32(args, 2)) : 0;
    Result_SetReal(result, Gif_Open(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), background));
}

// Registered with three arguments; the offsets come with five or more, the
// quantisation switch (absent: quantise) with six.
void F_GifAddSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsNamed, argc, 3, 6));
    Result_SetReal(result, -1);
    const int32_t gif = Arg_GetInt32(args, 0), surface = Arg_GetInt32(args, 1);
    if (!Gif_Exists(gif) || !Surface_Exists(surface)) return;
    const int32_t x = argc >= 5 ? Arg_GetInt32(args, 3) : 0, y = argc >= 5 ? Arg_GetInt32(args, 4) : 0;
    const bool quantise = argc >= 6 ? Arg_GetInt32(args, 5) != 0 : true;
    const int32_t w = Surface_GetWidth(surface), h = Surface_GetHeight(surface);
    uint8_t* pixels = GR_ReadSurfacePixels(Texture_GetD3DTexture(Surface_GetTexture(surface)), 0, 0, w, h);
    if (!pixels) return;
    const bool added =
        Gif_AddFrame(gif, reinterpret_cast<const uint32_t*>(pixels), w, h, Arg_GetInt32(args, 2), x, y, quantise);
    LX_FREE(pixels);
    if (added) Result_SetReal(result, 0);
}

// Only the bytes giflib wrote are saved: no padding up to the buffer's size.
void F_GifSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2));
    Result_SetReal(result, -1);
    if (!Gif_Exists(Arg_GetInt32(args, 0))) return;
    const int32_t buffer = Gif_Finish(Arg_GetInt32(args, 0));
    IBuffer* b = Buffer_Get(buffer);
    if (!b) return;
    b->SaveToFile(Arg_GetString(args, 1), 0, b->m_Position);
    Buffer_Free(buffer);
    Result_SetReal(result, 0);
}

void F_GifSaveBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetReal(result, Gif_Finish(Arg_GetInt32(args, 0)));
}

const BuiltinTableRow kRows[] = {
    {"gif_open", F_GifOpen, -1},
    {"gif_add_surface", F_GifAddSurface, 3},
    {"gif_save", F_GifSave, 2},
    {"gif_save_buffer", F_GifSaveBuffer, 1},
};

}  // namespace

void Gif_RegisterBuiltins(bool version2)
{
    if (version2) Function_AddTable(kRows, 0);
}
