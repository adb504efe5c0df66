// The built-ins of three element kinds: backgrounds (layer_background_*),
// sprites (layer_sprite_*) and single tiles (layer_tile_*). Each names its
// element by id in the target room; an id of another kind is left alone.
#include <cstdio>

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "world/Layer_BuiltinArgs.h"
#include "world/Room_Main.h"

namespace {

// A made element joins its layer bound when the target room is the one running.
double AddToLayer(CRoom* room, CLayer* layer, CLayerElementBase* e)
{
    return Layer_AddElement(room, layer, e, room == g_RunRoom);
}

// The first element of the layer with that id, when it is of `kind`.
bool ExistsOnLayer(CLayer* layer, int32_t id, LayerElementType kind)
{
    CLayerElementBase* e = Layer_FindElementInLayer(layer, id);
    return e && e->kind == kind;
}

// The element of the layer named like the given text, when it is of `kind`.
double IdByName(CLayer* layer, const char* name, LayerElementType kind)
{
    CLayerElementBase* e = Layer_FindElementInLayerByName(layer, name);
    return e && e->kind == kind ? e->id : -1;
}

// ---------------------------------------------------------------- backgrounds

CLayerBackground* Background(RValue& result, int argc, int want, const char* name, const RValue* args,
                             double notFound)
{
    auto* e = LayerArgs_ElementHead<CLayerBackgroundElement>(result, argc, want, name, nullptr, args,
                                                             eLayerElement_Background, notFound);
    return e ? e->background : nullptr;
}

void F_BackgroundGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_background_get_id")) return;
    // Room-data backgrounds carry their layer's name.
    if (CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0))
        Result_SetReal(result, IdByName(l, l->name, eLayerElement_Background));
}

void F_BackgroundExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!LayerArgs_Count(argc, 2, "layer_background_exists")) return;
    CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0);
    if (l && ExistsOnLayer(l, Arg_GetInt32(args, 1), eLayerElement_Background)) Result_SetReal(result, 1);
}

void F_BackgroundCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 2, "layer_background_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_background_create() - could not find specified layer in current room");
        return;
    }
    CLayerBackgroundElement* e = Layer_NewBackgroundElement();
    e->background = LayerBackground_New();
    e->background->sprite = Arg_GetInt32(args, 1);
    Result_SetReal(result, AddToLayer(room, l, e));
}

// Any element kind: the destroy rows of every element family share this.
void F_ElementDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args, const char* name,
                      const char* text)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 1, name, text)) return;
    LayerArgs_DestroyElement(args, 0);
}

void F_BackgroundDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_ElementDestroy(result, self, other, argc, args, "layer_background_destroy", nullptr);
}

#define BG_SET(fn, name, field, read)                                       \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayerBackground* b = Background(result, argc, 2, name, args, -1)) \
            b->field = read(args, 1);                                       \
    }
BG_SET(F_BackgroundVisible, "layer_background_visible", visible, Arg_GetBool)
BG_SET(F_BackgroundHtiled, "layer_background_htiled", htiled, Arg_GetBool)
BG_SET(F_BackgroundVtiled, "layer_background_vtiled", vtiled, Arg_GetBool)
BG_SET(F_BackgroundStretch, "layer_background_stretch", stretch, Arg_GetBool)
BG_SET(F_BackgroundXscale, "layer_background_xscale", xscale, Arg_GetFloat)
BG_SET(F_BackgroundYscale, "layer_background_yscale", yscale, Arg_GetFloat)
BG_SET(F_BackgroundBlend, "layer_background_blend", blend, Arg_GetInt32)
BG_SET(F_BackgroundAlpha, "layer_background_alpha", alpha, Arg_GetFloat)
BG_SET(F_BackgroundIndex, "layer_background_index", imageIndex, Arg_GetFloat)
BG_SET(F_BackgroundSpeed, "layer_background_speed", imageSpeed, Arg_GetFloat)
BG_SET(F_BackgroundSprite, "layer_background_sprite", sprite, Arg_GetInt32)

#define BG_GET(fn, name, notFound, value)                                   \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayerBackground* b = Background(result, argc, 1, name, args, notFound)) \
            Result_SetReal(result, value);                                  \
    }
BG_GET(F_BackgroundGetVisible, "layer_background_get_visible", 1, b->visible ? 1 : 0)
BG_GET(F_BackgroundGetSprite, "layer_background_get_sprite", -1, b->sprite)
BG_GET(F_BackgroundGetHtiled, "layer_background_get_htiled", 0, b->htiled ? 1 : 0)
BG_GET(F_BackgroundGetVtiled, "layer_background_get_vtiled", 0, b->vtiled ? 1 : 0)
BG_GET(F_BackgroundGetXscale, "layer_background_get_xscale", 1, b->xscale)
BG_GET(F_BackgroundGetYscale, "layer_background_get_yscale", 1, b->yscale)
BG_GET(F_BackgroundGetStretch, "layer_background_get_stretch", 0, b->stretch ? 1 : 0)
BG_GET(F_BackgroundGetBlend, "layer_background_get_blend", 0, static_cast<int32_t>(b->blend))
BG_GET(F_BackgroundGetAlpha, "layer_background_get_alpha", 0, b->alpha)
BG_GET(F_BackgroundGetIndex, "layer_background_get_index", -1, b->imageIndex)
BG_GET(F_BackgroundGetSpeed, "layer_background_get_speed", 0, b->imageSpeed)

const BuiltinTableRow kBackgroundRows[] = {
    {"layer_background_get_id", F_BackgroundGetId, 1},
    {"layer_background_exists", F_BackgroundExists, 2},
    {"layer_background_create", F_BackgroundCreate, 2},
    {"layer_background_destroy", F_BackgroundDestroy, 1},
    {"layer_background_visible", F_BackgroundVisible, 2},
    {"layer_background_htiled", F_BackgroundHtiled, 2},
    {"layer_background_vtiled", F_BackgroundVtiled, 2},
    {"layer_background_xscale", F_BackgroundXscale, 2},
    {"layer_background_yscale", F_BackgroundYscale, 2},
    {"layer_background_stretch", F_BackgroundStretch, 2},
    {"layer_background_blend", F_BackgroundBlend, 2},
    {"layer_background_alpha", F_BackgroundAlpha, 2},
    {"layer_background_index", F_BackgroundIndex, 2},
    {"layer_background_speed", F_BackgroundSpeed, 2},
    {"layer_background_sprite", F_BackgroundSprite, 2},
    {"layer_background_change", F_BackgroundSprite, 2},
    {"layer_background_get_visible", F_BackgroundGetVisible, 1},
    {"layer_background_get_sprite", F_BackgroundGetSprite, 1},
    {"layer_background_get_htiled", F_BackgroundGetHtiled, 1},
    {"layer_background_get_vtiled", F_BackgroundGetVtiled, 1},
    {"layer_background_get_xscale", F_BackgroundGetXscale, 1},
    {"layer_background_get_yscale", F_BackgroundGetYscale, 1},
    {"layer_background_get_stretch", F_BackgroundGetStretch, 1},
    {"layer_background_get_blend", F_BackgroundGetBlend, 1},
    {"layer_background_get_alpha", F_BackgroundGetAlpha, 1},
    {"layer_background_get_index", F_BackgroundGetIndex, 1},
    {"layer_background_get_speed", F_BackgroundGetSpeed, 1},
};

// ---------------------------------------------------------------- sprites

CLayerSpriteElement* Sprite(RValue& result, int argc, int want, const char* name, const RValue* args,
                            double notFound)
{
    return LayerArgs_ElementHead<CLayerSpriteElement>(result, argc, want, name, nullptr, args, eLayerElement_Sprite,
                                                      notFound);
}

void F_SpriteGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 2, "layer_sprite_get_id")) return;
    if (CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0))
        Result_SetReal(result, IdByName(l, Arg_GetString(args, 1), eLayerElement_Sprite));
}

void F_SpriteExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!LayerArgs_Count(argc, 2, "layer_sprite_exists")) return;
    CLayer* l = LayerArgs_Layer(Layer_GetTargetRoom(), args, 0);
    if (l && ExistsOnLayer(l, Arg_GetInt32(args, 1), eLayerElement_Sprite)) Result_SetReal(result, 1);
}

void F_SpriteCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 4, "layer_sprite_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    CLayerSpriteElement* e = Layer_NewSpriteElement();
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    Result_SetReal(result, AddToLayer(room, l, e));
}

void F_SpriteDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_ElementDestroy(result, self, other, argc, args, "layer_sprite_destroy", nullptr);
}

#define SPRITE_SET(fn, name, field, read)                                   \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayerSpriteElement* s = Sprite(result, argc, 2, name, args, -1)) \
            s->field = read(args, 1);                                       \
    }
SPRITE_SET(F_SpriteChange, "layer_sprite_change", sprite, Arg_GetInt32)
SPRITE_SET(F_SpriteIndex, "layer_sprite_index", imageIndex, Arg_GetFloat)
SPRITE_SET(F_SpriteSpeed, "layer_sprite_speed", imageSpeed, Arg_GetFloat)
SPRITE_SET(F_SpriteXscale, "layer_sprite_xscale", xscale, Arg_GetFloat)
SPRITE_SET(F_SpriteYscale, "layer_sprite_yscale", yscale, Arg_GetFloat)
SPRITE_SET(F_SpriteAngle, "layer_sprite_angle", angle, Arg_GetFloat)
SPRITE_SET(F_SpriteBlend, "layer_sprite_blend", blend, Arg_GetInt32)
SPRITE_SET(F_SpriteAlpha, "layer_sprite_alpha", alpha, Arg_GetFloat)
SPRITE_SET(F_SpriteX, "layer_sprite_x", x, Arg_GetFloat)
SPRITE_SET(F_SpriteY, "layer_sprite_y", y, Arg_GetFloat)

#define SPRITE_GET(fn, name, notFound, field)                               \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayerSpriteElement* s = Sprite(result, argc, 1, name, args, notFound)) \
            Result_SetReal(result, s->field);                               \
    }
SPRITE_GET(F_SpriteGetSprite, "layer_sprite_get_sprite", -1, sprite)
SPRITE_GET(F_SpriteGetIndex, "layer_sprite_get_index", -1, imageIndex)
SPRITE_GET(F_SpriteGetSpeed, "layer_sprite_get_speed", 0, imageSpeed)
SPRITE_GET(F_SpriteGetXscale, "layer_sprite_get_xscale", 1, xscale)
SPRITE_GET(F_SpriteGetYscale, "layer_sprite_get_yscale", 1, yscale)
SPRITE_GET(F_SpriteGetAngle, "layer_sprite_get_angle", 0, angle)
SPRITE_GET(F_SpriteGetBlend, "layer_sprite_get_blend", 0, blend)
SPRITE_GET(F_SpriteGetAlpha, "layer_sprite_get_alpha", 0, alpha)
SPRITE_GET(F_SpriteGetX, "layer_sprite_get_x", 0, x)
SPRITE_GET(F_SpriteGetY, "layer_sprite_get_y", 0, y)

const BuiltinTableRow kSpriteRows[] = {
    {"layer_sprite_get_id", F_SpriteGetId, 2},
    {"layer_sprite_exists", F_SpriteExists, 2},
    {"layer_sprite_create", F_SpriteCreate, 4},
    {"layer_sprite_destroy", F_SpriteDestroy, 1},
    {"layer_sprite_change", F_SpriteChange, 2},
    {"layer_sprite_index", F_SpriteIndex, 2},
    {"layer_sprite_speed", F_SpriteSpeed, 2},
    {"layer_sprite_xscale", F_SpriteXscale, 2},
    {"layer_sprite_yscale", F_SpriteYscale, 2},
    {"layer_sprite_angle", F_SpriteAngle, 2},
    {"layer_sprite_blend", F_SpriteBlend, 2},
    {"layer_sprite_alpha", F_SpriteAlpha, 2},
    {"layer_sprite_x", F_SpriteX, 2},
    {"layer_sprite_y", F_SpriteY, 2},
    {"layer_sprite_get_sprite", F_SpriteGetSprite, 1},
    {"layer_sprite_get_index", F_SpriteGetIndex, 1},
    {"layer_sprite_get_speed", F_SpriteGetSpeed, 1},
    {"layer_sprite_get_xscale", F_SpriteGetXscale, 1},
    {"layer_sprite_get_yscale", F_SpriteGetYscale, 1},
    {"layer_sprite_get_angle", F_SpriteGetAngle, 1},
    {"layer_sprite_get_blend", F_SpriteGetBlend, 1},
    {"layer_sprite_get_alpha", F_SpriteGetAlpha, 1},
    {"layer_sprite_get_x", F_SpriteGetX, 1},
    {"layer_sprite_get_y", F_SpriteGetY, 1},
};

// ---------------------------------------------------------------- single tiles

// Most tile rows name themselves in double quotes when the count is wrong.
CLayerTileElement* Tile(RValue& result, int argc, int want, const char* name, const RValue* args, double notFound,
                        bool quoted = true)
{
    char text[128];
    snprintf(text, sizeof text, "\"%s\"() - wrong number of arguments", name);
    return LayerArgs_ElementHead<CLayerTileElement>(result, argc, want, name, quoted ? text : nullptr, args,
                                                    eLayerElement_Tile, notFound);
}

void F_TileExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc != 1 && argc != 2) {
        LayerArgs_Count(argc, -1, nullptr, "layer_tile_exists() - takes one or two parameters");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (argc == 1) {
        // Any element kind counts here.
        if (Layer_FindElement(room, Arg_GetInt32(args, 0), nullptr)) Result_SetReal(result, 1);
        return;
    }
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (l && ExistsOnLayer(l, Arg_GetInt32(args, 1), eLayerElement_Tile)) Result_SetReal(result, 1);
}

void F_TileCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!LayerArgs_Count(argc, 8, "layer_tile_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* l = LayerArgs_Layer(room, args, 0);
    if (!l) {
        g_DebugConsole->Output("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    CLayerTileElement* e = Layer_NewTileElement();
    e->visible = true;
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    e->left = Arg_GetInt32(args, 4);
    e->top = Arg_GetInt32(args, 5);
    e->width = Arg_GetInt32(args, 6);
    e->height = Arg_GetInt32(args, 7);
    Result_SetReal(result, AddToLayer(room, l, e));
}

void F_TileDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_ElementDestroy(result, self, other, argc, args, "layer_tile_destroy", nullptr);
}

// The low 32 bits of the colour truncated toward zero.
uint32_t ReadBlend(const RValue* args, int index) { return static_cast<uint32_t>(Arg_GetInt64(args, index)); }
// Anything but 0 shows the tile; a NaN is not 0.
bool ReadVisible(const RValue* args, int index) { return Arg_GetReal(args, index) != 0.0; }

#define TILE_SET(fn, name, field, read)                                     \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayerTileElement* t = Tile(result, argc, 2, name, args, -1))   \
            t->field = read(args, 1);                                       \
    }
TILE_SET(F_TileChange, "layer_tile_change", sprite, Arg_GetInt32)
TILE_SET(F_TileXscale, "layer_tile_xscale", xscale, Arg_GetFloat)
TILE_SET(F_TileYscale, "layer_tile_yscale", yscale, Arg_GetFloat)
TILE_SET(F_TileBlend, "layer_tile_blend", blend, ReadBlend)
TILE_SET(F_TileAlpha, "layer_tile_alpha", alpha, Arg_GetFloat)
TILE_SET(F_TileX, "layer_tile_x", x, Arg_GetFloat)
TILE_SET(F_TileY, "layer_tile_y", y, Arg_GetFloat)
TILE_SET(F_TileVisible, "layer_tile_visible", visible, ReadVisible)

void F_TileRegion(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayerTileElement* t = Tile(result, argc, 5, "layer_tile_region", args, -1, false);
    if (!t) return;
    t->left = Arg_GetInt32(args, 1);
    t->top = Arg_GetInt32(args, 2);
    t->width = Arg_GetInt32(args, 3);
    t->height = Arg_GetInt32(args, 4);
}

#define TILE_GET(fn, name, notFound, value)                                 \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        if (CLayerTileElement* t = Tile(result, argc, 1, name, args, notFound)) \
            Result_SetReal(result, value);                                  \
    }
TILE_GET(F_TileGetSprite, "layer_tile_get_sprite", -1, t->sprite)
TILE_GET(F_TileGetXscale, "layer_tile_get_xscale", 1, t->xscale)
TILE_GET(F_TileGetYscale, "layer_tile_get_yscale", 1, t->yscale)
TILE_GET(F_TileGetBlend, "layer_tile_get_blend", 0, t->blend)
TILE_GET(F_TileGetAlpha, "layer_tile_get_alpha", 0, t->alpha)
TILE_GET(F_TileGetX, "layer_tile_get_x", 0, t->x)
TILE_GET(F_TileGetY, "layer_tile_get_y", 0, t->y)
TILE_GET(F_TileGetVisible, "layer_tile_get_visible", 0, t->visible ? 1 : 0)

void F_TileGetRegion(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CLayerTileElement* t = Tile(result, argc, 1, "layer_tile_get_region", args, -1, false);
    if (!t) return;
    const double region[4] = {double(t->left), double(t->top), double(t->width), double(t->height)};
    ReturnRealArray(result, 4, region);
}

const BuiltinTableRow kTileRows[] = {
    {"layer_tile_exists", F_TileExists, 2},
    {"layer_tile_create", F_TileCreate, 8},
    {"layer_tile_destroy", F_TileDestroy, 1},
    {"layer_tile_change", F_TileChange, 2},
    {"layer_tile_xscale", F_TileXscale, 2},
    {"layer_tile_yscale", F_TileYscale, 2},
    {"layer_tile_blend", F_TileBlend, 2},
    {"layer_tile_alpha", F_TileAlpha, 2},
    {"layer_tile_x", F_TileX, 2},
    {"layer_tile_y", F_TileY, 2},
    {"layer_tile_region", F_TileRegion, 5},
    {"layer_tile_visible", F_TileVisible, 2},
    {"layer_tile_get_sprite", F_TileGetSprite, 1},
    {"layer_tile_get_xscale", F_TileGetXscale, 1},
    {"layer_tile_get_yscale", F_TileGetYscale, 1},
    {"layer_tile_get_blend", F_TileGetBlend, 1},
    {"layer_tile_get_alpha", F_TileGetAlpha, 1},
    {"layer_tile_get_x", F_TileGetX, 1},
    {"layer_tile_get_y", F_TileGetY, 1},
    {"layer_tile_get_region", F_TileGetRegion, 1},
    {"layer_tile_get_visible", F_TileGetVisible, 1},
};

}  // namespace

LayerBuiltinRows LayerElement_BuiltinRows(LayerRowRun run)
{
    switch (run) {
    case LayerRowRun::Backgrounds: return LayerArgs_Rows(kBackgroundRows);
    case LayerRowRun::Sprites: return LayerArgs_Rows(kSpriteRows);
    case LayerRowRun::Tiles: return LayerArgs_Rows(kTileRows);
    default: return {nullptr, 0};
    }
}
