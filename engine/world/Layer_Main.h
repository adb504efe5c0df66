#pragma once
// Layers of a version-2 room: depth-ordered containers of elements
// (backgrounds, instances, legacy tile containers, sprites, tilemaps,
// particle systems and single tiles). Layer and element records come from
// pools that grow in doubling blocks and are never returned while the process
// runs; a room finds its layers and elements by id through hash maps.
#include <cstddef>
#include <cstdint>

#include "runtime/Hash_Map.h"

class CInstance;
class CRoom;
class IBuffer;

enum LayerElementType : uint32_t {
    eLayerElement_Background = 1,
    eLayerElement_Instance = 2,
    eLayerElement_OldTilemap = 3,
    eLayerElement_Sprite = 4,
    eLayerElement_Tilemap = 5,
    eLayerElement_Particle = 6,
    eLayerElement_Tile = 7,
};

struct CLayer;

struct CLayerElementBase {
    LayerElementType kind;
    int32_t id;
    bool bound;
    const char* name;  // not owned
    CLayer* layer;
    CLayerElementBase* next;
    CLayerElementBase* prev;
};

// The background record owned by a background element.
struct CLayerBackground {
    bool visible;
    bool secondFlag;
    int32_t sprite;
    bool htiled, vtiled;
    float xscale, yscale;
    bool stretch;
    uint32_t blend;
    float alpha;
    float imageIndex;
    float imageSpeed;
    int32_t speedType;
};

struct CLayerBackgroundElement : CLayerElementBase {
    CLayerBackground* background;
};

struct CLayerInstanceElement : CLayerElementBase {
    int32_t instanceId;
    CInstance* instance;
};

struct CLayerSpriteElement : CLayerElementBase {
    int32_t sprite;
    float imageIndex;
    float imageSpeed;
    int32_t speedType;
    float xscale, yscale;
    float angle;
    uint32_t blend;
    float alpha;
    float x, y;
};

// Bits of a tile data word.
constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kTileMirror = 0x10000000;
constexpr uint32_t kTileFlip = 0x20000000;
constexpr uint32_t kTileRotate = 0x40000000;

struct CLayerTilemapElement : CLayerElementBase {
    int32_t tileset;
    float x, y;
    int32_t width, height;
    float animationPosition;
    uint32_t* cells;  // width x height words, row by row; in the game data or owned
    uint32_t mask;
};

struct CLayerParticleElement : CLayerElementBase {
    int32_t systemId;
};

struct CLayerTileElement : CLayerElementBase {
    bool visible;
    int32_t sprite;
    float x, y;
    int32_t width, height;
    float xscale, yscale;
    float reserved;
    uint32_t blend;
    float alpha;
    int32_t left, top;
};

// A source tile list of a legacy tile container: a count and pointers to
// 12-word tile records laid out like the asset-layer tile record.
struct OldTileSourceList {
    int32_t count;
    const uint32_t** records;
};

struct OldTileSlot {
    float x, y;
    int32_t sprite, left, top, width, height;
    float depth;
    int32_t id;
    float xscale, yscale;
    uint32_t blend;
    float alpha;
    int32_t visible;
};

constexpr int kOldTilesPerBlock = 32;
struct OldTileBlock {
    OldTileSlot slots[kOldTilesPerBlock];
    int32_t count;
    OldTileBlock* next;
    OldTileBlock* prev;
};

struct CLayerOldTilemapElement : CLayerElementBase {
    OldTileSourceList* source;
    int32_t tileCount;
    OldTileBlock* firstBlock;
    OldTileBlock* lastBlock;
    int32_t blockCount;
};

struct CLayer {
    int32_t id;
    int32_t depth;
    float xOffset, yOffset;
    float hspeed, vspeed;
    bool visible;
    bool beingDestroyed;
    bool dynamic;
    char* name;  // in the game data, or an owned copy
    int32_t beginScript, endScript;
    int32_t shader;
    CLayerElementBase* firstElement;
    CLayerElementBase* lastElement;
    int32_t elementCount;
    // The instance elements among them: a layer of instances alone has
    // nothing the step animates.
    int32_t instanceElementCount;
    CLayer* next;
    CLayer* prev;
};

// The layer storage of one room.
struct RoomLayers {
    CLayer* first = nullptr;
    CLayer* last = nullptr;
    int32_t count = 0;
    CHashMap<int32_t, CLayer*> layerMap;
    CHashMap<int32_t, CLayerElementBase*> elementMap;
    CLayerElementBase* lastFound = nullptr;
    CHashMap<int32_t, CLayerInstanceElement*> instanceMap;
};

// The room's layer storage, made on first use.
RoomLayers& Layer_RoomData(CRoom* room);
// The first layer of the room (smallest depth), or null.
CLayer* Layer_First(CRoom* room);

// ---- process-wide state
extern int32_t g_LayerElementIdCounter;
extern int32_t g_LayerHighestRoomDataId;
extern int32_t g_LayerLastAssignedId;
extern int32_t LayerTargetRoom;
extern bool g_LayerForcedDepthOn;
extern float g_LayerForcedDepth;
extern CInstance* ScriptRunnerInstance;
extern uint32_t TilemapGlobalMask;

// ---- lookup
CLayer* Layer_Find(CRoom* room, int32_t id);
CLayer* Layer_FindByName(CRoom* room, const char* name);
CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly);
CLayerElementBase* Layer_FindElement(CRoom* room, int32_t id, CLayer** layerOut);
// The room whose layer storage was looked up last, with that storage; cleared
// when the storage goes. Lets the per-call lookups of tight script loops (a
// tilemap cell read and written cell by cell) skip the room search.
struct LayerRoomCache {
    const CRoom* room = nullptr;
    RoomLayers* data = nullptr;
};
extern LayerRoomCache g_LayerRoomCache;
// The tilemap the cell rows (tilemap_get, tilemap_set) found last in the
// running room, with no other target room set, and the id argument's real
// that found it, bit for bit (an equal real truncates alike). Every change of
// which element an id names in a room forgets it (an element entered in or
// taken out of a room's element map or returned to its pool, a room's
// storage dropped, a target room set), and so does every change of the
// running room (Room_SetCurrent), so that while it is held the id names the
// same tilemap in the running room, whose grid is allocated (a live
// tilemap's grid is never taken away; a resize makes another). Forgotten, it
// names a tilemap of no cells, in which no cell lies, whatever the id: the
// cell rows then test only the id, not a count of changes or the room.
struct LayerCellCache {
    uint64_t idBits;
    CLayerTilemapElement* tilemap;
};
extern LayerCellCache g_LayerCellCache;
extern CLayerTilemapElement g_LayerNoGrid;
inline void Layer_NoteElementChange() { g_LayerCellCache.tilemap = &g_LayerNoGrid; }
// Layer_FindElement without the layer, answered inline when the element is
// the last one found in the last room looked up.
inline CLayerElementBase* Layer_FindElementQuick(CRoom* room, int32_t id)
{
    if (room && g_LayerRoomCache.room == room) {
        CLayerElementBase* e = g_LayerRoomCache.data->lastFound;
        if (e && e->id == id) return e;
    }
    return Layer_FindElement(room, id, nullptr);
}
CLayerElementBase* Layer_FindElementInLayer(CLayer* layer, int32_t id);
CLayerElementBase* Layer_FindElementInLayerByName(CLayer* layer, const char* name);
int32_t Layer_GetInstanceLayerId(CRoom* room, int32_t instanceId);
CRoom* Layer_GetTargetRoom();

// ---- layers
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth);
void Room_InsertLayer(CRoom* room, CLayer* layer);
int32_t Layer_ChangeDepth(CRoom* room, CLayer* layer, int32_t depth, bool merge);
void Layer_Destroy(CRoom* room, int32_t id);
void Layer_Release(CLayer* layer);
void Layer_DestroyAll(CRoom* room);

// ---- elements
void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atTail);
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool bind);
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElementBase* element, bool bind, bool dynamic);
void Layer_DestroyElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance);
void Layer_DestroyElementById(CRoom* room, int32_t id, bool deleteEmptyDynamic, bool destroyInstance);
void Layer_MoveElement(CRoom* room, CLayerElementBase* element, CLayer* target);
void Tilemap_Resize(CLayerTilemapElement* tilemap, int32_t width, int32_t height);
void LayerElement_Bind(CRoom* room, CLayer* layer, CLayerElementBase* element);
void LayerElement_Unbind(CLayerElementBase* element);
void Layer_UnbindRoomElements(CRoom* room);

// Pooled records at their pool values.
CLayer* Layer_NewLayer();
CLayerBackgroundElement* Layer_NewBackgroundElement();
CLayerInstanceElement* Layer_NewInstanceElement();
CLayerOldTilemapElement* Layer_NewOldTilemapElement();
CLayerSpriteElement* Layer_NewSpriteElement();
CLayerTilemapElement* Layer_NewTilemapElement();
CLayerParticleElement* Layer_NewParticleSystemElement();
CLayerTileElement* Layer_NewTileElement();
OldTileBlock* Layer_NewOldTileBlock();
void Layer_FreeOldTileBlock(OldTileBlock* block);
// A new background record (engine allocator) at the values of a created background.
CLayerBackground* LayerBackground_New();

// ---- instances
void Layer_AddInstance(CRoom* room, CInstance* instance);
void Layer_AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstanceById(CRoom* room, CLayer* layer, int32_t instanceId);
void Layer_InstanceDepthChanged(CRoom* room, CInstance* instance);
void Layer_UpdateInstanceActivation(CRoom* room, CInstance* instance);
void Layer_SortDeactivatedInstances(CLayer* layer);
// The per-step layer scroll and element animation.
void Layer_AnimateRoom(CRoom* room);

// ---- pools
void Layer_InitPools();
bool Layer_PoolsReady();
// Creates the script runner instance when there is none.
void Layer_EnsureScriptRunner();

// ---- room data, template copy and saved state (Layer_Build.cpp)
// Builds a template's layers from the layer list at `listOffset` of the game
// data; false when the list or a record lies outside the data.
bool Layer_CreateRoomLayersFromData(CRoom* room, uint32_t listOffset);
void Layer_CopyRoomTemplate(CRoom* live, CRoom* tmpl);
void Layer_BuildRoomLayers(CRoom* room);
void LayerElement_BindOldTiles(CRoom* room, CLayer* layer, CLayerOldTilemapElement* container);
void Layer_SaveState(CLayer* layer, IBuffer* buffer);
void LayerBackground_SaveState(const CLayerBackground* background, IBuffer* buffer);
// False when the buffer ends before the record does or a count exceeds what
// remains; the partly read layer is still in the room.
bool Layer_LoadState(CRoom* room, IBuffer* buffer);
bool LayerBackground_LoadState(CLayerBackground* background, IBuffer* buffer);
