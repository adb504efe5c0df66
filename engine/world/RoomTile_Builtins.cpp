#include "world/RoomTile_Builtins.h"

#include <vector>

#include "assets/Background_Main.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "world/Room_Main.h"

namespace {

const char kNoTile[] = "Tile does not exist.";

// The running room's tile of the id in argument 0, or null after the report.
RoomTile* TileArg(const RValue* args)
{
    const int32_t index = g_RunRoom ? g_RunRoom->FindTile(Arg_GetInt32(args, 0)) : -1;
    if (index < 0) {
        Error_ReportRuntime(kNoTile, false);
        return nullptr;
    }
    return &g_RunRoom->m_tiles[index];
}

// The ids of the tiles `keep` accepts, in array order; with no tiles at all
// the result is left unset, with none accepted it is [0].
template <typename Keep>
void ReturnIds(RValue& result, Keep keep)
{
    if (!g_RunRoom || g_RunRoom->m_tileCount == 0) return;
    std::vector<double> ids;
    for (int32_t i = 0; i < g_RunRoom->m_tileCount; ++i)
        if (keep(g_RunRoom->m_tiles[i])) ids.push_back(g_RunRoom->m_tiles[i].id);
    if (ids.empty()) ids.push_back(0);
    ReturnRealArray(result, static_cast<int>(ids.size()), ids.data());
}

}  // namespace

#define TILE_GET(fn, want, value)                                           \
    void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) \
    {                                                                       \
        LX_ARGS(Args_Exact(kArgsGraphics, argc, want));                     \
        if (const RoomTile* t = TileArg(args)) Result_SetReal(result, value); \
    }
TILE_GET(F_TileGetX, 1, t->x)
TILE_GET(F_TileGetY, 1, t->y)
TILE_GET(F_TileGetLeft, 1, t->left)
TILE_GET(F_TileGetTop, 1, t->top)
TILE_GET(F_TileGetWidth, 1, t->width)
TILE_GET(F_TileGetHeight, 1, t->height)
TILE_GET(F_TileGetDepth, 1, t->depth)
TILE_GET(F_TileGetVisible, 1, t->visible ? 1 : 0)
TILE_GET(F_TileGetXscale, 1, t->xscale)
TILE_GET(F_TileGetYscale, 1, t->yscale)
TILE_GET(F_TileGetBlend, 1, t->blend)
TILE_GET(F_TileGetBackground, 1, t->background)

void F_TileGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, 0);
    if (const RoomTile* t = TileArg(args)) Result_SetReal(result, t->alpha);
}

// Setters write no result.
void F_TileSetVisible(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    if (RoomTile* t = TileArg(args)) t->visible = Arg_GetBool(args, 1);
}
void F_TileSetBackground(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    if (RoomTile* t = TileArg(args)) t->background = Arg_GetInt32(args, 1);
}
void F_TileSetRegion(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 5));
    RoomTile* t = TileArg(args);
    if (!t) return;
    t->left = Arg_GetInt32(args, 1);
    t->top = Arg_GetInt32(args, 2);
    t->width = Arg_GetInt32(args, 3);
    t->height = Arg_GetInt32(args, 4);
}
void F_TileSetPosition(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    RoomTile* t = TileArg(args);
    if (!t) return;
    t->x = Arg_GetFloat(args, 1);
    t->y = Arg_GetFloat(args, 2);
}
void F_TileSetDepth(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    if (RoomTile* t = TileArg(args)) t->depth = Arg_GetFloat(args, 1);
}
void F_TileSetScale(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    RoomTile* t = TileArg(args);
    if (!t) return;
    t->xscale = Arg_GetFloat(args, 1);
    t->yscale = Arg_GetFloat(args, 2);
}
void F_TileSetBlend(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    if (RoomTile* t = TileArg(args)) t->blend = static_cast<uint32_t>(Arg_GetInt32(args, 1));
}
void F_TileSetAlpha(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    if (RoomTile* t = TileArg(args)) t->alpha = Arg_GetFloat(args, 1);
}

void F_TileGetCount(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    Result_SetReal(result, g_RunRoom ? g_RunRoom->m_tileCount : 0);
}

void F_TileGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    const bool inside = g_RunRoom && index >= 0 && index < g_RunRoom->m_tileCount;
    Result_SetReal(result, inside ? g_RunRoom->m_tiles[index].id : -1);
}

void F_TileGetIds(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (argc != 0) {
        Error_ReportRuntime("Incorrect argument count", false);
        return;
    }
    ReturnIds(result, [](const RoomTile&) { return true; });
}

void F_TileGetIdsAtDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const float depth = Arg_GetFloat(args, 0);
    ReturnIds(result, [depth](const RoomTile& t) { return t.depth == depth; });
}

void F_TileAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    Result_SetReal(result, -1);
    const int32_t background = Arg_GetInt32(args, 0);
    if (!Background_Exists(background)) {
        Error_ReportRuntime("Background does not exist.", false);
        return;
    }
    if (!g_RunRoom) return;
    RoomTile t{};
    t.background = background;
    t.left = Arg_GetInt32(args, 1);
    t.top = Arg_GetInt32(args, 2);
    t.width = Arg_GetInt32(args, 3);
    t.height = Arg_GetInt32(args, 4);
    t.x = Arg_GetFloat(args, 5);
    t.y = Arg_GetFloat(args, 6);
    t.depth = Arg_GetFloat(args, 7);
    t.xscale = t.yscale = 1.0f;
    t.blend = 0xFFFFFF;
    t.alpha = 1.0f;
    t.visible = true;
    const int32_t index = g_RunRoom->AddTile(t);
    Result_SetReal(result, g_RunRoom->m_tiles[index].id);
}

void F_TileExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, g_RunRoom && g_RunRoom->FindTile(Arg_GetInt32(args, 0)) >= 0 ? 1 : 0);
}

void F_TileDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    const int32_t index = g_RunRoom ? g_RunRoom->FindTile(Arg_GetInt32(args, 0)) : -1;
    if (index < 0) {
        Error_ReportRuntime(kNoTile, false);
        return;
    }
    g_RunRoom->DeleteTile(index);
}

// The tile-layer rows: the depth first, then the rest of their arguments.
#define TILE_LAYER(fn, want, call)                                          \
    void fn(RValue&, CInstance*, CInstance*, int argc, RValue* args)        \
    {                                                                       \
        LX_ARGS(Args_Exact(kArgsGraphics, argc, want));                     \
        if (!g_RunRoom) return;                                             \
        const float depth = Arg_GetFloat(args, 0);                          \
        g_RunRoom->call;                                                    \
    }
TILE_LAYER(F_TileLayerHide, 1, HideTiles(depth))
TILE_LAYER(F_TileLayerShow, 1, ShowTiles(depth))
TILE_LAYER(F_TileLayerDelete, 1, DeleteTilesAtDepth(depth))
TILE_LAYER(F_TileLayerShift, 3, ShiftTiles(depth, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)))
TILE_LAYER(F_TileLayerDeleteAt, 3, DeleteTilesAtPoint(depth, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)))
TILE_LAYER(F_TileLayerDepth, 2, SetTileDepth(depth, Arg_GetFloat(args, 1)))

void F_TileLayerFind(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    Result_SetReal(result, -1);
    if (!g_RunRoom) return;
    const int32_t index = g_RunRoom->FindTileAtPoint(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
    if (index >= 0) Result_SetReal(result, g_RunRoom->m_tiles[index].id);
}
