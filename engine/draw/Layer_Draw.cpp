#include "draw/Layer_Draw.h"

// LX_PENDING: layer drawing is being built; these keep callers linking.
void Room_DrawLayers(const DrawRect&) {}
void Layer_RunScript(int32_t, int32_t, int32_t, int32_t) {}
void Layer_ApplyShader(int32_t) {}
void Layer_ResetShader(const CLayer*) {}
void Instance_DrawInRoom(CInstance*) {}
void LayerBackground_Draw(const DrawRect&, CLayer*, CLayerElementBase*) {}
bool LayerInstance_Draw(const DrawRect&, CLayer*, CLayerElementBase*) { return false; }
void LayerOldTiles_Draw(const DrawRect&, CLayer*, CLayerElementBase*) {}
void LayerTile_Draw(const DrawRect&, CLayer*, CLayerElementBase*) {}
void LayerTilemap_Draw(const DrawRect&, CLayer*, CLayerTilemapElement*, float, float, float) {}
TilesetDrawInfo Tileset_GetDrawInfo(const CBackground*) { return TilesetDrawInfo{}; }
void Tilemap_DrawTile(int32_t, uint32_t, int32_t, float, float, float) {}
