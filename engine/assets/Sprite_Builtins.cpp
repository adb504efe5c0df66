#include "assets/Sprite_Builtins.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "assets/Sprite_Add.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "render/Bitmap_Main.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Image_Codecs.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"

namespace {

SpriteHooks s_hooks;

// The argument count, then the sprite of argument 0 (null when missing).
bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }

CSprite* SpriteArg(const RValue* args) { return Sprite_Get(Arg_GetInt32(args, 0)); }

// A getter of one field: -1 for a missing sprite.
template <typename Read>
void Getter(RValue& result, int argc, const RValue* args, Read read)
{
    LX_ARGS(Count(argc, 1));
    const CSprite* s = SpriteArg(args);
    Result_SetReal(result, s ? static_cast<double>(read(*s)) : -1.0);
}

}  // namespace

void Sprite_SetHooks(const SpriteHooks* hooks) { s_hooks = hooks ? *hooks : SpriteHooks{}; }

void Sprite_MarkInstancesDirty(int32_t spriteIndex)
{
    if (s_hooks.markInstancesDirty) s_hooks.markInstancesDirty(spriteIndex);
}



void F_SpriteGetNumber(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_frameCount; });
}
void F_SpriteGetWidth(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_width; });
}
void F_SpriteGetHeight(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_height; });
}
void F_SpriteGetTransparent(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_transparent ? 1 : 0; });
}
void F_SpriteGetSmooth(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_smooth ? 1 : 0; });
}
void F_SpriteGetPreload(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_preload ? 1 : 0; });
}
void F_SpriteGetXOffset(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_xOrigin; });
}
void F_SpriteGetYOffset(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_yOrigin; });
}
void F_SpriteGetBboxMode(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_bboxMode; });
}
void F_SpriteGetBboxLeft(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_bbox.left; });
}
void F_SpriteGetBboxRight(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_bbox.right; });
}
void F_SpriteGetBboxTop(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_bbox.top; });
}
void F_SpriteGetBboxBottom(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_bbox.bottom; });
}
void F_SpriteGetPrecise(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, [](const CSprite& s) { return s.m_precise ? 1 : 0; });
}

void F_SpriteCollisionMask(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 9));
    CSprite* s = SpriteArg(args);
    if (!s || s->m_frameCount <= 0) return;
    if (s->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime("sprite_collision_mask: not supported for vector sprites", false);
        return;
    }
    s->m_precise = true;
    // The tolerance is an alpha threshold: it sits in the top byte.
    const uint32_t tolerance = static_cast<uint32_t>(Arg_GetInt32(args, 8)) << 24;
    s->SetCollisionMask(Arg_GetInt32(args, 1) > 0, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                        Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7),
                        tolerance);
}

void F_SpriteNoOperation(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, 0); }

void F_SpriteSetOffset(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->m_xOrigin = Arg_GetInt32(args, 1);
    s->m_yOrigin = Arg_GetInt32(args, 2);
    Sprite_MarkInstancesDirty(Arg_GetInt32(args, 0));
}

void F_SpriteSetBboxMode(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->SetBoundingBoxMode(static_cast<uint32_t>(Arg_GetInt32(args, 1)));
    Sprite_MarkInstancesDirty(Arg_GetInt32(args, 0));
}

void F_SpriteSetBbox(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 5));
    CSprite* s = SpriteArg(args);
    if (!s) return;
    s->SetBoundingBox(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
    Sprite_MarkInstancesDirty(Arg_GetInt32(args, 0));
}

void F_SpriteSetPrecise(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CSprite* s = SpriteArg(args);
    if (!s) return;
    const bool precise = Arg_GetInt32(args, 1) > 0;
    if (precise && s->m_kind != SPRITE_KIND_BITMAP && s->m_maskCount <= 0) {
        Error_ReportRuntime(
            "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated",
            false);
        return;
    }
    s->SetPrecise(precise);
    Sprite_MarkInstancesDirty(Arg_GetInt32(args, 0));
}

void F_SpriteUnsupported(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("unsupported function");
    Result_SetReal(result, -1);
}

void F_SpriteDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Sprite_Get(index)) {
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, Sprite_Delete(index) ? 1.0 : 0.0);
}

void F_SpriteSetSpeed(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* s = Sprite_Get(index);
    if (!s) {
        g_DebugConsole->Output("Sprite id %d not found\n", index);
        return;
    }
    s->m_playbackSpeed = Arg_GetFloat(args, 1);
    s->m_playbackSpeedType = Arg_GetInt32(args, 2);
}

namespace {
template <typename Read>
void SpeedGetter(RValue& result, int argc, const RValue* args, Read read)
{
    Result_SetReal(result, -1);
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    const CSprite* s = Sprite_Get(index);
    if (!s) {
        g_DebugConsole->Output("Sprite id %d not found\n", index);
        return;
    }
    Result_SetReal(result, read(*s));
}
}  // namespace

void F_SpriteGetSpeedType(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    SpeedGetter(r, argc, a, [](const CSprite& s) { return static_cast<double>(s.m_playbackSpeedType); });
}
void F_SpriteGetSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    SpeedGetter(r, argc, a, [](const CSprite& s) { return static_cast<double>(s.m_playbackSpeed); });
}

// ---------------------------------------------------------------- made at run time

namespace {

// The refusals of sprite_assign and sprite_merge, in their order; true when
// one applied (and was reported).
bool RefuseKinds(const char* verb, const CSprite* destination, const CSprite* source)
{
    char text[160];
    const struct {
        const CSprite* sprite;
        int32_t kind;
        const char* format;
    } checks[] = {
        {destination, SPRITE_KIND_VECTOR, "%s: not supported for vector sprites - destination sprite is a vector sprite"},
        {source, SPRITE_KIND_VECTOR, "%s: not supported for vector sprites - source sprite is a vector sprite"},
        {destination, SPRITE_KIND_SKELETON,
         "%s: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {source, SPRITE_KIND_SKELETON, "%s: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& c : checks) {
        if (c.sprite->m_kind != c.kind) continue;
        snprintf(text, sizeof text, c.format, verb);
        Error_ReportRuntime(text, false);
        return true;
    }
    return false;
}

// Makes a new sprite from a captured bitmap (none: the sprite stays empty);
// the arguments from `at` are removeback, smooth, xorig, yorig.
void CreateFromCapture(RValue& result, TBitmap* captured, int32_t index, const RValue* args, int at)
{
    Result_SetReal(result, index);
    if (!captured) return;
    const bool removeBack = Arg_GetInt32(args, at) > 0;
    Sprite_Get(index)->CreateFromBitmap(captured, true, removeBack, Arg_GetInt32(args, at + 1) > 0, true,
                                        Arg_GetInt32(args, at + 2), Arg_GetInt32(args, at + 3), !removeBack);
    delete captured;
}

// The sprite of argument 0 that a captured frame goes into; null when it is
// missing or (reported with `refusal`) not a bitmap sprite.
CSprite* CaptureTarget(const RValue* args, const char* refusal)
{
    CSprite* s = SpriteArg(args);
    if (s && s->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime(refusal, false);
        return nullptr;
    }
    return s;
}

void AddCapturedFrame(CSprite* s, TBitmap* captured, const RValue* args, int at)
{
    if (!captured) return;
    const bool removeBack = Arg_GetInt32(args, at) > 0;
    s->AddFrameFromBitmap(captured, removeBack, Arg_GetInt32(args, at + 1) > 0, !removeBack);
    delete captured;
}

}  // namespace

void F_SpriteAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    LX_ARGS(Count(argc, 6));
    const int32_t index = Sprite_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), false, Arg_GetInt32(args, 2) > 0,
                                     Arg_GetInt32(args, 3) > 0, false, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
    Result_SetReal(result, index);
}

void F_SpriteReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 7));
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Sprite_Get(index)) {
        Result_SetReal(result, -1);
        return;
    }
    const bool replaced = Sprite_Replace(index, Arg_GetString(args, 1), Arg_GetInt32(args, 2), true,
                                         Arg_GetInt32(args, 3) > 0, Arg_GetInt32(args, 4) > 0, true,
                                         Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
    Result_SetReal(result, replaced ? 1.0 : 0.0);
}

void F_SpriteCreateFromScreen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 8));
    const int32_t index = Sprite_AddEmpty();
    Result_SetReal(result, index);
    CreateFromCapture(result,
                      Screen_GrabToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                          Arg_GetInt32(args, 3)),
                      index, args, 4);
}

void F_SpriteCreateFromSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 9));
    const int32_t index = Sprite_AddEmpty();
    Result_SetReal(result, index);
    CreateFromCapture(result,
                      Surface_CopyToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                           Arg_GetInt32(args, 3), Arg_GetInt32(args, 4)),
                      index, args, 5);
}

void F_SpriteAddFromScreen(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 7));
    CSprite* s = CaptureTarget(args, "sprite_add_from_screen: not supported with vector sprites");
    if (!s) return;
    AddCapturedFrame(s,
                     Screen_GrabToBitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                         Arg_GetInt32(args, 4)),
                     args, 5);
}

void F_SpriteAddFromSurface(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 8));
    CSprite* s = CaptureTarget(args, "sprite_add_from_surface: not supported with vector sprites");
    if (!s) return;
    if (s->m_bitmapCount == 0) {
        Error_ReportRuntime("sprite_add_from_surface() requires the destination sprite to have been duplicated", false);
        return;
    }
    AddCapturedFrame(s,
                     Surface_CopyToBitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                          Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)),
                     args, 6);
}

void F_SpriteSetAlphaFromSprite(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CSprite* s = SpriteArg(args);
    const CSprite* from = Sprite_Get(Arg_GetInt32(args, 1));
    if (!s || !from) return;
    if (s->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                            "vector sprite",
                            false);
        return;
    }
    if (from->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                            "transparency from is a vector sprite",
                            false);
        return;
    }
    s->SetAlphaFromSprite(from);
}

void F_SpriteDuplicate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const CSprite* s = SpriteArg(args);
    if (!s) {
        Result_SetReal(result, -1);
        return;
    }
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        Error_ReportRuntime("sprite_duplicate: not supported for vector sprites", false);
        return;
    }
    if (s->m_kind == SPRITE_KIND_SKELETON) {
        Error_ReportRuntime("sprite_duplicate: not supported for skeleton based sprites", false);
        return;
    }
    Result_SetReal(result, Sprite_Duplicate(Arg_GetInt32(args, 0)));
}

void F_SpriteAssign(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t to = Arg_GetInt32(args, 0), from = Arg_GetInt32(args, 1);
    const CSprite* destination = Sprite_Get(to);
    const CSprite* source = Sprite_Get(from);
    if (!destination || !source) {
        Error_ReportRuntime("Cannot assign to or from non-existing sprite", false);
        return;
    }
    if (RefuseKinds("sprite_assign", destination, source)) return;
    if (!Sprite_Assign(to, from)) Error_ReportRuntime("Error assigning a sprite.", false);
}

void F_SpriteMerge(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CSprite* destination = SpriteArg(args);
    const CSprite* source = Sprite_Get(Arg_GetInt32(args, 1));
    if (!destination || !source) {
        Error_ReportRuntime("Cannot merge to or from non-existing sprite", false);
        return;
    }
    if (RefuseKinds("sprite_merge", destination, source)) return;
    destination->Merge(source);
}

void F_SpriteSave(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    const CSprite* s = SpriteArg(args);
    if (!s) return;
    if (s->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime("sprite_save: not supported for vector sprites", false);
        return;
    }
    TBitmap* frame = s->GetFrameBitmap(Arg_GetInt32(args, 1));
    if (!frame) {
        g_DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    // Written at the frame bitmap's own size: a frame read back at another
    // scale than the sprite's size holds no more pixels than that.
    uint8_t* row = nullptr;
    int32_t rowLength = 0;
    const uint8_t* pixels = frame->Lock(0, &row, &rowLength);
    write_png_file(Arg_GetString(args, 2), pixels, frame->GetWidth(), frame->GetHeight());
    frame->Unlock();
    delete frame;
}

void F_SpriteSaveStrip(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const CSprite* s = SpriteArg(args);
    if (!s) return;
    if (s->m_kind != SPRITE_KIND_BITMAP) {
        Error_ReportRuntime("sprite_save_strip: not supported for vector sprites", false);
        return;
    }
    if (s->m_frameCount <= 0) return;
    const int64_t stripWidth = int64_t(s->m_width) * s->m_frameCount;
    if (stripWidth > INT32_MAX) return;
    CBitmap32 strip(int32_t(stripWidth), s->m_height, 0x000000u);  // opaque black
    if (!strip.IsValid()) return;
    uint32_t* out = strip.GetData().pixels;
    for (int32_t n = 0; n < s->m_frameCount; ++n) {
        const CBitmap32* frame = n < s->m_bitmapCount ? s->m_bitmaps[n] : nullptr;
        if (!frame || !frame->IsValid()) {
            g_DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        // Each frame keeps to its own cell of the strip.
        const int32_t w = frame->GetWidth() < s->m_width ? frame->GetWidth() : s->m_width;
        const int32_t h = frame->GetHeight() < s->m_height ? frame->GetHeight() : s->m_height;
        const uint32_t* in = frame->GetData().pixels;
        for (int32_t y = 0; y < h; ++y)
            memcpy(out + size_t(y) * size_t(stripWidth) + size_t(n) * size_t(s->m_width),
                   in + size_t(y) * size_t(frame->GetWidth()), size_t(w) * 4);
    }
    write_png_file(Arg_GetString(args, 1), reinterpret_cast<const uint8_t*>(out), int32_t(stripWidth), s->m_height);
}
