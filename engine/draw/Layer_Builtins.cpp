#include "draw/Layer_Builtins.h"

#include "assets/Background_Builtins.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "draw/Layer_Draw.h"
#include "render/StateManagerM.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Layer_Builtins.h"
#include "world/Layer_Main.h"

namespace {

// The depth of the instance that draws; 0 outside an instance (the global
// object included).
float CallerDepth(CInstance* self)
{
    self = Instance_FromSelf(self);
    return self ? self->m_depth : 0.0f;
}

void F_DrawTilemap(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!Args_Exact(kArgsGame, argc, 3, "draw_tilemap")) return;
    CLayerElementBase* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), nullptr);
    if (!e || e->kind != eLayerElement_Tilemap) {
        g_DebugConsole->Output("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    auto* t = static_cast<CLayerTilemapElement*>(e);
    if (!t->cells) {
        Error_Show("draw_tilemap() - tilemap element corrupted", false);
        return;
    }
    // At the given room position: the layer's offsets are not added. The
    // cells outside the current view's visible area are left out.
    const GRRect area = GR_GetVisibleArea();
    LayerTilemap_Draw(DrawRect{area.left, area.top, area.right, area.bottom}, nullptr, t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                      CallerDepth(self));
}

void F_DrawTile(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (!Args_Exact(kArgsGame, argc, 5, "draw_tile")) return;
    const int32_t tileset = Arg_GetInt32(args, 0);
    const CBackground* ts = Background_Get(tileset);
    if (!ts) {
        g_DebugConsole->Output("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t data = static_cast<uint32_t>(Arg_GetInt32(args, 1));
    if (static_cast<int64_t>(data & kTileIndexMask) >= ts->GetTileCount()) {
        g_DebugConsole->Output("draw_tile() - tile index outside tile set count\n");
        return;
    }
    Tilemap_DrawTile(tileset, data, Arg_GetInt32(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                     CallerDepth(self));
}

const BuiltinTableRow kTilesetRows[] = {
    {"tileset_get_texture", F_TilesetGetTexture, 1},
    {"tileset_get_uvs", F_TilesetGetUVs, 1},
    {"tileset_get_name", F_TilesetGetName, 1},
};

const BuiltinTableRow kDrawRows[] = {
    {"draw_tilemap", F_DrawTilemap, 3},
    {"draw_tile", F_DrawTile, 5},
};

void AddRun(LayerRowRun run)
{
    const LayerBuiltinRows r = Layer_BuiltinRows(run);
    Function_AddTable(r.rows, r.count, 0);
}

}  // namespace

void Layer_RegisterBuiltins()
{
    AddRun(LayerRowRun::Layers);
    AddRun(LayerRowRun::Backgrounds);
    AddRun(LayerRowRun::Sprites);
    AddRun(LayerRowRun::Activation);
    AddRun(LayerRowRun::TilemapHead);
    Function_AddTable(kTilesetRows, 0);
    AddRun(LayerRowRun::TilemapGetters);
    Function_AddTable(kDrawRows, 0);
    AddRun(LayerRowRun::TilemapTail);
    AddRun(LayerRowRun::Tiles);
    AddRun(LayerRowRun::InstanceGet);
}
