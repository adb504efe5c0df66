#pragma once
// Drawing a room with layers: the walk over its layers from the greatest
// depth to the least, each kind of layer element, and the tile-set geometry
// shared by tile maps and draw_tile.
#include <cstdint>

#include "render/Window_Views.h"  // DrawRect

class CBackground;
class CInstance;
struct CLayer;
struct CLayerElementBase;
struct CLayerTilemapElement;
struct D3DTexture;

// Every visible layer of the current room, then a batch flush. `rect` is the
// current draw rectangle (room coordinates) used for culling.
void Room_DrawLayers(const DrawRect& rect);

// The layer whose begin or end script is running; -1 outside them.
extern int32_t g_CurrentLayerId;
// The instance whose Draw event is running from the room draw; null outside it.
extern CInstance* g_CurrentDrawingInstance;

// A layer's begin or end script (nothing for -1), run with the layer-script
// instance as self and other under the given event, the current layer set
// for its duration.
void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t subType);
// shader_set unless the shader is -1.
void Layer_ApplyShader(int32_t shader);
// shader_reset when the layer has a shader.
void Layer_ResetShader(const CLayer* layer);

// A drawable instance's Draw event when its object has one, else its sprite
// drawn by default (also used by the legacy room draw).
void Instance_DrawInRoom(CInstance* instance);

void LayerBackground_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element);
// True when the instance is deactivated (the caller stops its walk).
bool LayerInstance_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element);
void LayerOldTiles_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element);
void LayerTile_Draw(const DrawRect& rect, CLayer* layer, CLayerElementBase* element);
// With a layer the position is the element's plus the layer's offset and the
// depth the current draw depth; without one (draw_tilemap) x, y and depth
// are the arguments.
void LayerTilemap_Draw(const DrawRect& rect, CLayer* layer, CLayerTilemapElement* element, float x, float y,
                       float depth);

struct TilesetDrawInfo {
    D3DTexture* page = nullptr;  // null: nothing is drawn
    float ou = 0, ov = 0;        // texture-coordinate origin
    float tu = 0, tv = 0;        // tile size in texture coordinates
    float su = 0, sv = 0;        // stride from one tile to the next
    float fx = 1, fy = 1;        // scale of the stored image against the uncropped one
    bool fastPath = false;
};
TilesetDrawInfo Tileset_GetDrawInfo(const CBackground* tileset);

// The draw_tile core: one tile of `tileset` (a background index) from a cell
// word, at an animation frame.
void Tilemap_DrawTile(int32_t tileset, uint32_t data, int32_t frame, float x, float y, float depth);
