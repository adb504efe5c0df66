#include "assets/Texture_GroupBuiltins.h"

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "render/Texture_DebugLines.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/RValue.h"

namespace {

bool Count(int argc) { return Args_Exact(kArgsNamed, argc, 1); }

// One action on the device texture of a texture id; ids that name no texture
// are skipped.
typedef void (*TextureAction)(D3DTexture*);

void ActOn(int32_t id, TextureAction act)
{
    if (D3DTexture* t = Texture_Exists(id) ? Texture_GetD3DTexture(id) : nullptr) act(t);
}

int32_t FrameTextureId(const CSprite* s, int32_t frame)
{
    if (s->HasPageEntries()) {
        const TexturePageEntry* e = Sprite_FrameEntry(s, frame);
        return e ? TPE_TextureId(e) : -1;
    }
    return int32_t(s->GetFrameTexture(frame));
}

int32_t BackgroundTextureId(const CBackground* b)
{
    return b->GetPageEntry() ? TPE_TextureId(b->GetPageEntry()) : b->GetTextureId();
}

// How one family names itself and acts.
struct Family {
    const char* prefix;   // "sprite_prefetch" ...
    TextureAction act;
    bool drawBatchFirst;  // the flushes
};

// A sprite's textures acted on. False when the walk of a multi form must end
// (a vector or skeleton sprite); `result` becomes 0 for a bitmap sprite.
bool SpriteTextures(const Family& f, int32_t index, double* result)
{
    const CSprite* s = Sprite_Get(index);
    if (!s) {
        g_DebugConsole->Output("%s: Sprite id %d not found\n", f.prefix, index);
        return true;
    }
    if (s->m_kind == SPRITE_KIND_VECTOR) {
        g_DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", f.prefix, index);
        return false;
    }
    if (s->m_kind == SPRITE_KIND_SKELETON) {
        const int32_t pages = Texture_SkeletonPageCount(index);
        if (!s->m_skeleton) g_DebugConsole->Output("%s: spine sprite does not have skeleton (sprite id %d)\n", f.prefix, index);
        for (int32_t p = 0; s->m_skeleton && p < pages; ++p) {
            const int32_t id = Texture_SkeletonPageTexture(index, p);
            if (id == -1)
                g_DebugConsole->Output("%s: spine sprite atlas texture not valid (sprite id %d)\n", f.prefix, index);
            else
                ActOn(id, f.act);
        }
        return false;
    }
    for (int32_t i = 0; i < s->m_frameCount; ++i) ActOn(FrameTextureId(s, i), f.act);
    *result = 0;
    return true;
}

bool BackgroundTextures(const Family& f, int32_t index, double* result)
{
    const CBackground* b = Background_Get(index);
    if (!b) {
        g_DebugConsole->Output("%s: Background id %d not found\n", f.prefix, index);
        return true;
    }
    ActOn(BackgroundTextureId(b), f.act);
    *result = 0;
    return true;
}

typedef bool (*AssetWalk)(const Family&, int32_t, double*);

void Single(RValue& result, int argc, RValue* args, const Family& f, AssetWalk walk)
{
    LX_ARGS(Count(argc));
    const int32_t index = Arg_GetInt32(args, 0);
    double r = -1;
    const bool found = walk == SpriteTextures ? Sprite_Get(index) != nullptr : Background_Get(index) != nullptr;
    if (found && f.drawBatchFirst) GR_Batch_Flush();
    walk(f, index, &r);
    // A missing asset answers 0, unlike a vector or skeleton sprite.
    Result_SetReal(result, found ? r : 0);
}

void Multi(RValue& result, int argc, RValue* args, const Family& f, AssetWalk walk)
{
    LX_ARGS(Count(argc));
    Result_SetReal(result, -1);
    const RValue& a = args[0];
    if (a.Kind() != VALUE_ARRAY)
        return g_DebugConsole->Output("%s: parameter should be array of sprite indices\n", f.prefix);
    if (!a.pArr || a.pArr->m_rowCount != 1) return g_DebugConsole->Output("%s: array parameter invalid\n", f.prefix);
    if (f.drawBatchFirst) GR_Batch_Flush();
    const ArrayRow& row = a.pArr->m_rows[0];
    double ignored = -1;
    for (int32_t i = 0; i < row.length; ++i) {
        if (row.items[i].Kind() != VALUE_REAL) {
            g_DebugConsole->Output("%s: array entry %d has wrong type\n", f.prefix, i);
            continue;
        }
        if (!walk(f, int32_t(row.items[i].val), &ignored)) return;
    }
    Result_SetReal(result, 0);
}

void Prefetch(D3DTexture* t) { D3DTexture_Prefetch(t); }
void Flush(D3DTexture* t) { D3DTexture_Flush(t); }

// A group named by a string, or one texture id.
void TextureAct(RValue& result, int argc, RValue* args, const char* name, TextureAction act)
{
    LX_ARGS(Count(argc));
    Result_SetReal(result, -1);
    if (args[0].Kind() != VALUE_STRING) return ActOn(Arg_GetInt32(args, 0), act);
    const char* group = Arg_GetString(args, 0);
    const TextureGroup* g = TextureGroup_Find(group);
    if (!g) return g_DebugConsole->Output("%s(): Texture group %s not found\n", name, group);
    for (int32_t i = 0; i < g->textureCount; ++i) ActOn(g->textures[i], act);
}

// The group's ids as one row of numbers; an empty array for no group.
template <typename Fill>
void GroupArray(RValue& result, int argc, RValue* args, Fill fill)
{
    LX_ARGS(Count(argc));
    const TextureGroup* g = TextureGroup_Find(Arg_GetString(args, 0));
    RValue_Free(&result);
    result.kind = VALUE_ARRAY;
    result.flags = 0;
    result.pArr = ArrayRef_Create(&result);
    if (g) fill(*g, result);
}

void PutList(RValue& result, const uint8_t* list, int32_t count)
{
    for (int32_t i = count - 1; i >= 0; --i)
        RValue_InitReal(RValue_ArraySlotForWrite(&result, i), TextureGroup_ListValue(list, i));
}

constexpr Family kSpritePrefetch{"sprite_prefetch", Prefetch, false};
constexpr Family kSpriteFlush{"sprite_flush", Flush, true};
constexpr Family kSpritePrefetchMulti{"sprite_prefetch_multi", Prefetch, false};
constexpr Family kSpriteFlushMulti{"sprite_flush_multi", Flush, true};
constexpr Family kBackgroundPrefetch{"background_prefetch", Prefetch, false};
constexpr Family kBackgroundFlush{"background_flush", Flush, true};
constexpr Family kBackgroundPrefetchMulti{"background_prefetch_multi", Prefetch, false};
constexpr Family kBackgroundFlushMulti{"background_flush_multi", Flush, true};

}  // namespace

void F_SpritePrefetch(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Single(r, argc, a, kSpritePrefetch, SpriteTextures); }
void F_SpriteFlush(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Single(r, argc, a, kSpriteFlush, SpriteTextures); }
void F_SpritePrefetchMulti(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Multi(r, argc, a, kSpritePrefetchMulti, SpriteTextures);
}
void F_SpriteFlushMulti(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Multi(r, argc, a, kSpriteFlushMulti, SpriteTextures);
}
void F_BackgroundPrefetch(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Single(r, argc, a, kBackgroundPrefetch, BackgroundTextures);
}
void F_BackgroundFlush(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Single(r, argc, a, kBackgroundFlush, BackgroundTextures);
}
void F_BackgroundPrefetchMulti(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Multi(r, argc, a, kBackgroundPrefetchMulti, BackgroundTextures);
}
void F_BackgroundFlushMulti(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Multi(r, argc, a, kBackgroundFlushMulti, BackgroundTextures);
}

void F_TextureIsReady(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc));
    const int32_t id = Arg_GetInt32(args, 0);
    const D3DTexture* t = Texture_Exists(id) ? Texture_GetD3DTexture(id) : nullptr;
    Result_SetReal(result, t && (t->flags & kTexReady) ? 1 : 0);
}

void F_TexturePrefetch(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { TextureAct(r, argc, a, "texture_prefetch", Prefetch); }
void F_TextureFlush(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { TextureAct(r, argc, a, "texture_flush", Flush); }

void F_TextureGroupGetTextures(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GroupArray(result, argc, args, [](const TextureGroup& g, RValue& r) {
        for (int32_t i = g.textureCount - 1; i >= 0; --i) RValue_InitReal(RValue_ArraySlotForWrite(&r, i), g.textures[i]);
    });
}
void F_TextureGroupGetSprites(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GroupArray(result, argc, args, [](const TextureGroup& g, RValue& r) { PutList(r, g.sprites, g.spriteCount); });
}
void F_TextureGroupGetFonts(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GroupArray(result, argc, args, [](const TextureGroup& g, RValue& r) { PutList(r, g.fonts, g.fontCount); });
}
void F_TextureGroupGetTilesets(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GroupArray(result, argc, args, [](const TextureGroup& g, RValue& r) { PutList(r, g.tilesets, g.tilesetCount); });
}

void F_TextureDebugMessages(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc));
    Texture_SetDebugLevel(Arg_GetInt32(args, 0));
    Result_SetReal(result, -1);
}
