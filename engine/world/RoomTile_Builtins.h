#pragma once
// The legacy tile built-ins (tile_* and tile_layer_*) on the live tiles of
// the running room; the graphics family registers them. Unknown tiles are
// reported as "Tile does not exist." and change nothing.
struct RValue;
class CInstance;

void F_TileGetX(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetY(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetLeft(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetTop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetXscale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetYscale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetBackground(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetVisible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetBackground(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetRegion(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetPosition(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetScale(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetBlend(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileSetAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetCount(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetId(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetIds(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileGetIdsAtDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerHide(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerShow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerShift(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerDeleteAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TileLayerFind(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
