#include "assets/Background_AssetBuiltins.h"

#include "assets/Background_Add.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "render/Bitmap_Main.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"

namespace {

bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }

CBackground* BackgroundArg(const RValue* args, int i = 0) { return Background_Get(Arg_GetInt32(args, i)); }

template <int32_t (CBackground::*Get)() const>
void GetSize(RValue& result, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const CBackground* b = BackgroundArg(args);
    Result_SetReal(result, b ? double((b->*Get)()) : -1.0);
}

template <bool (CBackground::*Get)() const>
void GetFlag(RValue& result, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const CBackground* b = BackgroundArg(args);
    Result_SetReal(result, b ? ((b->*Get)() ? 1.0 : 0.0) : -1.0);
}

// A captured image made the new background's picture (none: it stays empty).
void CreateFromCapture(RValue& result, TBitmap* captured, bool removeBack, bool smooth, bool preload)
{
    const int32_t index = Background_Create();
    Result_SetReal(result, index);
    if (!captured) return;
    Background_Get(index)->CreateFromBitmap(captured, removeBack, smooth, preload, !removeBack);
    delete captured;
}

}  // namespace

void F_BackgroundGetWidth(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    GetSize<&CBackground::GetWidth>(r, argc, a);
}
void F_BackgroundGetHeight(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    GetSize<&CBackground::GetHeight>(r, argc, a);
}
void F_BackgroundGetTransparent(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    GetFlag<&CBackground::GetTransparent>(r, argc, a);
}
void F_BackgroundGetSmooth(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    GetFlag<&CBackground::GetSmooth>(r, argc, a);
}
void F_BackgroundGetPreload(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    GetFlag<&CBackground::GetPreload>(r, argc, a);
}

void F_BackgroundSetAlphaFromBackground(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CBackground* b = BackgroundArg(args);
    const CBackground* source = BackgroundArg(args, 1);
    if (b && source) b->SetAlphaFromBackground(source);
}

void F_BackgroundCreateColour(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const int32_t index = Background_Create();
    Background_Get(index)->CreateColour(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetUInt32(args, 2), true);
    Result_SetReal(result, index);
}

void F_BackgroundCreateGradient(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    const int32_t index = Background_Create();
    Background_Get(index)->CreateGradient(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetUInt32(args, 2),
                                          Arg_GetUInt32(args, 3), Arg_GetInt32(args, 4), true);
    Result_SetReal(result, index);
}

void F_BackgroundCreateFromScreen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 6));
    TBitmap* grab = Screen_GrabToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                        Arg_GetInt32(args, 3));
    CreateFromCapture(result, grab, Arg_GetInt32(args, 4) > 0, Arg_GetInt32(args, 5) > 0, false);
}

void F_BackgroundCreateFromSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 7));
    TBitmap* copy = Surface_CopyToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                         Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
    CreateFromCapture(result, copy, Arg_GetBool(args, 5), Arg_GetBool(args, 6), true);
}

void F_BackgroundAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    Result_SetReal(result, Background_Add(Arg_GetString(args, 0), Arg_GetBool(args, 1), Arg_GetBool(args, 2), true));
}

void F_BackgroundReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 4));
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetReal(result, 0);
    if (!Background_Get(index)) return Error_ReportRuntime("Trying to replace non-existing background.", false);
    const bool done = Background_Replace(index, Arg_GetString(args, 1), Arg_GetBool(args, 2), Arg_GetBool(args, 3), true);
    Result_SetReal(result, done ? 1 : 0);
}

void F_BackgroundUnsupported(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Range(kArgsNamed, argc, 1, 2));
    g_DebugConsole->Output("unsupported function");
    Result_SetReal(result, -1);
}

void F_BackgroundDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetReal(result, 0);
    if (!Background_Get(index)) return Error_ReportRuntime("Trying to delete non-existing background.", false);
    Result_SetReal(result, Background_Delete(index) ? 1 : 0);
}

void F_BackgroundDuplicate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetReal(result, -1);
    if (!Background_Get(index)) return Error_ReportRuntime("Trying to duplicate non-existing background.", false);
    Result_SetReal(result, Background_Duplicate(index));
}

void F_BackgroundAssign(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    if (!Background_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
        Error_ReportRuntime("Error assigning a background.", false);
}

void F_BackgroundSave(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const CBackground* b = BackgroundArg(args);
    const char* name = Arg_GetString(args, 1);
    if (!b || !name || !*name) return Error_ReportRuntime("Trying to save non-existing background bitmap.", false);
    if (!b->GetBitmap()) return g_DebugConsole->Output("background_save() failed - no bitmap data available\n");
    TBitmap* image = b->GetBitmap()->CreateTBitmap();
    if (!image) return;
    uint8_t* row = nullptr;
    int32_t rowLength = 0;
    const uint8_t* pixels = image->Lock(0, &row, &rowLength);
    write_png_file(name, pixels, b->GetWidth(), b->GetHeight());
    image->Unlock();
    delete image;
}
