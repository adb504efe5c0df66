#include "assets/Sprite_Builtins.h"

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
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
